// The GL renderer joins consecutive commands that draw alike into one draw call. These tests
// draw the same scenes with joining on and off and require the same pixels, and count the calls.
#include <gtest/gtest.h>

#include <vector>

#include "GLTestSupport.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

namespace engine {
namespace {

using GLJoiningTest = GLTest;

// A 4x2 sheet: the left 2x2 frame red and yellow texels, the right one green and cyan.
Texture2D* makeSheet() {
    const std::vector<uint8_t> pixels = {
        255, 0,   0, 255, 255, 255, 0, 255, 0, 255, 0,   255, 0, 255, 255, 255,  // top row
        255, 255, 0, 255, 255, 0,   0, 255, 0, 255, 255, 255, 0, 255, 0,   255,  // bottom row
    };
    return makeTexture(PixelFormat::RGBA8888, 4, 2, pixels);
}

Sprite* frameSprite(Texture2D* sheet, int frame, const Vec2& position) {
    Sprite* sprite = Sprite::createWithTexture(sheet, Rect(frame * 2.0f, 0, 2, 2));
    sprite->setScale(12.0f);  // 24x24 points, each texel 12x12
    sprite->setPosition(position);
    return sprite;
}

bool samePixels(const Screenshot& a, const Screenshot& b, int& differing) {
    differing = 0;
    for (unsigned y = 0; y < a.getHeight(); ++y) {
        for (unsigned x = 0; x < a.getWidth(); ++x) {
            const Color4B p = a.getPixel(x, y);
            const Color4B q = b.getPixel(x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a) {
                ++differing;
            }
        }
    }
    return differing == 0;
}

// A grey layer; then 24 loose sprites of one sheet in overlapping rows, some tinted, some
// half transparent; a sprite of another texture that lies over sprite 3 and under sprite 20;
// then a batch node of the sheet with 6 more sprites. In submission order: the layer, 14 sheet
// sprites, the other texture, 10 sheet sprites and the batch: 4 draws once joined.
TEST_F(GLJoiningTest, SpritesOfOneSheetJoinAroundAnotherTextureKeepingTheirOrder) {
    RefPtr<Texture2D> sheet = makeSheet();
    RefPtr<Texture2D> blue = makeTexture(PixelFormat::RGBA8888, 1, 1, {0, 0, 255, 255});
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(60, 60, 60, 255)));
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 24; ++i) {
        // Rows of 8, 16 points apart: neighbours overlap by 8 points.
        Sprite* sprite = frameSprite(sheet.get(), i % 2,
                                     Vec2(40.0f + (i % 8) * 16.0f, 200.0f - (i / 8) * 56.0f));
        if (i % 5 == 1) {
            sprite->setColor(Color3B{255, 128, 64});
        }
        if (i % 7 == 2) {
            sprite->setOpacity(128);
        }
        sprites.push_back(sprite);
    }
    // A blue band 30 x 130 points from (84, 80), across the three rows.
    Sprite* other = Sprite::createWithTexture(blue.get());
    other->setScale(30.0f);
    other->setAnchorPoint(Vec2(0, 0));
    other->setPosition(84, 80);
    other->setScaleY(130.0f);
    for (int i = 0; i < 14; ++i) {
        scene->addChild(sprites[i]);
    }
    scene->addChild(other);
    for (int i = 14; i < 24; ++i) {
        scene->addChild(sprites[i]);
    }
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(sheet.get());
    for (int i = 0; i < 6; ++i) {
        batch->addChild(frameSprite(sheet.get(), (i + 1) % 2, Vec2(300.0f + i * 16.0f, 60.0f)));
    }
    scene->addChild(batch);
    Director::getInstance()->runWithScene(scene);

    renderer->setJoiningCommands(false);
    const Screenshot oneByOne = drawFrame();
    const FrameStats unjoined = renderer->getFrameStats();
    renderer->setJoiningCommands(true);
    const Screenshot joined = drawFrame();
    const FrameStats stats = renderer->getFrameStats();

    EXPECT_EQ(unjoined.commands, 27u);
    EXPECT_EQ(unjoined.drawCalls, 27u);
    EXPECT_EQ(stats.commands, 27u);
    EXPECT_EQ(stats.drawCalls, 4u);
    EXPECT_EQ(stats.textureBinds, unjoined.textureBinds) << "joining changes no state";
    int differing = 0;
    EXPECT_TRUE(samePixels(oneByOne, joined, differing)) << differing << " pixels differ";

    struct Probe {
        const char* name;
        unsigned x, y;  // pixels from the top-left
        Color4B expected;
    };
    // Sprite 3 (frame 1, untinted) covers x 76..100, y 188..212 in points and is partly under
    // the blue band (x 84..114, y 80..210); so is the middle row (y 132..156). Sprites 19
    // (frame 1) and 20 (frame 0) of the bottom row (y 76..100, x 76..100 and 92..116) lie over
    // it.
    // Sprite 1 is tinted (255, 128, 64) at x 44..68; sprite 2, half transparent, at x 60..84
    // over the grey layer beyond x 68.
    const Probe kProbes[] = {
        {"tinted sprite 1 (green texel)", 50, 320 - 206, {0, 128, 0, 255}},
        {"half transparent sprite 2 (red texel) over grey", 70, 320 - 206, {158, 30, 30, 255}},
        {"blue over sprite 3", 89, 320 - 206, {0, 0, 255, 255}},
        {"sprite 3 left of the blue", 80, 320 - 206, {0, 255, 0, 255}},
        {"sprite 20 over the blue (top-left texel)", 97, 320 - 95, {255, 0, 0, 255}},
        {"blue over the middle row", 100, 320 - 150, {0, 0, 255, 255}},
        {"sprite 19 over the blue (top-left texel)", 86, 320 - 95, {0, 255, 0, 255}},
        {"batch sprite", 297, 320 - 66, {0, 255, 0, 255}},
    };
    for (const Probe& p : kProbes) {
        SCOPED_TRACE(p.name);
        EXPECT_TRUE(colorNear(joined.getPixel(p.x, p.y), p.expected, 1));
    }
}

