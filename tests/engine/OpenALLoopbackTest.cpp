// The OpenAL player mixing real samples into memory through OpenAL Soft's loopback device.

#include "engine/audio/OpenALAudioPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "OggToneWriter.h"
#include "tests/support/LogCapture.h"

using engine::AudioPlayer;
using engine::OpenALAudioPlayer;
using tlmtest::channelRms;
using tlmtest::zeroCrossings;

namespace {

constexpr int kRate = 44100;
// 441 Hz at 44.1 kHz: 100 frames per period, so windows of whole periods are easy to pick.
constexpr double kToneHz = 441.0;
// OpenAL ramps gains in over the first frames of a sound; measurements start after that.
constexpr size_t kSettle = 1024;
// 8192 frames are 81.92 periods of the tone. The part period at the end shifts the RMS by about
// 0.1 percent at most, far inside the tolerances used below.
constexpr size_t kWindow = 8192;
// RMS of the tones below: a sine of peak 0.5.
const double kToneRms = 0.5 / std::sqrt(2.0);

// Counts newline characters, so text after the last newline does not count as a line.
size_t countLines(const std::string& text) {
    size_t lines = 0;
    for (char ch : text) {
        lines += ch == '\n' ? 1 : 0;
    }
    return lines;
}

// Gives each test a fresh loopback player and a one-second mono tone of peak 0.5. Sound comes out
// only when a test asks for frames, so results do not depend on real time. The player is declared
// last and so destroyed first, while the directory with its files still exists.
class OpenALLoopbackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip or a failed assertion in SetUp keeps the test body from running, so the tests can
        // use player without checking it for null.
        if (!OpenALAudioPlayer::isLoopbackAvailable()) {
            GTEST_SKIP() << "this OpenAL has no loopback device (ALC_SOFT_loopback)";
        }
        ASSERT_TRUE(dir.isValid());
        tone = dir / "tone.ogg";
        ASSERT_TRUE(tlmtest::writeOggTone(tone, kToneHz, 1.0, 1, kRate, 0.5f));
        player = makePlayer(32);
        ASSERT_NE(player, nullptr);
    }

    // Uses EXPECT_NE because ASSERT macros return void and cannot stand in a function with a
    // result. On failure the error text is recorded and null is returned, which callers check
    // themselves.
    std::unique_ptr<OpenALAudioPlayer> makePlayer(int voices) {
        OpenALAudioPlayer::Options options;
        options.loopback = true;
        options.loopbackSampleRate = kRate;
        options.voiceCount = voices;
        std::string error;
        auto made = OpenALAudioPlayer::create(options, &error);
        EXPECT_NE(made, nullptr) << error;
        return made;
    }

    // Renders `frames` frames in blocks of a frame's worth of samples at 60 frames per second,
    // updating the player between blocks as the director would.
    std::vector<float> play(size_t frames, bool update = true) {
        std::vector<float> all;
        // The output is interleaved stereo, two floats per frame.
        all.reserve(frames * 2);
        const size_t block = kRate / 60;
        for (size_t done = 0; done < frames; done += block) {
            // The last block is shortened to end exactly at `frames`: for 9216 frames, 12 blocks
            // of 735 make 8820 and a block of 396 follows.
            std::vector<float> part = player->renderSamples(std::min(block, frames - done));
            all.insert(all.end(), part.begin(), part.end());
            if (update) {
                player->update(1.0f / 60.0f);
            }
        }
        return all;
    }

    // Expects interleaved stereo of at least kSettle + kWindow = 9216 frames. With fewer,
    // channelRms stops at the end of the data and measures a shorter window.
    double leftRms(const std::vector<float>& s) {
        return channelRms(s, 2, 0, kSettle, kSettle + kWindow);
    }
    double rightRms(const std::vector<float>& s) {
        return channelRms(s, 2, 1, kSettle, kSettle + kWindow);
    }

    engine::test::TempDirectory dir;
    std::string tone;
    std::unique_ptr<OpenALAudioPlayer> player;
};

}  // namespace

TEST_F(OpenALLoopbackTest, RendersSilenceWhenNothingPlays) {
    EXPECT_TRUE(player->isLoopback());
    EXPECT_EQ(player->getSampleRate(), kRate);
    EXPECT_EQ(player->getVoiceCount(), 32u);
    std::vector<float> samples = player->renderSamples(4096);
    ASSERT_EQ(samples.size(), 8192u);
    // Exactly zero, not merely small: an idle mixer must add no noise or offset, and the silence
    // checks in later tests rely on that.
    EXPECT_EQ(channelRms(samples, 2, 0, 0, 4096), 0.0);
    EXPECT_EQ(channelRms(samples, 2, 1, 0, 4096), 0.0);
}

