/*
 * Drives the audio engine against a player that only records, then checks the recorded calls,
 * their order and the state the engine reports. The fixture builds a temporary resource tree,
 * loads the settings and installs the recorder before a test first asks for the engine, because a
 * new engine takes its mute state from the settings and sends its calls to the installed player.
 * Fades advance only when a test steps the director by hand, so their timing does not depend on
 * the clock. Tests that imitate a restart purge the instances and must install a new recorder
 * afterwards.
 */
#include "TQGameKit/services/TQAudioEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../engine/FileTestSupport.h"
#include "RecordingPlatformBridge.h"
#include "TQGameKit/services/TQAudioMuteSwitch.h"
#include "TQGameKit/services/TQVideoPlayerManager.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "engine/audio/RecordingAudioPlayer.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "tests/support/KitSingleInstances.h"

namespace {

using engine::AudioCall;
using engine::AudioPlayer;
using engine::RecordingAudioPlayer;
using engine::Vec2;

// With this step, frames(60) is one second of game time.
constexpr float kFrame = 1.0f / 60.0f;

// Every test runs on a recording player, a settings store of its own and a resource root whose
// sound directory holds (empty) files for the names used here.
class TQAudioEngineTest : public tlmtest::KitSingleInstancesTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        engine::FileUtils* files = engine::FileUtils::getInstance();
        // The writable path is set before the settings load, so that they are read from and saved
        // to this test's own directory.
        files->setWritablePath(dir / "data");
        files->setResourceRoot(dir.getPath());
        // The order matters: a sound present in both directories is taken from the first. The
        // preload list and the intro video are placed in the second.
        files->setSearchPaths({"res_snd_ogg", "res_common"});
        for (const char* name : {"tlm_fx_a", "tlm_fx_b", "tlm_bgm_a", "tlm_bgm_b", "tlm_bgm_c"}) {
            // An empty file is enough, because the tests look at which path was chosen and never
            // need decodable sound.
            engine::test::writeText(soundPath(name), "");
        }
        TQSettingsManager::sharedManager()->load();
        // The director gives the audio player its scheduler, which the fades run on.
        engine::Director::getInstance();
        // Installed before any test asks for the engine, so the first call the engine makes is
        // already on record.
        installRecorder();
    }

    // The player instance takes ownership through the unique_ptr, and the test keeps a plain
    // pointer to reach the recorded data. Purging the engine destroys that player, so after a
    // purge this must run again before the pointer is used.
    void installRecorder() {
        recorder = static_cast<RecordingAudioPlayer*>(
            AudioPlayer::setInstance(std::make_unique<RecordingAudioPlayer>()));
    }

    // Builds the path the engine is expected to find: "tlm_fx_a" becomes res_snd_ogg/tlm_fx_a.ogg
    // under the temporary directory. It does not check that the file exists.
    std::string soundPath(const std::string& name) const {
        return dir / ("res_snd_ogg/" + name + ".ogg");
    }

    // Turns the record into text, so that one comparison covers the calls, their arguments and
    // their order, and a failure prints readable lines.
    std::vector<std::string> calls() const {
        std::vector<std::string> lines;
        for (const AudioCall& call : recorder->getCalls()) {
            lines.push_back(call.toString());
        }
        return lines;
    }

    // Passes a fixed time step to the main loop instead of measuring time, which makes fade
    // lengths countable in frames.
    static void frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine::Director::getInstance()->mainLoop(kFrame);
        }
    }

    // The line a music start leaves on record, ending in loop=1 or loop=0. The player is given the
    // resolved path, not the bare name.
    std::string restartLine(const std::string& name, bool loop) const {
        return "playMusic " + soundPath(name) + (loop ? " loop=1" : " loop=0");
    }

    engine::test::TempDirectory dir;
    // Not owned: it points into the current player instance and is only valid until that player is
    // replaced or purged.
    RecordingAudioPlayer* recorder = nullptr;
};

}  // namespace

TEST_F(TQAudioEngineTest, EffectsByBareNameResolveThroughTheSearchPaths) {
    TQAudioEngine* audio = TQAudioEngine::sharedEngine();
    unsigned id = audio->playEffect("tlm_fx_a");
    EXPECT_NE(id, AudioPlayer::kInvalidEffectId);
    const AudioCall* call = recorder->findLastCall(AudioCall::Type::PlayEffect);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->path, soundPath("tlm_fx_a"));
    // The id handed to the caller is the player's own, so it can be used later to pause or stop
    // the effect.
    EXPECT_EQ(call->id, id);
    EXPECT_FALSE(call->loop);
    EXPECT_FLOAT_EQ(call->pitch, 1.0f);
    EXPECT_FLOAT_EQ(call->pan, 0.0f);
    EXPECT_FLOAT_EQ(call->gain, 1.0f);

    // A name no search path holds goes to the player as a file name, and its answer stands.
    recorder->setUnplayable("tlm_fx_missing.ogg");
    // The recorder logs the attempt even though it refuses it, which is how the next check can see
    // the file name that was tried.
    EXPECT_EQ(audio->playEffect("tlm_fx_missing"), AudioPlayer::kInvalidEffectId);
    EXPECT_EQ(recorder->findLastCall(AudioCall::Type::PlayEffect)->path, "tlm_fx_missing.ogg");
}

