/*
 * Bakes small character sets into bitmap fonts and checks the text description against the page
 * picture made with it. The first two tests take the same path: fontItem() gives a spec, bake()
 * fills a description and a page, and parse() turns the description into maps that the checks look
 * up by tag or character id. Expected sizes are font pixels times the page pixels each one covers,
 * which is 3 at scale 1. The last test looks just at the character sets behind the alphabet names.
 */
#include "tools/placeholders/BitmapFontBaker.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "tools/common/PixelFont.h"

using restools::BakedFont;
using restools::BitmapFontBaker;
using restools::FontSpec;
using restools::PixelFont;

namespace {

// The key=value pairs of each line of a text .fnt, by tag; chars by id.
struct ParsedFont {
    // A tag that occurs on several lines keeps the values of its last line.
    std::map<std::string, std::map<std::string, std::string>> tags;
    std::map<uint32_t, std::map<std::string, int>> chars;
};

// Words are split at white space and then at the first '='. Quotes stay part of the value, which
// is why the page file is compared with its quotes below.
ParsedFont parse(const std::string& description) {
    ParsedFont out;
    std::istringstream lines(description);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string tag, word;
        words >> tag;
        std::map<std::string, std::string> values;
        while (words >> word) {
            const size_t eq = word.find('=');
            if (eq != std::string::npos) {
                values[word.substr(0, eq)] = word.substr(eq + 1);
            }
        }
        if (tag == "char") {
            std::map<std::string, int> numbers;
            for (const auto& [k, v] : values) {
                // The values of a char line must be numbers: std::stoi throws on other text, and
                // that fails the test.
                numbers[k] = std::stoi(v);
            }
            out.chars[static_cast<uint32_t>(numbers["id"])] = numbers;
        } else {
            out.tags[tag] = values;
        }
    }
    return out;
}

FontSpec fontItem(bool shadow) {
    FontSpec f;
    f.name = "tqfc_test";
    f.pointsPerPixel = 3;
    f.shadow = shadow;
    return f;
}

}  // namespace

TEST(BitmapFontBakerTest, DescribesEveryCharacterInsideItsPageAtTheContentScale) {
    // One character for each case: no picture at all, a plain capital, a descender, an accent, and
    // one that the pixel font draws as its unknown box.
    const std::set<char32_t> chars = {U' ', U'A', U'g', U'\u00E9', U'\u4E2D'};
    for (int scale : {1, 2, 4}) {
        SCOPED_TRACE(scale);
        BakedFont font;
        std::string error;
        ASSERT_TRUE(BitmapFontBaker::bake(fontItem(false), chars, scale, font, error)) << error;
        const ParsedFont f = parse(font.description);
        // At scale 2 a font pixel is 6 page pixels wide, so the line height of 12 font pixels
        // becomes 72.
        const int px = 3 * scale;  // page pixels per font pixel
        EXPECT_EQ(f.tags.at("common").at("lineHeight"), std::to_string(12 * px));
        EXPECT_EQ(f.tags.at("common").at("base"), std::to_string(PixelFont::kBaseline * px));
        EXPECT_EQ(f.tags.at("common").at("scaleW"), std::to_string(font.page.getWidth()));
        EXPECT_EQ(f.tags.at("common").at("scaleH"), std::to_string(font.page.getHeight()));
        EXPECT_EQ(f.tags.at("common").at("pages"), "1");
        EXPECT_EQ(f.tags.at("page").at("file"), "\"tqfc_test.png\"");
        EXPECT_EQ(f.tags.at("chars").at("count"), "5");
        EXPECT_EQ(f.tags.at("kernings").at("count"), "0");
        ASSERT_EQ(f.chars.size(), 5u);

        for (const auto& [id, c] : f.chars) {
            SCOPED_TRACE(id);
            // The advance holds one empty font pixel after the glyph: a glyph 5 wide moves the pen
            // (5 + 1) * 6 = 36 page pixels at scale 2.
            EXPECT_EQ(c.at("xadvance"),
                      (PixelFont::glyph(static_cast<char32_t>(id)).width + 1) * px);
            EXPECT_LE(c.at("x") + c.at("width"), font.page.getWidth());
            EXPECT_LE(c.at("y") + c.at("height"), font.page.getHeight());
            if (id == U' ') {
                // A space has an advance but no pixels, so the checks for lit pixels below cannot
                // apply to it.
                EXPECT_EQ(c.at("width"), 0);
                continue;
            }
            EXPECT_EQ(c.at("width") % px, 0);
            EXPECT_EQ(c.at("height") % px, 0);
            // The glyph's top-left block is drawn when its top-left font pixel is lit.
            int lit = 0;
            for (int y = c.at("y"); y < c.at("y") + c.at("height"); ++y) {
                for (int x = c.at("x"); x < c.at("x") + c.at("width"); ++x) {
                    lit += font.page.get(x, y).a == 255 ? 1 : 0;
                }
            }
            EXPECT_GT(lit, 0);
            // Each lit font pixel fills a whole px by px block, 36 page pixels at scale 2, so any
            // remainder means a block was cut off or overlapped.
            EXPECT_EQ(lit % (px * px), 0);
        }
        // 'g' hangs below the baseline, 'é' reaches above the x-height, 'A' stands on it.
        const auto& g = f.chars.at('g');
        // yoffset grows downwards from the top of the line, so yoffset plus height is the glyph's
        // bottom edge and a smaller yoffset is higher up.
        EXPECT_GT(g.at("yoffset") + g.at("height"), PixelFont::kBaseline * px);
        const auto& a = f.chars.at('A');
        EXPECT_EQ(a.at("yoffset") + a.at("height"), PixelFont::kBaseline * px);
        EXPECT_LT(f.chars.at(0xE9).at("yoffset"), f.chars.at('g').at("yoffset"));
        // The unknown character is a 5-pixel-wide box.
        EXPECT_EQ(f.chars.at(0x4E2D).at("width"), 5 * px);
    }
}

