/*
 * Feeds font descriptions to createWithText as plain text and checks both outcomes: a font with
 * its metrics, glyphs and kerning, or null with a message in the error string. Both tests build
 * their input from the same common and page lines, which fix the page size and the page count that
 * the other lines are checked against.
 */
#include "engine/text/BMFontConfiguration.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"

namespace engine {
namespace {

const char* const kCommon = "common lineHeight=10 base=8 scaleW=32 scaleH=16 pages=1\n";
const char* const kPage = "page id=0 file=\"p.png\"\n";

TEST(BMFontConfigurationTest, ReadsMetricsCharactersAndKerning) {
    std::string error;
    RefPtr<BMFontConfiguration> font = BMFontConfiguration::createWithText(
        std::string("info face=\"My Face\" size=12\n") + kCommon + kPage +
            "chars count=2\n"
            "char id=65 x=1 y=2 width=6 height=8 xoffset=-1 yoffset=2 xadvance=7 page=0\n"
            "char id=1076 x=8 y=0 width=6 height=8 xoffset=1 yoffset=3 xadvance=9 page=0\n"
            "kernings count=1\nkerning first=65 second=1076 amount=-2\n",
        error);
    ASSERT_TRUE(font) << error;
    EXPECT_EQ(font->getFace(), "My Face");
    EXPECT_EQ(font->getSize(), 12);
    EXPECT_EQ(font->getLineHeight(), 10);
    EXPECT_EQ(font->getBase(), 8);
    ASSERT_EQ(font->getPages().size(), 1u);
    EXPECT_EQ(font->getPages()[0], "p.png");
    // Ids 65 and 1076 in the text are the code points of the two letters looked up here and below.
    const BMFontGlyph* a = font->getGlyph(U'A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, 1);
    EXPECT_EQ(a->y, 2);
    EXPECT_EQ(a->xOffset, -1);
    EXPECT_EQ(a->xAdvance, 7);
    ASSERT_NE(font->getGlyph(U'д'), nullptr) << "ids are code points";
    EXPECT_EQ(font->getGlyph(U'B'), nullptr);
    EXPECT_EQ(font->getKerning(U'A', U'д'), -2);
    EXPECT_EQ(font->getKerning(U'д', U'A'), 0) << "kerning pairs are ordered";
    // Empties the autorelease pool before the test ends; the font outlives this because its RefPtr
    // holds a reference of its own.
    AutoreleasePool::current().drain();
}

TEST(BMFontConfigurationTest, RejectsMalformedDescriptionsWithTheLine) {
    // The error part is only a piece of the message, so the rest of the wording can change without
    // breaking a case.
    struct Case {
        const char* name;
        std::string text;
        const char* errorPart;
    };
    // Each row breaks one rule. With the 32 by 16 page, x=30 plus width 6 reaches 36, and y=12
    // plus height 8 reaches 20. Code point 1114112 is one past the largest, 0x10FFFF. In the row
    // with two common lines the char fits the first page, as 20 plus 6 is 26, but would not fit
    // the later one of 8 by 8.
    const Case cases[] = {
        {"no common line", "info face=x\n", "no common"},
        {"char outside its page",
         std::string(kCommon) + kPage + "char id=65 x=30 y=0 width=6 height=8 xadvance=7\n",
         "line 3: char 65 lies outside"},
        {"char below its page",
         std::string(kCommon) + kPage + "char id=65 x=0 y=12 width=6 height=8 xadvance=7\n",
         "outside its page"},
        {"page id beyond the count", std::string(kCommon) + "page id=1 file=\"p.png\"\n",
         "outside the page count"},
        {"page without file", std::string(kCommon) + "page id=0\n", "needs an id and a file"},
        {"page missing", std::string(kCommon), "page 0 has no file"},
        {"page given twice", std::string(kCommon) + kPage + kPage, "given twice"},
        {"number with letters",
         std::string(kCommon) + kPage + "char id=6x5 x=0 y=0 width=6 height=8 xadvance=7\n",
         "as numbers"},
        {"huge number",
         std::string(kCommon) + kPage +
             "char id=65 x=0 y=0 width=99999999999 height=8 xadvance=7\n",
         "as numbers"},
        {"zero line height", "common lineHeight=0 scaleW=32 scaleH=16 pages=1\n", "positive"},
        {"too many pages", "common lineHeight=10 scaleW=32 scaleH=16 pages=100000\n",
         "between 1 and 64"},
        {"char on a missing page",
         std::string(kCommon) + kPage + "char id=65 x=0 y=0 width=6 height=8 xadvance=7 page=3\n",
         "page that does not exist"},
        // Found by fuzz_bmfont: a smaller page after the characters were placed on a larger one.
        {"common given twice",
         std::string(kCommon) + kPage + "char id=65 x=20 y=0 width=6 height=8 xadvance=7\n" +
             "common lineHeight=10 scaleW=8 scaleH=8 pages=1\n",
         "line 4: common given twice"},
        {"char before common", "char id=65 x=0 y=0 width=6 height=8 xadvance=7\n", "before common"},
        {"code point too large",
         std::string(kCommon) + kPage + "char id=1114112 x=0 y=0 width=6 height=8 xadvance=7\n",
         "not a code point"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that a message left by one case cannot satisfy the next.
        std::string error;
        EXPECT_EQ(BMFontConfiguration::createWithText(c.text, error), nullptr);
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace engine