// The effects are panned hard left so that the left channel carries the whole tone. The halves are
// judged as ratios to the first measurement, which leaves out any level error common to all three.
TEST_F(OpenALLoopbackTest, GainScalesTheAmplitude) {
    ASSERT_NE(player->playEffect(tone, false, 1.0f, -1.0f, 1.0f), AudioPlayer::kInvalidEffectId);
    double full = leftRms(player->renderSamples(kSettle + kWindow));
    // The tone lasts 44100 frames and only 9216 have been rendered, so without this stop it would
    // still sound under the next one and raise its level.
    player->stopAllEffects();
    ASSERT_NE(player->playEffect(tone, false, 1.0f, -1.0f, 0.5f), AudioPlayer::kInvalidEffectId);
    double half = leftRms(player->renderSamples(kSettle + kWindow));
    player->stopAllEffects();
    // Set before the next play: 0.5 volume times 0.5 gain gives the 0.25 expected below.
    player->setEffectsVolume(0.5f);
    ASSERT_NE(player->playEffect(tone, false, 1.0f, -1.0f, 0.5f), AudioPlayer::kInvalidEffectId);
    double quarter = leftRms(player->renderSamples(kSettle + kWindow));

    // Hard left, gain 1: the tone as it was written.
    EXPECT_NEAR(full, kToneRms, 0.02);
    EXPECT_NEAR(half / full, 0.5, 0.02);
    EXPECT_NEAR(quarter / full, 0.25, 0.02) << "the effects volume multiplies the gain";
}

