// The GL renderer drops commands hidden under a later opaque command that covers the whole frame.
// These tests draw the same scenes with skipping on and off and require the same pixels, bit for
// bit, and count the commands skipped.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "GLTestSupport.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {

using GLHiddenCommandsTest = GLTest;

int differingPixels(const Screenshot& a, const Screenshot& b) {
    int differing = 0;
    for (unsigned y = 0; y < a.getHeight(); ++y) {
        for (unsigned x = 0; x < a.getWidth(); ++x) {
            const Color4B p = a.getPixel(x, y);
            const Color4B q = b.getPixel(x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a) {
                ++differing;
            }
        }
    }
    return differing;
}

// A 2x2 picture of one colour, with the top-left texel's alpha apart.
Texture2D* makeSquare(Color4B color, uint8_t topLeftAlpha) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 4; ++i) {
        pixels.insert(pixels.end(), {color.r, color.g, color.b, i == 0 ? topLeftAlpha : color.a});
    }
    return makeTexture(PixelFormat::RGBA8888, 2, 2, pixels);
}

// Submits the geometry it is given as it stands (world positions), so a case can shape the
// command exactly: a quad, a strip, triangles split otherwise.
class CommandNode : public Node {
  public:
    static CommandNode* create(const DrawCommand& command, Texture2D* texture) {
        auto* node = new CommandNode();
        node->init();
        node->command = command;
        node->texture = texture;
        node->vertices.assign(command.vertices, command.vertices + command.vertexCount);
        if (command.indices) {
            node->indices.assign(command.indices, command.indices + command.indexCount);
        }
        node->autorelease();
        return node;
    }

    void draw(Renderer& renderer, const AffineTransform&) override {
        DrawCommand c = command;
        c.texture = texture.get();
        c.vertices = vertices.data();
        c.indices = indices.empty() ? nullptr : indices.data();
        renderer.submit(c);
    }

  private:
    DrawCommand command;
    RefPtr<Texture2D> texture;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
};

// What lies under the cover: a white layer over the whole window (blending off), sprites of a
// half-transparent and an opaque texture, a colour quad; 4 commands.
void addContent(Scene* scene) {
    scene->addChild(LayerColor::create(Color4B(255, 255, 255, 255)));
    Sprite* faint = Sprite::createWithTexture(makeSquare(Color4B(0, 0, 200, 128), 128));
    faint->setScale(60.0f);
    faint->setPosition(120, 160);
    scene->addChild(faint);
    Sprite* red = Sprite::createWithTexture(makeSquare(Color4B(255, 0, 0, 255), 255));
    red->setScale(50.0f);
    red->setPosition(300, 120);
    scene->addChild(red);
    scene->addChild(TestQuadNode::create(Size(80, 40), Color4B(0, 255, 0, 255), nullptr, false));
}

constexpr Color4B kWhite(255, 255, 255, 255);
constexpr Color4B kCoverColor(20, 40, 60, 255);

struct Case {
    const char* name;
    Rect rect;  // the cover, in points (the window is 480x320)
    Color4B color;
    // The cover's texture: none, or a 2x2 picture of this colour and top-left alpha.
    bool textured;
    Color4B texel;
    uint8_t topLeftAlpha;
    bool blend;
    BlendFunc func;
    Primitive primitive;
    std::vector<uint16_t> indices;  // empty: none
    unsigned expectedSkipped;
};

const std::vector<uint16_t> kQuad = {0, 1, 2, 2, 1, 3};
const Rect kWindow(0, 0, 480, 320);
const Rect kBeyond(-30, -20, 600, 400);
constexpr BlendFunc kPremultiplied = BlendFunc::alphaPremultiplied();
constexpr BlendFunc kStraight = BlendFunc::alphaNonPremultiplied();
constexpr Color4B kOpaqueTexel(200, 100, 50, 255);
constexpr Color4B kDark(0, 0, 0, 255);

