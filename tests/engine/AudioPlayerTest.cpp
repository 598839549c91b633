/*
 * Drives the audio interface at two levels. The earlier tests call a local RecordingAudioPlayer
 * directly and compare its call log, its effect list and its music state with what was asked. The
 * later ones go through the instance that AudioPlayer holds, which the director's main loop
 * updates once per frame. Ownership of an installed player passes to AudioPlayer through a
 * unique_ptr, so a raw pointer kept by a test is good only until the next setInstance or end.
 */
#include "engine/audio/AudioPlayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/NullAudioPlayer.h"
#include "engine/audio/RecordingAudioPlayer.h"
#include "engine/director/Director.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingleInstances.h"

using engine::AudioCall;
using engine::AudioPlayer;
using engine::Director;
using engine::RecordingAudioPlayer;

namespace {

class AudioPlayerTest : public tlmtest::SingleInstancesTest {};

// Counts the frames it is updated for, and reports when it is destroyed.
class CountingPlayer : public RecordingAudioPlayer {
  public:
    // The flag has to outlive the player, because the destructor writes through this pointer. Null
    // means nobody wants the report.
    explicit CountingPlayer(bool* destroyed = nullptr) : destroyed(destroyed) {}
    ~CountingPlayer() override {
        if (destroyed) {
            *destroyed = true;
        }
    }
    // Does not call the base update, so a frame leaves no trace here but the count and the last
    // step.
    void update(float dt) override {
        ++updates;
        lastDt = dt;
    }
    int updates = 0;
    float lastDt = 0.0f;
    bool* destroyed;
};

// Turns the history into one string per call, in the order recorded, so a test can compare the
// whole log at once and a mismatch prints both lists.
std::vector<std::string> callLines(const RecordingAudioPlayer& player) {
    std::vector<std::string> lines;
    for (const AudioCall& call : player.getCalls()) {
        lines.push_back(call.toString());
    }
    return lines;
}

}  // namespace

TEST_F(AudioPlayerTest, RecordsEveryCallInOrderWithItsArguments) {
    RecordingAudioPlayer player;
    player.playMusic("/snd/theme.ogg", true);
    player.setMusicVolume(0.425f);
    // The expected text below has this id as 1, so this must stay the first effect played on a
    // fresh player.
    unsigned id = player.playEffect("/snd/fx.ogg", false, 1.5f, -0.25f, 0.75f);
    player.pauseEffect(id);
    player.resumeEffect(id);
    player.stopEffect(id);
    player.preloadEffect("/snd/a.ogg");
    player.unloadEffect("/snd/a.ogg");
    player.pauseAllEffects();
    player.resumeAllEffects();
    player.stopAllEffects();
    player.setEffectsVolume(0.0f);
    player.pauseMusic();
    player.resumeMusic();
    player.rewindMusic();
    player.stopMusic();

    // Numbers are compared as text: 1.5f must print as 1.5 and 0.0f as 0, without trailing zeros.
    // A change to the number format in toString breaks this list even when the calls are right.
    const std::vector<std::string> expected = {
        "playMusic /snd/theme.ogg loop=1",
        "setMusicVolume 0.425",
        "playEffect /snd/fx.ogg loop=0 pitch=1.5 pan=-0.25 gain=0.75 -> 1",
        "pauseEffect 1",
        "resumeEffect 1",
        "stopEffect 1",
        "preloadEffect /snd/a.ogg",
        "unloadEffect /snd/a.ogg",
        "pauseAllEffects",
        "resumeAllEffects",
        "stopAllEffects",
        "setEffectsVolume 0",
        "pauseMusic",
        "resumeMusic",
        "rewindMusic",
        "stopMusic",
    };
    EXPECT_EQ(callLines(player), expected);
    EXPECT_EQ(player.countCalls(AudioCall::Type::PlayEffect), 1u);
    // ASSERT and not EXPECT, because the next line dereferences the result and a null would crash
    // the test program instead of failing the test.
    ASSERT_NE(player.findLastCall(AudioCall::Type::SetMusicVolume), nullptr);
    EXPECT_FLOAT_EQ(player.findLastCall(AudioCall::Type::SetMusicVolume)->volume, 0.425f);
    ASSERT_NE(player.findLastCall(AudioCall::Type::PlayEffect), nullptr);
    EXPECT_EQ(player.findLastCall(AudioCall::Type::PlayEffect)->id, id);
    EXPECT_EQ(player.findLastCall(AudioCall::Type::PlayMusic)->path, "/snd/theme.ogg");
}