TEST_F(OpenALLoopbackTest, PanPlacesTheToneWithEqualPower) {
    struct Case {
        const char* name;
        float pan;
        double left, right;  // expected RMS, relative to the tone's
    };
    // Pan -1..1 maps to an angle from 0 to a quarter turn, with cosine for left and sine for
    // right. The centre gives 0.707 on both sides, and -0.5 gives pi / 8, which is 0.924 left and
    // 0.383 right. The squares add up to 1 in each case, so the loudness does not dip in the
    // middle.
    const double centre = std::sqrt(0.5);
    const Case kCases[] = {
        {"hard left", -1.0f, 1.0, 0.0},
        {"hard right", 1.0f, 0.0, 1.0},
        {"centre", 0.0f, centre, centre},
        {"half left", -0.5f, std::cos(tlmtest::kTestPi / 8), std::sin(tlmtest::kTestPi / 8)},
        {"beyond the right is held to it", 7.0f, 0.0, 1.0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        player->stopAllEffects();
        ASSERT_NE(player->playEffect(tone, false, 1.0f, c.pan, 1.0f),
                  AudioPlayer::kInvalidEffectId);
        std::vector<float> s = player->renderSamples(kSettle + kWindow);
        // Dividing by the RMS of the written tone makes the results comparable with the gains in
        // the table.
        double left = leftRms(s) / kToneRms;
        double right = rightRms(s) / kToneRms;
        EXPECT_NEAR(left, c.left, 0.03);
        EXPECT_NEAR(right, c.right, 0.03);
        EXPECT_NEAR(left * left + right * right, 1.0, 0.05) << "equal power";
    }
}

TEST_F(OpenALLoopbackTest, PitchTwoDoublesTheFrequency) {
    ASSERT_NE(player->playEffect(tone, false, 1.0f, -1.0f, 1.0f), AudioPlayer::kInvalidEffectId);
    std::vector<float> normal = player->renderSamples(kSettle + kWindow);
    player->stopAllEffects();
    // Twice the pitch also halves the duration, to 22050 frames, which still reaches well past the
    // 9216 rendered here.
    ASSERT_NE(player->playEffect(tone, false, 2.0f, -1.0f, 1.0f), AudioPlayer::kInvalidEffectId);
    std::vector<float> doubled = player->renderSamples(kSettle + kWindow);

    int normalCrossings = zeroCrossings(normal, 2, 0, kSettle, kSettle + kWindow);
    int doubledCrossings = zeroCrossings(doubled, 2, 0, kSettle, kSettle + kWindow);
    // 8192 frames of 441 Hz hold 81.9 periods: about 164 crossings.
    EXPECT_NEAR(normalCrossings, 164, 3);
    // The doubled tone crosses zero about 328 times in the window. The ratio is checked rather
    // than that number, so it follows what was measured at normal pitch.
    EXPECT_NEAR(static_cast<double>(doubledCrossings) / normalCrossings, 2.0, 0.05);
}

TEST_F(OpenALLoopbackTest, APausedEffectIsSilentUntilResumed) {
    // Looped so that the sound cannot run out while the test goes through its stages. Silence can
    // then come only from the pause or the stop.
    unsigned id = player->playEffect(tone, true, 1.0f, -1.0f, 1.0f);
    ASSERT_NE(id, AudioPlayer::kInvalidEffectId);
    // The tone's RMS is about 0.354, so 0.3 tells it clearly from silence without testing the
    // exact level again.
    EXPECT_GT(leftRms(player->renderSamples(kSettle + kWindow)), 0.3);

    player->pauseEffect(id);
    // A paused effect counts as not playing, yet it keeps its id, which resumeEffect needs below.
    EXPECT_FALSE(player->isEffectPlaying(id));
    // Skip the short fade-out of the pause.
    player->renderSamples(kSettle);
    std::vector<float> paused = player->renderSamples(kWindow);
    EXPECT_EQ(channelRms(paused, 2, 0, 0, kWindow), 0.0);
    EXPECT_EQ(channelRms(paused, 2, 1, 0, kWindow), 0.0);

    player->resumeEffect(id);
    EXPECT_TRUE(player->isEffectPlaying(id));
    EXPECT_GT(leftRms(player->renderSamples(kSettle + kWindow)), 0.3);

    player->pauseAllEffects();
    // Rendered and thrown away, to get past the fade-out before demanding exact zeros.
    player->renderSamples(kSettle);
    EXPECT_EQ(channelRms(player->renderSamples(kWindow), 2, 0, 0, kWindow), 0.0);
    player->resumeAllEffects();
    EXPECT_GT(leftRms(player->renderSamples(kSettle + kWindow)), 0.3);

    player->stopEffect(id);
    player->renderSamples(kSettle);
    EXPECT_EQ(channelRms(player->renderSamples(kWindow), 2, 0, 0, kWindow), 0.0);
    EXPECT_FALSE(player->isEffectPlaying(id));
}

// The single play is panned hard left and the loop hard right, so that each can be measured in its
// own channel of the same mix.
TEST_F(OpenALLoopbackTest, EffectsEndOrLoopAndFreeTheirVoices) {
    const std::string shortTone = dir / "short.ogg";
    ASSERT_TRUE(tlmtest::writeOggTone(shortTone, kToneHz, 0.1, 1, kRate));
    unsigned once = player->playEffect(shortTone, false, 1.0f, -1.0f, 1.0f);
    unsigned looped = player->playEffect(shortTone, true, 1.0f, 1.0f, 1.0f);
    ASSERT_NE(once, AudioPlayer::kInvalidEffectId);
    ASSERT_NE(looped, AudioPlayer::kInvalidEffectId);
    EXPECT_NE(once, looped);
    EXPECT_EQ(player->getActiveVoiceCount(), 2u);

    // 0.5 s: five times the tone's length.
    std::vector<float> s = player->renderSamples(kRate / 2);
    EXPECT_FALSE(player->isEffectPlaying(once));
    EXPECT_TRUE(player->isEffectPlaying(looped));
    EXPECT_EQ(player->getActiveVoiceCount(), 1u);
    // The window starts at frame 13858, long after the single play's 4410 frames are over.
    size_t late = kRate / 2 - kWindow;
    EXPECT_EQ(channelRms(s, 2, 0, late, late + kWindow), 0.0) << "the single play has ended";
    EXPECT_NEAR(channelRms(s, 2, 1, late, late + kWindow), kToneRms, 0.02) << "the loop goes on";

    // Stopping an ended id is harmless and does not touch the next sound on its voice.
    unsigned next = player->playEffect(shortTone, true, 1.0f, -1.0f, 1.0f);
    player->stopEffect(once);
    EXPECT_TRUE(player->isEffectPlaying(next));
}

// The first three sounds fill the pool of three, so the fourth must take a voice from one of them.
// The looping sound started first but is passed over, and the oldest of the others gives way.
TEST_F(OpenALLoopbackTest, ABusyPoolCutsTheOldestNonLoopingSound) {
    // The new player is made before the assignment destroys the fixture's, so for a moment two
    // loopback players exist side by side.
    player = makePlayer(3);
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->getVoiceCount(), 3u);
    unsigned looping = player->playEffect(tone, true, 1.0f, 0.0f, 1.0f);
    unsigned oldest = player->playEffect(tone, false, 1.0f, 0.0f, 1.0f);
    unsigned newer = player->playEffect(tone, false, 1.0f, 0.0f, 1.0f);
    unsigned newest = player->playEffect(tone, false, 1.0f, 0.0f, 1.0f);
    ASSERT_NE(newest, AudioPlayer::kInvalidEffectId);
    EXPECT_TRUE(player->isEffectPlaying(looping));
    EXPECT_FALSE(player->isEffectPlaying(oldest));
    EXPECT_TRUE(player->isEffectPlaying(newer));
    EXPECT_TRUE(player->isEffectPlaying(newest));

    player->stopAllEffects();
    // Fills the pool with loops alone, which leaves nothing that may be cut. The next play is then
    // refused instead of taking a voice.
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(player->playEffect(tone, true, 1.0f, 0.0f, 1.0f), AudioPlayer::kInvalidEffectId);
    }
    EXPECT_EQ(player->playEffect(tone, false, 1.0f, 0.0f, 1.0f), AudioPlayer::kInvalidEffectId)
        << "looping sounds are never cut";
}

