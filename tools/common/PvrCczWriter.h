#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/Raster.h"

namespace restools {

// The pixel formats a `.pvr` file is written in: the game keeps most sheets as 16-bit RGBA (4 bits
// a channel) and its opaque backdrops as 16-bit RGB (5, 6 and 5 bits); RGBA8888 is the full form.
enum class PvrPixels { Rgba8888, Rgba4444, Rgb565 };

// Writes textures as `.pvr.ccz`: a PVR version 3 file with premultiplied alpha (the flag says so),
// top row first, packed in a `CCZ!` container (zlib, version 2). Stored in the format the game
// draws it in, the file needs no conversion at load: 16-bit pixels are little-endian words, each
// channel rounded to the nearest value of its width exactly as the engine's loader narrows
// RGBA8888 (PixelConverter), so both give the same texture.
class PvrCczWriter {
  public:
    static constexpr size_t kPvrHeaderSize = 52;
    static constexpr size_t kCczHeaderSize = 16;

    // The bare `.pvr` bytes.
    static std::vector<uint8_t> encodePvr(const Raster& picture,
                                          PvrPixels pixels = PvrPixels::Rgba8888);
    // The `.pvr.ccz` bytes.
    static bool encode(const Raster& picture, std::vector<uint8_t>& out, std::string& error,
                       PvrPixels pixels = PvrPixels::Rgba8888);
    // Any payload in a `CCZ!` container.
    static bool wrapCcz(const std::vector<uint8_t>& payload, std::vector<uint8_t>& out,
                        std::string& error);
};

}  // namespace restools
