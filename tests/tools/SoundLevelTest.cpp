// The sounds of the built root are evened out and loop cleanly: each effect and music track is
// decoded with the engine's own decoder and measured the way tools/audio/make_sounds.py levels
// them (the RMS of the 50 ms windows within 20 dB of the loudest window).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/OggVorbisDecoder.h"
#include "tools/placeholders/Manifest.h"

using restools::Manifest;
using restools::SoundSpec;

namespace {

struct Level {
    double loudness = -120.0;
    double peak = -120.0;
};

Level measure(const std::vector<int16_t>& samples, int rate) {
    const size_t window = static_cast<size_t>(std::lround(0.05 * rate));
    std::vector<double> squares;
    for (size_t start = 0; start + window <= samples.size() || squares.empty(); start += window) {
        const size_t end = std::min(samples.size(), start + window);
        double sum = 0.0;
        for (size_t i = start; i < end; ++i) {
            const double v = samples[i] / 32768.0;
            sum += v * v;
        }
        squares.push_back(end > start ? sum / static_cast<double>(end - start) : 0.0);
        if (end == samples.size()) {
            break;
        }
    }
    Level level;
    const double top = *std::max_element(squares.begin(), squares.end());
    if (top > 0.0) {
        double kept = 0.0;
        size_t count = 0;
        for (double s : squares) {
            if (s >= top * std::pow(10.0, -2.0)) {
                kept += s;
                ++count;
            }
        }
        level.loudness = 10.0 * std::log10(kept / static_cast<double>(count));
    }
    int peak = 0;
    for (int16_t s : samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    if (peak > 0) {
        level.peak = 20.0 * std::log10(peak / 32768.0);
    }
    return level;
}

// The step from the last sample back to the first, against the 99th percentile of the steps
// inside the sound: a click at the seam would stand far above it.
void expectCleanSeam(const std::vector<int16_t>& samples) {
    ASSERT_GT(samples.size(), 2u);
    std::vector<int> steps;
    steps.reserve(samples.size());
    for (size_t i = 1; i < samples.size(); ++i) {
        steps.push_back(std::abs(samples[i] - samples[i - 1]));
    }
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    const int p99 = steps[steps.size() * 99 / 100];
    EXPECT_LE(std::abs(samples.back() - samples.front()), p99);
}

void checkSounds(const std::vector<SoundSpec>& sounds, double target, bool allLoop) {
    for (const SoundSpec& s : sounds) {
        SCOPED_TRACE(s.name);
        std::vector<int16_t> samples;
        int rate = 0;
        std::string error;
        ASSERT_TRUE(engine::OggVorbisDecoder::decodeMono(
            std::string(TLM_BUILT_RESOURCES) + "/res_snd_ogg/" + s.name + ".ogg", samples, rate,
            error))
            << error;
        const Level level = measure(samples, rate);
        EXPECT_NEAR(level.loudness, target, 1.5);
        EXPECT_LE(level.peak, -0.3);
        if (allLoop || s.loop) {
            expectCleanSeam(samples);
        }
    }
}

}  // namespace

TEST(SoundLevelTest, EffectsAreEvenedOutAndTheirLoopsHaveNoSeam) {
    Manifest manifest;
    std::string error;
    ASSERT_TRUE(Manifest::read(TLM_RESOURCE_MANIFEST, manifest, error)) << error;
    ASSERT_FALSE(manifest.effects.empty());
    checkSounds(manifest.effects, -18.0, false);
}

TEST(SoundLevelTest, MusicIsEvenedOutAndLoopsWithoutAClick) {
    Manifest manifest;
    std::string error;
    ASSERT_TRUE(Manifest::read(TLM_RESOURCE_MANIFEST, manifest, error)) << error;
    ASSERT_FALSE(manifest.music.empty());
    checkSounds(manifest.music, -20.0, true);
}