TEST_F(TQAudioEngineTest, NamesLongerThanTheBufferPlayNothing) {
    TQAudioEngine* audio = TQAudioEngine::sharedEngine();
    // The limit counts the name without its extension: a name of exactly this length still gets
    // ".ogg" added and plays, and one more character is refused.
    const std::string longest(TQAudioEngine::kMaxSoundNameLength, 'n');
    EXPECT_NE(audio->playEffect(longest), AudioPlayer::kInvalidEffectId);
    EXPECT_EQ(recorder->findLastCall(AudioCall::Type::PlayEffect)->path, longest + ".ogg");
    // Without clearing, the accepted call above would hide whether the refused names left any
    // trace.
    recorder->clearCalls();
    EXPECT_EQ(audio->playEffect(longest + "n"), AudioPlayer::kInvalidEffectId);
    EXPECT_EQ(audio->playEffect(longest + "n", 1.0f, 0.0f, 1.0f, true),
              AudioPlayer::kInvalidEffectId);
    EXPECT_TRUE(recorder->getCalls().empty());
}

// Music names come from level files ("bgm="): one that climbs out of the resource directories
// reaches neither the file system nor the player.
TEST_F(TQAudioEngineTest, NamesLeavingTheResourceDirectoriesPlayNothing) {
    engine::test::writeText(dir / "outside/secret.ogg", "");
    // This resolves to the same file as the line above. It proves that "../outside/secret" does
    // lead from the sound directory to an existing file, so a refusal cannot be explained by a
    // missing one.
    engine::test::writeText(dir / "res_snd_ogg/../outside/secret.ogg", "");
    TQAudioEngine* audio = TQAudioEngine::sharedEngine();
    // The names cover a climb of one level, a climb of two levels, an absolute path, and a path
    // that starts inside a resource directory before it climbs out.
    for (const char* name : {"../outside/secret", "../../outside/secret", "/etc/secret",
                             "res_snd_ogg/../../outside/secret"}) {
        SCOPED_TRACE(name);
        recorder->clearCalls();
        audio->replaceBGM(name, true, false);
        EXPECT_EQ(audio->playEffect(name), AudioPlayer::kInvalidEffectId);
        EXPECT_EQ(audio->playEffect(name, 1.0f, 0.0f, 1.0f, false), AudioPlayer::kInvalidEffectId);
        // replaceBGM returns nothing to check, and it may still record calls such as stopping the
        // music. So the list need not be empty, but no recorded path may contain the refused name.
        for (const AudioCall& call : recorder->getCalls()) {
            EXPECT_EQ(call.path.find("secret"), std::string::npos) << call.toString();
        }
    }
    // A plain name still plays.
    audio->replaceBGM("tlm_bgm_a", true, false);
    // Guards against a refusal that leaves the engine unable to play ordinary names afterwards.
    EXPECT_EQ(recorder->findLastCall(AudioCall::Type::PlayMusic)->path, soundPath("tlm_bgm_a"));
}

TEST_F(TQAudioEngineTest, PlayEffectClampsPanAndRefusesSilentGains) {
    TQAudioEngine* audio = TQAudioEngine::sharedEngine();
    struct Case {
        const char* name;
        float pitch, pan, gain;
        bool loop;
        bool plays;
        float expectedPan;
    };
    // Pan is held to the range -1 to 1, so 4 becomes 1 and -1.01 becomes -1. Gain has no upper
    // limit here: 2 passes unchanged, while 0 and -0.5 are refused before the player is called.
    const Case kCases[] = {
        {"plain", 1.2f, 0.3f, 0.8f, false, true, 0.3f},
        {"looping", 0.5f, -0.3f, 2.0f, true, true, -0.3f},
        {"pan beyond the right", 1.0f, 4.0f, 1.0f, false, true, 1.0f},
        {"pan beyond the left", 1.0f, -1.01f, 1.0f, false, true, -1.0f},
        {"gain 0", 1.0f, 0.0f, 0.0f, false, false, 0.0f},
        {"negative gain", 1.0f, 0.0f, -0.5f, true, false, 0.0f},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        recorder->clearCalls();
        unsigned id = audio->playEffect("tlm_fx_b", c.pitch, c.pan, c.gain, c.loop);
        if (!c.plays) {
            EXPECT_EQ(id, AudioPlayer::kInvalidEffectId);
            EXPECT_TRUE(recorder->getCalls().empty());
            continue;
        }
        // A fatal check, because front() on an empty list is undefined. It also shows that one
        // request makes one player call.
        ASSERT_EQ(recorder->getCalls().size(), 1u);
        const AudioCall& call = recorder->getCalls().front();
        EXPECT_EQ(call.id, id);
        EXPECT_NE(id, AudioPlayer::kInvalidEffectId);
        EXPECT_EQ(call.path, soundPath("tlm_fx_b"));
        EXPECT_FLOAT_EQ(call.pitch, c.pitch);
        EXPECT_FLOAT_EQ(call.pan, c.expectedPan);
        EXPECT_FLOAT_EQ(call.gain, c.gain);
        EXPECT_EQ(call.loop, c.loop);
    }
    // The four-argument form never loops.
    audio->playEffect("tlm_fx_b", 1.0f, 0.0f, 1.0f);
    EXPECT_FALSE(recorder->getCalls().back().loop);
}

