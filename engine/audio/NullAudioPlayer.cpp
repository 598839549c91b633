/*
 * Answers a game's audio calls by changing a few flags, two volumes and a map, with no file opened
 * and no clock kept. Whether music can be rewound depends on the loaded flag; whether it counts as
 * playing, on the started and paused flags together. An effect play hands out an id, but only a
 * looping effect is entered in the map, so a later call on a one-shot's id finds nothing.
 */
#include "engine/audio/NullAudioPlayer.h"

#include <algorithm>
#include <iterator>

namespace engine {

bool NullAudioPlayer::playMusic(const std::string& path, bool loop) {
    musicLoaded = !path.empty();
    musicLoop = loop;
    musicStarted = musicLoaded;
    musicPaused = false;
    return musicLoaded;
}

void NullAudioPlayer::stopMusic() {
    musicStarted = false;
    musicPaused = false;
}

void NullAudioPlayer::pauseMusic() {
    if (musicStarted) {
        musicPaused = true;
    }
}

void NullAudioPlayer::resumeMusic() {
    musicPaused = false;
}

void NullAudioPlayer::rewindMusic() {
    // A stop keeps musicLoaded and clears musicPaused, so a rewind after it plays at once; a
    // rewind during a pause leaves the pause in place.
    if (musicLoaded) {
        musicStarted = true;
    }
}

bool NullAudioPlayer::isMusicPlaying() const {
    // Without a clock, even music started with loop false goes on counting as playing until it is
    // paused, stopped or replaced by an empty path.
    return musicStarted && !musicPaused;
}

void NullAudioPlayer::setMusicVolume(float volume) {
    musicVolume = AudioPlayer::clampVolume(volume);
}

unsigned NullAudioPlayer::playEffect(const std::string& path, bool loop, float /*pitch*/,
                                     float /*pan*/, float /*gain*/) {
    if (path.empty()) {
        return kInvalidEffectId;
    }
    // Ids count up, skipping 0 and any looping effect still alive when the counter wraps.
    while (nextEffectId == kInvalidEffectId || loopingEffects.count(nextEffectId) != 0) {
        ++nextEffectId;
    }
    const unsigned id = nextEffectId++;
    if (loop) {
        loopingEffects[id].path = path;
    }
    return id;
}

void NullAudioPlayer::stopEffect(unsigned id) {
    loopingEffects.erase(id);
}

void NullAudioPlayer::pauseEffect(unsigned id) {
    auto it = loopingEffects.find(id);
    if (it != loopingEffects.end()) {
        it->second.paused = true;
    }
}

void NullAudioPlayer::resumeEffect(unsigned id) {
    auto it = loopingEffects.find(id);
    if (it != loopingEffects.end()) {
        it->second.paused = false;
    }
}

bool NullAudioPlayer::isEffectPlaying(unsigned id) const {
    auto it = loopingEffects.find(id);
    return it != loopingEffects.end() && !it->second.paused;
}

void NullAudioPlayer::stopAllEffects() {
    loopingEffects.clear();
}

void NullAudioPlayer::pauseAllEffects() {
    for (auto& entry : loopingEffects) {
        entry.second.paused = true;
    }
}

void NullAudioPlayer::resumeAllEffects() {
    for (auto& entry : loopingEffects) {
        entry.second.paused = false;
    }
}

bool NullAudioPlayer::preloadEffect(const std::string& path) {
    return !path.empty();
}

void NullAudioPlayer::unloadEffect(const std::string& path) {
    for (auto it = loopingEffects.begin(); it != loopingEffects.end();) {
        it = it->second.path == path ? loopingEffects.erase(it) : std::next(it);
    }
}

void NullAudioPlayer::setEffectsVolume(float volume) {
    effectsVolume = AudioPlayer::clampVolume(volume);
}

}  // namespace engine
