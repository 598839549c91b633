#pragma once

#include "tools/common/Raster.h"

namespace restools {

// A rectangle in pixels, top-left origin.
struct IntRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int right() const { return x + width; }
    int bottom() const { return y + height; }
    bool contains(const IntRect& o) const {
        return o.x >= x && o.y >= y && o.right() <= right() && o.bottom() <= bottom();
    }
    bool overlaps(const IntRect& o) const {
        return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
    }
};

// Finds the part of a frame that holds visible pixels, so that the sheet stores no transparent
// border. A fully transparent frame keeps one pixel at its centre.
class FrameTrimmer {
  public:
    static IntRect findOpaqueBounds(const Raster& frame);
};

}  // namespace restools
