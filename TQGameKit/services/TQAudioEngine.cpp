/*
 * Plays the game's background music and sound effects by bare name on top of the engine's audio
 * player, adding a mute state, faded music changes and distance-based gain and pan. A name goes
 * through soundPath to become a file path before the player sees it. The music name and loop flag
 * are stored first and read by playNewBGM, which runs either at once or when the fade's one-second
 * timer fires. The mute flag is consulted at each start by name: effects are refused, while music
 * is loaded and then paused so that unmuting can resume it.
 */
#include "TQGameKit/services/TQAudioEngine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "TQGameKit/services/TQAEFadeOutBGMNode.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"

namespace {

TQAudioEngine* instance = nullptr;

// Gain factor by distance band: up to `units` unit distances, the gain is multiplied by
// `factor`; beyond the last band by kFarGainFactor.
struct GainBand {
    float units;
    float factor;
};
// Bands must stay in ascending order of distance, because the lookup takes the first one that
// reaches far enough.
constexpr GainBand kGainBands[] = {
    {2.0f, 1.0f},  {3.0f, 0.9f},   {4.0f, 0.8f},    {5.0f, 0.7f},  {6.0f, 0.6f},
    {7.0f, 0.5f},  {8.0f, 0.475f}, {9.0f, 0.45f},   {10.0f, 0.4f}, {11.0f, 0.35f},
    {12.0f, 0.3f}, {13.0f, 0.2f},  {14.0f, 0.125f}, {15.0f, 0.1f},
};
constexpr float kFarGainFactor = 0.05f;
// Pan per unit distance to the side of the sound: full left or right at ten units.
constexpr float kPanPerUnit = 0.1f;

float clampPan(float pan) {
    return std::clamp(pan, -1.0f, 1.0f);
}

}  // namespace

// The saved mute setting is read only when the instance is built, so a call after purgeEngine
// builds a new engine and reads it again.
TQAudioEngine* TQAudioEngine::sharedEngine() {
    if (!instance) {
        instance = new TQAudioEngine();
        if (TQSettingsManager::sharedManager()->getBool(kMuteSettingKey)) {
            instance->setMute(true);
        }
    }
    return instance;
}

// The player ends before the engine is deleted. The destructor can still cancel a running fade,
// since the fade node holds its own reference to the scheduler.
void TQAudioEngine::purgeEngine() {
    engine::AudioPlayer::end();
    delete instance;
    instance = nullptr;
}

TQAudioEngine::TQAudioEngine() {
    TQAudioMuteSwitch::setCurrent(this);
}

TQAudioEngine::~TQAudioEngine() {
    discardPendingFade();
    // Another engine may have registered itself meanwhile; its registration is left alone.
    if (TQAudioMuteSwitch::getCurrent() == this) {
        TQAudioMuteSwitch::setCurrent(nullptr);
    }
}

// Returns false, with `path` untouched, only for a name that is too long or leaves the resource
// directories. A missing file still gives true.
bool TQAudioEngine::soundPath(const std::string& name, std::string& path) {
    // Names may come from level files ("bgm"): they stay inside the resource directories.
    if (name.size() > kMaxSoundNameLength || !engine::FileUtils::isConfinedName(name)) {
        return false;
    }
    char file[100];
    std::snprintf(file, sizeof file, "%s%s", name.c_str(), kSoundExtension);
    path = engine::FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        // Not found: the player is given the file name and answers for it.
        path = file;
    }
    return true;
}

// Does nothing without a pending fade, so callers need not check. Both timers are cancelled before
// the node is let go, because their callbacks use it.
void TQAudioEngine::discardPendingFade() {
    if (!pendingFade) {
        return;
    }
    pendingFade->cancel();
    // This may run from the fade's own last action, so the node is let go at the end of the
    // frame rather than now.
    pendingFade->retain();
    pendingFade->autorelease();
    pendingFade = nullptr;
}

// --- Mute -------------------------------------------------------------------------------------

void TQAudioEngine::setMute(bool muted) {
    // The setting is written only when the mute state really changes; setMuteForNow shares the
    // switch but never stores it.
    if (applyMute(muted)) {
        TQSettingsManager::sharedManager()->setBool(muted, kMuteSettingKey);
    }
}

void TQAudioEngine::setMuteForNow(bool muted) {
    applyMute(muted);
}

