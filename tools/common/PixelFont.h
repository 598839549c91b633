#pragma once

#include <cstdint>
#include <string>

#include "tools/common/Raster.h"

namespace restools {

// One character of the built-in pixel font: a cell of `kRows` rows, each a bit mask of lit
// pixels (bit 0 = leftmost column), `width` columns wide.
struct PixelGlyph {
    static constexpr int kRows = 11;

    int width = 0;
    uint8_t rows[kRows] = {};
    // False for a character the font does not draw: the glyph is then a hollow box.
    bool known = false;

    bool isLit(int column, int row) const { return (rows[row] >> column) & 1u; }
    // First and last rows holding a lit pixel; -1 for an empty glyph (a space).
    int topRow() const;
    int bottomRow() const;
};

// The tiny proportional pixel font of the resource tools: ASCII, the Latin letters of the
// game's European languages (accented letters composed from a base letter and a mark) and
// Cyrillic. Glyphs are 5 pixels wide at most and 7 high from the baseline to the cap height;
// the cell adds 2 rows above the capitals for marks and 2 below the baseline for descenders.
// It draws frame numbers on placeholder pictures and becomes the placeholder bitmap fonts.
class PixelFont {
  public:
    static constexpr int kCellRows = PixelGlyph::kRows;
    // Cell rows above the baseline (the baseline lies under row kBaseline - 1).
    static constexpr int kBaseline = 9;
    // Blank columns after each glyph.
    static constexpr int kSpacing = 1;

    static PixelGlyph glyph(char32_t c);
    static bool has(char32_t c);
    // Cell columns the character advances, spacing included.
    static int advance(char32_t c);
    // Width in cell columns of a line of text (no trailing spacing).
    static int measure(const std::u32string& text);
    // Draws a line with its cell's top-left corner at (x, y); each font pixel becomes a
    // `pixelSize`-square block. With an outline colour of non-zero alpha every lit block gets a
    // one-block border in that colour first.
    static void drawText(Raster& target, int x, int y, const std::u32string& text, int pixelSize,
                         Rgba colour, Rgba outline = Rgba{});

    static std::u32string fromUtf8(const std::string& text);
};

}  // namespace restools
