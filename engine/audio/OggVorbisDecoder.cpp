#include "engine/audio/OggVorbisDecoder.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

// The library's ready-made callbacks are static objects in its header; ours close nothing, so
// the file is closed in one place whatever the outcome of opening.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/codec.h>
#include <vorbis/vorbisfile.h>

#include "engine/base/FileReadLog.h"

namespace engine {

struct OggVorbisDecoder::Stream {
    std::FILE* file = nullptr;
    OggVorbis_File vorbis;
    bool vorbisOpen = false;
};

namespace {

// Largest Ogg page: 27-byte header, up to 255 lacing values, up to 255 * 255 body bytes.
constexpr long kMaxOggPageBytes = 27 + 255 + 255 * 255;
constexpr unsigned char kOggEndOfStreamFlag = 0x04;

size_t readCallback(void* ptr, size_t size, size_t count, void* source) {
    return std::fread(ptr, size, count, static_cast<std::FILE*>(source));
}

int seekCallback(void* source, ogg_int64_t offset, int whence) {
    return std::fseek(static_cast<std::FILE*>(source), static_cast<long>(offset), whence);
}

long tellCallback(void* source) {
    return std::ftell(static_cast<std::FILE*>(source));
}

const ov_callbacks kFileCallbacks = {readCallback, seekCallback, nullptr, tellCallback};

// Whether the file ends with a complete Ogg page that closes its stream. libvorbisfile treats a
// file cut short as a shorter sound; a cut is found here instead: the last page either runs past
// the end of the file or lacks the end-of-stream flag.
bool endsWithCompleteLastPage(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) {
        return false;
    }
    long size = std::ftell(file);
    if (size <= 0) {
        return false;
    }
    long tailSize = std::min(size, kMaxOggPageBytes + 4);
    std::vector<unsigned char> tail(static_cast<size_t>(tailSize));
    bool readOk = std::fseek(file, size - tailSize, SEEK_SET) == 0 &&
                  std::fread(tail.data(), 1, tail.size(), file) == tail.size();
    std::fseek(file, 0, SEEK_SET);
    if (!readOk) {
        return false;
    }
    // From the end backwards, the first page header whose page ends exactly at the end of the
    // file is the last page.
    for (long at = tailSize - 27; at >= 0; --at) {
        const unsigned char* page = tail.data() + at;
        if (std::memcmp(page, "OggS", 4) != 0 || page[4] != 0) {
            continue;
        }
        long segments = page[26];
        if (at + 27 + segments > tailSize) {
            continue;
        }
        long bodySize = 0;
        for (long i = 0; i < segments; ++i) {
            bodySize += page[27 + i];
        }
        if (at + 27 + segments + bodySize == tailSize) {
            return (page[5] & kOggEndOfStreamFlag) != 0;
        }
    }
    return false;
}

// Checks that the file holds one logical Vorbis stream: a first page that opens it, its three
// headers, and from there on pages of that stream only (pages whose checksum fails are passed
// over, as libvorbisfile does). libvorbisfile loses memory when it refuses a file whose headers
// are broken off by another stream, and when a later link of a chained file is damaged: the game
// plays single-stream files only, so such files are refused here first, with the reason in
// `error`. Leaves the file at its start.
bool isOneVorbisStream(std::FILE* file, std::string& error) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    ogg_stream_state stream;
    bool streamOpen = false;
    vorbis_info info;
    vorbis_comment comment;
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
    constexpr long kChunkBytes = 16384;
    int headers = 0;
    error.clear();
    for (;;) {
        ogg_page page;
        const int found = ogg_sync_pageout(&sync, &page);
        if (found < 0) {
            // Bytes that are not a sound page: skipped.
            continue;
        }
        if (found == 0) {
            char* buffer = ogg_sync_buffer(&sync, kChunkBytes);
            const size_t got = buffer ? std::fread(buffer, 1, kChunkBytes, file) : 0;
            if (got == 0) {
                break;
            }
            ogg_sync_wrote(&sync, static_cast<long>(got));
            continue;
        }
        if (!streamOpen) {
            if (!ogg_page_bos(&page)) {
                error = "damaged Vorbis header";
                break;
            }
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            streamOpen = true;
        } else if (ogg_page_bos(&page) || ogg_page_serialno(&page) != stream.serialno) {
            error = headers < 3 ? "damaged Vorbis header"
                                : "holds more than one stream (chained or multiplexed)";
            break;
        }
        if (headers == 3) {
            continue;
        }
        if (ogg_stream_pagein(&stream, &page) != 0) {
            error = "damaged Vorbis header";
            break;
        }
        ogg_packet packet;
        while (error.empty() && headers < 3) {
            const int out = ogg_stream_packetout(&stream, &packet);
            if (out == 0) {
                break;
            }
            if (out < 0 || vorbis_synthesis_headerin(&info, &comment, &packet) != 0) {
                error = "damaged Vorbis header";
                break;
            }
            ++headers;
        }
        if (!error.empty()) {
            break;
        }
    }
    if (error.empty() && headers < 3) {
        error = streamOpen ? "damaged Vorbis header" : "not an Ogg Vorbis file";
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    if (streamOpen) {
        ogg_stream_clear(&stream);
    }
    ogg_sync_clear(&sync);
    std::fseek(file, 0, SEEK_SET);
    return error.empty();
}

const char* describeOpenError(int code) {
    switch (code) {
        case OV_EREAD:
            return "cannot read file";
        case OV_ENOTVORBIS:
            return "not an Ogg Vorbis file";
        case OV_EVERSION:
            return "unsupported Vorbis version";
        case OV_EBADHEADER:
            return "damaged Vorbis header";
        default:
            return "not a readable Ogg Vorbis file";
    }
}

int16_t toSample(float value) {
    float scaled = value * 32767.0f;
    // NaN fails both comparisons and becomes silence.
    if (!(scaled > -32768.0f)) {
        return scaled < 0.0f ? int16_t(-32768) : int16_t(0);
    }
    return static_cast<int16_t>(std::lrint(std::min(scaled, 32767.0f)));
}

}  // namespace

