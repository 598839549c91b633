#include "engine/renderer/GLRenderer.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <vector>

#include "GLTestSupport.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

namespace engine {
namespace {

using GLRendererTest = GLTest;

// 2x2 RGBA8888, top row red then green, bottom row blue then white.
std::vector<uint8_t> fourColours() {
    return {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
}

TEST_F(GLRendererTest, DrawsColourLayersAndTexturedQuadsAtTheirPlaces) {
    Scene* scene = Scene::create();
    // Left half dark grey, right half a colour layer of 50% white over it (blended).
    scene->addChild(LayerColor::create(Color4B(40, 40, 40, 255), 240, 320));
    LayerColor* half = LayerColor::create(Color4B(255, 255, 255, 128), 240, 320);
    half->setPosition(240, 0);
    scene->addChild(half);
    // A 2x2 texture stretched over 100x100 points at (20, 200), untinted (nearest filtering:
    // each quarter is one texel).
    TestQuadNode* quad =
        TestQuadNode::create(Size(100, 100), Color4B(255, 255, 255, 255),
                             makeTexture(PixelFormat::RGBA8888, 2, 2, fourColours()), false);
    quad->setPosition(20, 200);
    scene->addChild(quad);
    // The same texture tinted half red, at (300, 20).
    TestQuadNode* tinted =
        TestQuadNode::create(Size(100, 100), Color4B(255, 128, 128, 255),
                             makeTexture(PixelFormat::RGBA8888, 2, 2, fourColours()), false);
    tinted->setPosition(300, 20);
    scene->addChild(tinted);
    Director::getInstance()->runWithScene(scene);

    Screenshot shot = drawFrame();
    ASSERT_EQ(shot.getWidth(), 480u);
    ASSERT_EQ(shot.getHeight(), 320u);

    struct Probe {
        const char* name;
        unsigned x;  // pixels from the left
        unsigned y;  // pixels from the top
        Color4B expected;
        int tolerance;
    };
    const Probe kProbes[] = {
        {"grey layer", 5, 5, {40, 40, 40, 255}, 0},
        {"blended layer", 470, 5, {128, 128, 128, 255}, 1},
        // The quad covers x 20..120, y 200..300 in points: rows 20..120 from the top.
        {"texel top-left (red)", 45, 45, {255, 0, 0, 255}, 0},
        {"texel top-right (green)", 95, 45, {0, 255, 0, 255}, 0},
        {"texel bottom-left (blue)", 45, 95, {0, 0, 255, 255}, 0},
        {"texel bottom-right (white)", 95, 95, {255, 255, 255, 255}, 0},
        {"just left of the quad", 18, 70, {40, 40, 40, 255}, 0},
        {"just above the quad", 70, 18, {40, 40, 40, 255}, 0},
        // Tinted quad: x 300..400, y 20..120 points: rows 200..300 from the top.
        {"tinted red", 325, 225, {255, 0, 0, 255}, 0},
        {"tinted green", 375, 225, {0, 128, 0, 255}, 1},
        {"tinted white", 375, 275, {255, 128, 128, 255}, 1},
    };
    for (const Probe& p : kProbes) {
        SCOPED_TRACE(p.name);
        EXPECT_TRUE(colorNear(shot.getPixel(p.x, p.y), p.expected, p.tolerance));
    }
    const FrameStats& stats = renderer->getFrameStats();
    EXPECT_EQ(stats.drawCalls, 4u);
    EXPECT_EQ(stats.vertices, 16u);
    EXPECT_EQ(renderer->getRejectedCommands(), 0u);
}

// 16-bit words as the pixel formats store them (native order, red in the high bits).
std::vector<uint8_t> words(std::initializer_list<uint16_t> values) {
    std::vector<uint8_t> bytes;
    for (uint16_t w : values) {
        const auto* p = reinterpret_cast<const uint8_t*>(&w);
        bytes.push_back(p[0]);
        bytes.push_back(p[1]);
    }
    return bytes;
}

TEST_F(GLRendererTest, EveryPixelFormatShowsItsColours) {
    struct Case {
        const char* name;
        PixelFormat format;
        std::vector<uint8_t> bytes;  // 3x1 pixels
        Color4B vertexColor;
        Color4B expected[3];
        int tolerance;
    };
    const Color4B white(255, 255, 255, 255);
    const Case kCases[] = {
        {"RGBA8888",
         PixelFormat::RGBA8888,
         {255, 0, 0, 255, 0, 255, 0, 255, 10, 20, 30, 255},
         white,
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {10, 20, 30, 255}},
         0},
        {"RGBA4444",
         PixelFormat::RGBA4444,
         words({0xF00F, 0x0F0F, 0x08CF}),
         white,
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 136, 204, 255}},
         0},
        {"RGB565",
         PixelFormat::RGB565,
         words({0xF800, 0x07E0, 0x001F}),
         white,
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}},
         0},
        {"RGBA5551",
         PixelFormat::RGBA5551,
         words({0xF801, 0x07C1, 0x003F}),
         white,
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}},
         0},
        {"RGB888",
         PixelFormat::RGB888,
         {255, 0, 0, 0, 255, 0, 1, 2, 3},
         white,
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {1, 2, 3, 255}},
         0},
        {"L8",
         PixelFormat::L8,
         {0, 128, 255},
         white,
         {{0, 0, 0, 255}, {128, 128, 128, 255}, white},
         0},
        // Blending is off: alpha channels do not show, the colour channels do.
        {"LA88",
         PixelFormat::LA88,
         {0, 255, 128, 0, 255, 255},
         white,
         {{0, 0, 0, 255}, {128, 128, 128, 255}, white},
         0},
        // Alpha textures take their colour from the vertices and only alpha from the texture;
        // with blending off the colour shows whatever the alpha.
        {"A8",
         PixelFormat::A8,
         {255, 128, 0},
         Color4B(200, 100, 50, 255),
         {{200, 100, 50, 255}, {200, 100, 50, 255}, {200, 100, 50, 255}},
         1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RefPtr<Texture2D> texture = makeTexture(c.format, 3, 1, c.bytes);
        ASSERT_NE(texture.get(), nullptr);
        renderer->beginFrame(frameSetup(Color4F(0.5f, 0.5f, 0.5f, 1)));
        TestQuad quad(Rect(0, 0, 300, 100), c.vertexColor);
        renderer->submit(quad.command(texture.get(), false));
        renderer->endFrame();
        Screenshot shot = readBack();
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            // Texel i covers x 100*i .. 100*(i+1); the quad covers the bottom 100 rows.
            EXPECT_TRUE(colorNear(shot.getPixel(50 + 100 * i, 270), c.expected[i], c.tolerance));
        }
        EXPECT_NE(texture->getName(), 0u);
    }
    EXPECT_EQ(renderer->getRejectedCommands(), 0u);
}