TEST(BitmapFontBakerTest, AShadowWidensEachGlyphByOneFontPixel) {
    const std::set<char32_t> chars = {U'A'};
    BakedFont plain, shaded;
    std::string error;
    ASSERT_TRUE(BitmapFontBaker::bake(fontItem(false), chars, 1, plain, error)) << error;
    ASSERT_TRUE(BitmapFontBaker::bake(fontItem(true), chars, 1, shaded, error)) << error;
    const auto a = parse(plain.description).chars.at('A');
    const auto b = parse(shaded.description).chars.at('A');
    // At scale 1 one font pixel is 3 page pixels. The picture grows by that much both ways while
    // the advance stays, so a shadow does not change the spacing of a text.
    EXPECT_EQ(b.at("width"), a.at("width") + 3);
    EXPECT_EQ(b.at("height"), a.at("height") + 3);
    EXPECT_EQ(b.at("xadvance"), a.at("xadvance"));
    // The shadow is darker and half transparent; the glyph stays white on top.
    const int x = b.at("x") + b.at("width") - 1;
    // The last pixel of the box lies in the extra row and column, where there is shadow and no
    // glyph.
    const int y = b.at("y") + b.at("height") - 1;
    EXPECT_EQ(shaded.page.get(x, y).r, 0);
    EXPECT_GT(shaded.page.get(x, y).a, 0);
    EXPECT_LT(shaded.page.get(x, y).a, 255);
}

TEST(BitmapFontBakerTest, AlphabetsHoldTheLettersTheirLanguagesNeed) {
    const std::set<char32_t> latin = BitmapFontBaker::alphabet("latin");
    // The loop also visits the literal's terminating zero, which is no letter and is skipped
    // inside.
    for (char32_t c : U"àâçéèêëîïôûùüÿœäößáíñóúãõőű¡¿«»") {
        if (c != 0) {
            EXPECT_EQ(latin.count(c), 1u) << std::hex << static_cast<uint32_t>(c);
        }
    }
    const std::set<char32_t> cyrillic = BitmapFontBaker::alphabet("cyrillic");
    // U+0401 stands apart from the main run of Russian letters, U+0410 to U+044F, so a plain range
    // would miss it. The next check covers the end of that run.
    EXPECT_EQ(cyrillic.count(U'\u0401'), 1u);
    EXPECT_EQ(cyrillic.count(U'\u044F'), 1u);
    // The printable characters 0x20 to 0x7E, with the space counted.
    EXPECT_EQ(BitmapFontBaker::alphabet("ascii").size(), 95u);
    // An unknown alphabet name gives an empty set and no error, so a caller has to test for
    // emptiness.
    EXPECT_TRUE(BitmapFontBaker::alphabet("klingon").empty());
}