TEST_F(TQAudioEngineTest, MutingSilencesStopsAndPersists) {
    TQAudioEngine* audio = TQAudioEngine::sharedEngine();
    EXPECT_FALSE(audio->isMute());
    EXPECT_EQ(TQAudioMuteSwitch::getCurrent(), audio) << "the engine is the mute switch";
    // A looping effect does not end by itself, so if it is silent later, muting stopped it.
    unsigned looping = audio->playEffect("tlm_fx_a", 1.0f, 0.0f, 1.0f, true);
    recorder->clearCalls();

    audio->setMute(true);
    EXPECT_TRUE(audio->isMute());
    // The switch is written to the settings at once, without waiting for a save or for the end of
    // the engine.
    EXPECT_TRUE(TQSettingsManager::sharedManager()->getBool(TQAudioEngine::kMuteSettingKey));
    // The exact order is part of the check: both volumes drop first, then effects are stopped and
    // music is paused. Effects are ended for good, while music keeps its place.
    EXPECT_EQ(calls(), (std::vector<std::string>{"setMusicVolume 0", "setEffectsVolume 0",
                                                 "stopAllEffects", "pauseMusic"}));
    EXPECT_FALSE(recorder->isEffectPlaying(looping));

    // Muted: effects are refused and nothing reaches the player.
    recorder->clearCalls();
    EXPECT_EQ(audio->playEffect("tlm_fx_a"), AudioPlayer::kInvalidEffectId);
    EXPECT_EQ(audio->playEffect("tlm_fx_a", 1.0f, 0.0f, 1.0f, true), AudioPlayer::kInvalidEffectId);
    // Sound and listener share one spot and the gain is 1, so this effect would play at full gain
    // if the engine were not muted.
    EXPECT_EQ(audio->playEffectInPlace("tlm_fx_a", 1.0f, 1.0f, false, Vec2(0, 0), Vec2(0, 0), 0.5f,
                                       1.0f, 20.0f),
              AudioPlayer::kInvalidEffectId);
    audio->setMute(true);
    EXPECT_TRUE(recorder->getCalls().empty()) << "muting again changes nothing";

    audio->toggleMute();
    EXPECT_FALSE(audio->isMute());
    EXPECT_FALSE(TQSettingsManager::sharedManager()->getBool(TQAudioEngine::kMuteSettingKey));
    // Music returns to its usual 0.425, not to 1. The effects are told to resume, but muting
    // stopped them, so there is nothing left to bring back.
    EXPECT_EQ(calls(), (std::vector<std::string>{"setMusicVolume 0.425", "setEffectsVolume 1",
                                                 "resumeAllEffects", "resumeMusic"}));
    EXPECT_EQ(recorder->countCalls(AudioCall::Type::PlayEffect), 0u)
        << "an effect refused while muted is not played on unmuting";
    EXPECT_TRUE(recorder->getEffects().empty());
}

TEST_F(TQAudioEngineTest, ARestartAfterMutingStartsMuted) {
    TQAudioEngine::sharedEngine()->setMute(true);
    // Quit and start again: settings saved and read back, a new player, a new engine.
    TQAudioEngine::purgeEngine();
    EXPECT_FALSE(AudioPlayer::hasInstance()) << "purging the engine ends the player";
    EXPECT_EQ(TQAudioMuteSwitch::getCurrent(), nullptr);
    TQSettingsManager::purgeManager();
    engine::KeyValueStore::purgeInstance();
    TQSettingsManager::sharedManager()->load();
    // Must come before the engine is asked for again: creating it already sends the four muting
    // calls checked below, and they have to land in this recorder.
    installRecorder();

    TQAudioEngine* audio = TQAudioEngine::sharedEngine();
    EXPECT_TRUE(audio->isMute());
    // Only the mute switch survives a restart. The choice of music does not.
    EXPECT_EQ(audio->getCurrentBGMPath(), nullptr);
    EXPECT_EQ(calls(), (std::vector<std::string>{"setMusicVolume 0", "setEffectsVolume 0",
                                                 "stopAllEffects", "pauseMusic"}));

    audio->replaceBGM("tlm_bgm_a", true, false);
    // Music chosen while muted is still handed to the player and then paused, so unmuting below
    // only has to resume it.
    EXPECT_EQ(recorder->getMusicPath(), soundPath("tlm_bgm_a"));
    EXPECT_FALSE(recorder->isMusicPlaying()) << "the music is paused at once";
    EXPECT_TRUE(recorder->isMusicPaused());
    EXPECT_EQ(audio->playEffect("tlm_fx_a"), AudioPlayer::kInvalidEffectId);

    audio->setMute(false);
    EXPECT_TRUE(recorder->isMusicPlaying());
    EXPECT_FLOAT_EQ(recorder->getMusicVolume(), TQAudioEngine::kMusicVolume);
    EXPECT_FLOAT_EQ(recorder->getEffectsVolume(), 1.0f);
    EXPECT_NE(audio->playEffect("tlm_fx_a"), AudioPlayer::kInvalidEffectId);
}