TEST_F(GLRendererTest, AlphaTextureBlendsByItsAlpha) {
    RefPtr<Texture2D> texture = makeTexture(PixelFormat::A8, 2, 1, {255, 0});
    renderer->beginFrame(frameSetup(Color4F(0, 0, 1, 1)));
    TestQuad quad(Rect(0, 0, 200, 100), Color4B(255, 0, 0, 255));
    renderer->submit(quad.command(texture.get(), true));
    Screenshot shot = readBack();
    EXPECT_TRUE(colorNear(shot.getPixel(50, 270), Color4B(255, 0, 0, 255), 0)) << "alpha 255";
    EXPECT_TRUE(colorNear(shot.getPixel(150, 270), Color4B(0, 0, 255, 255), 0)) << "alpha 0";
}

TEST_F(GLRendererTest, AnOpaqueQuadSwitchesBlendingOffForItselfOnly) {
    renderer->beginFrame(frameSetup(Color4F(0, 0, 1, 1)));
    // Half-transparent red over the blue background, blended.
    TestQuad halfRed(Rect(0, 0, 200, 200), Color4B(255, 0, 0, 128));
    renderer->submit(halfRed.command(nullptr, true));
    // Green with a low alpha drawn with blending off: it replaces what is below.
    TestQuad opaqueGreen(Rect(100, 0, 200, 100), Color4B(0, 255, 0, 64));
    renderer->submit(opaqueGreen.command(nullptr, false));
    // After it, blending is back: half-transparent white over the blue background.
    TestQuad halfWhite(Rect(300, 200, 100, 100), Color4B(255, 255, 255, 128));
    renderer->submit(halfWhite.command(nullptr, true));
    Screenshot shot = readBack();

    struct Probe {
        const char* name;
        unsigned x, y;
        Color4B expected;
        int tolerance;
    };
    const Probe kProbes[] = {
        {"background", 450, 300, {0, 0, 255, 255}, 0},
        {"half red over blue", 50, 200, {128, 0, 127, 255}, 1},
        {"opaque green over half red", 150, 270, {0, 255, 0, 255}, 0},
        {"opaque green over background", 250, 270, {0, 255, 0, 255}, 0},
        {"half red above the green", 150, 150, {128, 0, 127, 255}, 1},
        {"half white after the opaque quad", 350, 70, {128, 128, 255, 255}, 1},
    };
    for (const Probe& p : kProbes) {
        SCOPED_TRACE(p.name);
        EXPECT_TRUE(colorNear(shot.getPixel(p.x, p.y), p.expected, p.tolerance));
    }
    EXPECT_EQ(renderer->getFrameStats().blendChanges, 3u);
}

