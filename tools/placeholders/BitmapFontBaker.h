#pragma once

#include <set>
#include <string>

#include "tools/common/Raster.h"
#include "tools/placeholders/Manifest.h"

namespace restools {

// A bitmap font made from the built-in pixel font: the text `.fnt` description (pixels of the
// page at the content scale) and its one page picture.
struct BakedFont {
    std::string description;
    Raster page;
    size_t characters = 0;
};

// Bakes the placeholder bitmap fonts. Each font pixel becomes a square of pointsPerPixel x
// scale page pixels; glyphs are white (labels tint them), title fonts with a soft shadow.
// Characters the pixel font cannot draw become hollow boxes, so a text never loses a letter
// silently.
class BitmapFontBaker {
  public:
    // "ascii" (32-126), "latin" (the accented letters and signs of the European languages),
    // "cyrillic" (Russian letters and the punctuation Russian texts use).
    static std::set<char32_t> alphabet(const std::string& name);
    static bool bake(const FontSpec& item, const std::set<char32_t>& characters, int scale,
                     BakedFont& out, std::string& error);
};

}  // namespace restools
