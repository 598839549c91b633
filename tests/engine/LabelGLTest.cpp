/*
 * Draws labels with the real OpenGL renderer and judges them by the pixels read back. Each test
 * puts a label in a scene, runs the scene on the director and calls drawFrame, which draws one
 * frame and returns its picture. The first two tests check where glyphs land and in what colour.
 * The last follows the memory of a label's picture through upload and two lost contexts.
 */
#include <gtest/gtest.h>

#include "GLTestSupport.h"
#include "LabelTestSupport.h"
#include "engine/renderer/GLRenderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"

namespace engine {
namespace {

class LabelGLTest : public GLTest {};

// Screenshot rows count from the top; design points from the bottom of the 480x320 frame.
Color4B pixelAtPoint(const Screenshot& shot, float x, float y) {
    // Point y = 110 is row 320 - 1 - 110 = 209. Points must lie inside the frame, because a
    // negative value has no defined conversion to unsigned.
    return shot.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(320 - 1 - y));
}

TEST_F(LabelGLTest, BitmapFontGlyphsAreDrawnTintedWhereTheLayoutPutsThem) {
    test::TinyFontDirectory fonts;
    Scene* scene = Scene::create();
    LabelBMFont* label = LabelBMFont::create("AV", "tiny.fnt");
    // With the anchor at the corner, the position is the label's bottom left, so a label point p
    // lands at 100 + 4p in the frame.
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(Vec2(100, 100));
    label->setScale(4);
    label->setColor(Color3B{0, 255, 0});
    scene->addChild(label);
    Director::getInstance()->runWithScene(scene);
    const Screenshot shot = drawFrame();
    // A covers x 0..6, y 0..8 of the label (scale 4: 100..124, 100..132); V 6..12.
    EXPECT_TRUE(colorNear(pixelAtPoint(shot, 110, 110), Color4B(0, 255, 0, 255), 8));
    // (140, 120) is label point (10, 5), inside V.
    EXPECT_TRUE(colorNear(pixelAtPoint(shot, 140, 120), Color4B(0, 255, 0, 255), 8));
    // (110, 136) is label point (2.5, 9), above the glyphs, which end at 8, but still within the
    // line height of 10.
    EXPECT_TRUE(colorNear(pixelAtPoint(shot, 110, 136), Color4B(0, 0, 0, 255), 8))
        << "above the glyphs (their y offset leaves the top rows empty)";
    // (160, 110) is label point (15, 2.5), past the end of V at 12.
    EXPECT_TRUE(colorNear(pixelAtPoint(shot, 160, 110), Color4B(0, 0, 0, 255), 8))
        << "right of the text";
    // The scene is still running, so the next frame shows the change without starting it again.
    label->setOpacity(0);
    const Screenshot hidden = drawFrame();
    EXPECT_TRUE(colorNear(pixelAtPoint(hidden, 110, 110), Color4B(0, 0, 0, 255), 8));
}

TEST_F(LabelGLTest, SystemFontTextIsDrawnInsideItsBox) {
    Scene* scene = Scene::create();
    LabelTTF* label = LabelTTF::create("Tolmo", "Helvetica", 40);
    label->setPosition(Vec2(240, 160));
    label->setColor(Color3B{255, 255, 0});
    scene->addChild(label);
    Director::getInstance()->runWithScene(scene);
    const Screenshot shot = drawFrame();
    const Rect box = label->getBoundingBox();
    ASSERT_GT(box.size.width, 60.0f);
    unsigned inside = 0;
    unsigned outside = 0;
    for (unsigned y = 0; y < 320; ++y) {
        for (unsigned x = 0; x < 480; ++x) {
            const Color4B c = shot.getPixel(x, y);
            // The thresholds count only strongly yellow pixels; faint ones at the smoothed glyph
            // edges are left out.
            if (c.r > 128 && c.g > 128 && c.b < 64) {
                // Takes the centre of the pixel in design points: row 0 is at y = 319.5 and row
                // 319 at 0.5.
                const Vec2 p(static_cast<float>(x) + 0.5f, 320.0f - static_cast<float>(y) - 0.5f);
                (box.containsPoint(p) ? inside : outside) += 1;
            }
        }
    }
    EXPECT_GT(inside, 300u) << "yellow glyph pixels";
    EXPECT_EQ(outside, 0u);
}

// A label's picture is made in memory; the label gives it a way to be made again (the text
// rendered again), so the renderer keeps it on the GPU only and brings it back after a lost
// context. The bitmap-font label without its font file draws its text with the system font.
TEST_F(LabelGLTest, LabelPicturesLiveOnTheGpuOnlyAndComeBackAfterALostContext) {
    struct Case {
        const char* name;
        Node* (*make)();
    };
    // The casts give both lambdas the return type Node*, which the function pointer must match
    // exactly.
    const Case kCases[] = {
        {"system font",
         [] { return static_cast<Node*>(LabelTTF::create("Tolmo", "Helvetica", 40)); }},
        {"bitmap font without its file",
         [] { return static_cast<Node*>(LabelBMFont::create("Tolmo", "no_such_font.fnt")); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a new director, which must be given the fixture's renderer again.
        Director::purgeInstance();
        Director::getInstance()->setRenderer(renderer.get());
        // Measured before the label exists, so that later readings show what its picture alone
        // adds.
        const size_t cpuBefore = Texture2D::getLiveCpuBytes();
        Scene* scene = Scene::create();
        Node* label = c.make();
        ASSERT_NE(label, nullptr);
        label->setPosition(Vec2(240, 160));
        label->setColor(Color3B{255, 255, 0});
        scene->addChild(label);
        EXPECT_GT(Texture2D::getLiveCpuBytes(), cpuBefore) << "rendered, waiting for upload";
        Director::getInstance()->runWithScene(scene);

        const Screenshot before = drawFrame();
        unsigned yellow = 0;
        for (unsigned y = 0; y < 320; ++y) {
            for (unsigned x = 0; x < 480; ++x) {
                const Color4B p = before.getPixel(x, y);
                yellow += p.r > 128 && p.g > 128 && p.b < 64 ? 1 : 0;
            }
        }
        ASSERT_GT(yellow, 100u) << "the text is drawn";
        EXPECT_EQ(Texture2D::getLiveCpuBytes(), cpuBefore) << "its pixels are dropped after upload";
        EXPECT_GT(renderer->getTextureBytes(), 0u);

        // The second loss checks that the means of making the picture again is still there after
        // it has been used once.
        for (int loss = 1; loss <= 2; ++loss) {
            SCOPED_TRACE(loss);
            // The GL objects go with the old context. The new one must exist before
            // reloadGraphics, which makes them again in it.
            context.destroy();
            ASSERT_TRUE(context.create(480, 320));
            ASSERT_TRUE(renderer->reloadGraphics());
            // Compared without tolerance: the same text rendered again must give identical pixels.
            EXPECT_EQ(drawFrame().getPixels(), before.getPixels()) << "the text rendered again";
            EXPECT_EQ(Texture2D::getLiveCpuBytes(), cpuBefore) << "and dropped again";
        }
        // Covers all the frames of the renderer so far, so no draw command was refused before or
        // after the losses.
        EXPECT_EQ(renderer->getRejectedCommands(), 0u);
    }
}

}  // namespace
}  // namespace engine