TEST_F(GLRendererTest, FadeTransitionShowsItsColourOverTheScenes) {
    Scene* red = Scene::create();
    red->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    Director* director = Director::getInstance();
    director->runWithScene(red);
    EXPECT_TRUE(colorNear(drawFrame().getPixel(240, 160), Color4B(255, 0, 0, 255), 0));

    Scene* green = Scene::create();
    green->addChild(LayerColor::create(Color4B(0, 255, 0, 255)));
    TransitionFade* fade = TransitionFade::create(1.0f, green, Color3B::white());
    director->replaceScene(fade);

    // Step until a quarter, then the midpoint; at each point the picture is the shown scene
    // under the white layer at its current opacity.
    struct Point {
        const char* name;
        float progress;
        bool incomingShown;
    };
    const Point kPoints[] = {
        {"quarter", 0.25f, false},
        {"midpoint", 0.5f, true},
        {"three quarters", 0.75f, true},
    };
    for (const Point& point : kPoints) {
        SCOPED_TRACE(point.name);
        Screenshot shot;
        for (int frame = 0; frame < 120; ++frame) {
            shot = drawFrame();
            if (fade->getProgress() >= point.progress) {
                break;
            }
        }
        ASSERT_GE(fade->getProgress(), point.progress);
        // The outgoing scene until the midpoint, the incoming one from there.
        EXPECT_EQ(fade->isInSceneShown(), point.incomingShown);
        const Color4B scene =
            fade->isInSceneShown() ? Color4B(0, 255, 0, 255) : Color4B(255, 0, 0, 255);
        const int opacity = fade->getColorLayer()->getDisplayedOpacity();
        auto mix = [opacity](int under) {
            return static_cast<uint8_t>((255 * opacity + under * (255 - opacity) + 127) / 255);
        };
        const Color4B expected(mix(scene.r), mix(scene.g), mix(scene.b), 255);
        EXPECT_TRUE(colorNear(shot.getPixel(240, 160), expected, 1)) << "opacity " << opacity;
        if (point.progress == 0.5f) {
            EXPECT_GE(opacity, 250) << "fully covered at the midpoint";
            EXPECT_TRUE(colorNear(shot.getPixel(10, 10), Color4B(255, 255, 255, 255), 2));
        }
    }
}

TEST_F(GLRendererTest, DrawingTheSameBatchAgainBindsItsTextureOnce) {
    RefPtr<Texture2D> atlas = makeTexture(PixelFormat::RGBA8888, 2, 2, fourColours());
    RefPtr<Texture2D> other = makeTexture(PixelFormat::RGBA8888, 2, 2, fourColours());
    GLStateCache& cache = renderer->getStateCache();
    TestQuad quad(Rect(0, 0, 50, 50), Color4B(255, 255, 255, 255));

    struct Case {
        const char* name;
        std::vector<const Texture2D*> textures;  // one command each, over two frames
        unsigned glBinds;                        // real glBindTexture calls
        unsigned statsBindsPerFrame;             // Renderer's count in each frame
    };
    const Case kCases[] = {
        {"one texture, twice per frame", {atlas.get(), atlas.get()}, 1, 1},
        {"alternating textures", {atlas.get(), other.get(), atlas.get()}, 5, 3},
        {"untextured in between", {atlas.get(), nullptr, atlas.get()}, 1, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Both uploaded first, so only drawing binds are counted; `other` is left bound.
        renderer->beginFrame(frameSetup(Color4F()));
        renderer->submit(quad.command(atlas.get(), true));
        renderer->submit(quad.command(other.get(), true));
        renderer->endFrame();
        cache.resetCallCounts();
        for (int frame = 0; frame < 2; ++frame) {
            renderer->beginFrame(frameSetup(Color4F()));
            for (const Texture2D* texture : c.textures) {
                renderer->submit(quad.command(texture, true));
            }
            renderer->endFrame();
            EXPECT_EQ(renderer->getFrameStats().textureBinds, c.statsBindsPerFrame);
        }
        EXPECT_EQ(cache.getCallCounts().bindTexture, c.glBinds);
        EXPECT_EQ(cache.getCallCounts().useProgram, 0u + (c.textures[1] == nullptr ? 4u : 0u));
        EXPECT_EQ(cache.getCallCounts().blendEnable, 0u) << "blending stayed on";
    }

    // Once invalidated (someone else touched GL), the next draw sets everything again.
    cache.invalidate();
    cache.resetCallCounts();
    renderer->beginFrame(frameSetup(Color4F()));
    renderer->submit(quad.command(atlas.get(), false));
    renderer->submit(quad.command(atlas.get(), false));
    renderer->endFrame();
    EXPECT_EQ(cache.getCallCounts().bindTexture, 1u);
    EXPECT_EQ(cache.getCallCounts().useProgram, 1u);
    EXPECT_EQ(cache.getCallCounts().blendEnable, 1u);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<uint32_t>(bound), atlas->getName());
}

