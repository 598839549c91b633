/*
 * Shapes and renders text with whatever fonts the machine has installed, so most checks are ranges
 * and orderings and not exact pixels. Tests of the final picture call render, which fills a
 * Rendering with the image, the line sizes and the number of missing characters. Tests of glyph
 * order call shapeLine, which returns glyphs from left to right, each with a cluster that points
 * back to its character in the UTF-32 text.
 */
#include "engine/text/SystemFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Utf8.h"

namespace engine {
namespace {

// "Helvetica" is what the game asks for; any installed sans-serif face stands in for it.
constexpr const char* kFont = "Helvetica";

// Reads the fourth byte of each four-byte pixel, its alpha, and counts values above 128. Faint
// antialiased edges are left out, so a blank image gives 0.
size_t litPixels(const Image& image) {
    size_t lit = 0;
    const std::vector<uint8_t>& p = image.getPixels();
    for (size_t i = 3; i < p.size(); i += 4) {
        lit += p[i] > 128 ? 1 : 0;
    }
    return lit;
}

// The same text at the same point size is rendered at scales 1 and 2. Width in points must stay
// put while the image's pixel size doubles.
TEST(SystemFontTest, LatinTextRendersLeftToRightAtTheContentScale) {
    SystemFont::Rendering one;
    SystemFont::Rendering two;
    ASSERT_TRUE(SystemFont::render("Hello", kFont, 23, 1, TextAlignment::Left, 0, one));
    ASSERT_TRUE(SystemFont::render("Hello", kFont, 23, 2, TextAlignment::Left, 0, two));
    EXPECT_FALSE(one.lineIsRightToLeft[0]);
    EXPECT_EQ(one.missingCharacters, 0u);
    EXPECT_GT(one.width, 40.0f);
    EXPECT_LT(one.width, 80.0f);
    EXPECT_NEAR(two.width, one.width, 1.0f) << "sizes are points whatever the scale";
    // Hinting at each size moves the advances by a pixel or so.
    EXPECT_NEAR(static_cast<float>(two.image.getWidth()), 2.0f * one.image.getWidth(), 6.0f);
    EXPECT_NEAR(static_cast<float>(two.image.getHeight()), 2.0f * one.image.getHeight(), 3.0f);
    EXPECT_GT(litPixels(one.image), 100u);
    EXPECT_TRUE(one.image.hasPremultipliedAlpha());
}

TEST(SystemFontTest, ArabicIsShapedRightToLeftWithJoinedLetters) {
    // UTF-32 gives one element per letter, so cluster values can be compared directly with
    // positions in the word.
    const std::u32string word = utf8ToUtf32("مرحبا");
    bool rtl = false;
    std::vector<SystemFont::PlacedGlyph> glyphs = SystemFont::shapeLine(word, kFont, 23, rtl);
    EXPECT_TRUE(rtl);
    // Five letters must yield five glyphs. The checks below rely on this one-to-one match, with
    // clusters running from 4 down to 0.
    ASSERT_EQ(glyphs.size(), word.size());
    EXPECT_EQ(glyphs.front().cluster, word.size() - 1) << "the last letter is leftmost";
    EXPECT_EQ(glyphs.back().cluster, 0u) << "the first letter is rightmost";
    for (size_t i = 1; i < glyphs.size(); ++i) {
        EXPECT_GT(glyphs[i].x, glyphs[i - 1].x);
        EXPECT_LT(glyphs[i].cluster, glyphs[i - 1].cluster);
    }
    // Joined: the first letter inside the word takes another form than standing alone.
    bool aloneRtl = false;
    const std::vector<SystemFont::PlacedGlyph> alone =
        SystemFont::shapeLine(word.substr(0, 1), kFont, 23, aloneRtl);
    ASSERT_EQ(alone.size(), 1u);
    // The glyph for the first letter is at the back of the list, because the list runs left to
    // right and the word right to left.
    EXPECT_NE(alone[0].glyphIndex, glyphs.back().glyphIndex);
    EXPECT_FALSE(SystemFont::fontFileFor(kFont, word[0]).empty());
}

TEST(SystemFontTest, RunsOfTheOtherDirectionKeepTheirOwnOrder) {
    // An Arabic line holding a number and a Latin word: the line runs right to left, the
    // number and the word left to right inside it.
    const std::u32string line = utf8ToUtf32("مرحبا 42 Tolmo");
    bool rtl = false;
    const std::vector<SystemFont::PlacedGlyph> glyphs = SystemFont::shapeLine(line, kFont, 23, rtl);
    EXPECT_TRUE(rtl);
    // Finds where a character ended up, counted from the left, or gives -1 if no glyph carries its
    // cluster.
    auto visualIndex = [&](uint32_t cluster) {
        for (size_t i = 0; i < glyphs.size(); ++i) {
            if (glyphs[i].cluster == cluster) {
                return static_cast<long>(i);
            }
        }
        return -1L;
    };
    // Characters 0 to 4 are the Arabic word, 6 and 7 the digits, 9 to 13 the Latin word, with
    // spaces at 5 and 8. From left to right the expected result is Tolmo, 42, then the Arabic
    // word.
    const long arabicStart = visualIndex(0);
    const long four = visualIndex(6);
    const long two = visualIndex(7);
    const long t = visualIndex(9);
    const long o = visualIndex(13);
    ASSERT_GE(arabicStart, 0);
    EXPECT_LT(four, two) << "42 reads left to right";
    EXPECT_LT(t, o) << "Tolmo reads left to right";
    EXPECT_LT(t, four) << "what comes later in the text is further left";
    EXPECT_GT(arabicStart, two) << "the Arabic word that starts the line is rightmost";

    // Starts as true so that the call has to clear it for the check to pass.
    bool latinRtl = true;
    const std::vector<SystemFont::PlacedGlyph> latin =
        SystemFont::shapeLine(utf8ToUtf32("Tolmo مرحبا"), kFont, 23, latinRtl);
    EXPECT_FALSE(latinRtl) << "a line's first strong letter decides";
    EXPECT_EQ(latin.front().cluster, 0u);
}

TEST(SystemFontTest, CjkLinesRenderWithAnInstalledFont) {
    // The longer text has 6 or 8 characters against 2 in the shorter one, so a width ratio of 1.5
    // leaves ample room for differences between fonts.
    struct Case {
        const char* name;
        const char* shorter;
        const char* longer;
    };
    const Case cases[] = {
        {"Japanese", "日本", "日本語のテキスト"},
        {"Chinese", "谢谢", "谢谢你玩游戏"},
        {"Korean", "감사", "감사합니다 게임"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SystemFont::Rendering shorter;
        SystemFont::Rendering longer;
        ASSERT_TRUE(SystemFont::render(c.shorter, kFont, 23, 1, TextAlignment::Left, 0, shorter));
        ASSERT_TRUE(SystemFont::render(c.longer, kFont, 23, 1, TextAlignment::Left, 0, longer));
        EXPECT_EQ(shorter.missingCharacters, 0u);
        EXPECT_EQ(longer.missingCharacters, 0u);
        EXPECT_GT(litPixels(shorter.image), 50u);
        EXPECT_GT(longer.width, shorter.width * 1.5f);
        // Two characters at 23 points must measure at least 2 * 23 * 0.8 = 36.8 points.
        EXPECT_GE(shorter.width, 2 * 23.0f * 0.8f) << "CJK characters are about 1 em wide";
    }
}

TEST(SystemFontTest, LinesBreakAndWrap) {
    SystemFont::Rendering r;
    // A wrap width of 0 sets no limit, so only the newline breaks this text.
    ASSERT_TRUE(SystemFont::render("one\ntwo three", kFont, 20, 1, TextAlignment::Center, 0, r));
    ASSERT_EQ(r.lineWidths.size(), 2u);
    EXPECT_LT(r.lineWidths[0], r.lineWidths[1]);
    EXPECT_NEAR(r.height, 2 * r.lineHeight, 0.01f);
    // The measured width of "two three" becomes the wrap limit for a longer text, which ties the
    // test to the font in use instead of a fixed number.
    SystemFont::Rendering wrapped;
    ASSERT_TRUE(SystemFont::render("one two three four", kFont, 20, 1, TextAlignment::Left,
                                   r.lineWidths[1], wrapped));
    EXPECT_GE(wrapped.lineWidths.size(), 2u);
    for (float w : wrapped.lineWidths) {
        // Half a point of slack allows for rounding in the measured widths.
        EXPECT_LE(w, r.lineWidths[1] + 0.5f);
    }
    // Nine characters of about 20 points need some 180 points. A limit of 70 fits three per line,
    // hence at least three lines, though the text has no spaces.
    SystemFont::Rendering cjk;
    ASSERT_TRUE(
        SystemFont::render("日本語日本語日本語", kFont, 20, 1, TextAlignment::Left, 70, cjk));
    EXPECT_GE(cjk.lineWidths.size(), 3u) << "CJK wraps between characters";
}

TEST(SystemFontTest, CharactersWithoutAFontAndUnknownFontsStayVisible) {
    // The string literal below is split before the B because B is a hex digit and would otherwise
    // be read as part of the last escape. The three escaped bytes form one UTF-8 character, so one
    // missing character is expected, not three.
    SystemFont::Rendering r;
    // A private-use character no installed font draws.
    ASSERT_TRUE(
        SystemFont::render("A\xEE\x80\x80"
                           "B",
                           kFont, 20, 1, TextAlignment::Left, 0, r));
    EXPECT_EQ(r.missingCharacters, 1u);
    EXPECT_GT(litPixels(r.image), 20u);
    SystemFont::Rendering unknown;
    ASSERT_TRUE(
        SystemFont::render("Hi", "No Such Font Family", 20, 1, TextAlignment::Left, 0, unknown));
    EXPECT_GT(litPixels(unknown.image), 20u) << "fontconfig substitutes a default face";
    SystemFont::Rendering empty;
    // Empty text counts as success, with an empty image and zero width, so callers must be ready
    // for an image without pixels.
    ASSERT_TRUE(SystemFont::render("", kFont, 20, 1, TextAlignment::Left, 0, empty));
    EXPECT_TRUE(empty.image.isEmpty());
    EXPECT_FLOAT_EQ(empty.width, 0.0f);
    SystemFont::purge();
}

}  // namespace
}  // namespace engine
