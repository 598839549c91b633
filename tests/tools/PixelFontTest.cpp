/*
 * Checks the built-in pixel font: which characters it can draw, how accented letters are put
 * together, what stands in for unknown ones, and how text is decoded and measured. Glyphs are
 * compared row by row through the two helpers, which take a range of cell rows. The alphabets come
 * from BitmapFontBaker, so a letter added there without a drawing here is caught.
 */
#include "tools/common/PixelFont.h"

#include <gtest/gtest.h>

#include "tools/placeholders/BitmapFontBaker.h"

using restools::BitmapFontBaker;
using restools::PixelFont;
using restools::PixelGlyph;

namespace {

// Both ends of the range count. A row is compared as one value, so equal rows have the same pixels
// lit.
bool rowsEqual(const PixelGlyph& a, const PixelGlyph& b, int from, int to) {
    for (int r = from; r <= to; ++r) {
        if (a.rows[r] != b.rows[r]) {
            return false;
        }
    }
    return true;
}

bool anyLit(const PixelGlyph& g, int from, int to) {
    for (int r = from; r <= to; ++r) {
        if (g.rows[r] != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(PixelFontTest, DrawsEveryLetterOfItsAlphabets) {
    for (const char* name : {"ascii", "latin", "cyrillic"}) {
        SCOPED_TRACE(name);
        for (char32_t c : BitmapFontBaker::alphabet(name)) {
            EXPECT_TRUE(PixelFont::has(c)) << std::hex << static_cast<uint32_t>(c);
            const PixelGlyph g = PixelFont::glyph(c);
            EXPECT_TRUE(g.known);
            // Five columns is the widest a letter of these alphabets may be, the same width as the
            // box for unknown characters.
            EXPECT_LE(g.width, 5);
            // Everything but the spaces shows something.
            if (c != U' ' && c != 0xA0 && c != 0x202F) {
                EXPECT_GE(g.topRow(), 0) << std::hex << static_cast<uint32_t>(c);
            }
        }
    }
}

TEST(PixelFontTest, ComposesAccentedLettersFromTheBaseLetterAndAMark) {
    struct Case {
        const char* name;
        char32_t letter;
        char32_t base;
        int markFrom, markTo;  // cell rows of the mark
    };
    // Marks over small letters use rows 2 and 3, those over capitals rows 0 and 1, and the cedilla
    // hangs in rows 9 and 10. The Cyrillic Yo is compared with the Latin E, so those two must keep
    // the same shape.
    const Case kCases[] = {
        {"small e acute", U'\u00E9', U'e', 2, 3},
        {"capital E acute", U'\u00C9', U'E', 0, 1},
        {"small o double acute", U'\u0151', U'o', 2, 3},
        {"small c cedilla", U'\u00E7', U'c', 9, 10},
        {"Cyrillic short i", U'\u0439', U'\u0438', 2, 3},
        {"Cyrillic capital Yo", U'\u0401', U'E', 0, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const PixelGlyph letter = PixelFont::glyph(c.letter);
        const PixelGlyph base = PixelFont::glyph(c.base);
        // The base has to be dark in the mark's rows; otherwise the next check could pass on
        // pixels of the letter itself.
        EXPECT_FALSE(anyLit(base, c.markFrom, c.markTo));
        EXPECT_TRUE(anyLit(letter, c.markFrom, c.markTo));
        // Outside the mark the letter is its base.
        for (int r = 0; r < PixelGlyph::kRows; ++r) {
            if (r < c.markFrom || r > c.markTo) {
                EXPECT_TRUE(rowsEqual(letter, base, r, r)) << "row " << r;
            }
        }
    }
}

TEST(PixelFontTest, UnknownCharactersAreHollowBoxes) {
    // A character the font lacks still gets a glyph with a width, so text holding it can be drawn
    // and measured; has() and the known flag tell the difference.
    const PixelGlyph g = PixelFont::glyph(U'\u4E2D');
    EXPECT_FALSE(PixelFont::has(U'\u4E2D'));
    EXPECT_FALSE(g.known);
    EXPECT_EQ(g.width, 5);
    EXPECT_TRUE(g.isLit(0, 5));
    EXPECT_TRUE(g.isLit(4, 5));
    EXPECT_FALSE(g.isLit(2, 5));  // hollow
}

TEST(PixelFontTest, MeasuresProportionallyAndDecodesUtf8) {
    EXPECT_EQ(PixelFont::measure(U"i"), PixelFont::glyph(U'i').width);
    // Spacing goes between glyphs only, with none after the last.
    EXPECT_EQ(PixelFont::measure(U"iW"),
              PixelFont::glyph(U'i').width + PixelFont::kSpacing + PixelFont::glyph(U'W').width);
    EXPECT_LT(PixelFont::glyph(U'i').width, PixelFont::glyph(U'W').width);
    EXPECT_EQ(PixelFont::fromUtf8("a\xC3\xA9\xE4\xB8\xAD"), U"a\u00E9\u4E2D");
    // Broken input turns into U+FFFD instead of ending the text. A lead byte with nothing after it
    // gives one such mark, and an invalid byte uses up only itself, so the z behind it survives.
    EXPECT_EQ(PixelFont::fromUtf8("\xC3"), U"\uFFFD");
    EXPECT_EQ(PixelFont::fromUtf8("\xFFz"), U"\uFFFDz");
}