TEST_F(GLRendererTest, ReuploadsATextureWhosePixelsOrParametersChange) {
    RefPtr<Texture2D> texture =
        makeTexture(PixelFormat::RGBA8888, 2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
    TestQuad quad(Rect(0, 0, 200, 100), Color4B(255, 255, 255, 255));
    renderer->beginFrame(frameSetup(Color4F()));
    renderer->submit(quad.command(texture.get(), false));
    EXPECT_TRUE(colorNear(readBack().getPixel(50, 270), Color4B(255, 0, 0, 255), 0));
    const uint32_t name = texture->getName();

    // New pixels (another format, too): the next draw shows them, in the same GL texture.
    ASSERT_TRUE(texture->initWithPixels(PixelFormat::RGB565, 2, 1, words({0x07E0, 0x07E0})));
    renderer->beginFrame(frameSetup(Color4F()));
    renderer->submit(quad.command(texture.get(), false));
    EXPECT_TRUE(colorNear(readBack().getPixel(50, 270), Color4B(0, 255, 0, 255), 0));
    EXPECT_EQ(texture->getName(), name);

    // Linear filtering blends the two texels in the middle; nearest does not.
    ASSERT_TRUE(
        texture->initWithPixels(PixelFormat::RGBA8888, 2, 1, {255, 0, 0, 255, 0, 0, 255, 255}));
    texture->setAntiAliasTexParameters();
    renderer->beginFrame(frameSetup(Color4F()));
    renderer->submit(quad.command(texture.get(), false));
    EXPECT_TRUE(colorNear(readBack().getPixel(100, 270), Color4B(128, 0, 127, 255), 3));
    texture->setAliasTexParameters();
    renderer->beginFrame(frameSetup(Color4F()));
    renderer->submit(quad.command(texture.get(), false));
    const Color4B middle = readBack().getPixel(99, 270);
    EXPECT_TRUE(colorNear(middle, Color4B(255, 0, 0, 255), 0));
}

TEST_F(GLRendererTest, ADestroyedTextureFreesItsGLName) {
    uint32_t name = 0;
    {
        RefPtr<Texture2D> texture = makeTexture(PixelFormat::RGBA8888, 2, 2, fourColours());
        AutoreleasePool::current().drain();
        TestQuad quad(Rect(0, 0, 50, 50), Color4B(255, 255, 255, 255));
        renderer->beginFrame(frameSetup(Color4F()));
        renderer->submit(quad.command(texture.get(), true));
        name = texture->getName();
        ASSERT_NE(name, 0u);
        EXPECT_EQ(glIsTexture(name), GL_TRUE);
        EXPECT_EQ(renderer->getTextureCount(), 1u);
    }
    EXPECT_EQ(glIsTexture(name), GL_FALSE);
    EXPECT_EQ(renderer->getTextureCount(), 0u);
    EXPECT_EQ(renderer->getStateCache().getTexture2D(), 0u);

    // A new texture that may get the same name is bound and shown, not mistaken for the old.
    RefPtr<Texture2D> next =
        makeTexture(PixelFormat::RGBA8888, 1, 1, std::vector<uint8_t>{0, 255, 0, 255});
    TestQuad quad(Rect(0, 0, 50, 50), Color4B(255, 255, 255, 255));
    renderer->beginFrame(frameSetup(Color4F()));
    renderer->submit(quad.command(next.get(), false));
    EXPECT_TRUE(colorNear(readBack().getPixel(25, 295), Color4B(0, 255, 0, 255), 0));
}

TEST_F(GLRendererTest, MalformedCommandsAreDroppedWithoutDrawing) {
    RefPtr<Texture2D> empty = Texture2D::create();
    TestQuad quad(Rect(0, 0, 480, 320), Color4B(255, 255, 255, 255));
    const uint16_t pastTheEnd[6] = {0, 1, 2, 2, 1, 4};

    struct Case {
        const char* name;
        DrawCommand command;
    };
    DrawCommand badIndices = quad.command(nullptr, false);
    badIndices.indices = pastTheEnd;
    DrawCommand noPixels = quad.command(empty.get(), false);
    const Case kCases[] = {
        {"index past the vertices", badIndices},
        {"texture without a picture", noPixels},
    };
    unsigned rejected = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        renderer->beginFrame(frameSetup(Color4F(0, 0, 0, 1)));
        renderer->submit(c.command);
        EXPECT_EQ(renderer->getRejectedCommands(), ++rejected);
        EXPECT_TRUE(colorNear(readBack().getPixel(240, 160), Color4B(0, 0, 0, 255), 0));
        EXPECT_EQ(renderer->getFrameStats().commands, 1u) << "still counted as submitted";
        EXPECT_EQ(renderer->getFrameStats().drawCalls, 0u);
    }
}

