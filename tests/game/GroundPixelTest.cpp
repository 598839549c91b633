// The ground through the OpenGL ES backend on an off-screen EGL surface: a level's rectangle
// ground shows its fill texture inside and its border texture, top row on the outline, in a band
// just inside the outline; around it the level's own background shows.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../engine/GLTestSupport.h"
#include "GroundTestSupport.h"
#include "TQGameKit/terrain/TQFilledPolygonBatchNode.h"
#include "engine/director/Director.h"
#include "engine/renderer/EGLOffscreenContext.h"
#include "engine/renderer/GLRenderer.h"
#include "engine/renderer/Screenshot.h"

namespace {

using engine::Color4B;

class GroundPixelTest : public gametest::GroundTest {
  protected:
    static constexpr Color4B kBorderBottomColor{40, 40, 220, 255};

    void SetUp() override {
        GroundTest::SetUp();
        // The border: its upper half (the rows on the outline) one colour, its lower half
        // another, so that the picture's orientation shows.
        writePicture("tlm_tile_border_e0000.pvr.ccz", 64, 128, kBorderColor, kBorderBottomColor);
        engine::disableShaderDiskCache();
        if (!context.create(480, 320)) {
            GTEST_SKIP() << "EGL gives no OpenGL ES 2 context here: " << context.getLastError();
        }
        renderer = std::make_unique<engine::GLRenderer>();
        ASSERT_TRUE(renderer->init()) << renderer->getLastError();
        renderer->setSurfaceSize(engine::Size(480, 320));
        engine::Director* director = engine::Director::getInstance();
        director->setClearColor(engine::Color4F(0, 0, 0, 1));
        director->setRenderer(renderer.get());
    }

    void TearDown() override {
        if (engine::Director::hasInstance()) {
            engine::Director::getInstance()->setRenderer(&host.renderer());
        }
        level = nullptr;
        scene = nullptr;
        // Everything that holds GL objects ends while the context is still there.
        tlmtest::resetGameInstances();
        renderer.reset();
        context.destroy();
        GroundTest::TearDown();
    }

    engine::EGLOffscreenContext context;
    std::unique_ptr<engine::GLRenderer> renderer;
};

TEST_F(GroundPixelTest, RectangleGroundShowsItsFillInsideAndItsBorderJustInsideTheOutline) {
    level->loadWorldWithFileName(std::string(TLM_FIXTURES_DIR) + "/terrain/ground_rectangle.svg");
    ASSERT_NE(level->getFilledPolygonsBatchNode(), nullptr);
    runScene();
    engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
    engine::Screenshot shot;
    ASSERT_TRUE(shot.capture(renderer->getViewport()));
    EXPECT_EQ(renderer->getRejectedCommands(), 0u);

    // The ground spans x 40 to 440 and y 20 to 120 (points, y up); the border is 32 points wide
    // and its inner edge wavers by up to 12 points.
    struct Probe {
        const char* name;
        int x, y;  // points, y up
        Color4B expected;
        int tolerance;
    };
    const Probe kProbes[] = {
        {"centre: fill", 240, 70, kFillColor, 10},
        {"left of centre: fill", 120, 60, kFillColor, 10},
        {"4 points below the top outline: the border's top rows", 240, 116, kBorderColor, 14},
        {"24 points below the top outline: its bottom rows", 240, 96, kBorderBottomColor, 14},
        {"4 points above the bottom outline", 200, 24, kBorderColor, 14},
        {"4 points inside the left outline", 44, 70, kBorderColor, 14},
        {"4 points inside the right outline", 436, 70, kBorderColor, 14},
    };
    const auto pixel = [&shot](int x, int y) {
        return shot.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(319 - y));
    };
    for (const Probe& p : kProbes) {
        SCOPED_TRACE(p.name);
        EXPECT_TRUE(engine::colorNear(pixel(p.x, p.y), p.expected, p.tolerance));
    }
    // Around it the level's sky and background show, in none of the ground's colours.
    struct Outside {
        const char* name;
        int x, y;
    };
    const Outside kOutside[] = {{"above the ground", 240, 200},
                                {"left of it", 20, 70},
                                {"right of it", 460, 70},
                                {"below it", 240, 10},
                                {"just above the top outline", 240, 124}};
    for (const Outside& o : kOutside) {
        SCOPED_TRACE(o.name);
        for (const Color4B& ground : {kFillColor, kBorderColor, kBorderBottomColor}) {
            EXPECT_FALSE(engine::colorNear(pixel(o.x, o.y), ground, 40));
        }
    }
}

}  // namespace
