#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Image;

// PNG reading and writing through libpng. Decoding gives RGBA8888 with premultiplied alpha for
// pictures with transparency (palette, grey and 16-bit pictures are expanded) and RGB888 for
// opaque ones. Encoding writes RGBA8888 pixels (screenshots, test pictures).
class PngCodec {
  public:
    static bool isPng(const uint8_t* data, size_t length);
    static bool decode(const uint8_t* data, size_t length, Image& out, std::string& error);

    // `pixels`: `width` x `height` straight-alpha RGBA8888, top row first.
    static bool encodeRgba(const uint8_t* pixels, unsigned width, unsigned height,
                           std::vector<uint8_t>& out, std::string& error);
};

}  // namespace engine