TEST_F(GLRendererTest, TriangleStripsAndUnindexedTrianglesDraw) {
    Vertex strip[4];
    const Vec2 corners[4] = {Vec2(0, 0), Vec2(100, 0), Vec2(0, 100), Vec2(100, 100)};
    for (int i = 0; i < 4; ++i) {
        strip[i].position = corners[i];
        strip[i].color = Color4B(255, 0, 255, 255);
    }
    Vertex triangle[3];
    const Vec2 points[3] = {Vec2(200, 0), Vec2(300, 0), Vec2(200, 100)};
    for (int i = 0; i < 3; ++i) {
        triangle[i].position = points[i];
        triangle[i].color = Color4B(0, 255, 255, 255);
    }
    renderer->beginFrame(frameSetup(Color4F(0, 0, 0, 1)));
    DrawCommand c;
    c.primitive = Primitive::TriangleStrip;
    c.blend = false;
    c.vertices = strip;
    c.vertexCount = 4;
    renderer->submit(c);
    c.primitive = Primitive::Triangles;
    c.vertices = triangle;
    c.vertexCount = 3;
    renderer->submit(c);
    Screenshot shot = readBack();
    EXPECT_TRUE(colorNear(shot.getPixel(10, 230), Color4B(255, 0, 255, 255), 0));
    EXPECT_TRUE(colorNear(shot.getPixel(90, 310), Color4B(255, 0, 255, 255), 0));
    EXPECT_TRUE(colorNear(shot.getPixel(210, 310), Color4B(0, 255, 255, 255), 0));
    EXPECT_TRUE(colorNear(shot.getPixel(290, 230), Color4B(0, 0, 0, 255), 0))
        << "off the hypotenuse";
}

