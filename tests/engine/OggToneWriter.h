#pragma once

// Test support: synthesises small Ogg Vorbis files with the resource pipeline's encoder, so that
// the audio tests carry no binary fixtures, and measures rendered sample blocks.
// Temporary directories and whole-file reads and writes come from FileTestSupport.h.

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/common/FileIo.h"
#include "tools/placeholders/OggEncoder.h"

namespace tlmtest {

constexpr double kTestPi = 3.14159265358979323846;

// Writes `frames` frames of `channels` channels at `sampleRate`, sample (channel, frame) given by
// `sample` in -1..1. False when the encoder or the file fails.
inline bool writeOgg(const std::string& path, int channels, int sampleRate, long frames,
                     const std::function<float(int, long)>& sample) {
    std::vector<float> interleaved;
    interleaved.reserve(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    for (long i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            interleaved.push_back(sample(c, i));
        }
    }
    std::vector<uint8_t> bytes;
    std::string error;
    return restools::OggEncoder::encode(interleaved, channels, sampleRate, 0.6f, 12345, bytes,
                                        error) &&
           restools::FileIo::writeBytes(path, bytes, error);
}

// A sine of `frequency` Hz and peak `amplitude`, the same on every channel.
inline bool writeOggTone(const std::string& path, double frequency, double seconds,
                         int channels = 1, int sampleRate = 44100, float amplitude = 0.5f) {
    long frames = std::lround(seconds * sampleRate);
    return writeOgg(path, channels, sampleRate, frames, [=](int, long i) {
        return amplitude * static_cast<float>(std::sin(2.0 * kTestPi * frequency * i / sampleRate));
    });
}

// Root mean square of one channel of interleaved samples, over frames [from, to).
inline double channelRms(const std::vector<float>& samples, int channels, int channel, size_t from,
                         size_t to) {
    double sum = 0.0;
    size_t count = 0;
    for (size_t i = from; i < to && (i * channels + channel) < samples.size(); ++i) {
        double v = samples[i * channels + channel];
        sum += v * v;
        ++count;
    }
    return count ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
}

// Sign changes of one channel over frames [from, to), ignoring values within `floor` of zero.
inline int zeroCrossings(const std::vector<float>& samples, int channels, int channel, size_t from,
                         size_t to, float floor = 1e-4f) {
    int crossings = 0;
    int lastSign = 0;
    for (size_t i = from; i < to && (i * channels + channel) < samples.size(); ++i) {
        float v = samples[i * channels + channel];
        int sign = v > floor ? 1 : (v < -floor ? -1 : 0);
        if (sign != 0) {
            if (lastSign != 0 && sign != lastSign) {
                ++crossings;
            }
            lastSign = sign;
        }
    }
    return crossings;
}

}  // namespace tlmtest