const Case kCases[] = {
    {"colour quad, blending off",
     kWindow,
     kCoverColor,
     false,
     {},
     0,
     false,
     kPremultiplied,
     Primitive::Triangles,
     kQuad,
     4},
    {"colour quad of alpha 0, blending off (written as it is)",
     kWindow,
     Color4B(20, 40, 60, 0),
     false,
     {},
     0,
     false,
     kPremultiplied,
     Primitive::Triangles,
     kQuad,
     4},
    {"opaque colour, straight alpha blend",
     kWindow,
     kCoverColor,
     false,
     {},
     0,
     true,
     kStraight,
     Primitive::Triangles,
     kQuad,
     4},
    {"opaque texture beyond the window, premultiplied", kBeyond, kWhite, true, kOpaqueTexel, 255,
     true, kPremultiplied, Primitive::Triangles, kQuad, 4},
    {"opaque texture tinted", kWindow, Color4B(90, 255, 160, 255), true, kOpaqueTexel, 255, true,
     kPremultiplied, Primitive::Triangles, kQuad, 4},
    {"strip of four",
     kWindow,
     kCoverColor,
     false,
     {},
     0,
     false,
     kPremultiplied,
     Primitive::TriangleStrip,
     {},
     4},
    {"colour of alpha 254",
     kWindow,
     Color4B(0, 0, 0, 254),
     false,
     {},
     0,
     true,
     kStraight,
     Primitive::Triangles,
     kQuad,
     0},
    {"opaque texture at opacity 254", kWindow, Color4B(254, 254, 254, 254), true, kDark, 255, true,
     kPremultiplied, Primitive::Triangles, kQuad, 0},
    {"texture with one texel of alpha 254", kWindow, kWhite, true, kDark, 254, true, kPremultiplied,
     Primitive::Triangles, kQuad, 0},
    {"additive",
     kWindow,
     kCoverColor,
     false,
     {},
     0,
     true,
     BlendFunc::additive(),
     Primitive::Triangles,
     kQuad,
     0},
    {"one point short of the right edge",
     Rect(0, 0, 479, 320),
     kCoverColor,
     false,
     {},
     0,
     false,
     kPremultiplied,
     Primitive::Triangles,
     kQuad,
     0},
    {"one point short of the bottom edge",
     Rect(0, 1, 480, 319),
     kCoverColor,
     false,
     {},
     0,
     false,
     kPremultiplied,
     Primitive::Triangles,
     kQuad,
     0},
    {"triangles sharing the bottom edge, not a diagonal",
     kWindow,
     kCoverColor,
     false,
     {},
     0,
     false,
     kPremultiplied,
     Primitive::Triangles,
     {0, 1, 2, 0, 1, 3},
     0},
};

// Each case: the content, the cover, then a small opaque quad on top of it; drawn with skipping
// off and on.
TEST_F(GLHiddenCommandsTest, AnOpaqueCommandOverTheWholeFrameHidesWhatCameBefore) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Scene* scene = Scene::create();
        addContent(scene);
        TestQuad quad(c.rect, c.color);
        DrawCommand cover = quad.command(nullptr, c.blend, c.func);
        cover.primitive = c.primitive;
        cover.indices = c.indices.empty() ? nullptr : c.indices.data();
        cover.indexCount = c.indices.size();
        Texture2D* texture = c.textured ? makeSquare(c.texel, c.topLeftAlpha) : nullptr;
        scene->addChild(CommandNode::create(cover, texture));
        TestQuadNode* top =
            TestQuadNode::create(Size(30, 30), Color4B(255, 0, 255, 255), nullptr, false);
        top->setPosition(200, 200);
        scene->addChild(top);
        Director::getInstance()->runWithScene(scene);

        renderer->setSkippingHiddenCommands(false);
        const Screenshot everything = drawFrame();
        EXPECT_EQ(renderer->getFrameStats().skippedCommands, 0u);
        const unsigned drawn = renderer->getFrameStats().drawCalls;
        renderer->setSkippingHiddenCommands(true);
        const Screenshot skipping = drawFrame();
        const FrameStats stats = renderer->getFrameStats();

        EXPECT_EQ(stats.commands, 6u);
        EXPECT_EQ(stats.skippedCommands, c.expectedSkipped);
        if (c.expectedSkipped > 0) {
            EXPECT_LT(stats.drawCalls, drawn);
        } else {
            EXPECT_EQ(stats.drawCalls, drawn);
        }
        EXPECT_EQ(differingPixels(everything, skipping), 0);
        EXPECT_TRUE(colorNear(skipping.getPixel(210, 320 - 210), Color4B(255, 0, 255, 255), 0))
            << "what follows the cover is drawn";
        AutoreleasePool::current().drain();
    }
}

