#pragma once

#include <string>

#include "tools/common/Raster.h"
#include "tools/placeholders/Manifest.h"

namespace restools {

// Draws the stand-in for a picture that has no art yet: its own size at the content scale, a
// colour of its own (derived from its name, shared by the frames of one prefix), a border, and
// its frame number (or the last word of its name) in the pixel font, so that a glance at the
// screen tells which frame is shown.
class PlaceholderPainter {
  public:
    static Raster paint(const PictureSpec& item, int scale);
    // The colour of a name: the same name always gives the same colour.
    static Rgba colourOf(const std::string& key);
    // Pixels of a length in points at a content scale (at least 1).
    static int toPixels(double points, int scale);
};

}  // namespace restools
