#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>
#include <cstdint>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/renderer/EGLOffscreenContext.h"
#include "engine/renderer/GLRenderer.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Screenshot.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Node.h"
#include "tests/support/SingleInstances.h"

namespace engine {

// Mesa writes new shaders to its disk cache from a thread of its own, which may still run when
// the process exits; LeakSanitizer's exit check then trips over it. Tests compile a handful of
// tiny shaders: they go without the cache. Call before the first EGL context of the process.
inline void disableShaderDiskCache() {
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
}

// A fixture with a real OpenGL ES 2 context (EGL pbuffer, llvmpipe) of `surfaceWidth` x
// `surfaceHeight`, a fresh director with a 480x320 frame and design resolution, and a GL
// renderer set up on it. Skips only when EGL cannot give a context at all.
class GLTest : public tlmtest::SingleInstancesTest {
  protected:
    void SetUp() override { setUpGL(480, 320); }

    void setUpGL(unsigned surfaceWidth, unsigned surfaceHeight) {
        disableShaderDiskCache();
        if (!context.create(surfaceWidth, surfaceHeight)) {
            GTEST_SKIP() << "EGL gives no OpenGL ES 2 context here: " << context.getLastError();
        }
        Director* director = Director::getInstance();
        director->setFrameSize(Size(480, 320));
        director->setDesignResolutionSize(Size(480, 320), ResolutionPolicy::FixedWidth);
        director->setClearColor(Color4F(0, 0, 0, 1));
        renderer = std::make_unique<GLRenderer>();
        ASSERT_TRUE(renderer->init()) << renderer->getLastError();
        renderer->setSurfaceSize(
            Size(static_cast<float>(surfaceWidth), static_cast<float>(surfaceHeight)));
        director->setRenderer(renderer.get());
    }

    void TearDown() override {
        if (Director::hasInstance()) {
            Director::getInstance()->setRenderer(nullptr);
        }
        // Everything that holds GL objects ends while the context is still there.
        SingleInstancesTest::TearDown();
        renderer.reset();
        context.destroy();
    }

    // One director frame, then the frame read back (the viewport, without bars).
    Screenshot drawFrame() {
        Director::getInstance()->mainLoop(1.0f / 60.0f);
        return readBack();
    }

    // A frame of the director's 480x320 frame and window, for tests that drive the renderer
    // directly.
    static FrameSetup frameSetup(const Color4F& clearColor) {
        return FrameSetup{clearColor, Size(480, 320), Size(480, 320)};
    }

    // The viewport read back; the pending draw is issued first, as the frame's end would.
    Screenshot readBack() {
        renderer->flush();
        Screenshot shot;
        EXPECT_TRUE(shot.capture(renderer->getViewport()));
        return shot;
    }

    Screenshot readWholeSurface() {
        renderer->flush();
        Screenshot shot;
        EXPECT_TRUE(shot.capture(0, 0, context.getWidth(), context.getHeight()));
        return shot;
    }

    EGLOffscreenContext context;
    std::unique_ptr<GLRenderer> renderer;
};

// Colour comparison with a tolerance for the rounding of converting and blending channels.
inline ::testing::AssertionResult colorNear(const Color4B& actual, const Color4B& expected,
                                            int tolerance) {
    const int d[3] = {actual.r - expected.r, actual.g - expected.g, actual.b - expected.b};
    for (int delta : d) {
        if (std::abs(delta) > tolerance) {
            return ::testing::AssertionFailure()
                   << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
                   << "), expected (" << int(expected.r) << ", " << int(expected.g) << ", "
                   << int(expected.b) << ") within " << tolerance;
        }
    }
    return ::testing::AssertionSuccess();
}

// An axis-aligned quad in design points with texture coordinates covering the whole texture
// (v = 0 at the top row of the picture), as two indexed triangles.
struct TestQuad {
    Vertex vertices[4];

    TestQuad(const Rect& rect, Color4B color) {
        const Vec2 corners[4] = {
            Vec2(rect.getMinX(), rect.getMinY()), Vec2(rect.getMaxX(), rect.getMinY()),
            Vec2(rect.getMinX(), rect.getMaxY()), Vec2(rect.getMaxX(), rect.getMaxY())};
        const float us[4] = {0, 1, 0, 1};
        const float vs[4] = {1, 1, 0, 0};
        for (int i = 0; i < 4; ++i) {
            vertices[i].position = corners[i];
            vertices[i].color = color;
            vertices[i].u = us[i];
            vertices[i].v = vs[i];
        }
    }

    DrawCommand command(const Texture2D* texture, bool blend,
                        BlendFunc func = BlendFunc::alphaNonPremultiplied()) const {
        return quadCommand(vertices, texture, blend, func);
    }
};

// A node that draws one quad of its content size, optionally textured: what a sprite emits,
// without depending on the sprite classes.
class TestQuadNode : public Node {
  public:
    static TestQuadNode* create(const Size& size, Color4B color, Texture2D* texture, bool blend) {
        auto* node = new TestQuadNode();
        node->init();
        node->setContentSize(size);
        node->color = color;
        node->texture = texture;
        node->blend = blend;
        node->autorelease();
        return node;
    }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override {
        const Size& size = getContentSize();
        TestQuad quad(Rect(0, 0, size.width, size.height), color);
        for (Vertex& v : quad.vertices) {
            v.position = nodeToWorld.apply(v.position);
        }
        vertices.assign(quad.vertices, quad.vertices + 4);
        DrawCommand c = quad.command(texture.get(), blend);
        c.vertices = vertices.data();
        renderer.submit(c);
    }

  private:
    Color4B color;
    RefPtr<Texture2D> texture;
    bool blend = true;
    std::vector<Vertex> vertices;
};

// A texture from RGBA8888 pixels (top row first), sampled without filtering.
inline Texture2D* makeTexture(PixelFormat format, unsigned width, unsigned height,
                              std::vector<uint8_t> bytes) {
    Texture2D* texture = Texture2D::create();
    if (!texture->initWithPixels(format, width, height, std::move(bytes))) {
        return nullptr;
    }
    texture->setAliasTexParameters();
    return texture;
}

}  // namespace engine
