// The scale-9 frame (its cut, its borders and the layout of its nine pieces for a size) and the
// shake action (its bounds, its axes, and the return to the start).

#include "TQGameKit/ui/TQScale9Sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "TQGameKit/ui/ShakeAction.h"
#include "UiTestSupport.h"
#include "engine/actions/Actions.h"
#include "engine/renderer/PngCodec.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

namespace {

class TQScale9SpriteTest : public UiTest {
  protected:
    // A white opaque square, four bytes a pixel. create() takes no picture as an argument, so the
    // file has to be in place before it is called.
    void writePicture(unsigned side) {
        std::vector<uint8_t> pixels(side * side * 4, 255);
        std::vector<uint8_t> png;
        std::string error;
        ASSERT_TRUE(engine::PngCodec::encodeRgba(pixels.data(), side, side, png, error));
        engine::test::writeText(dir / "res_common/tqs9.png", std::string(png.begin(), png.end()));
    }
};

TEST_F(TQScale9SpriteTest, A36PointPictureHas16PointBordersAndGrowsByThemAroundItsInnerSize) {
    writePicture(36);
    TQScale9Sprite* frame = TQScale9Sprite::create();
    ASSERT_NE(frame, nullptr);
    // The borders leave 4 points in the middle: (36 - 4) / 2 = 16 a side. The 24 point picture in
    // the next test gives 10 in the same way.
    EXPECT_EQ(frame->getBorderSize(), engine::Size(16, 16));
    EXPECT_EQ(frame->getBaseSize(), engine::Size(36, 36));
    EXPECT_EQ(frame->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    ASSERT_EQ(frame->getChildrenCount(), 1u);
    EXPECT_EQ(frame->getChildren()[0].get(), frame->getBatch());
    EXPECT_EQ(frame->getBatch()->getChildrenCount(), 9u);

    frame->setContentSize(engine::Size(100, 50));
    // setContentSize takes the inner size, and the frame then reports it with a border on both
    // sides: 100 + 2 * 16 = 132 and 50 + 2 * 16 = 82.
    EXPECT_EQ(frame->getContentSize(), engine::Size(132, 82));

    struct Piece {
        const char* name;
        engine::Sprite* sprite;
        engine::Rect cut;  // in the picture, from its top-left corner
        // The piece's centre, measured from the frame's bottom-left corner, so y runs the other
        // way from the cut: the top piece is cut at y 0 but sits at 16 + 50 + 8 = 74.
        engine::Vec2 position;
        // The 4 point sides stretch to the inner size, 100 / 4 = 25 and 50 / 4 = 12.5. An edge
        // piece stretches along its own direction, and a corner keeps its size.
        engine::Vec2 scale;
        // The centre lies lowest, the edges above it and the corners on top.
        int depth;
    };
    const Piece pieces[] = {
        {"centre", frame->getCentre(), {16, 16, 4, 4}, {66, 41}, {25, 12.5f}, 0},
        {"top", frame->getTop(), {16, 0, 4, 16}, {66, 74}, {25, 1}, 1},
        {"bottom", frame->getBottom(), {16, 20, 4, 16}, {66, 8}, {25, 1}, 1},
        {"left", frame->getLeft(), {0, 16, 16, 4}, {8, 41}, {1, 12.5f}, 1},
        {"right", frame->getRight(), {20, 16, 16, 4}, {124, 41}, {1, 12.5f}, 1},
        {"top-left", frame->getTopLeft(), {0, 0, 16, 16}, {8, 74}, {1, 1}, 2},
        {"top-right", frame->getTopRight(), {20, 0, 16, 16}, {124, 74}, {1, 1}, 2},
        {"bottom-left", frame->getBottomLeft(), {0, 20, 16, 16}, {8, 8}, {1, 1}, 2},
        {"bottom-right", frame->getBottomRight(), {20, 20, 16, 16}, {124, 8}, {1, 1}, 2},
    };
    for (const Piece& p : pieces) {
        SCOPED_TRACE(p.name);
        ASSERT_NE(p.sprite, nullptr);
        EXPECT_EQ(p.sprite->getParent(), frame->getBatch());
        EXPECT_EQ(p.sprite->getTextureRect(), p.cut);
        EXPECT_FLOAT_EQ(p.sprite->getPosition().x, p.position.x);
        EXPECT_FLOAT_EQ(p.sprite->getPosition().y, p.position.y);
        EXPECT_FLOAT_EQ(p.sprite->getScaleX(), p.scale.x);
        EXPECT_FLOAT_EQ(p.sprite->getScaleY(), p.scale.y);
        EXPECT_EQ(p.sprite->getLocalZOrder(), p.depth);
    }
}

TEST_F(TQScale9SpriteTest, AZeroInnerSizeLeavesOnlyTheCornersTouching) {
    writePicture(24);
    TQScale9Sprite* frame = TQScale9Sprite::create();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getBorderSize(), engine::Size(10, 10));
    frame->setContentSize(engine::Size(0, 0));
    EXPECT_EQ(frame->getContentSize(), engine::Size(20, 20));
    EXPECT_FLOAT_EQ(frame->getCentre()->getScaleX(), 0.0f);
    // Corners 10 points wide, centred at 5 and 15, meet at 10 with nothing between them.
    EXPECT_FLOAT_EQ(frame->getTopLeft()->getPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(frame->getBottomRight()->getPosition().x, 15.0f);
    EXPECT_FLOAT_EQ(frame->getBottomRight()->getPosition().y, 5.0f);
}

// --- Shake --------------------------------------------------------------------------------------

class ShakeActionTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        scene = engine::Scene::create();
        host.runScene(scene.get());
        node = engine::Node::create();
        node->setPosition(100, 50);
        scene->addChild(node.get());
        // A fixed seed for the drand48 family, so its numbers are the same in each run of the
        // test.
        srand48(3);
    }
    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<engine::Node> node;
};

