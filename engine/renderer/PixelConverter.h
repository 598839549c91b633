#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/renderer/Texture2D.h"

namespace engine {

// Converts pixels between the texture formats on the CPU, so a picture decoded as 32-bit colour
// can be uploaded in the 16-bit format the game asks for. Narrowing rounds each channel to the
// nearest value of the smaller width; widening repeats the high bits (4-bit 0xF becomes 0xFF).
// Pictures without colour widen to white (A8) or grey (L8, LA88); pictures without alpha are
// opaque. 16-bit pixels are native-endian words, as Texture2D keeps them.
class PixelConverter {
  public:
    // Converts `pixelCount` pixels of `from` at `source` into `out` (resized) as `to`. The same
    // format copies.
    static void convert(PixelFormat from, const uint8_t* source, size_t pixelCount, PixelFormat to,
                        std::vector<uint8_t>& out);

    // The fast paths that loading at a 16-bit default format takes; `out` holds `pixelCount`
    // words.
    static void rgba8888ToRgba4444(const uint8_t* source, size_t pixelCount, uint16_t* out);
    static void rgba8888ToRgb565(const uint8_t* source, size_t pixelCount, uint16_t* out);
    static void rgb888ToRgb565(const uint8_t* source, size_t pixelCount, uint16_t* out);

    // One pixel of any format as red, green, blue, alpha bytes.
    static void unpackPixel(PixelFormat format, const uint8_t* pixel, uint8_t rgba[4]);
    // One pixel of any format from red, green, blue, alpha bytes.
    static void packPixel(PixelFormat format, const uint8_t rgba[4], uint8_t* pixel);
};

}  // namespace engine