// The intro video silences the game for now only: the settings saved while it plays (the app
// sent to the background) keep the player's switch, so a run killed before the video's end
// starts the next launch with sound. The end of the video brings the sound back.
TEST_F(TQAudioEngineTest, TheVideosSilenceIsNeverStored) {
    struct Case {
        const char* name;
        bool videoEnds;
    };
    const Case kCases[] = {{"killed during the video", false}, {"the video ended", true}};
    engine::test::writeText(dir / "res_common/intro.mp4", "");
    // Its default answer is that the video starts, which is what puts the video manager into the
    // playing state. Declared outside the loop, it stays the current bridge for both cases.
    kit::test::RecordingPlatformBridge bridge;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TQAudioEngine* audio = TQAudioEngine::sharedEngine();
        ASSERT_FALSE(audio->isMute());
        engine::Director::getInstance()->startAnimation();
        TQVideoPlayerManager::sharedManager()->playVideo("intro.mp4");
        ASSERT_TRUE(TQVideoPlayerManager::sharedManager()->isPlaying());
        EXPECT_TRUE(audio->isMute()) << "silent while the video plays";
        // The engine reports mute while the stored switch still says sound: the two are
        // deliberately different during a video.
        EXPECT_FALSE(TQSettingsManager::sharedManager()->getBool(TQAudioEngine::kMuteSettingKey));
        // Saves at the worst moment, with the temporary silence active. If that silence were in
        // the settings, the next launch would start muted.
        TQSettingsManager::sharedManager()->save();
        if (c.videoEnds) {
            TQVideoPlayerManager::sharedManager()->videoEnded();
            EXPECT_FALSE(audio->isMute());
        }
        // The next launch: settings read back, a new player and a new engine.
        TQVideoPlayerManager::purgeManager();
        // From here on the instances are dropped and rebuilt in the order the fixture uses. This
        // is also the starting point of the next case, whose first check requires an engine that
        // is not muted.
        TQAudioEngine::purgeEngine();
        TQSettingsManager::purgeManager();
        engine::KeyValueStore::purgeInstance();
        TQSettingsManager::sharedManager()->load();
        installRecorder();
        EXPECT_FALSE(TQAudioEngine::sharedEngine()->isMute()) << "the next launch has sound";
    }
}

TEST_F(TQAudioEngineTest, PlayEffectInPlaceFollowsTheDistanceBands) {
    TQAudioEngine* audio = TQAudioEngine::sharedEngine();
    const Vec2 listener(100.0f, 50.0f);
    // Length of one distance unit in the coordinates of the positions. A sound at x 140 is 40 away
    // from the listener at x 100, which is two units.
    const float unit = 20.0f;
    struct Case {
        const char* name;
        Vec2 sound;
        float gain, minGain, maxGain;
        bool plays;
        float expectedGain, expectedPan;
    };
    // The gain is multiplied by a factor that falls with distance: 1 up to and including two
    // units, 0.9 at three, 0.7 at five, 0.475 at eight, 0.125 at fourteen and 0.05 at sixteen. The
    // result is then held between the minimum and maximum. At sixteen units a gain of 0.001
    // becomes 0.00005, which is refused although it is above zero; with a minimum of 0.2 it plays
    // at 0.2.
    const Case kCases[] = {
        {"at the listener", Vec2(100, 50), 0.8f, 0.0f, 1.0f, true, 0.8f, 0.0f},
        {"one unit to the right: no pan yet", Vec2(120, 50), 1.0f, 0.0f, 1.0f, true, 1.0f, 0.0f},
        {"exactly two units: full gain", Vec2(140, 50), 1.0f, 0.0f, 1.0f, true, 1.0f, 0.2f},
        {"just beyond two units", Vec2(140.01f, 50), 1.0f, 0.0f, 1.0f, true, 0.9f, 0.20005f},
        {"five units to the left", Vec2(0, 50), 1.0f, 0.0f, 1.0f, true, 0.7f, -0.5f},
        {"eight units", Vec2(260, 50), 1.0f, 0.0f, 1.0f, true, 0.475f, 0.8f},
        {"fourteen units", Vec2(100, 330), 1.0f, 0.0f, 1.0f, true, 0.125f, -1.0f},
        {"beyond fifteen units", Vec2(420, 50), 1.0f, 0.0f, 1.0f, true, 0.05f, 1.0f},
        {"same x, three units above: pans left", Vec2(100, 110), 1.0f, 0.0f, 1.0f, true, 0.9f,
         -0.3f},
        {"quiet and far: refused", Vec2(420, 50), 0.001f, 0.0f, 1.0f, false, 0.0f, 0.0f},
        {"quiet and far with a floor: plays at the floor", Vec2(420, 50), 0.001f, 0.2f, 1.0f, true,
         0.2f, 1.0f},
        {"held to the maximum", Vec2(100, 50), 3.0f, 0.0f, 1.5f, true, 1.5f, 0.0f},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        recorder->clearCalls();
        unsigned id = audio->playEffectInPlace("tlm_fx_a", 1.1f, c.gain, true, c.sound, listener,
                                               c.minGain, c.maxGain, unit);
        if (!c.plays) {
            EXPECT_EQ(id, AudioPlayer::kInvalidEffectId);
            EXPECT_TRUE(recorder->getCalls().empty());
            continue;
        }
        ASSERT_EQ(recorder->getCalls().size(), 1u);
        // The size of the pan is a tenth of the full distance in units, not of the horizontal
        // part: 0 at one unit, 0.2 at two, 0.5 at five, and held to 1 from ten on. Only the side
        // depends on x, and an equal x counts as left, so a sound fourteen units straight above is
        // panned to -1.
        const AudioCall& call = recorder->getCalls().front();
        EXPECT_EQ(call.id, id);
        EXPECT_NEAR(call.gain, c.expectedGain, 1e-5);
        // The tolerance is tight enough to tell the pan 0.20005, just beyond two units, from 0.2
        // at exactly two.
        EXPECT_NEAR(call.pan, c.expectedPan, 1e-5);
        EXPECT_FLOAT_EQ(call.pitch, 1.1f);
        EXPECT_TRUE(call.loop);
    }
}

