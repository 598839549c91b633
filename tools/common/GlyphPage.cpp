/*
 * Turns a font description into BMFont text, one line per record: info, common, page, then the
 * glyphs and the kerning pairs, each list led by its count.
 */
#include "tools/common/GlyphPage.h"

#include <cstdint>

namespace restools {

std::string FontDescription::text() const {
    // One padding value serves all four sides, so it is written four times: 3 gives "3,3,3,3".
    const std::string pad = std::to_string(padding);
    std::string d;
    d += "info face=\"" + face + "\" size=" + std::to_string(size) +
         " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=" + (smooth ? "1" : "0") +
         " aa=1 padding=" + pad + "," + pad + "," + pad + "," + pad +
         " spacing=" + std::to_string(kGlyphSpacing) + "," + std::to_string(kGlyphSpacing) + "\n";
    d += "common lineHeight=" + std::to_string(lineHeight) + " base=" + std::to_string(base) +
         " scaleW=" + std::to_string(pageWidth) + " scaleH=" + std::to_string(pageHeight) +
         " pages=1 packed=0\n";
    d += "page id=0 file=\"" + file + "\"\n";
    // The count comes from the list itself, so it always matches the lines that follow.
    d += "chars count=" + std::to_string(chars.size()) + "\n";
    for (const Char& c : chars) {
        // Codes are written as decimal numbers: é, U+00E9, becomes id=233. Page 0 is the single
        // page declared above.
        d += "char id=" + std::to_string(static_cast<uint32_t>(c.code)) +
             " x=" + std::to_string(c.x) + " y=" + std::to_string(c.y) +
             " width=" + std::to_string(c.width) + " height=" + std::to_string(c.height) +
             " xoffset=" + std::to_string(c.xOffset) + " yoffset=" + std::to_string(c.yOffset) +
             " xadvance=" + std::to_string(c.xAdvance) + " page=0 chnl=15\n";
    }
    d += "kernings count=" + std::to_string(kernings.size()) + "\n";
    // Amounts keep their sign; a negative one draws the pair closer together.
    for (const Kerning& k : kernings) {
        d += "kerning first=" + std::to_string(static_cast<uint32_t>(k.first)) +
             " second=" + std::to_string(static_cast<uint32_t>(k.second)) +
             " amount=" + std::to_string(k.amount) + "\n";
    }
    return d;
}

}  // namespace restools
