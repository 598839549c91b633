#pragma once

#include <string>

#include "tools/common/Raster.h"

namespace restools {

// Draws the SVG sources of the art with librsvg. A source is drawn in points: its viewBox (or,
// without one, its width and height) is fitted to a picture of `width` x `height` pixels, so one
// file gives every content scale. The result is straight-alpha RGBA like every other raster of
// the tools; the same file gives the same bytes.
class SvgRasterizer {
  public:
    static bool render(const std::string& path, int width, int height, Raster& out,
                       std::string& error);
    // The same from the bytes of a document; `what` names it in error messages.
    static bool renderData(const std::string& data, const std::string& what, int width, int height,
                           Raster& out, std::string& error);
};

}  // namespace restools