OggVorbisDecoder::OggVorbisDecoder() = default;

OggVorbisDecoder::~OggVorbisDecoder() {
    close();
}

bool OggVorbisDecoder::open(const std::string& path, std::string& error) {
    close();
    FileReadLog::note(path);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = errno == ENOENT ? "file not found"
                                : std::string("cannot open file: ") + std::strerror(errno);
        return false;
    }
    auto* opened = new Stream();
    opened->file = file;
    stream = opened;
    if (!endsWithCompleteLastPage(file)) {
        // A foreign file has no page at all; a Vorbis file with a bad ending is truncated.
        char magic[4] = {};
        bool isOgg = std::fread(magic, 1, 4, file) == 4 && std::memcmp(magic, "OggS", 4) == 0;
        error = isOgg ? "truncated file" : "not an Ogg Vorbis file";
        close();
        return false;
    }
    if (!isOneVorbisStream(file, error)) {
        close();
        return false;
    }
    int result = ov_open_callbacks(file, &opened->vorbis, nullptr, 0, kFileCallbacks);
    // Whatever the outcome the structure is initialised, and a refused file can leave buffers in
    // it: close() clears it on every path (clearing a cleared one does nothing).
    opened->vorbisOpen = true;
    if (result != 0) {
        error = describeOpenError(result);
        close();
        return false;
    }
    const vorbis_info* info = ov_info(&opened->vorbis, -1);
    if (!info || info->channels < 1) {
        error = "damaged Vorbis header";
        close();
        return false;
    }
    // The header's rate is an unsigned 32-bit field, which libvorbis keeps in a long: on a 32-bit
    // CPU a rate of 2^31 and above reads as negative. Refused either way; the message names the
    // field as written, the same on every CPU.
    const uint32_t headerRate = static_cast<uint32_t>(info->rate);
    if (info->rate < kMinSampleRate || info->rate > kMaxSampleRate) {
        error = "unsupported sample rate " + std::to_string(headerRate);
        close();
        return false;
    }
    channels = info->channels;
    sampleRate = static_cast<int>(info->rate);
    openPath = path;
    ogg_int64_t total = ov_pcm_total(&opened->vorbis, -1);
    totalFrames = total >= 0 ? static_cast<int64_t>(total) : -1;
    return true;
}