// Joining stops before a draw would address more vertices than 16-bit indices reach; the quads
// on both sides of the split show.
TEST_F(GLJoiningTest, AJoinedDrawStopsAtTheSixteenBitIndexRange) {
    const size_t limit = GLRenderer::kMaxIndexedVertices / 4;  // quads in one draw
    std::vector<TestQuad> quads;
    quads.reserve(limit + 1);
    for (size_t i = 0; i < limit + 1; ++i) {
        // A column of 1x1 cells per 320 quads, all grey but the first (red) and last (green).
        const float x = static_cast<float>(i / 320);
        const float y = static_cast<float>(i % 320);
        Color4B color(90, 90, 90, 255);
        if (i == 0) {
            color = Color4B(255, 0, 0, 255);
        } else if (i == limit) {
            color = Color4B(0, 255, 0, 255);
        }
        quads.emplace_back(Rect(x, y, 1, 1), color);
    }
    renderer->beginFrame(frameSetup(Color4F(0, 0, 0, 1)));
    for (const TestQuad& q : quads) {
        renderer->submit(q.command(nullptr, false));
    }
    renderer->endFrame();
    EXPECT_EQ(renderer->getFrameStats().drawCalls, 2u);
    const Screenshot shot = readBack();
    const unsigned lastX = static_cast<unsigned>(limit / 320);
    const unsigned lastY = static_cast<unsigned>(limit % 320);
    EXPECT_TRUE(colorNear(shot.getPixel(0, 319), Color4B(255, 0, 0, 255), 0));
    EXPECT_TRUE(colorNear(shot.getPixel(lastX, 319 - lastY), Color4B(0, 255, 0, 255), 0));
    EXPECT_TRUE(colorNear(shot.getPixel(lastX, 319 - lastY - 1), Color4B(0, 0, 0, 255), 0))
        << "nothing drawn past the last quad";
}

// A texture that changes or goes away after a quad of it was submitted: the quad shows what it
// was submitted with, as if drawn at once.
TEST_F(GLJoiningTest, AQuadShowsItsTextureAsItWasWhenSubmitted) {
    TestQuad left(Rect(0, 0, 100, 100), Color4B(255, 255, 255, 255));
    TestQuad right(Rect(200, 0, 100, 100), Color4B(255, 255, 255, 255));
    const std::vector<uint8_t> red = {255, 0, 0, 255};
    const std::vector<uint8_t> green = {0, 255, 0, 255};

    struct Case {
        const char* name;
        bool destroy;  // else the pixels change
    };
    for (const Case& c : {Case{"new pixels", false}, Case{"destroyed", true}}) {
        SCOPED_TRACE(c.name);
        RefPtr<Texture2D> texture = makeTexture(PixelFormat::RGBA8888, 1, 1, red);
        RefPtr<Texture2D> second = makeTexture(PixelFormat::RGBA8888, 1, 1, green);
        AutoreleasePool::current().drain();
        renderer->beginFrame(frameSetup(Color4F(0, 0, 0, 1)));
        renderer->submit(left.command(texture.get(), false));
        if (c.destroy) {
            texture = nullptr;
            renderer->submit(right.command(second.get(), false));
        } else {
            ASSERT_TRUE(texture->initWithPixels(PixelFormat::RGBA8888, 1, 1, green));
            renderer->submit(right.command(texture.get(), false));
        }
        renderer->endFrame();
        const Screenshot shot = readBack();
        EXPECT_TRUE(colorNear(shot.getPixel(50, 270), Color4B(255, 0, 0, 255), 0));
        EXPECT_TRUE(colorNear(shot.getPixel(250, 270), Color4B(0, 255, 0, 255), 0));
        EXPECT_EQ(renderer->getRejectedCommands(), 0u);
    }
}

}  // namespace
}  // namespace engine