bool TQAudioEngine::applyMute(bool muted) {
    if (muted == mute) {
        return false;
    }
    mute = muted;
    engine::AudioPlayer* audio = player();
    if (muted) {
        audio->setMusicVolume(0.0f);
        audio->setEffectsVolume(0.0f);
        // Effects are stopped whereas music is only paused, so a looping effect has to be started
        // again by its caller after unmuting.
        audio->stopAllEffects();
        audio->pauseMusic();
    } else {
        // Unmuting returns to the fixed volumes, not to whatever was set before muting.
        audio->setMusicVolume(kMusicVolume);
        audio->setEffectsVolume(kEffectsVolume);
        audio->resumeAllEffects();
        audio->resumeMusic();
    }
    return true;
}

// --- Background music -------------------------------------------------------------------------

void TQAudioEngine::replaceBGM(const std::string& name, bool loop, bool fade) {
    // The stored name is already the new one during a fade, so asking again for the music being
    // faded in neither restarts the fade nor changes the loop flag.
    if (currentBGMName && currentBGMName->getText() == name) {
        player()->resumeMusic();
        // Music started while muted is loaded at full volume (ready for unmuting), so resuming
        // it is paused again at once, as every start of music is while muted.
        if (mute) {
            player()->pauseMusic();
        }
        return;
    }
    currentBGMName = engine::String::create(name);
    bgmLoop = loop;
    if (!fade) {
        player()->stopMusic();
        playNewBGM();
    } else {
        // A second request during a fade replaces the first and waits a full second again, from
        // the volume already reached: after 30 ticks of 0.01 the music is 0.3 lower when the new
        // fade begins.
        discardPendingFade();
        // The fade runs on the player's scheduler; without one it cannot, and the music changes
        // at once.
        pendingFade = TQAEFadeOutBGMNode::create(engine::AudioPlayer::getScheduler());
        if (!pendingFade) {
            player()->stopMusic();
            playNewBGM();
        }
    }
    if (mute) {
        player()->pauseMusic();
    }
}

void TQAudioEngine::forceNewBGM(const std::string& name) {
    // A pending fade would lower this music and restart it a moment later.
    discardPendingFade();
    // Storing the name makes a later replaceBGM with the same name resume this music instead of
    // restarting it.
    currentBGMName = engine::String::create(name);
    engine::AudioPlayer* audio = player();
    audio->stopMusic();
    std::string path;
    if (soundPath(name, path)) {
        audio->playMusic(path, false);
    }
    if (mute) {
        audio->pauseMusic();
    }
}

void TQAudioEngine::playNewBGM() {
    discardPendingFade();
    engine::AudioPlayer* audio = player();
    // The old music stops before the volume goes back up; otherwise its faded end would be heard
    // at full volume. A full fade takes off about 60 × 0.01 = 0.6.
    audio->stopMusic();
    audio->setMusicVolume(kMusicVolume);
    std::string path;
    if (currentBGMName && soundPath(currentBGMName->getText(), path)) {
        audio->playMusic(path, bgmLoop);
        audio->rewindMusic();
    }
    if (mute) {
        audio->pauseMusic();
    }
}

// --- Effects ----------------------------------------------------------------------------------

