/*
 * Checks the synthesized sounds by measuring their samples: length, peak, decay and how well a
 * loop's end meets its start. The small helpers above the tests do the measuring. The final test
 * carries one effect through the encoder, a file and the engine's decoder, and compares the rate
 * and the number of samples that come out.
 */
#include "tools/placeholders/ToneSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../engine/FileTestSupport.h"
#include "engine/audio/OggVorbisDecoder.h"
#include "tools/common/FileIo.h"
#include "tools/placeholders/OggEncoder.h"

using restools::ToneSynth;

namespace {

double seconds(const std::vector<float>& s) {
    return static_cast<double>(s.size()) / ToneSynth::kSampleRate;
}

// Root mean square of the samples in [from, to). The range must not be empty, since the sum is
// divided by its length.
double rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) {
        sum += static_cast<double>(s[i]) * s[i];
    }
    return std::sqrt(sum / static_cast<double>(to - from));
}

// The largest jump between neighbouring samples, or 0 when there are fewer than two.
float largestStep(const std::vector<float>& s) {
    float step = 0.0f;
    for (size_t i = 1; i < s.size(); ++i) {
        step = std::max(step, std::fabs(s[i] - s[i - 1]));
    }
    return step;
}

}  // namespace

TEST(ToneSynthTest, EffectsAreShortDecayingAndTheirOwn) {
    for (const char* name : {"tlm_fx_ui_btn", "tlm_fx_objs_puzzle", "tlm_fx_splash_00",
                             "tlm_fx_tolmo_v_bla_03", "tlm_fx_chicken_walk_07"}) {
        SCOPED_TRACE(name);
        const std::vector<float> s = ToneSynth::effect(name, false);
        EXPECT_GE(seconds(s), 0.2);
        EXPECT_LE(seconds(s), 0.5);
        // Compares by magnitude but yields the sample with its sign, so the peak may be negative
        // and needs another fabs below.
        const float peak = *std::max_element(
            s.begin(), s.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
        EXPECT_NEAR(std::fabs(peak), 0.5f, 1e-4f);
        const size_t tenth = s.size() / 10;
        // The decay: the last tenth must have less than a fifth of the first tenth's level.
        EXPECT_LT(rms(s, s.size() - tenth, s.size()), rms(s, 0, tenth) * 0.2);
        // The same name must give exactly the same samples on every call.
        EXPECT_EQ(s, ToneSynth::effect(name, false));
    }
    EXPECT_NE(ToneSynth::effect("tlm_fx_ui_btn", false),
              ToneSynth::effect("tlm_fx_ui_flip", false));
}

TEST(ToneSynthTest, LoopingSoundsJoinTheirEndToTheirStart) {
    struct Case {
        const char* name;
        std::vector<float> samples;
    };
    // The order matters: the checks after the loop pick the tone loop by index 0 and the music by
    // indices 2 to 4.
    const Case kCases[] = {
        {"tone loop", ToneSynth::effect("tlm_fx_tolmo_blink_loop_test", true)},
        {"noise loop", ToneSynth::effect("tlm_fx_stream", true)},
        {"music", ToneSynth::music("tlm_bgm_main_theme")},
        {"sad music", ToneSynth::music("tlm_bgm_gameover")},
        {"quick music", ToneSynth::music("tlm_bgm_win")},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::vector<float>& s = c.samples;
        ASSERT_GT(s.size(), 2u);
        // The jump from the last sample back to the first is no larger than the steps inside.
        EXPECT_LE(std::fabs(s.front() - s.back()), largestStep(s) + 1e-6f);
        // Silence would pass the seam check with a jump of 0, so the sound must also be audible.
        EXPECT_GT(rms(s, 0, s.size()), 0.05);
    }
    EXPECT_DOUBLE_EQ(seconds(kCases[0].samples), 1.0);
    for (size_t i = 2; i < 5; ++i) {
        EXPECT_GE(seconds(kCases[i].samples), 8.0);
        EXPECT_LE(seconds(kCases[i].samples), 10.0);
        // Music starts and ends in silence, so the loop point does not click.
        EXPECT_LT(std::fabs(kCases[i].samples.front()), 1e-3f);
        EXPECT_LT(std::fabs(kCases[i].samples.back()), 1e-3f);
    }
}

TEST(ToneSynthTest, EncodedSoundsDecodeWithTheEnginesDecoderAtTheirLength) {
    const std::vector<float> s = ToneSynth::effect("tlm_fx_objs_mb_tick", false);
    std::vector<uint8_t> ogg;
    std::string error;
    ASSERT_TRUE(restools::OggEncoder::encode(s, 1, ToneSynth::kSampleRate, 0.3f, 7, ogg, error))
        << error;
    std::vector<uint8_t> again;
    // Encoding again with the same arguments has to give identical bytes.
    ASSERT_TRUE(restools::OggEncoder::encode(s, 1, ToneSynth::kSampleRate, 0.3f, 7, again, error));
    EXPECT_EQ(ogg, again);

    engine::test::TempDirectory dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir / "tick.ogg";
    ASSERT_TRUE(restools::FileIo::writeBytes(path, ogg, error)) << error;
    std::vector<int16_t> decoded;
    int rate = 0;
    ASSERT_TRUE(engine::OggVorbisDecoder::decodeMono(path, decoded, rate, error)) << error;
    EXPECT_EQ(rate, ToneSynth::kSampleRate);
    // Vorbis is lossy, so the length is compared and not the sample values.
    EXPECT_EQ(decoded.size(), s.size());
}
