#pragma once

#include <set>
#include <string>
#include <vector>

#include "tools/placeholders/BitmapFontBaker.h"

namespace restools {

// How a bitmap font is made from installed fonts.
struct TrueTypeFontDescription {
    // The bitmap font's file name without extension.
    std::string name;
    // fontconfig names of the faces, best first ("Comfortaa:bold"); a character takes the first
    // face that has it.
    std::vector<std::string> faces;
    // The em size in points; pixels are points x content scale.
    float size = 30.0f;
    // A dark outline of this many points around each glyph (titles over pictures).
    float outline = 0.0f;
};

// Bakes a BMFont (text `.fnt` and one page) from real fonts with FreeType: white glyphs with
// their coverage as alpha (labels tint them), metrics and kerning pairs from the faces, every
// character of the set placed on one page. Characters no face has are reported as an error.
class TrueTypeFontBaker {
  public:
    static bool bake(const TrueTypeFontDescription& font, const std::set<char32_t>& characters,
                     int scale, BakedFont& out, std::string& error);
    // The file and face index fontconfig gives for a name; false when it finds nothing.
    static bool findFace(const std::string& name, std::string& file, int& index);
};

}  // namespace restools
