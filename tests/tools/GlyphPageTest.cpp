// The one packing and description rule of both font bakers: glyphs on shelves of the narrowest
// page that holds them, and the text of a one-page font.

#include "tools/common/GlyphPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using restools::FontDescription;

// Carries the four fields the packer works on: width and height go in, x and y come back. The
// places start at -1 so that a glyph the packer passes over fails the place checks; with 0 it
// would look as if it had been put at the origin.
struct Box {
    int width = 0;
    int height = 0;
    int x = -1;
    int y = -1;
};

TEST(GlyphPageTest, ShelvesWrapUnderTheTallestGlyphOfTheRow) {
    struct Case {
        const char* name;
        std::vector<Box> glyphs;
        int pageWidth;
        int used;
        std::vector<std::pair<int, int>> places;
    };
    const Case kCases[] = {
        {"one row, spaced by 2", {{10, 5}, {20, 8}}, 64, 8, {{0, 0}, {12, 0}}},
        // 30 + 2 + 30 fits 64; the third starts a shelf under the taller first row (8 + 2).
        {"a new shelf", {{30, 8}, {30, 4}, {30, 6}}, 64, 16, {{0, 0}, {32, 0}, {0, 10}}},
        {"a glyph without pixels stays at the origin",
         {{10, 5}, {0, 0}, {10, 5}},
         64,
         5,
         {{0, 0}, {0, 0}, {12, 0}}},
        {"a glyph as wide as the page fits", {{64, 3}}, 64, 3, {{0, 0}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<Box> glyphs = c.glyphs;
        // The result is the height in use, with no gap after the last shelf. In "a new shelf" the
        // second row starts at 8 + 2 = 10 and its glyph is 6 high, so 16 rows are used.
        EXPECT_EQ(restools::shelveGlyphs(glyphs, c.pageWidth), c.used);
        for (size_t i = 0; i < glyphs.size(); ++i) {
            EXPECT_EQ(glyphs[i].x, c.places[i].first) << i;
            EXPECT_EQ(glyphs[i].y, c.places[i].second) << i;
        }
    }
    // A glyph of 65 cannot fit a page of 64 even on a shelf of its own, so starting a new shelf
    // does not help. The whole list is refused, although its first glyph would fit.
    std::vector<Box> wide = {{10, 5}, {65, 3}};
    EXPECT_EQ(restools::shelveGlyphs(wide, 64), -1) << "wider than the page";
}

TEST(GlyphPageTest, ThePageIsTheNarrowestThatHoldsItsShelves) {
    struct Case {
        const char* name;
        int count;
        int side;
        int maxWidth;
        bool fits;
        int width;
        int height;
    };
    // Three shelves of 20 with gaps of 2 are 3 * 20 + 2 * 2 = 64 high, which just fills the square
    // page. A fourth shelf brings 4 * 20 + 3 * 2 = 86 and forces the wider page.
    const Case kCases[] = {
        // 9 glyphs of 20: three to a shelf of 64 (20 + 2 + 20 + 2 + 20), three shelves.
        {"one square page of 64", 9, 20, 4096, true, 64, 64},
        // 12 of 20 need four shelves of 64 (86 high): too tall, so 128 wide, three shelves of 5.
        {"wider when the shelves would be taller than wide", 12, 20, 4096, true, 128, 64},
        {"at least one pixel high", 1, 0, 4096, true, 64, 1},
        {"not beyond the widest", 1, 200, 128, false, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<Box> glyphs(static_cast<size_t>(c.count), Box{c.side, c.side});
        int width = 0;
        int height = 0;
        EXPECT_EQ(restools::placeGlyphsOnPage(glyphs, c.maxWidth, width, height), c.fits);
        // For the refused case both sizes are expected to be 0, so a caller does not see the
        // measures of a page that was tried and dropped.
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        for (const Box& g : glyphs) {
            // Places are checked only for a set that fits, since a refused one has no page to lie
            // on.
            if (c.fits) {
                EXPECT_LE(g.x + g.width, width);
                EXPECT_LE(g.y + g.height, height);
            }
        }
    }
}

TEST(GlyphPageTest, TheDescriptionListsTheFontItsCharactersAndKernings) {
    FontDescription d;
    d.face = "DejaVu Sans";
    d.size = 60;
    d.smooth = true;
    d.padding = 3;
    d.lineHeight = 71;
    d.base = 56;
    d.pageWidth = 128;
    d.pageHeight = 40;
    d.file = "tqfc_text.png";
    // The values follow the order of the char line below: id, place, size, offsets, advance. The
    // ids are written in decimal, so 0x20AC comes out as 8364.
    d.chars = {{U'A', 0, 0, 30, 35, -1, 12, 33}, {0x20AC, 32, 0, 20, 30, 2, 14, 31}};
    d.kernings = {{U'A', 0x20AC, -2}};
    // The text is compared as a whole, so a changed order, space or line end fails too. The one
    // padding value is written four times.
    EXPECT_EQ(d.text(),
              "info face=\"DejaVu Sans\" size=60 bold=0 italic=0 charset=\"\" unicode=1 "
              "stretchH=100 smooth=1 aa=1 padding=3,3,3,3 spacing=2,2\n"
              "common lineHeight=71 base=56 scaleW=128 scaleH=40 pages=1 packed=0\n"
              "page id=0 file=\"tqfc_text.png\"\n"
              "chars count=2\n"
              "char id=65 x=0 y=0 width=30 height=35 xoffset=-1 yoffset=12 xadvance=33 page=0 "
              "chnl=15\n"
              "char id=8364 x=32 y=0 width=20 height=30 xoffset=2 yoffset=14 xadvance=31 page=0 "
              "chnl=15\n"
              "kernings count=1\n"
              "kerning first=65 second=8364 amount=-2\n");
    // With the other fields at their defaults, smooth and padding are 0 while aa stays 1, and both
    // count lines are written even when there is nothing to list.
    FontDescription blocks;
    blocks.face = "tqfc_test";
    EXPECT_NE(blocks.text().find("smooth=0 aa=1 padding=0,0,0,0"), std::string::npos);
    EXPECT_NE(blocks.text().find("chars count=0\nkernings count=0\n"), std::string::npos);
}

}  // namespace
