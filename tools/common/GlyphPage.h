#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace restools {

// Page pixels between two glyphs of a baked font page (the description's "spacing").
constexpr int kGlyphSpacing = 2;

// Shelf packing on a page `pageWidth` wide: the glyphs (anything with int width, height, x and
// y) in their order, left to right, a new shelf under the tallest of the last one when the next
// does not fit; glyphs without pixels at (0, 0). Returns the height used, or -1 when a glyph is
// wider than the page.
template <typename Glyph>
int shelveGlyphs(std::vector<Glyph>& glyphs, int pageWidth) {
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (Glyph& g : glyphs) {
        if (g.width == 0) {
            g.x = 0;
            g.y = 0;
            continue;
        }
        if (g.width > pageWidth) {
            return -1;
        }
        if (x + g.width > pageWidth) {
            x = 0;
            y += rowHeight + kGlyphSpacing;
            rowHeight = 0;
        }
        g.x = x;
        g.y = y;
        x += g.width + kGlyphSpacing;
        rowHeight = std::max(rowHeight, g.height);
    }
    return y + rowHeight;
}

// Places the glyphs on the narrowest page, a power of two from 64 to `maxWidth` wide, whose
// shelves are no taller than it is wide; the page is as high as its shelves (at least 1 pixel).
// False when they do not fit the widest.
template <typename Glyph>
bool placeGlyphsOnPage(std::vector<Glyph>& glyphs, int maxWidth, int& pageWidth, int& pageHeight) {
    for (int width = 64; width <= maxWidth; width *= 2) {
        const int used = shelveGlyphs(glyphs, width);
        if (used >= 0 && used <= width) {
            pageWidth = width;
            pageHeight = std::max(1, used);
            return true;
        }
    }
    return false;
}

// The text description (BMFont ".fnt") of a one-page font.
struct FontDescription {
    struct Char {
        char32_t code = 0;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        int xOffset = 0;
        int yOffset = 0;
        int xAdvance = 0;
    };
    struct Kerning {
        char32_t first = 0;
        char32_t second = 0;
        long amount = 0;
    };

    std::string face;
    int size = 0;
    // Whether the glyphs are smoothed (anti-aliased outlines) rather than blocks of pixels.
    bool smooth = false;
    // Pixels the glyphs' pictures reach past their outlines on every side.
    int padding = 0;
    int lineHeight = 0;
    int base = 0;
    int pageWidth = 0;
    int pageHeight = 0;
    // The page picture's file name.
    std::string file;
    std::vector<Char> chars;
    std::vector<Kerning> kernings;

    std::string text() const;
};

}  // namespace restools
