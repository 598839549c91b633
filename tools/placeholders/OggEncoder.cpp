/*
 * Checks the sample count, sets up the libvorbis analysis chain, and runs the samples through it
 * into Ogg pages that are appended to the caller's byte vector. Samples go into the analysis
 * state, which yields blocks; the bitrate manager turns blocks into packets, and the stream
 * gathers packets into pages. The output is emptied first, and the checks that can refuse the
 * input come before any page is written, so a failed call leaves it empty.
 */
#include "tools/placeholders/OggEncoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace restools {

bool OggEncoder::encode(const std::vector<float>& samples, int channels, int sampleRate,
                        float quality, int serial, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    // The channel test has to come first, because the modulo would divide by zero for 0 channels.
    // Five samples in two channels are refused, as the last frame would lack a value.
    if (channels < 1 || samples.size() % static_cast<size_t>(channels) != 0) {
        error = "Ogg: " + std::to_string(samples.size()) + " samples are no whole frames of " +
                std::to_string(channels) + " channels";
        return false;
    }
    if (samples.empty()) {
        error = "Ogg: no samples";
        return false;
    }
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, sampleRate, quality) != 0) {
        vorbis_info_clear(&info);
        error = "Ogg: the encoder refuses " + std::to_string(channels) + " channels at " +
                std::to_string(sampleRate) + " Hz";
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    // A page only points into buffers owned by the stream, which later calls reuse, so its bytes
    // are copied out at once.
    auto writePage = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing forces the three header packets out now, so that the audio starts on a new page, as
    // the Vorbis mapping for Ogg demands.
    while (ogg_stream_flush(&stream, &page) != 0) {
        writePage(page);
    }

    // Frames go in chunks, each channel into its own buffer.
    constexpr size_t kChunk = 1024;
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    size_t done = 0;
    bool endOfStream = false;
    while (!endOfStream) {
        // With 2500 frames the passes take 1024, 1024 and 452 frames, and a fourth finds n = 0.
        const size_t n = std::min(kChunk, frames - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            const float* in = samples.data() + done * static_cast<size_t>(channels);
            for (int c = 0; c < channels; ++c) {
                for (size_t i = 0; i < n; ++i) {
                    buffer[c][i] = in[i * static_cast<size_t>(channels) + static_cast<size_t>(c)];
                }
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            done += n;
        } else {
            // Writing zero frames tells libvorbis that the input has ended; it then releases the
            // remaining blocks and marks the last packet as end of stream.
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
                    if (ogg_page_eos(&page) != 0) {
                        endOfStream = true;
                    }
                }
            }
        }
        if (n == 0 && !endOfStream) {
            // The last packets are out; make sure the final page is written.
            while (ogg_stream_flush(&stream, &page) != 0) {
                writePage(page);
                if (ogg_page_eos(&page) != 0) {
                    endOfStream = true;
                }
            }
            // Ends the loop even if no page carried the end mark, since no more input can follow.
            endOfStream = true;
        }
    }

    // Cleared in reverse order of set-up, with the info last because the analysis state refers to
    // it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

}  // namespace restools