TEST_F(ShakeActionTest, EveryStepIsWithinTheStrengthsAroundTheStartAndTheEndIsTheStart) {
    struct Case {
        float x;
        float y;
    };
    const Case cases[] = {{1.25f, 0.2f}, {3.0f, 0.0f}, {0.0f, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " x " + std::to_string(c.y));
        node->runAction(ShakeAction::create(0.5f, c.x, c.y));
        bool movedX = false;
        bool movedY = false;
        // The 0.5 s shake lasts 30 frames at 60 a second, so 29 frames are looked at while it
        // runs; the two steps after the loop carry it past its end.
        for (int frame = 0; frame < 29; ++frame) {
            host.step();
            const engine::Vec2 p = node->getPosition();
            EXPECT_LE(std::fabs(p.x - 100), c.x);
            EXPECT_LE(std::fabs(p.y - 50), c.y);
            // One frame away from the start is enough, since a single random offset may happen to
            // be zero.
            movedX = movedX || p.x != 100;
            movedY = movedY || p.y != 50;
        }
        // A strength of 0 on an axis leaves the node still on it.
        EXPECT_EQ(movedX, c.x > 0);
        EXPECT_EQ(movedY, c.y > 0);
        host.step(2);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        // The next case measures from (100, 50) again, so a shake that ended elsewhere would upset
        // it as well.
        EXPECT_EQ(node->getPosition(), engine::Vec2(100, 50));
    }
}

TEST_F(ShakeActionTest, OneStrengthShakesBothAxesAndAStoppedShakePutsTheNodeBack) {
    ShakeAction* shake = ShakeAction::create(2.0f, 4.0f);
    EXPECT_FLOAT_EQ(shake->getStrengthX(), 4.0f);
    EXPECT_FLOAT_EQ(shake->getStrengthY(), 4.0f);
    node->runAction(engine::RepeatForever::create(shake));
    // Ten frames are far less than 2 s, so the stop falls in the middle of a shake, and it is the
    // stopping that has to put the node back.
    host.step(10);
    EXPECT_NE(node->getPosition(), engine::Vec2(100, 50));
    node->stopAllActions();
    EXPECT_EQ(node->getPosition(), engine::Vec2(100, 50));
}

}  // namespace
