#include "engine/text/LabelBMFont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LabelTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

class LabelBMFontTest : public ::testing::Test {
  protected:
    void TearDown() override { AutoreleasePool::current().drain(); }

    HeadlessHost host;
    test::TinyFontDirectory fonts;
};

TEST_F(LabelBMFontTest, WidthIsTheSumOfAdvancesAndKerning) {
    struct Case {
        const char* text;
        float width;
        size_t quads;
        size_t missing;
    };
    const Case cases[] = {
        {"A", 7, 1, 0},     {"AV", 12, 2, 0},  // 7 - 2 + 7: the pair A-V is kerned
        {"VA", 14, 2, 0},                      // no pair V-A
        {"A V", 18, 2, 0},                     // a space advances but draws nothing
        {"AxV", 14, 2, 1},   // a missing character takes no room and breaks the pair
        {"AVAV", 24, 4, 0},  // 7-2+7 +7-2+7
        {"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LabelBMFont* label = LabelBMFont::create(c.text, "tiny.fnt");
        ASSERT_NE(label->getConfiguration(), nullptr);
        EXPECT_FLOAT_EQ(label->getContentSize().width, c.width);
        EXPECT_FLOAT_EQ(label->getContentSize().height, 10.0f);
        EXPECT_EQ(label->getGlyphQuadCount(), c.quads);
        EXPECT_EQ(label->getMissingCharacterCount(), c.missing);
    }
}

TEST_F(LabelBMFontTest, GlyphsSitAtTheirOffsetsFromTheLineTop) {
    LabelBMFont* label = LabelBMFont::create("AV", "tiny.fnt");
    const std::vector<Vertex>& v = label->getQuadVertices();
    ASSERT_EQ(v.size(), 8u);
    // A: pen 0, offset (0, 2), 6x8; the line top is the content's top (y = 10).
    EXPECT_FLOAT_EQ(v[0].position.x, 0.0f);
    EXPECT_FLOAT_EQ(v[0].position.y, 0.0f);
    EXPECT_FLOAT_EQ(v[3].position.x, 6.0f);
    EXPECT_FLOAT_EQ(v[3].position.y, 8.0f);
    // V: pen 7 - 2 = 5, x offset 1.
    EXPECT_FLOAT_EQ(v[4].position.x, 6.0f);
    EXPECT_FLOAT_EQ(v[7].position.x, 12.0f);
    // Texture coordinates of V's cell (8..14 of 32, rows 0..8 of 16).
    EXPECT_FLOAT_EQ(v[4].u, 8.0f / 32.0f);
    EXPECT_FLOAT_EQ(v[7].u, 14.0f / 32.0f);
    EXPECT_FLOAT_EQ(v[7].v, 0.0f);
    EXPECT_FLOAT_EQ(v[4].v, 8.0f / 16.0f);
}

TEST_F(LabelBMFontTest, LinesBreakAndAlign) {
    struct Case {
        TextAlignment alignment;
        float firstLineLeft;  // where the "A" of the shorter first line starts
    };
    const Case cases[] = {
        {TextAlignment::Left, 0.0f}, {TextAlignment::Center, 2.0f}, {TextAlignment::Right, 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        LabelBMFont* label = LabelBMFont::create("A\nVi", "tiny.fnt", 0.0f, c.alignment);
        ASSERT_EQ(label->getLineWidths().size(), 2u);
        EXPECT_FLOAT_EQ(label->getLineWidths()[0], 7.0f);
        EXPECT_FLOAT_EQ(label->getLineWidths()[1], 10.0f);
        EXPECT_FLOAT_EQ(label->getContentSize().width, 10.0f);
        EXPECT_FLOAT_EQ(label->getContentSize().height, 20.0f);
        const std::vector<Vertex>& v = label->getQuadVertices();
        ASSERT_EQ(v.size(), 12u);
        EXPECT_FLOAT_EQ(v[0].position.x, c.firstLineLeft);
        EXPECT_FLOAT_EQ(v[3].position.y, 18.0f) << "first line at the top";
        EXPECT_FLOAT_EQ(v[7].position.y, 8.0f) << "second line one line height lower";
    }
}

TEST_F(LabelBMFontTest, WrapsAtSpacesToTheWidth) {
    LabelBMFont* label = LabelBMFont::create("A A AV", "tiny.fnt", 15.0f);
    // "A A" is 18 wide, more than 15: every word goes on a line of its own.
    ASSERT_EQ(label->getLineWidths().size(), 3u);
    EXPECT_FLOAT_EQ(label->getLineWidths()[2], 12.0f);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 15.0f);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 30.0f);
    label->setWidth(20.0f);
    ASSERT_EQ(label->getLineWidths().size(), 2u);
    EXPECT_FLOAT_EQ(label->getLineWidths()[0], 18.0f);
}

TEST_F(LabelBMFontTest, TheWholeTextIsOneDrawCommandTintedByColourAndOpacity) {
    Scene* scene = Scene::create();
    LabelBMFont* label = LabelBMFont::create("AVAVAV i", "tiny.fnt");
    label->setPosition(Vec2(100, 100));
    label->setColor(Color3B{255, 0, 0});
    label->setOpacity(128);
    scene->addChild(label);
    host.runScene(scene);
    host.step();
    ASSERT_EQ(host.renderer().getCommandCount(), 1u);
    const RecordedCommand& command = host.renderer().getCommand(0);
    EXPECT_EQ(command.vertices.size(), 7u * 4u);
    EXPECT_EQ(command.indices.size(), 7u * 6u);
    EXPECT_NE(command.texture, nullptr);
    // Premultiplied page: the tint is scaled by the opacity.
    EXPECT_EQ(command.vertices[0].color.r, 128);
    EXPECT_EQ(command.vertices[0].color.g, 0);
    EXPECT_EQ(command.vertices[0].color.a, 128);
    // Centred on its position: the first quad starts half the width left of it.
    EXPECT_FLOAT_EQ(command.vertices[0].position.x, 100.0f - label->getContentSize().width / 2.0f);
}

TEST_F(LabelBMFontTest, AFontThatCannotBeLoadedFallsBackToTheSystemFont) {
    LabelBMFont* label = LabelBMFont::create("Hello", "missing.fnt");
    EXPECT_EQ(label->getConfiguration(), nullptr);
    EXPECT_EQ(label->getGlyphQuadCount(), 1u) << "the text drawn as one picture";
    EXPECT_GT(label->getContentSize().width, 20.0f);
    EXPECT_GT(label->getContentSize().height, 10.0f);
}

}  // namespace
}  // namespace engine