TEST_F(TQAudioEngineTest, SetEffectGainReplaysTheEffectWithNewValues) {
    TQAudioEngine* audio = TQAudioEngine::sharedEngine();
    unsigned first = audio->playEffect("tlm_fx_a", 1.0f, 0.0f, 1.0f, true);
    // The old effect is stopped and a new one is started, so the caller must keep the returned id:
    // the one passed in no longer refers to a playing effect.
    unsigned second = audio->setEffectGain("tlm_fx_a", 1.0f, -0.5f, 0.3f, true, first);
    EXPECT_NE(second, AudioPlayer::kInvalidEffectId);
    EXPECT_NE(second, first);
    EXPECT_FALSE(recorder->isEffectPlaying(first));
    ASSERT_NE(recorder->findEffect(second), nullptr);
    EXPECT_FLOAT_EQ(recorder->findEffect(second)->gain, 0.3f);
    EXPECT_FLOAT_EQ(recorder->findEffect(second)->pan, -0.5f);
    EXPECT_TRUE(recorder->findEffect(second)->loop);
    // A gain of 0 just stops it.
    EXPECT_EQ(audio->setEffectGain("tlm_fx_a", 1.0f, 0.0f, 0.0f, true, second),
              AudioPlayer::kInvalidEffectId);
    EXPECT_TRUE(recorder->getEffects().empty());
}

TEST_F(TQAudioEngineTest, ReplaceBGMWithoutFadeStartsAtOnceAndTheSameNameOnlyResumes) {
    TQAudioEngine* audio = TQAudioEngine::sharedEngine();
    audio->replaceBGM("tlm_bgm_a", true, false);
    // The complete sequence of a start without fade. The volume is set before the music starts, so
    // it does not begin at a level left by earlier music.
    EXPECT_EQ(calls(), (std::vector<std::string>{"stopMusic", "stopMusic", "setMusicVolume 0.425",
                                                 restartLine("tlm_bgm_a", true), "rewindMusic"}));
    ASSERT_NE(audio->getCurrentBGMPath(), nullptr);
    EXPECT_EQ(audio->getCurrentBGMPath()->getText(), "tlm_bgm_a");
    EXPECT_TRUE(recorder->isMusicPlaying());
    EXPECT_TRUE(recorder->isMusicLooping());

    audio->pauseMusic();
    recorder->clearCalls();
    // Asks for no loop and for a fade, but with the name already current both arguments are
    // ignored and the paused music just resumes.
    audio->replaceBGM("tlm_bgm_a", false, true);
    EXPECT_EQ(calls(), (std::vector<std::string>{"resumeMusic"}));
    EXPECT_TRUE(audio->isBGMLooping()) << "the loop flag stays as it was";
    EXPECT_FALSE(audio->isFading());
    EXPECT_TRUE(recorder->isMusicPlaying());

    recorder->clearCalls();
    // A different name does take the new loop flag.
    audio->replaceBGM("tlm_bgm_b", false, false);
    EXPECT_EQ(recorder->getMusicPath(), soundPath("tlm_bgm_b"));
    EXPECT_FALSE(recorder->isMusicLooping());
    EXPECT_EQ(audio->getCurrentBGMPath()->getText(), "tlm_bgm_b");
}

