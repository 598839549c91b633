#pragma once

// Test support: synthesises small Ogg Vorbis files with libvorbisenc, so that the audio tests
// carry no binary fixtures, and measures rendered sample blocks.
// Temporary directories and whole-file reads and writes come from FileTestSupport.h.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <vorbis/vorbisenc.h>

namespace tlmtest {

constexpr double kTestPi = 3.14159265358979323846;

// Writes `frames` frames of `channels` channels at `sampleRate`, sample (channel, frame) given by
// `sample` in -1..1. False when the encoder or the file fails.
inline bool writeOgg(const std::string& path, int channels, int sampleRate, long frames,
                     const std::function<float(int, long)>& sample) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, sampleRate, 0.6f) != 0) {
        vorbis_info_clear(&info);
        std::fclose(file);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 12345);

    bool ok = true;
    auto writePage = [&](const ogg_page& page) {
        ok = ok && std::fwrite(page.header, 1, page.header_len, file) ==
                       static_cast<size_t>(page.header_len);
        ok = ok &&
             std::fwrite(page.body, 1, page.body_len, file) == static_cast<size_t>(page.body_len);
    };

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) {
        writePage(page);
    }

    constexpr long kChunk = 1024;
    long done = 0;
    bool endOfStream = false;
    while (!endOfStream) {
        long count = std::min(kChunk, frames - done);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (int c = 0; c < channels; ++c) {
                for (long i = 0; i < count; ++i) {
                    buffer[c][i] = sample(c, done + i);
                }
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            done += count;
        } else {
            vorbis_analysis_wrote(&dsp, 0);
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    writePage(page);
                    if (ogg_page_eos(&page)) {
                        endOfStream = true;
                    }
                }
            }
        }
    }

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    ok = std::fclose(file) == 0 && ok;
    return ok;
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
