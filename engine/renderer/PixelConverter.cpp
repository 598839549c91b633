/*
 * Converts runs of pixels between formats, using 8-bit RGBA as the common intermediate. Three
 * pairs have direct loops in convert; they share their packing helpers with packPixel, so both
 * routes give the same values. Packed 16-bit formats are handled as words in the machine's byte
 * order. A channel the source format lacks is filled on unpacking: alpha becomes 255, and the
 * colour of an alpha-only pixel becomes white.
 */
#include "engine/renderer/PixelConverter.h"

#include <cstring>

namespace engine {

namespace {

// Nearest value of a `bits`-wide channel for an 8-bit one.
constexpr unsigned narrow(unsigned value, unsigned maxOut) {
    // maxOut is the channel's largest value, and adding 127 turns the truncating division into
    // rounding. For 4 bits, 8 gives 247 / 255 = 0 and 9 gives 262 / 255 = 1.
    return (value * maxOut + 127) / 255;
}

constexpr uint8_t widen4(unsigned v) {
    // 255 / 15 is 17, so the full range is reached: 0 stays 0, 10 becomes 170 and 15 becomes 255.
    return static_cast<uint8_t>(v * 17);
}
constexpr uint8_t widen5(unsigned v) {
    // Repeating the top bits in the low ones makes the maximum reach 255: 31 gives 248 | 7, while
    // a plain shift would stop at 248. widen6 does the same with 252 | 3.
    return static_cast<uint8_t>((v << 3) | (v >> 2));
}
constexpr uint8_t widen6(unsigned v) {
    return static_cast<uint8_t>((v << 2) | (v >> 4));
}

uint16_t loadWord(const uint8_t* p) {
    uint16_t word;
    // Copied bytewise because a pixel pointer need not be aligned for a 16-bit read.
    std::memcpy(&word, p, sizeof(word));
    return word;
}

void storeWord(uint8_t* p, unsigned word) {
    const uint16_t value = static_cast<uint16_t>(word);
    std::memcpy(p, &value, sizeof(value));
}

uint16_t packRgba4444(const uint8_t* s) {
    // Red ends up in the highest bits and alpha in the lowest: 255, 128, 0, 255 narrows to 15, 8,
    // 0, 15 and packs to 0xF80F.
    return static_cast<uint16_t>((narrow(s[0], 15) << 12) | (narrow(s[1], 15) << 8) |
                                 (narrow(s[2], 15) << 4) | narrow(s[3], 15));
}

// Reads three bytes and never the fourth, which is what lets rgb888ToRgb565 call it on tightly
// packed RGB, up to the last pixel.
uint16_t packRgb565(const uint8_t* s) {
    return static_cast<uint16_t>((narrow(s[0], 31) << 11) | (narrow(s[1], 63) << 5) |
                                 narrow(s[2], 31));
}

}  // namespace

void PixelConverter::unpackPixel(PixelFormat format, const uint8_t* p, uint8_t rgba[4]) {
    switch (format) {
        case PixelFormat::RGBA8888:
            rgba[0] = p[0];
            rgba[1] = p[1];
            rgba[2] = p[2];
            rgba[3] = p[3];
            return;
        case PixelFormat::RGB888:
            rgba[0] = p[0];
            rgba[1] = p[1];
            rgba[2] = p[2];
            rgba[3] = 255;
            return;
        case PixelFormat::RGBA4444: {
            const unsigned w = loadWord(p);
            rgba[0] = widen4((w >> 12) & 0xF);
            rgba[1] = widen4((w >> 8) & 0xF);
            rgba[2] = widen4((w >> 4) & 0xF);
            rgba[3] = widen4(w & 0xF);
            return;
        }
        case PixelFormat::RGBA5551: {
            const unsigned w = loadWord(p);
            rgba[0] = widen5((w >> 11) & 0x1F);
            rgba[1] = widen5((w >> 6) & 0x1F);
            rgba[2] = widen5((w >> 1) & 0x1F);
            // The single alpha bit has no middle values, so it expands to fully opaque or fully
            // clear.
            rgba[3] = (w & 1) ? 255 : 0;
            return;
        }
        case PixelFormat::RGB565: {
            const unsigned w = loadWord(p);
            rgba[0] = widen5((w >> 11) & 0x1F);
            rgba[1] = widen6((w >> 5) & 0x3F);
            rgba[2] = widen5(w & 0x1F);
            rgba[3] = 255;
            return;
        }
        case PixelFormat::A8:
            rgba[0] = rgba[1] = rgba[2] = 255;
            rgba[3] = p[0];
            return;
        case PixelFormat::L8:
            rgba[0] = rgba[1] = rgba[2] = p[0];
            rgba[3] = 255;
            return;
        case PixelFormat::LA88:
            rgba[0] = rgba[1] = rgba[2] = p[0];
            rgba[3] = p[1];
            return;
    }
}

void PixelConverter::packPixel(PixelFormat format, const uint8_t s[4], uint8_t* p) {
    switch (format) {
        case PixelFormat::RGBA8888:
            std::memcpy(p, s, 4);
            return;
        case PixelFormat::RGB888:
            std::memcpy(p, s, 3);
            return;
        case PixelFormat::RGBA4444:
            storeWord(p, packRgba4444(s));
            return;
        case PixelFormat::RGBA5551:
            // Alpha is cut at the midpoint: 127 is stored as 0 and reads back as 0, 128 is stored
            // as 1 and reads back as 255.
            storeWord(p, (narrow(s[0], 31) << 11) | (narrow(s[1], 31) << 6) |
                             (narrow(s[2], 31) << 1) | (s[3] >= 128 ? 1u : 0u));
            return;
        case PixelFormat::RGB565:
            storeWord(p, packRgb565(s));
            return;
        case PixelFormat::A8:
            // Colour is discarded, so a round trip through A8 returns white with the original
            // alpha.
            p[0] = s[3];
            return;
        case PixelFormat::L8:
            // Rec. 601 luma.
            p[0] = static_cast<uint8_t>((s[0] * 299u + s[1] * 587u + s[2] * 114u + 500u) / 1000u);
            return;
        case PixelFormat::LA88:
            // The weights add up to 1000 and 500 rounds, so greys keep their level: 200 gives
            // 200500 / 1000 = 200. The largest result is 255, which fits the byte.
            p[0] = static_cast<uint8_t>((s[0] * 299u + s[1] * 587u + s[2] * 114u + 500u) / 1000u);
            p[1] = s[3];
            return;
    }
}

void PixelConverter::rgba8888ToRgba4444(const uint8_t* source, size_t pixelCount, uint16_t* out) {
    for (size_t i = 0; i < pixelCount; ++i) {
        out[i] = packRgba4444(source + i * 4);
    }
}

void PixelConverter::rgba8888ToRgb565(const uint8_t* source, size_t pixelCount, uint16_t* out) {
    for (size_t i = 0; i < pixelCount; ++i) {
        out[i] = packRgb565(source + i * 4);
    }
}

void PixelConverter::rgb888ToRgb565(const uint8_t* source, size_t pixelCount, uint16_t* out) {
    for (size_t i = 0; i < pixelCount; ++i) {
        out[i] = packRgb565(source + i * 3);
    }
}

void PixelConverter::convert(PixelFormat from, const uint8_t* source, size_t pixelCount,
                             PixelFormat to, std::vector<uint8_t>& out) {
    const size_t inBytes = Texture2D::getBitsPerPixel(from) / 8;
    const size_t outBytes = Texture2D::getBitsPerPixel(to) / 8;
    // The source must not lie inside out, since resizing may move the storage it points to.
    // Earlier contents of out are replaced, and its size becomes exactly that of the converted
    // pixels.
    out.resize(pixelCount * outBytes);
    // Returning here leaves out empty and keeps the source pointer, which may then be null, from
    // reaching memcpy.
    if (pixelCount == 0) {
        return;
    }
    if (from == to) {
        std::memcpy(out.data(), source, pixelCount * inBytes);
        return;
    }
    // Vector storage comes from operator new, so it is aligned for 16-bit words.
    if (from == PixelFormat::RGBA8888 && to == PixelFormat::RGBA4444) {
        rgba8888ToRgba4444(source, pixelCount, reinterpret_cast<uint16_t*>(out.data()));
        return;
    }
    if (from == PixelFormat::RGBA8888 && to == PixelFormat::RGB565) {
        rgba8888ToRgb565(source, pixelCount, reinterpret_cast<uint16_t*>(out.data()));
        return;
    }
    if (from == PixelFormat::RGB888 && to == PixelFormat::RGB565) {
        rgb888ToRgb565(source, pixelCount, reinterpret_cast<uint16_t*>(out.data()));
        return;
    }
    // Any other pair goes pixel by pixel through RGBA. An L8 value of 200 becomes 200, 200, 200,
    // 255 and is then packed into the target format.
    uint8_t rgba[4];
    for (size_t i = 0; i < pixelCount; ++i) {
        unpackPixel(from, source + i * inBytes, rgba);
        packPixel(to, rgba, out.data() + i * outBytes);
    }
}

}  // namespace engine
