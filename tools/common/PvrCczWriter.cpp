/*
 * Builds texture files in memory in two layers: a PVR version 3 image and the zlib-packed CCZ
 * container around it. `encode` rejects an empty picture, has `encodePvr` write the header and the
 * premultiplied pixels, then hands those bytes to `wrapCcz`. The header fields are appended one
 * after another, so the order of the calls is the file layout. PVR numbers go out low byte first
 * and CCZ numbers high byte first, which is why there are two families of put helpers.
 */
#include "tools/common/PvrCczWriter.h"

#include <zlib.h>

namespace restools {

namespace {

constexpr uint32_t kPvr3Version = 0x03525650;  // "PVR\3" read little-endian
constexpr uint32_t kPvr3PremultipliedFlag = 0x02;
constexpr uint16_t kCczVersion = 2;

// Shifts instead of copying memory, so the byte order does not depend on the host: 0x03525650
// comes out as 50 56 52 03.
void putLittle32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

void putBig32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

void putBig16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void putLittle16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Adding 127 rounds to nearest: c = 200 with a = 128 gives 25727 / 255 = 100. Alpha 255 leaves the
// channel unchanged and alpha 0 makes it 0.
uint8_t premultiply(uint8_t c, uint8_t a) {
    return static_cast<uint8_t>((c * a + 127) / 255);
}

// The nearest value of a channel `maxOut` wide for an 8-bit one, as the game's loader rounds.
unsigned narrow(unsigned value, unsigned maxOut) {
    // For example 128 narrowed to 4 bits is (128 * 15 + 127) / 255 = 8, and 255 gives exactly
    // `maxOut`, so the result fits its bit field.
    return (value * maxOut + 127) / 255;
}

}  // namespace

std::vector<uint8_t> PvrCczWriter::encodePvr(const Raster& picture, PvrPixels pixels) {
    const size_t bytesPerPixel = pixels == PvrPixels::Rgba8888 ? 4 : 2;
    std::vector<uint8_t> out;
    out.reserve(kPvrHeaderSize + picture.getPixels().size() * bytesPerPixel);
    putLittle32(out, kPvr3Version);
    putLittle32(out, kPvr3PremultipliedFlag);
    // Pixel format: channel letters in the low word, their widths in the high word.
    switch (pixels) {
        case PvrPixels::Rgba8888:
            out.insert(out.end(), {'r', 'g', 'b', 'a', 8, 8, 8, 8});
            break;
        case PvrPixels::Rgba4444:
            out.insert(out.end(), {'r', 'g', 'b', 'a', 4, 4, 4, 4});
            break;
        case PvrPixels::Rgb565:
            out.insert(out.end(), {'r', 'g', 'b', 0, 5, 6, 5, 0});
            break;
    }
    putLittle32(out, 0);  // colour space: linear RGB
    putLittle32(out, 0);  // channel type: unsigned normalised
    putLittle32(out, static_cast<uint32_t>(picture.getHeight()));
    putLittle32(out, static_cast<uint32_t>(picture.getWidth()));
    putLittle32(out, 1);  // depth
    putLittle32(out, 1);  // surfaces
    putLittle32(out, 1);  // faces
    putLittle32(out, 1);  // mipmap levels
    putLittle32(out, 0);  // metadata size
    for (const Rgba& p : picture.getPixels()) {
        // Colour is multiplied at 8 bits first and narrowed afterwards. Rgb565 drops the alpha
        // itself, but its colours are still darkened by it.
        const uint8_t r = premultiply(p.r, p.a);
        const uint8_t g = premultiply(p.g, p.a);
        const uint8_t b = premultiply(p.b, p.a);
        switch (pixels) {
            case PvrPixels::Rgba8888:
                out.insert(out.end(), {r, g, b, p.a});
                break;
            case PvrPixels::Rgba4444:
                // Red takes the top four bits. The pixel (255, 128, 0, 255) becomes 0xF80F, stored
                // as the bytes 0F F8.
                putLittle16(out,
                            static_cast<uint16_t>((narrow(r, 15) << 12) | (narrow(g, 15) << 8) |
                                                  (narrow(b, 15) << 4) | narrow(p.a, 15)));
                break;
            case PvrPixels::Rgb565:
                putLittle16(out, static_cast<uint16_t>((narrow(r, 31) << 11) |
                                                       (narrow(g, 63) << 5) | narrow(b, 31)));
                break;
        }
    }
    return out;
}

bool PvrCczWriter::wrapCcz(const std::vector<uint8_t>& payload, std::vector<uint8_t>& out,
                           std::string& error) {
    // `out` is emptied before the payload is read, so the two must be different vectors.
    out.clear();
    // The container holds the unpacked length in 32 bits.
    if (payload.size() > 0xFFFFFFFFu) {
        error = "CCZ: payload too large";
        return false;
    }
    // Starts as the worst-case packed size for the buffer; `compress2` then overwrites it with the
    // number of bytes really written.
    uLongf bound = compressBound(static_cast<uLong>(payload.size()));
    std::vector<uint8_t> packed(bound);
    if (compress2(packed.data(), &bound, payload.data(), static_cast<uLong>(payload.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        error = "CCZ: zlib compression failed";
        return false;
    }
    out.reserve(kCczHeaderSize + bound);
    out.insert(out.end(), {'C', 'C', 'Z', '!'});
    putBig16(out, 0);  // compression: zlib
    putBig16(out, kCczVersion);
    putBig32(out, 0);  // reserved
    // This is the unpacked length, not the packed one.
    putBig32(out, static_cast<uint32_t>(payload.size()));
    out.insert(out.end(), packed.begin(), packed.begin() + static_cast<long>(bound));
    return true;
}

bool PvrCczWriter::encode(const Raster& picture, std::vector<uint8_t>& out, std::string& error,
                          PvrPixels pixels) {
    if (picture.isEmpty()) {
        error = "PVR: empty picture";
        return false;
    }
    return wrapCcz(encodePvr(picture, pixels), out, error);
}

}  // namespace restools
