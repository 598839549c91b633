/*
 * Bakes a few characters from installed fonts and checks both the text description, by loading it
 * into the engine's font configuration, and the pixels of the page. Further tests compare a glyph
 * with and without an outline, and check the errors for an unknown family and an uncovered
 * character. Faces are looked up by family name, so the tests need DejaVu Sans and Noto Sans CJK
 * JP on the machine.
 */
#include "tools/fonts/TrueTypeFontBaker.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/text/BMFontConfiguration.h"

namespace restools {
namespace {

// A and V form the kerning pair tested below, the space needs a glyph although it has no ink, and
// é lies outside ASCII.
const std::set<char32_t> kText = {U'A', U'V', U'a', U' ', U'é'};

TEST(TrueTypeFontBakerTest, BakesAFontTheEngineReadsAtEveryScale) {
    TrueTypeFontDescription font{"probe", {"DejaVu Sans"}, 20.0f, 0.0f};
    BakedFont one;
    BakedFont two;
    std::string error;
    ASSERT_TRUE(TrueTypeFontBaker::bake(font, kText, 1, one, error)) << error;
    ASSERT_TRUE(TrueTypeFontBaker::bake(font, kText, 2, two, error)) << error;
    EXPECT_EQ(one.characters, kText.size());
    engine::RefPtr<engine::BMFontConfiguration> a =
        engine::BMFontConfiguration::createWithText(one.description, error);
    ASSERT_TRUE(a) << error;
    engine::RefPtr<engine::BMFontConfiguration> b =
        engine::BMFontConfiguration::createWithText(two.description, error);
    ASSERT_TRUE(b) << error;
    for (char32_t c : kText) {
        ASSERT_NE(a->getGlyph(c), nullptr);
        ASSERT_NE(b->getGlyph(c), nullptr);
        // The tolerance leaves room for rounding to pixels: an advance of 10.4 would become 10 at
        // scale 1 and 21 at scale 2, which is 1 off the double.
        EXPECT_NEAR(b->getGlyph(c)->xAdvance, 2 * a->getGlyph(c)->xAdvance, 2);
    }
    EXPECT_NEAR(b->getLineHeight(), 2 * a->getLineHeight(), 2);
    EXPECT_EQ(a->getPageWidth(), one.page.getWidth());
    EXPECT_LT(a->getKerning(U'A', U'V'), 0) << "the face's kerning pair";
    // The glyph's picture is lit white on the page.
    const engine::BMFontGlyph& g = *a->getGlyph(U'V');
    // Counts nearly opaque pixels with full red inside the glyph's rectangle; `a` describes the
    // page of `one`, so the two must be used together.
    int lit = 0;
    for (int y = g.y; y < g.y + g.height; ++y) {
        for (int x = g.x; x < g.x + g.width; ++x) {
            const Rgba p = one.page.get(x, y);
            lit += p.a > 200 && p.r == 255 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 10);
    // Empties the pool so that objects autoreleased here do not pile up into later tests.
    engine::AutoreleasePool::current().drain();
}

TEST(TrueTypeFontBakerTest, AnOutlineDarkensTheEdgeAndGrowsTheGlyph) {
    BakedFont plain;
    BakedFont outlined;
    std::string error;
    ASSERT_TRUE(
        TrueTypeFontBaker::bake({"p", {"DejaVu Sans"}, 20.0f, 0.0f}, {U'o'}, 2, plain, error));
    ASSERT_TRUE(
        TrueTypeFontBaker::bake({"p", {"DejaVu Sans"}, 20.0f, 1.5f}, {U'o'}, 2, outlined, error));
    bool dark = false;
    for (const Rgba& p : outlined.page.getPixels()) {
        // The alpha test keeps clear pixels, whose colour may be 0 as well, from counting as
        // outline.
        dark = dark || (p.a > 200 && p.r < 40);
    }
    EXPECT_TRUE(dark);
    EXPECT_GT(outlined.page.getWidth() * outlined.page.getHeight(),
              plain.page.getWidth() * plain.page.getHeight());
}

TEST(TrueTypeFontBakerTest, MissingFontsAndCharactersAreErrors) {
    BakedFont font;
    std::string error;
    EXPECT_FALSE(TrueTypeFontBaker::bake({"p", {"No Such Family Anywhere"}, 20.0f, 0.0f}, {U'a'}, 1,
                                         font, error));
    EXPECT_NE(error.find("no installed font"), std::string::npos) << error;
    // DejaVu Sans has the letter but not the private-use code, and the error must name the missing
    // one.
    EXPECT_FALSE(TrueTypeFontBaker::bake({"p", {"DejaVu Sans"}, 20.0f, 0.0f}, {U'a', 0xE000}, 1,
                                         font, error));
    EXPECT_NE(error.find("U+E000"), std::string::npos) << error;
    // A second face supplies what the first lacks.
    EXPECT_TRUE(TrueTypeFontBaker::bake({"p", {"DejaVu Sans", "Noto Sans CJK JP"}, 20.0f, 0.0f},
                                        {U'a', U'日'}, 1, font, error))
        << error;
}

}  // namespace
}  // namespace restools
