#pragma once

// Writers of tiny picture files for the texture tests, the fuzz seeds and the benchmark: PVR
// version 2 and 3 headers around given pixels, the .ccz wrapper, and PNG through the engine's
// encoder.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/renderer/PngCodec.h"

namespace engine::test {

inline void putLittle32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

inline void putBig32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

inline void putBig16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// A version 3 pixel format word: channel letters (first channel first) and widths.
inline uint64_t pvr3Format(const char letters[4], const uint8_t widths[4]) {
    uint64_t code = 0;
    for (int i = 0; i < 4; ++i) {
        code |= static_cast<uint64_t>(static_cast<uint8_t>(letters[i])) << (8 * i);
        code |= static_cast<uint64_t>(widths[i]) << (32 + 8 * i);
    }
    return code;
}

struct Pvr3Options {
    uint32_t flags = 0;  // bit 1: premultiplied alpha
    uint32_t depth = 1;
    uint32_t surfaces = 1;
    uint32_t faces = 1;
    uint32_t mipmaps = 1;
    std::vector<uint8_t> metadata;
};

inline std::vector<uint8_t> makePvr3(uint64_t format, uint32_t width, uint32_t height,
                                     const std::vector<uint8_t>& pixels,
                                     const Pvr3Options& options = Pvr3Options()) {
    std::vector<uint8_t> out;
    putLittle32(out, 0x03525650);
    putLittle32(out, options.flags);
    putLittle32(out, static_cast<uint32_t>(format));
    putLittle32(out, static_cast<uint32_t>(format >> 32));
    putLittle32(out, 0);  // colour space: linear
    putLittle32(out, 0);  // channel type: unsigned byte, normalised
    putLittle32(out, height);
    putLittle32(out, width);
    putLittle32(out, options.depth);
    putLittle32(out, options.surfaces);
    putLittle32(out, options.faces);
    putLittle32(out, options.mipmaps);
    putLittle32(out, static_cast<uint32_t>(options.metadata.size()));
    out.insert(out.end(), options.metadata.begin(), options.metadata.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// A legacy (version 2) file; `dataLength` defaults to the pixel bytes.
inline std::vector<uint8_t> makePvr2(uint32_t pixelType, uint32_t bitsPerPixel, uint32_t width,
                                     uint32_t height, const std::vector<uint8_t>& pixels,
                                     int64_t dataLength = -1) {
    std::vector<uint8_t> out;
    putLittle32(out, 52);
    putLittle32(out, height);
    putLittle32(out, width);
    putLittle32(out, 0);  // mipmaps besides the first level
    putLittle32(out, pixelType);
    putLittle32(out, dataLength < 0 ? static_cast<uint32_t>(pixels.size())
                                    : static_cast<uint32_t>(dataLength));
    putLittle32(out, bitsPerPixel);
    for (int i = 0; i < 4; ++i) {
        putLittle32(out, 0);  // channel masks, unused by the reader
    }
    putLittle32(out, 0x21525650);
    putLittle32(out, 1);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

inline std::vector<uint8_t> zlibCompress(const std::vector<uint8_t>& data, int level = 6) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<uint8_t> out(size);
    compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), level);
    out.resize(size);
    return out;
}

// A gzip stream (as particle editors embed pictures).
inline std::vector<uint8_t> gzipCompress(const std::vector<uint8_t>& data) {
    z_stream stream{};
    deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(data.size())) + 32);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// The .ccz wrapper: header (signature, zlib type, version 2, declared length) and zlib stream.
inline std::vector<uint8_t> makeCcz(const std::vector<uint8_t>& payload, int level = 6,
                                    int64_t declaredLength = -1) {
    std::vector<uint8_t> out = {'C', 'C', 'Z', '!'};
    putBig16(out, 0);
    putBig16(out, 2);
    putBig32(out, 0);
    putBig32(out, declaredLength < 0 ? static_cast<uint32_t>(payload.size())
                                     : static_cast<uint32_t>(declaredLength));
    const std::vector<uint8_t> stream = zlibCompress(payload, level);
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

inline std::vector<uint8_t> makePng(const std::vector<uint8_t>& rgba, unsigned width,
                                    unsigned height) {
    std::vector<uint8_t> out;
    std::string error;
    PngCodec::encodeRgba(rgba.data(), width, height, out, error);
    return out;
}

inline std::string asString(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace engine::test