// A sprite of an opaque picture over the whole window, as a level's sky is drawn, hides the
// layer and sprites under it; at opacity 254 it hides nothing and they show through.
TEST_F(GLHiddenCommandsTest, AnOpaqueFullWindowSpriteHidesTheLayersUnderIt) {
    struct SpriteCase {
        const char* name;
        uint8_t opacity;
        unsigned expectedSkipped;
    };
    for (const SpriteCase& c : {SpriteCase{"opaque", 255, 4}, SpriteCase{"opacity 254", 254, 0}}) {
        SCOPED_TRACE(c.name);
        Scene* scene = Scene::create();
        addContent(scene);
        Sprite* sky = Sprite::createWithTexture(makeSquare(Color4B(0, 0, 0, 255), 255));
        sky->setAnchorPoint(Vec2(0, 0));
        sky->setScaleX(240.0f);
        sky->setScaleY(160.0f);
        sky->setOpacity(c.opacity);
        scene->addChild(sky);
        Director::getInstance()->runWithScene(scene);

        renderer->setSkippingHiddenCommands(false);
        const Screenshot everything = drawFrame();
        renderer->setSkippingHiddenCommands(true);
        const Screenshot skipping = drawFrame();

        EXPECT_EQ(renderer->getFrameStats().skippedCommands, c.expectedSkipped);
        EXPECT_EQ(differingPixels(everything, skipping), 0);
        // Under the sky lies the white layer: black at 254/255 lets one step of it through.
        const uint8_t expected = c.opacity == 255 ? 0 : 1;
        EXPECT_TRUE(
            colorNear(skipping.getPixel(5, 5), Color4B(expected, expected, expected, 255), 0));
        AutoreleasePool::current().drain();
    }
}

// Pixels read in the middle of a frame show what was submitted until then; a cover submitted
// later hides only what came after that read.
TEST_F(GLHiddenCommandsTest, AFlushInTheMiddleOfAFrameDrawsWhatWasQueued) {
    TestQuad red(Rect(0, 0, 100, 100), Color4B(255, 0, 0, 255));
    TestQuad green(Rect(100, 0, 100, 100), Color4B(0, 255, 0, 255));
    TestQuad cover(kWindow, kCoverColor);
    TestQuad blue(Rect(300, 0, 100, 100), Color4B(0, 0, 255, 255));

    renderer->beginFrame(frameSetup(Color4F(0, 0, 0, 1)));
    renderer->submit(red.command(nullptr, false));
    const Screenshot middle = readBack();
    renderer->submit(green.command(nullptr, false));
    renderer->submit(cover.command(nullptr, false));
    renderer->submit(blue.command(nullptr, false));
    renderer->endFrame();
    const Screenshot end = readBack();

    EXPECT_TRUE(colorNear(middle.getPixel(50, 270), Color4B(255, 0, 0, 255), 0));
    EXPECT_TRUE(colorNear(middle.getPixel(150, 270), Color4B(0, 0, 0, 255), 0));
    EXPECT_EQ(renderer->getFrameStats().skippedCommands, 1u) << "the green quad only";
    EXPECT_EQ(renderer->getFrameStats().drawCalls, 2u) << "red, then the cover and blue joined";
    EXPECT_TRUE(colorNear(end.getPixel(50, 270), kCoverColor, 0));
    EXPECT_TRUE(colorNear(end.getPixel(150, 270), kCoverColor, 0));
    EXPECT_TRUE(colorNear(end.getPixel(350, 270), Color4B(0, 0, 255, 255), 0));
}

}  // namespace
}  // namespace engine