void OggVorbisDecoder::close() {
    if (!stream) {
        return;
    }
    if (stream->vorbisOpen) {
        ov_clear(&stream->vorbis);
    }
    if (stream->file) {
        std::fclose(stream->file);
    }
    delete stream;
    stream = nullptr;
    damaged = false;
    openPath.clear();
    channels = 0;
    sampleRate = 0;
    totalFrames = -1;
}

long OggVorbisDecoder::read(int16_t* out, long frames, int outChannels) {
    if (!stream || frames <= 0 || (outChannels != 1 && outChannels != 2)) {
        return 0;
    }
    long written = 0;
    while (written < frames) {
        float** pcm = nullptr;
        int link = 0;
        long got = ov_read_float(&stream->vorbis, &pcm, static_cast<int>(frames - written), &link);
        if (got == OV_HOLE) {
            // A lost page: libvorbisfile skips it and goes on; the gap is all that is lost.
            continue;
        }
        if (got < 0) {
            // libvorbis is left in a state that seeking cannot be trusted from.
            damaged = true;
            return -1;
        }
        if (got == 0) {
            break;
        }
        const vorbis_info* info = ov_info(&stream->vorbis, -1);
        int sourceChannels = info ? info->channels : channels;
        int16_t* dest = out + written * outChannels;
        for (long i = 0; i < got; ++i) {
            if (sourceChannels == 2) {
                float left = pcm[0][i];
                float right = pcm[1][i];
                if (outChannels == 2) {
                    dest[2 * i] = toSample(left);
                    dest[2 * i + 1] = toSample(right);
                } else {
                    dest[i] = toSample(0.5f * (left + right));
                }
                continue;
            }
            float mono = 0.0f;
            for (int c = 0; c < sourceChannels; ++c) {
                mono += pcm[c][i];
            }
            int16_t sample = toSample(mono / static_cast<float>(sourceChannels));
            if (outChannels == 2) {
                dest[2 * i] = sample;
                dest[2 * i + 1] = sample;
            } else {
                dest[i] = sample;
            }
        }
        written += got;
    }
    return written;
}

bool OggVorbisDecoder::rewind() {
    if (!stream) {
        return false;
    }
    if (!damaged && ov_pcm_seek(&stream->vorbis, 0) == 0) {
        return true;
    }
    // After damaged data (or a failed seek) libvorbis's state is no longer sound: seeking in it
    // can divide by zero deep inside the decoder. A fresh open starts from a clean state.
    const std::string path = openPath;
    std::string error;
    return open(path, error);
}

bool OggVorbisDecoder::decodeMono(const std::string& path, std::vector<int16_t>& samples,
                                  int& sampleRate, std::string& error) {
    OggVorbisDecoder decoder;
    if (!decoder.open(path, error)) {
        return false;
    }
    // The length a file claims is not trusted: the samples grow as they are decoded, up to a cap.
    samples.clear();
    constexpr long kChunkFrames = 4096;
    for (;;) {
        size_t at = samples.size();
        if (at >= kMaxDecodedFrames) {
            samples.clear();
            samples.shrink_to_fit();
            error = "longer than " + std::to_string(kMaxDecodedFrames / 48000 / 60) +
                    " minutes of sound";
            return false;
        }
        samples.resize(at + kChunkFrames);
        long got = decoder.read(samples.data() + at, kChunkFrames, 1);
        if (got < 0) {
            samples.clear();
            samples.shrink_to_fit();
            error = "damaged audio data";
            return false;
        }
        samples.resize(at + static_cast<size_t>(got));
        if (got == 0) {
            break;
        }
    }
    if (samples.empty()) {
        error = "holds no sound";
        return false;
    }
    sampleRate = decoder.getSampleRate();
    return true;
}

}  // namespace engine
