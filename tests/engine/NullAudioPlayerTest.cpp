// The player used where no sound device exists: it answers what the game asks (music playing,
// paused, looping, volumes, which effects still sound) and keeps nothing else, however long it
// runs.

#include "engine/audio/NullAudioPlayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

namespace {

using engine::AudioPlayer;
using engine::NullAudioPlayer;

// Each row drives a fresh player, so no state carries over from one row to the next. The first row
// makes no calls and so pins the starting state: not playing, not paused, not looping, volume 1.
TEST(NullAudioPlayerTest, MusicStateFollowsTheCalls) {
    struct Case {
        const char* name;
        std::function<void(NullAudioPlayer&)> calls;
        // No row expects playing and paused together. A pause turns (true, false) into (false,
        // true), a resume turns it back, and a stop leaves both false.
        bool playing;
        bool paused;
        // This is the flag given to playMusic. It survives a pause and a stop, and it is taken
        // over even when the path is empty and nothing starts.
        bool looping;
        float volume;
    };
    // NaN needs a row of its own because it fails every ordered comparison, so a plain clamp
    // between 0 and 1 can let it through. The last row expects 0 instead.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> kCases = {
        {"nothing played", [](NullAudioPlayer&) {}, false, false, false, 1.0f},
        {"played looping", [](NullAudioPlayer& p) { p.playMusic("/m.ogg", true); }, true, false,
         true, 1.0f},
        {"played once", [](NullAudioPlayer& p) { p.playMusic("/m.ogg", false); }, true, false,
         false, 1.0f},
        {"paused",
         [](NullAudioPlayer& p) {
             p.playMusic("/m.ogg", true);
             p.pauseMusic();
         },
         false, true, true, 1.0f},
        {"paused then resumed",
         [](NullAudioPlayer& p) {
             p.playMusic("/m.ogg", true);
             p.pauseMusic();
             p.resumeMusic();
         },
         true, false, true, 1.0f},
        {"pause before any music does nothing", [](NullAudioPlayer& p) { p.pauseMusic(); }, false,
         false, false, 1.0f},
        {"stopped",
         [](NullAudioPlayer& p) {
             p.playMusic("/m.ogg", true);
             p.stopMusic();
         },
         false, false, true, 1.0f},
        {"stopped then rewound plays again",
         [](NullAudioPlayer& p) {
             p.playMusic("/m.ogg", true);
             p.stopMusic();
             // The rewind has to start the music again, so a stop may not forget what was loaded.
             // The next row shows the other side: with nothing loaded, a rewind starts nothing.
             p.rewindMusic();
         },
         true, false, true, 1.0f},
        {"rewind with nothing loaded", [](NullAudioPlayer& p) { p.rewindMusic(); }, false, false,
         false, 1.0f},
        {"an empty path plays nothing", [](NullAudioPlayer& p) { p.playMusic("", true); }, false,
         false, true, 1.0f},
        {"volume kept", [](NullAudioPlayer& p) { p.setMusicVolume(0.425f); }, false, false, false,
         0.425f},
        {"volume held to 1", [](NullAudioPlayer& p) { p.setMusicVolume(3.0f); }, false, false,
         false, 1.0f},
        {"negative volume is silence", [](NullAudioPlayer& p) { p.setMusicVolume(-0.2f); }, false,
         false, false, 0.0f},
        {"NaN volume is silence", [nan](NullAudioPlayer& p) { p.setMusicVolume(nan); }, false,
         false, false, 0.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        NullAudioPlayer player;
        c.calls(player);
        EXPECT_EQ(player.isMusicPlaying(), c.playing);
        EXPECT_EQ(player.isMusicPaused(), c.paused);
        EXPECT_EQ(player.isMusicLooping(), c.looping);
        // NaN never compares equal to anything, itself included, so a player that had stored it
        // would fail here.
        EXPECT_FLOAT_EQ(player.getMusicVolume(), c.volume);
    }
}

// Both effects loop because a one-shot is over as soon as it is played and would leave nothing to
// pause or stop. Having two of them shows that a call aimed at one leaves the other alone.
TEST(NullAudioPlayerTest, OnlyLoopingEffectsSoundUntilStopped) {
    struct Case {
        const char* name;
        // Given the ids of a looping effect (A, on "/a.ogg") and of another looping one (B, on
        // "/b.ogg"), both just played.
        std::function<void(NullAudioPlayer&, unsigned a, unsigned b)> calls;
        bool aPlaying;
        bool bPlaying;
        // Paused effects still count as live: pausing A gives (false, true) with 2 live, while
        // stopping A gives the same pair with 1 live.
        size_t live;
    };
    const std::vector<Case> kCases = {
        {"both play", [](NullAudioPlayer&, unsigned, unsigned) {}, true, true, 2},
        {"one stopped", [](NullAudioPlayer& p, unsigned a, unsigned) { p.stopEffect(a); }, false,
         true, 1},
        {"one paused", [](NullAudioPlayer& p, unsigned a, unsigned) { p.pauseEffect(a); }, false,
         true, 2},
        {"paused and resumed",
         [](NullAudioPlayer& p, unsigned a, unsigned) {
             p.pauseEffect(a);
             p.resumeEffect(a);
         },
         true, true, 2},
        {"all paused", [](NullAudioPlayer& p, unsigned, unsigned) { p.pauseAllEffects(); }, false,
         false, 2},
        {"all paused and resumed",
         [](NullAudioPlayer& p, unsigned, unsigned) {
             p.pauseAllEffects();
             p.resumeAllEffects();
         },
         true, true, 2},
        {"all stopped", [](NullAudioPlayer& p, unsigned, unsigned) { p.stopAllEffects(); }, false,
         false, 0},
        {"one file unloaded",
         [](NullAudioPlayer& p, unsigned, unsigned) { p.unloadEffect("/b.ogg"); }, true, false, 1},
        {"an id never issued is ignored",
         [](NullAudioPlayer& p, unsigned a, unsigned b) { p.stopEffect(a + b + 100); }, true, true,
         2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        NullAudioPlayer player;
        const unsigned a = player.playEffect("/a.ogg", true, 1.0f, 0.0f, 1.0f);
        const unsigned b = player.playEffect("/b.ogg", true, 1.0f, 0.0f, 1.0f);
        // These are assertions because the rows address effects by id: with an invalid or shared
        // id, stopping A could not be told from stopping B.
        ASSERT_NE(a, AudioPlayer::kInvalidEffectId);
        ASSERT_NE(b, AudioPlayer::kInvalidEffectId);
        ASSERT_NE(a, b);
        c.calls(player, a, b);
        EXPECT_EQ(player.isEffectPlaying(a), c.aPlaying);
        EXPECT_EQ(player.isEffectPlaying(b), c.bPlaying);
        EXPECT_EQ(player.getLiveEffectCount(), c.live);
    }
}

// A run plays effects for hours: one-shot effects get an id and end at once, so nothing
// accumulates; their ids are never 0 nor that of a looping effect still sounding.
TEST(NullAudioPlayerTest, OneShotEffectsLeaveNothingBehind) {
    NullAudioPlayer player;
    // The looping effect stays alive through the whole run, so its id is the one a later one-shot
    // must not be given.
    const unsigned loop = player.playEffect("/loop.ogg", true, 1.0f, 0.0f, 1.0f);
    // The count is large so that an entry kept per one-shot would show up in the live count below:
    // 100001 instead of 1.
    for (int i = 0; i < 100000; ++i) {
        const unsigned id = player.playEffect("/fx.ogg", false, 1.0f, 0.0f, 1.0f);
        ASSERT_NE(id, AudioPlayer::kInvalidEffectId);
        ASSERT_NE(id, loop);
        // A one-shot already reads as not playing straight after playEffect, with no update call
        // in between.
        ASSERT_FALSE(player.isEffectPlaying(id));
    }
    EXPECT_EQ(player.getLiveEffectCount(), 1u);
    EXPECT_TRUE(player.isEffectPlaying(loop));
    // An empty path is refused with the invalid id, whereas the one-shots above got a valid id
    // although they ended at once.
    EXPECT_EQ(player.playEffect("", false, 1.0f, 0.0f, 1.0f), AudioPlayer::kInvalidEffectId);
    EXPECT_TRUE(player.preloadEffect("/fx.ogg"));
    player.setEffectsVolume(0.5f);
    EXPECT_FLOAT_EQ(player.getEffectsVolume(), 0.5f);
}

}  // namespace