unsigned TQAudioEngine::playEffect(const std::string& name) {
    std::string path;
    if (mute || !soundPath(name, path)) {
        return kInvalidEffectId;
    }
    return player()->playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

unsigned TQAudioEngine::playEffect(const std::string& name, float pitch, float pan, float gain) {
    return playEffect(name, pitch, pan, gain, false);
}

unsigned TQAudioEngine::playEffect(const std::string& name, float pitch, float pan, float gain,
                                   bool loop) {
    // NaN fails the gain test too.
    if (mute || !(gain > 0.0f)) {
        return kInvalidEffectId;
    }
    std::string path;
    if (!soundPath(name, path)) {
        return kInvalidEffectId;
    }
    return player()->playEffect(path, loop, pitch, clampPan(pan), gain);
}

// Band limits are inclusive and scale with `unitDistance`. With a unit of 40, a distance of 100
// exceeds 2 × 40 = 80 but not 3 × 40 = 120, so the factor is 0.9; beyond 15 × 40 = 600 it is 0.05.
float TQAudioEngine::gainFactorForDistance(float distance, float unitDistance) {
    for (const GainBand& band : kGainBands) {
        if (distance <= band.units * unitDistance) {
            return band.factor;
        }
    }
    return kFarGainFactor;
}

unsigned TQAudioEngine::playEffectInPlace(const std::string& name, float pitch, float gain,
                                          bool loop, const engine::Vec2& soundPoint,
                                          const engine::Vec2& listenerPoint, float minGain,
                                          float maxGain, float unitDistance) {
    if (mute) {
        return kInvalidEffectId;
    }
    float distance = soundPoint.distance(listenerPoint);
    float g = gain * gainFactorForDistance(distance, unitDistance);
    // std::clamp requires its lower bound not to exceed the upper, so limits given in reverse are
    // put in order.
    float low = std::min(minGain, maxGain);
    float high = std::max(minGain, maxGain);
    g = std::clamp(g, low, high);
    // A minimum above zero keeps distant sounds playing; only with a minimum of 0 is a nearly
    // silent one dropped.
    if (minGain == 0.0f && g < kInaudibleGain) {
        return kInvalidEffectId;
    }
    float pan = 0.0f;
    // Within one unit the sound stays centred. Farther out, the whole distance sets the strength
    // and x only the side: 100 points away with a unit of 40 gives 2.5 × 0.1 = 0.25, negative
    // unless the sound lies to the right.
    if (!(distance <= unitDistance)) {
        pan = distance / unitDistance * kPanPerUnit;
        if (!(soundPoint.x > listenerPoint.x)) {
            pan = -pan;
        }
        pan = clampPan(pan);
    }
    return playEffect(name, pitch, pan, g, loop);
}

unsigned TQAudioEngine::setEffectGain(const std::string& name, float pitch, float pan, float gain,
                                      bool loop, unsigned effectId) {
    // The effect starts over from its beginning under a new id, which the caller must keep in
    // place of the old one. When muted or with a gain of 0 it just stops, and kInvalidEffectId
    // comes back.
    player()->stopEffect(effectId);
    return playEffect(name, pitch, pan, gain, loop);
}

void TQAudioEngine::preloadAllEffects() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // A game without the list preloads nothing, quietly.
    if (!files->isFileExist(kPreloadListFile)) {
        return;
    }
    engine::ValueVector names = files->getValueVectorFromFile(kPreloadListFile);
    engine::AudioPlayer* audio = player();
    std::string path;
    for (const engine::Value& name : names) {
        // List entries are bare names like those given to playEffect; entries that are not strings
        // or fail the name check are skipped.
        if (name.isString() && soundPath(name.asString(), path)) {
            audio->preloadEffect(path);
        }
    }
}

// --- The player's operations ------------------------------------------------------------------

bool TQAudioEngine::playMusic(const std::string& path, bool loop) {
    // Leaves the stored music name alone, so replaceBGM goes on comparing with the last name it or
    // forceNewBGM was given.
    return player()->playMusic(path, loop);
}

void TQAudioEngine::stopMusic() {
    player()->stopMusic();
}

void TQAudioEngine::pauseMusic() {
    player()->pauseMusic();
}

void TQAudioEngine::resumeMusic() {
    player()->resumeMusic();
}

void TQAudioEngine::rewindMusic() {
    player()->rewindMusic();
}

bool TQAudioEngine::isMusicPlaying() const {
    return player()->isMusicPlaying();
}

float TQAudioEngine::getMusicVolume() const {
    return player()->getMusicVolume();
}

void TQAudioEngine::setMusicVolume(float volume) {
    // The fade's tick lowers the volume through here, so a value set during a fade is lowered
    // further and then replaced when the new music starts.
    player()->setMusicVolume(volume);
}

unsigned TQAudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                   float gain) {
    // Takes a ready path and goes straight to the player, without the mute, gain and name checks.
    // The position of `loop`, second here and last in the version by name, tells the two overloads
    // apart.
    return player()->playEffect(path, loop, pitch, pan, gain);
}

void TQAudioEngine::stopEffect(unsigned id) {
    player()->stopEffect(id);
}

void TQAudioEngine::pauseEffect(unsigned id) {
    player()->pauseEffect(id);
}

void TQAudioEngine::resumeEffect(unsigned id) {
    player()->resumeEffect(id);
}

bool TQAudioEngine::isEffectPlaying(unsigned id) const {
    return player()->isEffectPlaying(id);
}

void TQAudioEngine::stopAllEffects() {
    player()->stopAllEffects();
}

void TQAudioEngine::pauseAllEffects() {
    player()->pauseAllEffects();
}

void TQAudioEngine::resumeAllEffects() {
    player()->resumeAllEffects();
}

bool TQAudioEngine::preloadEffect(const std::string& path) {
    return player()->preloadEffect(path);
}

void TQAudioEngine::unloadEffect(const std::string& path) {
    player()->unloadEffect(path);
}

float TQAudioEngine::getEffectsVolume() const {
    return player()->getEffectsVolume();
}

void TQAudioEngine::setEffectsVolume(float volume) {
    // Lasts until the next unmuting, which sets kEffectsVolume again.
    player()->setEffectsVolume(volume);
}
