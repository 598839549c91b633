#include "tools/placeholders/BitmapFontBaker.h"

#include <algorithm>
#include <vector>

#include "tools/common/PixelFont.h"

namespace restools {

namespace {

constexpr int kPadding = 2;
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

// Shelf packing in a page `pageWidth` wide; returns the height used, or -1 when a glyph is
// wider than the page.
int shelve(std::vector<Placed>& glyphs, int pageWidth) {
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (Placed& p : glyphs) {
        if (p.width == 0) {
            p.x = 0;
            p.y = 0;
            continue;
        }
        if (p.width > pageWidth) {
            return -1;
        }
        if (x + p.width > pageWidth) {
            x = 0;
            y += rowHeight + kPadding;
            rowHeight = 0;
        }
        p.x = x;
        p.y = y;
        x += p.width + kPadding;
        rowHeight = std::max(rowHeight, p.height);
    }
    return y + rowHeight;
}

}  // namespace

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
    for (int w = 64; w <= kMaxPage && pageWidth == 0; w *= 2) {
        const int used = shelve(glyphs, w);
        if (used < 0) {
            continue;
        }
        int h = 1;
        while (h < used) {
            h *= 2;
        }
        if (h <= w) {
            pageWidth = w;
            pageHeight = h;
        }
    }
    if (pageWidth == 0) {
        error = item.name + ": the glyphs do not fit a " + std::to_string(kMaxPage) + " page";
        return false;
    }
    shelve(glyphs, pageWidth);

    out.page = Raster(pageWidth, pageHeight);
    const Rgba white{255, 255, 255, 255};
    const Rgba shade{0, 0, 0, 140};
    for (const Placed& p : glyphs) {
        if (p.width == 0) {
            continue;
        }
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

    std::string d;
    d += "info face=\"" + item.name + "\" size=" + std::to_string(PixelFont::kCellRows * px) +
         " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=0 aa=1 padding=0,0,0,0 "
         "spacing=" +
         std::to_string(kPadding) + "," + std::to_string(kPadding) + "\n";
    d += "common lineHeight=" + std::to_string(kLineRows * px) +
         " base=" + std::to_string(PixelFont::kBaseline * px) +
         " scaleW=" + std::to_string(pageWidth) + " scaleH=" + std::to_string(pageHeight) +
         " pages=1 packed=0\n";
    d += "page id=0 file=\"" + item.name + ".png\"\n";
    d += "chars count=" + std::to_string(glyphs.size()) + "\n";
    for (const Placed& p : glyphs) {
        d += "char id=" + std::to_string(static_cast<uint32_t>(p.code)) +
             " x=" + std::to_string(p.x) + " y=" + std::to_string(p.y) +
             " width=" + std::to_string(p.width) + " height=" + std::to_string(p.height) +
             " xoffset=0 yoffset=" + std::to_string(p.top * px) +
             " xadvance=" + std::to_string((p.glyph.width + PixelFont::kSpacing) * px) +
             " page=0 chnl=15\n";
    }
    d += "kernings count=0\n";
    out.description = std::move(d);
    out.characters = glyphs.size();
    return true;
}

}  // namespace restools