TEST_F(TQAudioEngineTest, ReplaceBGMWithFadeLowersTheOldMusicThenStartsTheNewOne) {
    TQAudioEngine* audio = TQAudioEngine::sharedEngine();
    audio->replaceBGM("tlm_bgm_a", true, false);
    recorder->clearCalls();

    audio->replaceBGM("tlm_bgm_b", false, true);
    EXPECT_TRUE(audio->isFading());
    // The new name is current as soon as the fade begins, although the old music is still the one
    // being heard.
    EXPECT_EQ(audio->getCurrentBGMPath()->getText(), "tlm_bgm_b");
    EXPECT_TRUE(recorder->getCalls().empty()) << "the old music goes on for now";

    int frame = 0;
    // The limit of 120 frames makes a fade that never ends fail the checks below instead of
    // hanging the test.
    while (recorder->countCalls(AudioCall::Type::PlayMusic) == 0 && frame < 120) {
        frames(1);
        ++frame;
    }
    // One second of 1/60 s frames.
    EXPECT_GE(frame, 59);
    EXPECT_LE(frame, 61);

    // Before the new music: one step of 0.01 per tick, never below 0.
    float previous = TQAudioEngine::kMusicVolume;
    int ticks = 0;
    size_t i = 0;
    const auto& recorded = recorder->getCalls();
    // Walks the volume steps at the head of the record and stops at the first other call, so the
    // index then marks where the switch to the new music begins.
    for (; i < recorded.size() && recorded[i].type == AudioCall::Type::SetMusicVolume; ++i) {
        float expected = std::max(0.0f, previous - 0.01f);
        EXPECT_NEAR(recorded[i].volume, expected, 1e-5) << "tick " << ticks;
        previous = recorded[i].volume;
        ++ticks;
    }
    EXPECT_GE(ticks, 58);
    // Starting from 0.425, 42 steps of 0.01 leave 0.005 and the 43rd is held at 0. The remaining
    // ticks until the second is over repeat 0, so exact equality is right here.
    EXPECT_EQ(previous, 0.0f) << "silent after 43 ticks";
    std::vector<std::string> rest;
    for (; i < recorded.size(); ++i) {
        rest.push_back(recorded[i].toString());
    }
    // Only after the fade is the old music stopped and the volume restored. The new music then
    // starts at full level, without fading in.
    EXPECT_EQ(rest, (std::vector<std::string>{"stopMusic", "setMusicVolume 0.425",
                                              restartLine("tlm_bgm_b", false), "rewindMusic"}));
    EXPECT_FALSE(audio->isFading());
    EXPECT_FLOAT_EQ(recorder->getMusicVolume(), TQAudioEngine::kMusicVolume);

    // Nothing of the fade is left to run.
    recorder->clearCalls();
    // Two seconds, twice the length of the fade, so a leftover tick or a second start would show
    // up.
    frames(120);
    EXPECT_TRUE(recorder->getCalls().empty());
}

TEST_F(TQAudioEngineTest, ReplaceBGMWithoutFadeCancelsAPendingFade) {
    TQAudioEngine* audio = TQAudioEngine::sharedEngine();
    audio->replaceBGM("tlm_bgm_a", true, false);
    audio->replaceBGM("tlm_bgm_b", true, true);
    frames(10);
    // Ten ticks bring 0.425 down to about 0.325. The bound needs at least eight of them, which
    // shows the fade was really under way before it is cancelled.
    EXPECT_LT(recorder->getMusicVolume(), 0.35f);
    audio->replaceBGM("tlm_bgm_c", true, false);
    EXPECT_FALSE(audio->isFading());
    EXPECT_EQ(recorder->getMusicPath(), soundPath("tlm_bgm_c"));
    EXPECT_FLOAT_EQ(recorder->getMusicVolume(), TQAudioEngine::kMusicVolume);
    EXPECT_TRUE(recorder->isMusicPlaying());

    recorder->clearCalls();
    // Runs well past the moment when the cancelled fade would have started its own music.
    frames(120);
    EXPECT_TRUE(recorder->getCalls().empty()) << "no later tick or delayed start";
    EXPECT_EQ(recorder->getMusicPath(), soundPath("tlm_bgm_c"));
}

TEST_F(TQAudioEngineTest, MutingDuringAFade) {
    TQAudioEngine* audio = TQAudioEngine::sharedEngine();
    audio->replaceBGM("tlm_bgm_a", true, false);
    audio->replaceBGM("tlm_bgm_b", true, true);
    frames(20);
    // Twenty ticks take 0.2 off, leaving about 0.225. The tolerance leaves room for one tick more
    // or less.
    EXPECT_NEAR(recorder->getMusicVolume(), TQAudioEngine::kMusicVolume - 0.2f, 0.015f);

    audio->setMute(true);
    audio->setMute(false);
    EXPECT_FLOAT_EQ(recorder->getMusicVolume(), TQAudioEngine::kMusicVolume)
        << "unmuting restores the full music volume, not the faded one";

    // Muted when the fade ends: the new music is loaded at full volume but paused.
    audio->setMute(true);
    // Muting and unmuting did not end the fade. These frames add to the 20 before them, so the
    // one-second delay runs out while the engine is muted.
    frames(60);
    EXPECT_FALSE(audio->isFading());
    EXPECT_EQ(recorder->getMusicPath(), soundPath("tlm_bgm_b"));
    EXPECT_FALSE(recorder->isMusicPlaying());
    // The volume is already at its normal level, so it is the pause that keeps the new music
    // silent until unmuting.
    EXPECT_FLOAT_EQ(recorder->getMusicVolume(), TQAudioEngine::kMusicVolume);
    audio->setMute(false);
    EXPECT_TRUE(recorder->isMusicPlaying());
}