TEST_F(OpenALLoopbackTest, BadFilesGiveIdZeroAndOneErrorLine) {
    const std::string text = dir / "text.ogg";
    const std::string truncated = dir / "truncated.ogg";
    engine::test::writeText(text, "not a sound\n");
    std::string bytes = engine::test::readText(tone);
    // Two thirds of the file keep its start, headers included, so it is recognised as Ogg Vorbis
    // and refused for the missing end.
    engine::test::writeText(truncated, bytes.substr(0, bytes.size() * 2 / 3));

    struct Case {
        const char* name;
        std::string path;
        const char* reason;
    };
    const Case kCases[] = {
        {"missing file", dir / "missing.ogg", "file not found"},
        {"not Ogg Vorbis", text, "not an Ogg Vorbis file"},
        {"truncated", truncated, "truncated file"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        tlmtest::startLogCapture();
        unsigned id = player->playEffect(c.path, false, 1.0f, 0.0f, 1.0f);
        // Asks for the same file again, this time looped, within the same capture, so a second
        // message would raise the line count to 2.
        unsigned again = player->playEffect(c.path, true, 1.0f, 0.0f, 1.0f);
        std::string output = tlmtest::endLogCapture();
        EXPECT_EQ(id, AudioPlayer::kInvalidEffectId);
        EXPECT_EQ(again, AudioPlayer::kInvalidEffectId);
        EXPECT_EQ(countLines(output), 1u) << "reported once, not at every play: " << output;
        EXPECT_NE(output.find(c.path), std::string::npos) << output;
        EXPECT_NE(output.find(c.reason), std::string::npos) << output;

        tlmtest::startLogCapture();
        // Music reports on its own: the file was already reported as an effect, and exactly one
        // more line is expected here.
        EXPECT_FALSE(player->playMusic(c.path, true));
        output = tlmtest::endLogCapture();
        EXPECT_EQ(countLines(output), 1u) << output;
        EXPECT_FALSE(player->isMusicPlaying());
    }
    // The player is still fine.
    EXPECT_NE(player->playEffect(tone, false, 1.0f, 0.0f, 1.0f), AudioPlayer::kInvalidEffectId);
    // Exactly one voice in use shows that the failed plays above left none occupied.
    EXPECT_EQ(player->getActiveVoiceCount(), 1u);
}

TEST_F(OpenALLoopbackTest, PreloadAndUnload) {
    EXPECT_TRUE(player->preloadEffect(tone));
    tlmtest::startLogCapture();
    EXPECT_FALSE(player->preloadEffect(dir / "missing.ogg"));
    EXPECT_EQ(countLines(tlmtest::endLogCapture()), 1u);

    unsigned id = player->playEffect(tone, true, 1.0f, 0.0f, 1.0f);
    ASSERT_NE(id, AudioPlayer::kInvalidEffectId);
    // The effect is still looping at this point. OpenAL does not delete a buffer that is attached
    // to a source, so the voices playing it have to be stopped before the samples can go.
    player->unloadEffect(tone);
    EXPECT_FALSE(player->isEffectPlaying(id)) << "unloading stops what plays it";
    // Decoded again on the next play.
    EXPECT_NE(player->playEffect(tone, false, 1.0f, 0.0f, 1.0f), AudioPlayer::kInvalidEffectId);
}

TEST_F(OpenALLoopbackTest, MusicStreamsThroughUpdates) {
    // 3 s: four times what the queue holds, so it only plays through if update refills it.
    const std::string music = dir / "music.ogg";
    ASSERT_TRUE(tlmtest::writeOggTone(music, kToneHz, 3.0, 2, kRate, 0.5f));
    ASSERT_TRUE(player->playMusic(music, false));
    EXPECT_TRUE(player->isMusicPlaying());

    // Renders 2.5 of the 3 seconds, with an update after each block of 735 frames. The window is
    // taken at the very end, where a queue that was not refilled would long have run dry.
    std::vector<float> s = play(kRate * 5 / 2);
    size_t late = kRate * 5 / 2 - kWindow;
    // Stereo music reaches each speaker as it is in the file.
    EXPECT_NEAR(channelRms(s, 2, 0, late, late + kWindow), kToneRms, 0.02);
    EXPECT_NEAR(channelRms(s, 2, 1, late, late + kWindow), kToneRms, 0.02);
    // The level alone would not reveal blocks that are repeated, skipped or played at the wrong
    // rate; the number of crossings helps to show that the tone goes on at its pitch.
    EXPECT_NEAR(zeroCrossings(s, 2, 0, late, late + kWindow), 164, 3);
    EXPECT_TRUE(player->isMusicPlaying());

    // Past its end it stops by itself.
    s = play(kRate);
    EXPECT_FALSE(player->isMusicPlaying());
    EXPECT_EQ(channelRms(s, 2, 0, kRate - kWindow, kRate), 0.0);

    // Rewind starts it again from the top.
    player->rewindMusic();
    // Rewinding after the end has to start playback too, not just move the position, as nothing
    // else here starts it.
    EXPECT_TRUE(player->isMusicPlaying());
    s = play(kSettle + kWindow);
    EXPECT_NEAR(channelRms(s, 2, 0, kSettle, kSettle + kWindow), kToneRms, 0.02);
}

TEST_F(OpenALLoopbackTest, MusicLoopsPausesAndFollowsItsVolume) {
    const std::string music = dir / "loop.ogg";
    ASSERT_TRUE(tlmtest::writeOggTone(music, kToneHz, 0.3, 1, kRate, 0.5f));
    ASSERT_TRUE(player->playMusic(music, true));
    // Set after playMusic, so the new volume must reach music that is already playing. The
    // expected RMS falls from about 0.354 to 0.177.
    player->setMusicVolume(0.5f);
    EXPECT_FLOAT_EQ(player->getMusicVolume(), 0.5f);

    // Two seconds of a 0.3 s loop.
    std::vector<float> s = play(kRate * 2);
    size_t late = kRate * 2 - kWindow;
    EXPECT_TRUE(player->isMusicPlaying());
    EXPECT_NEAR(channelRms(s, 2, 0, late, late + kWindow), kToneRms * 0.5, 0.02);

    player->pauseMusic();
    EXPECT_FALSE(player->isMusicPlaying());
    // play goes on calling update during the pause. An update must not take the paused music for a
    // queue that ran dry and start it again.
    s = play(kRate);
    // Skips the first frames because of the fade-out; after them the silence must be exact for the
    // rest of the second.
    EXPECT_EQ(channelRms(s, 2, 0, kSettle, kRate), 0.0);
    player->resumeMusic();
    EXPECT_TRUE(player->isMusicPlaying());
    s = play(kSettle + kWindow);
    EXPECT_NEAR(channelRms(s, 2, 0, kSettle, kSettle + kWindow), kToneRms * 0.5, 0.02);

    player->stopMusic();
    EXPECT_FALSE(player->isMusicPlaying());
    // Updates continue after the stop as well and must not bring the music back.
    s = play(kSettle + kWindow);
    EXPECT_EQ(channelRms(s, 2, 0, kSettle, kSettle + kWindow), 0.0);
}

TEST_F(OpenALLoopbackTest, StereoEffectsAreMixedToMono) {
    // Opposite channels cancel when averaged: the effect is silent wherever it is panned.
    const std::string opposite = dir / "opposite.ogg";
    ASSERT_TRUE(tlmtest::writeOgg(opposite, 2, kRate, kRate / 2, [](int channel, long i) {
        float v = 0.5f * static_cast<float>(std::sin(2.0 * tlmtest::kTestPi * kToneHz * i / kRate));
        return channel == 0 ? v : -v;
    }));
    // Panned hard left, where an effect that used just the first channel would show its full RMS
    // of about 0.354.
    ASSERT_NE(player->playEffect(opposite, false, 1.0f, -1.0f, 1.0f),
              AudioPlayer::kInvalidEffectId);
    std::vector<float> s = player->renderSamples(kSettle + kWindow);
    // A small limit instead of exact zero: lossy coding does not keep the two channels perfectly
    // opposite, so a faint rest may remain after averaging.
    EXPECT_LT(leftRms(s), 0.01);
    EXPECT_LT(rightRms(s), 0.01);
}
