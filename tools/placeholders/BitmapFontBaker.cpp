/*
 * Builds a bitmap font from PixelFont glyphs, drawing each lit font pixel as a square. alphabet
 * supplies character sets by name; bake measures each glyph, has them placed on a page, paints
 * them and writes the description from the same measurements. Glyph sizes and metrics are whole
 * multiples of px, the page pixels per font pixel. out is changed only after the placing has
 * succeeded.
 */
#include "tools/placeholders/BitmapFontBaker.h"

#include <algorithm>
#include <vector>

#include "tools/common/GlyphPage.h"
#include "tools/common/PixelFont.h"

namespace restools {

namespace {

constexpr int kMaxPage = 4096;
// Line height in font pixels: the cell and one blank row.
constexpr int kLineRows = PixelFont::kCellRows + 1;

struct Placed {
    char32_t code;
    PixelGlyph glyph;
    int top = 0;     // first cell row drawn
    int width = 0;   // page pixels
    int height = 0;  // page pixels
    int x = 0;
    int y = 0;
};

}  // namespace

// The sets do not build on each other: neither latin nor cyrillic holds any ASCII character. An
// unknown name gives an empty set, which bake refuses.
std::set<char32_t> BitmapFontBaker::alphabet(const std::string& name) {
    std::set<char32_t> out;
    if (name == "ascii") {
        for (char32_t c = 0x20; c <= 0x7E; ++c) {
            out.insert(c);
        }
    } else if (name == "latin") {
        for (char32_t c = 0xC0; c <= 0xFF; ++c) {
            out.insert(c);
        }
        for (char32_t c : {0xA0,   0xA1,   0xAB,   0xB0,   0xB7,   0xBB,   0xBF,   0x150,
                           0x151,  0x152,  0x153,  0x170,  0x171,  0x178,  0x2013, 0x2014,
                           0x2018, 0x2019, 0x201C, 0x201D, 0x201E, 0x2026, 0x202F, 0x20AC}) {
            out.insert(c);
        }
    } else if (name == "cyrillic") {
        for (char32_t c = 0x410; c <= 0x44F; ++c) {
            out.insert(c);
        }
        for (char32_t c :
             {0x401, 0x451, 0xA0, 0xAB, 0xBB, 0x2013, 0x2014, 0x201C, 0x201D, 0x201E, 0x2026}) {
            out.insert(c);
        }
    }
    return out;
}

bool BitmapFontBaker::bake(const FontSpec& item, const std::set<char32_t>& characters, int scale,
                           BakedFont& out, std::string& error) {
    const int px = item.pointsPerPixel * scale;
    const int shadow = item.shadow ? 1 : 0;
    std::vector<Placed> glyphs;
    glyphs.reserve(characters.size());
    for (char32_t c : characters) {
        Placed p;
        p.code = c;
        p.glyph = PixelFont::glyph(c);
        const int top = p.glyph.topRow();
        if (p.glyph.width > 0 && top >= 0) {
            p.top = top;
            // Only the rows from the first to the last lit one take up page space. With px 4, a
            // glyph 5 wide and lit in rows 2 to 8 takes 24 x 32 page pixels when it has a shadow,
            // which adds one font pixel to the right and below.
            p.width = (p.glyph.width + shadow) * px;
            p.height = (p.glyph.bottomRow() - top + 1 + shadow) * px;
        }
        glyphs.push_back(p);
    }
    if (glyphs.empty()) {
        error = item.name + ": no characters";
        return false;
    }

    int pageWidth = 0;
    int pageHeight = 0;
    if (!placeGlyphsOnPage(glyphs, kMaxPage, pageWidth, pageHeight)) {
        error = item.name + ": the glyphs do not fit a " + std::to_string(kMaxPage) + " page";
        return false;
    }

    out.page = Raster(pageWidth, pageHeight);
    const Rgba white{255, 255, 255, 255};
    const Rgba shade{0, 0, 0, 140};
    for (const Placed& p : glyphs) {
        // Blank characters paint nothing but still get an entry below for their advance.
        if (p.width == 0) {
            continue;
        }
        // The shadow pass comes first, one font pixel right and down, so that the opaque white
        // covers it where they overlap.
        for (int pass = shadow; pass >= 0; --pass) {
            for (int row = p.top; row < PixelGlyph::kRows; ++row) {
                for (int col = 0; col < p.glyph.width; ++col) {
                    if (!p.glyph.isLit(col, row)) {
                        continue;
                    }
                    const int x = p.x + (col + pass) * px;
                    const int y = p.y + (row - p.top + pass) * px;
                    out.page.fillRect(x, y, px, px, pass == 1 ? shade : white);
                }
            }
        }
    }

    FontDescription d;
    d.face = item.name;
    d.size = PixelFont::kCellRows * px;
    d.lineHeight = kLineRows * px;
    d.base = PixelFont::kBaseline * px;
    d.pageWidth = pageWidth;
    d.pageHeight = pageHeight;
    d.file = item.name + ".png";
    for (const Placed& p : glyphs) {
        // top * px puts back the empty rows cut off above the glyph. The advance leaves the shadow
        // out, so it does not widen the text.
        d.chars.push_back({p.code, p.x, p.y, p.width, p.height, 0, p.top * px,
                           (p.glyph.width + PixelFont::kSpacing) * px});
    }
    out.description = d.text();
    out.characters = glyphs.size();
    return true;
}

}  // namespace restools