TEST_F(TQAudioEngineTest, ReplaceBGMWhileMutedPausesTheMusic) {
    TQAudioEngine* audio = TQAudioEngine::sharedEngine();
    audio->setMute(true);
    recorder->clearCalls();
    audio->replaceBGM("tlm_bgm_a", true, false);
    // The pause has to be the last call: any music start or resume after it would be heard while
    // muted.
    EXPECT_EQ(recorder->getCalls().back().type, AudioCall::Type::PauseMusic);
    EXPECT_FALSE(recorder->isMusicPlaying());
    // The same name while muted resumes it and pauses it again: it stays silent.
    recorder->clearCalls();
    audio->replaceBGM("tlm_bgm_a", false, false);
    EXPECT_EQ(calls(), (std::vector<std::string>{"resumeMusic", "pauseMusic"}));
    EXPECT_FALSE(recorder->isMusicPlaying());
    EXPECT_TRUE(audio->isBGMLooping());
}

TEST_F(TQAudioEngineTest, ForceNewBGMPlaysOnceAndKeepsLoopFlagAndVolume) {
    TQAudioEngine* audio = TQAudioEngine::sharedEngine();
    audio->replaceBGM("tlm_bgm_a", true, false);
    // A level other than the default, so the checks can tell a volume left alone from one that was
    // set again.
    audio->setMusicVolume(0.2f);
    recorder->clearCalls();

    audio->forceNewBGM("tlm_bgm_b");
    // Unlike replaceBGM, this neither sets the volume nor rewinds. The music plays without
    // looping, yet the engine's loop flag stays true for whichever start comes next.
    EXPECT_EQ(calls(), (std::vector<std::string>{"stopMusic", restartLine("tlm_bgm_b", false)}));
    EXPECT_EQ(audio->getCurrentBGMPath()->getText(), "tlm_bgm_b");
    EXPECT_TRUE(audio->isBGMLooping());
    EXPECT_FLOAT_EQ(recorder->getMusicVolume(), 0.2f);

    // playNewBGM restarts the current music with the loop flag kept.
    audio->playNewBGM();
    EXPECT_EQ(recorder->getMusicPath(), soundPath("tlm_bgm_b"));
    EXPECT_TRUE(recorder->isMusicLooping());
    EXPECT_FLOAT_EQ(recorder->getMusicVolume(), TQAudioEngine::kMusicVolume);
}

TEST_F(TQAudioEngineTest, PlayNewBGMWithoutACurrentMusicPlaysNothing) {
    TQAudioEngine* audio = TQAudioEngine::sharedEngine();
    // No name has been chosen yet, so the current path is null and the engine must cope with that.
    audio->playNewBGM();
    EXPECT_EQ(recorder->countCalls(AudioCall::Type::PlayMusic), 0u);
    EXPECT_FALSE(recorder->isMusicPlaying());
}

