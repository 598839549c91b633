#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/Raster.h"

namespace restools {

// PNG pictures through libpng: the resource tools write placeholders and read artists' frames.
// Written files carry no time stamp or text chunk, so the same picture gives the same bytes.
class PngFile {
  public:
    // Straight-alpha RGBA8888, 8 bits per channel; RGB when every pixel is opaque.
    static bool encode(const Raster& picture, std::vector<uint8_t>& out, std::string& error);
    // Any PNG, expanded to straight-alpha RGBA8888.
    static bool decode(const std::vector<uint8_t>& data, Raster& out, std::string& error);
    static bool read(const std::string& path, Raster& out, std::string& error);
};

}  // namespace restools