TEST_F(AudioPlayerTest, EffectIdsAreNeverZeroAndTrackPlayingAndPausedSounds) {
    RecordingAudioPlayer player;
    std::set<unsigned> ids;
    for (int i = 0; i < 5; ++i) {
        // Only the first of the five effects loops.
        unsigned id = player.playEffect("/snd/fx.ogg", i == 0, 1.0f, 0.0f, 1.0f);
        EXPECT_NE(id, AudioPlayer::kInvalidEffectId);
        ids.insert(id);
    }
    // The set drops duplicates, so a size of five proves that the five ids differ.
    EXPECT_EQ(ids.size(), 5u);
    // The set is sorted, so this is the lowest id. It is the looping effect only because ids are
    // issued in rising order; the loop check below fails if that changes.
    unsigned looping = *ids.begin();
    unsigned other = *ids.rbegin();
    ASSERT_NE(player.findEffect(looping), nullptr);
    EXPECT_TRUE(player.findEffect(looping)->loop);

    player.pauseEffect(other);
    EXPECT_FALSE(player.isEffectPlaying(other));
    EXPECT_TRUE(player.isEffectPlaying(looping));
    player.resumeEffect(other);
    EXPECT_TRUE(player.isEffectPlaying(other));

    // A paused effect does not count as playing but stays in the list with its paused flag set,
    // unlike a stopped one, which can no longer be found.
    player.pauseAllEffects();
    for (unsigned id : ids) {
        EXPECT_FALSE(player.isEffectPlaying(id));
        ASSERT_NE(player.findEffect(id), nullptr);
        EXPECT_TRUE(player.findEffect(id)->paused);
    }
    player.resumeAllEffects();
    for (unsigned id : ids) {
        EXPECT_TRUE(player.isEffectPlaying(id));
    }

    player.stopEffect(looping);
    EXPECT_FALSE(player.isEffectPlaying(looping));
    EXPECT_EQ(player.findEffect(looping), nullptr);
    // Ids that ended or were never issued change nothing.
    player.pauseEffect(looping);
    player.resumeEffect(12345);
    player.stopEffect(AudioPlayer::kInvalidEffectId);
    // Five effects were started and one stopped. The three calls on dead or unknown ids must leave
    // the other four alone.
    EXPECT_EQ(player.getEffects().size(), 4u);

    // Finishing removes the effect from the list just as stopping does, so four become three.
    player.finishEffect(other);
    EXPECT_FALSE(player.isEffectPlaying(other));
    EXPECT_EQ(player.getEffects().size(), 3u);

    player.stopAllEffects();
    EXPECT_TRUE(player.getEffects().empty());
    // The list is empty again at this point, so a player that restarted its numbering whenever
    // nothing plays would hand out an old id and fail here.
    unsigned next = player.playEffect("/snd/fx.ogg", false, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(ids.count(next), 0u) << "an id is not issued twice";
}

TEST_F(AudioPlayerTest, HoldsPanVolumesAndGainToTheirRanges) {
    RecordingAudioPlayer player;
    struct Case {
        const char* name;
        float pan, gain;
        float expectedPan, expectedGain;
    };
    // Pan is held to -1 through 1, so 3 becomes 1 and -1.5 becomes -1. Gain has a lower bound
    // only: -2 becomes 0, while 2 passes through.
    const Case kCases[] = {
        {"in range", 0.5f, 0.8f, 0.5f, 0.8f},
        {"pan beyond the right", 3.0f, 1.0f, 1.0f, 1.0f},
        {"pan beyond the left", -1.5f, 1.0f, -1.0f, 1.0f},
        {"negative gain", 0.0f, -2.0f, 0.0f, 0.0f},
        {"gain above one is kept", 0.0f, 2.0f, 0.0f, 2.0f},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        unsigned id = player.playEffect("/snd/fx.ogg", false, 1.0f, c.pan, c.gain);
        ASSERT_NE(player.findEffect(id), nullptr);
        EXPECT_FLOAT_EQ(player.findEffect(id)->pan, c.expectedPan);
        EXPECT_FLOAT_EQ(player.findEffect(id)->gain, c.expectedGain);
        // The call keeps what was asked.
        EXPECT_FLOAT_EQ(player.getCalls().back().pan, c.pan);
    }

    struct VolumeCase {
        float asked, expected;
    };
    // Both volumes are held to 0 through 1: -0.01 becomes 0 and 1.7 becomes 1. Unlike the gain of
    // a single effect, they have an upper bound.
    const VolumeCase kVolumes[] = {{0.3f, 0.3f}, {-0.01f, 0.0f}, {1.7f, 1.0f}};
    for (const auto& v : kVolumes) {
        SCOPED_TRACE(v.asked);
        player.setMusicVolume(v.asked);
        player.setEffectsVolume(v.asked);
        EXPECT_FLOAT_EQ(player.getMusicVolume(), v.expected);
        EXPECT_FLOAT_EQ(player.getEffectsVolume(), v.expected);
    }
}

TEST_F(AudioPlayerTest, MusicGoesThroughPlayPauseRewindAndStop) {
    RecordingAudioPlayer player;
    EXPECT_FALSE(player.isMusicPlaying());
    // Nothing loaded: rewind and pause do nothing.
    player.rewindMusic();
    player.pauseMusic();
    EXPECT_FALSE(player.isMusicPlaying());

    ASSERT_TRUE(player.playMusic("/snd/a.ogg", true));
    EXPECT_TRUE(player.isMusicPlaying());
    EXPECT_EQ(player.getMusicPath(), "/snd/a.ogg");
    EXPECT_TRUE(player.isMusicLooping());

    player.pauseMusic();
    EXPECT_FALSE(player.isMusicPlaying());
    EXPECT_TRUE(player.isMusicPaused());
    player.rewindMusic();
    EXPECT_FALSE(player.isMusicPlaying()) << "paused music stays paused when rewound";
    player.resumeMusic();
    EXPECT_TRUE(player.isMusicPlaying());

    // Stopping keeps the music loaded but leaves nothing to resume. That is why resumeMusic has no
    // effect next, while rewindMusic starts the same file again.
    player.stopMusic();
    EXPECT_FALSE(player.isMusicPlaying());
    player.resumeMusic();
    EXPECT_FALSE(player.isMusicPlaying()) << "stopped music is not resumed";
    player.rewindMusic();
    EXPECT_TRUE(player.isMusicPlaying()) << "rewind starts the loaded music again";

    // The first file is playing again when this call comes, so the new one has to replace its path
    // and its loop flag.
    ASSERT_TRUE(player.playMusic("/snd/b.ogg", false));
    EXPECT_EQ(player.getMusicPath(), "/snd/b.ogg");
    EXPECT_FALSE(player.isMusicLooping());
    EXPECT_FALSE(player.isMusicPaused());
}

TEST_F(AudioPlayerTest, UnplayableFilesGiveNoIdAndNoMusic) {
    RecordingAudioPlayer player;
    player.setUnplayable("/snd/missing.ogg");
    // Started so that the failing playMusic further down has music to stop.
    ASSERT_TRUE(player.playMusic("/snd/a.ogg", true));

    EXPECT_EQ(player.playEffect("/snd/missing.ogg", false, 1.0f, 0.0f, 1.0f),
              AudioPlayer::kInvalidEffectId);
    EXPECT_TRUE(player.getEffects().empty());
    EXPECT_FALSE(player.preloadEffect("/snd/missing.ogg"));
    EXPECT_FALSE(player.isPreloaded("/snd/missing.ogg"));

    EXPECT_FALSE(player.playMusic("/snd/missing.ogg", true));
    EXPECT_FALSE(player.isMusicPlaying()) << "the old music stopped";
    // After a stop, rewinding would start the music again; after a failed playMusic there is
    // nothing loaded for it to start, not even the earlier file.
    player.rewindMusic();
    EXPECT_FALSE(player.isMusicPlaying());
    // The failed calls are on the record all the same.
    EXPECT_EQ(player.countCalls(AudioCall::Type::PlayEffect), 1u);
    // One call for the file that played and one for the file that could not.
    EXPECT_EQ(player.countCalls(AudioCall::Type::PlayMusic), 2u);
}

TEST_F(AudioPlayerTest, UnloadStopsTheEffectsOfThatPathOnly) {
    RecordingAudioPlayer player;
    EXPECT_TRUE(player.preloadEffect("/snd/a.ogg"));
    EXPECT_TRUE(player.isPreloaded("/snd/a.ogg"));
    unsigned a = player.playEffect("/snd/a.ogg", true, 1.0f, 0.0f, 1.0f);
    // Played without a preload and from another path, so it shows that unloading the first file
    // leaves other effects running.
    unsigned b = player.playEffect("/snd/b.ogg", true, 1.0f, 0.0f, 1.0f);
    player.unloadEffect("/snd/a.ogg");
    EXPECT_FALSE(player.isPreloaded("/snd/a.ogg"));
    EXPECT_FALSE(player.isEffectPlaying(a));
    EXPECT_TRUE(player.isEffectPlaying(b));
}

TEST_F(AudioPlayerTest, TheInstalledPlayerIsUpdatedOncePerFrame) {
    bool firstDestroyed = false;
    auto* first = new CountingPlayer(&firstDestroyed);
    // setInstance returns the pointer it has just installed.
    EXPECT_EQ(AudioPlayer::setInstance(std::unique_ptr<AudioPlayer>(first)), first);
    EXPECT_TRUE(AudioPlayer::hasInstance());
    EXPECT_EQ(AudioPlayer::getInstance(), first);

    Director* director = Director::getInstance();
    for (int i = 0; i < 3; ++i) {
        director->mainLoop(1.0f / 60.0f);
    }
    EXPECT_EQ(first->updates, 3);
    EXPECT_FLOAT_EQ(first->lastDt, 1.0f / 60.0f);

    // A new player replaces and destroys the old one, and takes over its updates.
    auto* second = new CountingPlayer();
    // From here the first pointer dangles. Only the flag, which lives on this test's stack, may
    // still be read.
    AudioPlayer::setInstance(std::unique_ptr<AudioPlayer>(second));
    EXPECT_TRUE(firstDestroyed);
    director->mainLoop(1.0f / 60.0f);
    EXPECT_EQ(second->updates, 1);

    // Destroys the second player too, so nothing below may read its counters.
    AudioPlayer::end();
    EXPECT_FALSE(AudioPlayer::hasInstance());
    // Nothing left scheduled for the destroyed player: another frame must not touch it.
    director->mainLoop(1.0f / 60.0f);
}

TEST_F(AudioPlayerTest, TheDefaultPlayerFallsBackToTheNullPlayerWithOneWarning) {
    // The capture has to surround createDefault, since any warning is printed during that call.
    tlmtest::startLogCapture();
    std::unique_ptr<AudioPlayer> player = AudioPlayer::createDefault();
    std::string output = tlmtest::endLogCapture();
    ASSERT_NE(player, nullptr);

    size_t lines = 0;
    for (char ch : output) {
        lines += ch == '\n' ? 1 : 0;
    }
    // Never the recording player, whose history would grow for the whole run.
    EXPECT_EQ(dynamic_cast<RecordingAudioPlayer*>(player.get()), nullptr);
    // Which branch runs depends on the machine, so both outcomes have to pass.
    if (dynamic_cast<engine::NullAudioPlayer*>(player.get())) {
        // No sound card here (a headless machine): one line says so, nothing else is printed.
        EXPECT_EQ(lines, 1u) << output;
        EXPECT_NE(output.find("audio:"), std::string::npos) << output;
        // The null player still issues valid ids, so a caller does not mistake silence for a
        // failed start.
        EXPECT_NE(player->playEffect("/snd/fx.ogg", false, 1.0f, 0.0f, 1.0f),
                  AudioPlayer::kInvalidEffectId);
    } else {
        EXPECT_EQ(lines, 0u) << output;
    }
}

TEST_F(AudioPlayerTest, GetInstanceCreatesTheDefaultPlayerOnce) {
    // Creating the default player may print the warning about a missing sound card. It is captured
    // and dropped here, as the test above checks it.
    tlmtest::startLogCapture();
    AudioPlayer* player = AudioPlayer::getInstance();
    tlmtest::endLogCapture();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(AudioPlayer::getInstance(), player);
    AudioPlayer::end();
    EXPECT_FALSE(AudioPlayer::hasInstance());
}