TEST_F(TQAudioEngineTest, PreloadAllEffectsReadsTheList) {
    struct Case {
        const char* name;
        const char* body;  // what the plist holds; null for no file
        std::vector<std::string> expected;
    };
    // The integer is skipped without disturbing the order. The name without a file is still passed
    // on, unresolved and with its extension, just as playEffect does for unknown names.
    const Case kCases[] = {
        {"names in order, other entries skipped",
         "<array><string>tlm_fx_b</string><integer>3</integer><string>tlm_fx_a</string>"
         "<string>tlm_fx_gone</string></array>",
         {"preloadEffect " + soundPath("tlm_fx_b"), "preloadEffect " + soundPath("tlm_fx_a"),
          "preloadEffect tlm_fx_gone.ogg"}},
        {"empty list", "<array/>", {}},
        {"no list", nullptr, {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string list = dir / "res_common/tqae_fx_preload.plist";
        // Removes the list of the previous case. In the first case there is nothing to remove, so
        // the result is not checked.
        std::remove(list.c_str());
        // File lookups are remembered, so without this a case could still see the list as the
        // previous case left it.
        engine::FileUtils::getInstance()->purgeCachedEntries();
        if (c.body) {
            engine::test::writeText(list, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                      "<plist version=\"1.0\">") +
                                              c.body + "</plist>\n");
        }
        recorder->clearCalls();
        TQAudioEngine::sharedEngine()->preloadAllEffects();
        EXPECT_EQ(calls(), c.expected);
    }
}

TEST_F(TQAudioEngineTest, ThePlayersOperationsGoToTheInstalledPlayer) {
    TQAudioEngine* audio = TQAudioEngine::sharedEngine();
    unsigned id = audio->playEffect("tlm_fx_a", 1.0f, 0.0f, 1.0f, true);
    audio->pauseEffect(id);
    // A paused effect counts as not playing, although it can still be resumed by its id.
    EXPECT_FALSE(audio->isEffectPlaying(id));
    audio->resumeEffect(id);
    EXPECT_TRUE(audio->isEffectPlaying(id));
    audio->stopEffect(id);
    EXPECT_FALSE(audio->isEffectPlaying(id));

    audio->replaceBGM("tlm_bgm_a", true, false);
    audio->pauseMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->resumeMusic();
    EXPECT_TRUE(audio->isMusicPlaying());
    EXPECT_FLOAT_EQ(audio->getMusicVolume(), TQAudioEngine::kMusicVolume);
    audio->setEffectsVolume(0.5f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.5f);

    // Through the player's interface, effects are full paths.
    AudioPlayer& asPlayer = *audio;
    // The arguments here are path, loop, pitch, pan and gain, unlike the engine's own form, where
    // loop comes last. The path goes through as it stands, with no search and no added extension.
    unsigned byPath = asPlayer.playEffect("/abs/x.ogg", false, 1.0f, 0.0f, 1.0f);
    EXPECT_NE(byPath, AudioPlayer::kInvalidEffectId);
    EXPECT_EQ(recorder->findLastCall(AudioCall::Type::PlayEffect)->path, "/abs/x.ogg");
}

TEST_F(TQAudioEngineTest, PurgeEndsThePlayerAndTheNextEngineStartsFresh) {
    TQAudioEngine* audio = TQAudioEngine::sharedEngine();
    audio->replaceBGM("tlm_bgm_a", true, true);
    // The engine counts as fading even though no earlier music was playing, so a delayed start is
    // pending when the purge comes.
    EXPECT_TRUE(audio->isFading());
    TQAudioEngine::purgeEngine();
    EXPECT_FALSE(AudioPlayer::hasInstance());
    // The cancelled fade must not call into anything after the purge.
    installRecorder();
    // One and a half seconds, longer than the fade. Had its timers survived the purge, they would
    // have reached the new recorder, which is installed here without any engine.
    frames(90);
    EXPECT_TRUE(recorder->getCalls().empty());

    TQAudioEngine* fresh = TQAudioEngine::sharedEngine();
    EXPECT_EQ(fresh->getCurrentBGMPath(), nullptr);
    EXPECT_FALSE(fresh->isFading());
    EXPECT_FALSE(fresh->isMute());
    EXPECT_EQ(TQAudioMuteSwitch::getCurrent(), fresh);
}

// A footstep is played many times a second: its file is found once. The resolution is kept (a
// file removed after the first play still plays from where it was found) until the search paths
// or the resource roots change.
TEST_F(TQAudioEngineTest, ASoundIsFoundOnceUntilTheSearchPathsOrRootsChange) {
    TQAudioEngine* audio = TQAudioEngine::sharedEngine();
    ASSERT_NE(audio->playEffect("tlm_fx_a"), AudioPlayer::kInvalidEffectId);
    EXPECT_EQ(recorder->findLastCall(AudioCall::Type::PlayEffect)->path, soundPath("tlm_fx_a"));

    // A fatal check that the file is really gone: otherwise the next play would prove nothing
    // about the remembered path.
    ASSERT_EQ(std::remove(soundPath("tlm_fx_a").c_str()), 0);
    audio->playEffect("tlm_fx_a");
    EXPECT_EQ(recorder->findLastCall(AudioCall::Type::PlayEffect)->path, soundPath("tlm_fx_a"))
        << "not looked up on disk again";

    // New search paths: looked up again, in the new order.
    const std::string common = dir / "res_common/tlm_fx_a.ogg";
    engine::test::writeText(common, "");
    // Changing the search paths has to drop the remembered path, which now names a deleted file.
    // The copy in res_common is found instead.
    engine::FileUtils::getInstance()->setSearchPaths({"res_common", "res_snd_ogg"});
    audio->playEffect("tlm_fx_a");
    EXPECT_EQ(recorder->findLastCall(AudioCall::Type::PlayEffect)->path, common);

    // A new root: looked up again there.
    engine::test::TempDirectory other;
    ASSERT_TRUE(other.isValid());
    // Placed in the directory that is now second in the search order. The search paths stay in
    // force under the new root, and the first one holds no copy there.
    const std::string moved = other / "res_snd_ogg/tlm_fx_a.ogg";
    engine::test::writeText(moved, "");
    // The file found under the old root still exists, so getting the new path shows that the
    // lookup was repeated, not that the old file had vanished.
    engine::FileUtils::getInstance()->setResourceRoot(other.getPath());
    audio->playEffect("tlm_fx_a");
    EXPECT_EQ(recorder->findLastCall(AudioCall::Type::PlayEffect)->path, moved);
}