TEST_F(GLRendererTest, ManyCommandsWrapTheStreamBuffersAndKeepDrawing) {
    // More vertices over the frames than the stream buffer holds: each 10x10 cell is its own
    // command, in a colour of its own; every cell must show, whether the alike commands are
    // joined (one draw a frame) or drawn one by one.
    std::vector<TestQuad> quads;
    for (int i = 0; i < 48 * 32; ++i) {
        const int x = (i % 48) * 10;
        const int y = (i / 48) * 10;
        quads.emplace_back(Rect(x, y, 10, 10),
                           Color4B(static_cast<uint8_t>(x / 2), static_cast<uint8_t>(y), 77, 255));
    }
    struct Case {
        const char* name;
        bool joining;
        unsigned drawCalls;
    };
    const Case kCases[] = {
        {"joined", true, 1},
        {"one by one", false, 48 * 32},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        renderer->setJoiningCommands(c.joining);
        for (int frame = 0; frame < 12; ++frame) {
            renderer->beginFrame(frameSetup(Color4F(0, 0, 0, 1)));
            for (const TestQuad& q : quads) {
                renderer->submit(q.command(nullptr, false));
            }
            renderer->endFrame();
        }
        Screenshot shot = readBack();
        int wrong = 0;
        for (int i = 0; i < 48 * 32; ++i) {
            const int x = (i % 48) * 10;
            const int y = (i / 48) * 10;
            const Color4B expected(static_cast<uint8_t>(x / 2), static_cast<uint8_t>(y), 77, 255);
            if (!colorNear(shot.getPixel(x + 5, 319 - (y + 5)), expected, 0)) {
                ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(renderer->getFrameStats().commands, 48u * 32u);
        EXPECT_EQ(renderer->getFrameStats().drawCalls, c.drawCalls);
    }
}

// A 16:9 surface (1280x720) showing the director's 3:2 frame (480x320): the frame is scaled by
// 2.25 to 1080x720 and centred between two black bars of 100 pixels.
class GLLetterboxTest : public GLTest {
  protected:
    void SetUp() override { setUpGL(1280, 720); }
};

TEST_F(GLLetterboxTest, A16By9SurfaceShowsTheFrameBetweenBars) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    // A 10x10-point square at the design origin: 22.5 pixels on the surface.
    LayerColor* corner = LayerColor::create(Color4B(0, 255, 0, 255), 10, 10);
    scene->addChild(corner);
    Director::getInstance()->setClearColor(Color4F(0, 0, 1, 1));
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoop(1.0f / 60.0f);
    // The director handed its frame down with the frame it began.
    const LetterboxViewport viewport = renderer->getViewport();
    EXPECT_EQ(viewport.x, 100);
    EXPECT_EQ(viewport.y, 0);
    EXPECT_EQ(viewport.width, 1080);
    EXPECT_EQ(viewport.height, 720);
    Screenshot shot = readWholeSurface();

    struct Probe {
        const char* name;
        unsigned x, y;  // surface pixels from the top-left
        Color4B expected;
    };
    const Probe kProbes[] = {
        {"left bar", 50, 360, {0, 0, 0, 255}},
        {"left bar's inner edge", 99, 360, {0, 0, 0, 255}},
        {"frame's left edge", 100, 360, {255, 0, 0, 255}},
        {"frame's right edge", 1179, 360, {255, 0, 0, 255}},
        {"right bar", 1180, 360, {0, 0, 0, 255}},
        {"frame's top", 640, 0, {255, 0, 0, 255}},
        {"frame's bottom", 640, 719, {255, 0, 0, 255}},
        {"design origin square", 110, 710, {0, 255, 0, 255}},
        {"beyond the square", 124, 710, {255, 0, 0, 255}},
    };
    for (const Probe& p : kProbes) {
        SCOPED_TRACE(p.name);
        EXPECT_TRUE(colorNear(shot.getPixel(p.x, p.y), p.expected, 0));
    }
    // Reading the viewport gives the frame alone, scaled.
    Screenshot frame = readBack();
    EXPECT_EQ(frame.getWidth(), 1080u);
    EXPECT_EQ(frame.getHeight(), 720u);
    EXPECT_TRUE(colorNear(frame.getPixel(0, 0), Color4B(255, 0, 0, 255), 0));
}

// A director set up for the 16:9 frame itself (fixed height: 320 points high, 568.9 wide) fills
// the surface, and its wider window in points reaches the right edge.
TEST_F(GLLetterboxTest, A16By9FrameWithFixedHeightFillsTheSurface) {
    Director* director = Director::getInstance();
    director->setFrameSize(Size(1280, 720));
    director->setDesignResolutionSize(Size(480, 320), ResolutionPolicy::FixedHeight);
    const Size win = director->getWinSize();
    ASSERT_NEAR(win.width, 568.889f, 1e-3);

    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    // The last 40 points of the visible width: 90 pixels at 2.25 pixels per point.
    LayerColor* edge = LayerColor::create(Color4B(255, 255, 0, 255), 40, 320);
    edge->setPosition(win.width - 40, 0);
    scene->addChild(edge);
    director->runWithScene(scene);
    director->mainLoop(1.0f / 60.0f);
    EXPECT_FALSE(renderer->getViewport().isLetterboxed());
    EXPECT_EQ(renderer->getViewport().width, 1280);
    Screenshot shot = readWholeSurface();
    EXPECT_TRUE(colorNear(shot.getPixel(1279, 360), Color4B(255, 255, 0, 255), 0));
    EXPECT_TRUE(colorNear(shot.getPixel(1191, 360), Color4B(255, 255, 0, 255), 0));
    EXPECT_TRUE(colorNear(shot.getPixel(1188, 360), Color4B(0, 0, 255, 255), 0));
    EXPECT_TRUE(colorNear(shot.getPixel(0, 0), Color4B(0, 0, 255, 255), 0));
}

}  // namespace
}  // namespace engine
