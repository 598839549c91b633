#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/Raster.h"

namespace restools {

// Writes textures as `.pvr.ccz`: a PVR version 3 file of RGBA8888 pixels with premultiplied
// alpha (the flag says so), top row first, packed in a `CCZ!` container (zlib, version 2).
class PvrCczWriter {
  public:
    static constexpr size_t kPvrHeaderSize = 52;
    static constexpr size_t kCczHeaderSize = 16;

    // The bare `.pvr` bytes.
    static std::vector<uint8_t> encodePvr(const Raster& picture);
    // The `.pvr.ccz` bytes.
    static bool encode(const Raster& picture, std::vector<uint8_t>& out, std::string& error);
    // Any payload in a `CCZ!` container.
    static bool wrapCcz(const std::vector<uint8_t>& payload, std::vector<uint8_t>& out,
                        std::string& error);
};

}  // namespace restools
