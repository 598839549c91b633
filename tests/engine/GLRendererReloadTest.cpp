/*
 * Simulates a lost graphics context by destroying the GL context and creating a fresh one, then
 * checks that drawing gives the same pixels as before. The tests share one pattern: draw and read
 * back a reference picture, disturb the context or the renderer, restore, draw again and compare.
 * Textures get their pixels back in three ways: from a picture file through TextureCache, from a
 * pixel source callback, or from bytes kept in memory. Revision numbers, GL names and byte
 * counters show which way was taken and when the upload happened.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "FileTestSupport.h"
#include "GLTestSupport.h"
#include "engine/base/NotificationCenter.h"
#include "engine/renderer/GLRenderer.h"
#include "engine/renderer/PngCodec.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// The platform dropped the graphics context and made a new one: GLRenderer::reloadGraphics (what
// the renderer-initialisation entry point calls the second time) brings the same picture back.
using GLRendererReloadTest = GLTest;

// Writes a 1x2 picture file, yellow above cyan, into `dir`; its path, or empty when it could not
// be written.
std::string writeStripes(const test::TempDirectory& dir) {
    const uint8_t pixels[] = {255, 255, 0, 255, 0, 255, 255, 255};
    // ADD_FAILURE records the error without leaving the function, which the ASSERT macros cannot
    // do here because the function returns a value. Callers stop on the empty path instead.
    std::vector<uint8_t> png;
    std::string error;
    if (!PngCodec::encodeRgba(pixels, 1, 2, png, error)) {
        ADD_FAILURE() << error;
        return std::string();
    }
    const std::string path = dir / "stripes.png";
    // Building the string from an iterator range keeps the zero bytes that PNG data contains; a C
    // string would end at the first one.
    test::writeText(path, std::string(png.begin(), png.end()));
    return path;
}

TEST_F(GLRendererReloadTest, ANewContextShowsTheSamePictureAfterReload) {
    RefPtr<Texture2D> rgba =
        makeTexture(PixelFormat::RGBA8888, 2, 2,
                    {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    // The word 0xF00F is red 15, green 0, blue 0, alpha 15, so it shows as opaque red even though
    // this quad is drawn with blending on.
    RefPtr<Texture2D> packed = makeTexture(PixelFormat::RGBA4444, 1, 1, {0x0F, 0xF0});  // 0xF00F
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(30, 60, 90, 255)));
    TestQuadNode* quad =
        TestQuadNode::create(Size(100, 100), Color4B(255, 255, 255, 255), rgba.get(), false);
    quad->setPosition(10, 10);
    scene->addChild(quad);
    TestQuadNode* red =
        TestQuadNode::create(Size(50, 50), Color4B(255, 255, 255, 255), packed.get(), true);
    red->setPosition(300, 200);
    scene->addChild(red);
    Director::getInstance()->runWithScene(scene);
    const Screenshot before = drawFrame();
    // Screenshots count rows from the top, points from the bottom. The packed quad covers y
    // 200..250, so its centre 225 is row 320 - 225 = 95. Row 225 in the next check lies in the
    // upper left quarter of the 2x2 quad, its red texel.
    ASSERT_TRUE(colorNear(before.getPixel(325, 95), Color4B(255, 0, 0, 255), 0));
    ASSERT_TRUE(colorNear(before.getPixel(35, 225), Color4B(255, 0, 0, 255), 0));

    int notified = 0;
    bool texturesBackWhenNotified = false;
    // The textures are examined inside the callback, because a check after reloadGraphics returns
    // could not tell whether they were back before or after the notice.
    NotificationCenter::getInstance()->addObserver(
        this, NotificationCenter::kCameToForeground, [&](Ref*) {
            ++notified;
            texturesBackWhenNotified = glIsTexture(rgba->getName()) == GL_TRUE &&
                                       glIsTexture(packed->getName()) == GL_TRUE;
        });

    // The second round shows that what a reload restores can itself be lost and restored again.
    // The notice count must equal the round number, so a reload that notifies twice fails as well.
    for (int loss = 1; loss <= 2; ++loss) {
        SCOPED_TRACE(loss);
        // The old context and every GL object in it are gone.
        context.destroy();
        ASSERT_TRUE(context.create(480, 320));
        EXPECT_EQ(glIsTexture(rgba->getName()), GL_FALSE);

        ASSERT_TRUE(renderer->reloadGraphics());
        EXPECT_EQ(notified, loss);
        EXPECT_TRUE(texturesBackWhenNotified) << "textures are re-uploaded before the notice";
        EXPECT_EQ(renderer->getTextureCount(), 2u);

        const Screenshot after = drawFrame();
        EXPECT_EQ(after.getPixels(), before.getPixels());
        EXPECT_EQ(renderer->getRejectedCommands(), 0u);
    }
    NotificationCenter::getInstance()->removeAllObservers(this);
}

TEST_F(GLRendererReloadTest, CachedTexturesComeBackFromTheirFiles) {
    test::TempDirectory dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = writeStripes(dir);
    ASSERT_FALSE(path.empty());

    Texture2D* texture = TextureCache::getInstance()->addImage(path);
    ASSERT_FALSE(texture->isPlaceholder());
    // Nearest filtering stretches the two texels into two flat bands of 160 rows, so rows 10 and
    // 300 can be compared with zero tolerance.
    texture->setAliasTexParameters();
    TestQuad quad(Rect(0, 0, 480, 320), Color4B(255, 255, 255, 255));
    renderer->beginFrame(frameSetup(Color4F()));
    renderer->submit(quad.command(texture, false));
    const Screenshot before = readBack();
    ASSERT_TRUE(colorNear(before.getPixel(10, 10), Color4B(255, 255, 0, 255), 0));
    ASSERT_TRUE(colorNear(before.getPixel(10, 300), Color4B(0, 255, 255, 255), 0));
    const unsigned revision = texture->getRevision();

    context.destroy();
    ASSERT_TRUE(context.create(480, 320));
    ASSERT_TRUE(renderer->reloadGraphics());
    EXPECT_GT(texture->getRevision(), revision) << "decoded again from its file";
    EXPECT_EQ(glIsTexture(texture->getName()), GL_TRUE) << "uploaded during the reload";
    renderer->beginFrame(frameSetup(Color4F()));
    renderer->submit(quad.command(texture, false));
    EXPECT_EQ(readBack().getPixels(), before.getPixels());
}

TEST_F(GLRendererReloadTest, PixelsAreHeldOnceOnTheGpuAndMadeAgainAfterALostContext) {
    test::TempDirectory dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = writeStripes(dir);
    ASSERT_FALSE(path.empty());

    // The byte counter is static and covers other live textures too, so the test measures
    // differences from this starting value.
    const size_t cpuBefore = Texture2D::getLiveCpuBytes();
    RefPtr<Texture2D> cached = TextureCache::getInstance()->addImage(path);
    cached->setAliasTexParameters();
    // 1x2 pixels at 4 bytes each make 8.
    EXPECT_EQ(Texture2D::getLiveCpuBytes(), cpuBefore + 8) << "decoded, waiting for upload";
    // Made in memory: one that can make its pixels again (as a label can), one that cannot.
    int regenerated = 0;
    RefPtr<Texture2D> sourced = makeTexture(PixelFormat::RGBA8888, 1, 1, {0, 0, 255, 255});
    // The callback refills the texture it is handed and returns whether that worked. The counter
    // tells a regeneration apart from pixels that were simply still in memory.
    sourced->setPixelSource([&regenerated](Texture2D& texture) {
        ++regenerated;
        return texture.initWithPixels(PixelFormat::RGBA8888, 1, 1,
                                      std::vector<uint8_t>{0, 0, 255, 255});
    });
    RefPtr<Texture2D> kept = makeTexture(PixelFormat::RGBA8888, 1, 1, {0, 255, 0, 255});

    TestQuad left(Rect(0, 0, 160, 320), Color4B(255, 255, 255, 255));
    TestQuad middle(Rect(160, 0, 160, 320), Color4B(255, 255, 255, 255));
    TestQuad right(Rect(320, 0, 160, 320), Color4B(255, 255, 255, 255));
    auto draw = [&] {
        renderer->beginFrame(frameSetup(Color4F()));
        renderer->submit(left.command(cached.get(), false));
        renderer->submit(middle.command(sourced.get(), false));
        renderer->submit(right.command(kept.get(), false));
        return readBack();
    };
    const Screenshot before = draw();
    ASSERT_TRUE(colorNear(before.getPixel(400, 160), Color4B(0, 255, 0, 255), 0));
    EXPECT_TRUE(cached->getPixelData().empty()) << "its file makes it again";
    EXPECT_TRUE(sourced->getPixelData().empty()) << "its source makes it again";
    EXPECT_EQ(kept->getPixelData().size(), 4u) << "nothing else could rebuild it";
    // Of the 16 bytes uploaded, the 8 from the file and the 4 from the source have left main
    // memory; the 4 of `kept` remain.
    EXPECT_EQ(Texture2D::getLiveCpuBytes(), cpuBefore + 4);
    EXPECT_EQ(renderer->getTextureBytes(), 8u + 4u + 4u);

    context.destroy();
    ASSERT_TRUE(context.create(480, 320));
    ASSERT_TRUE(renderer->reloadGraphics());
    // One call in total: the first draw used the pixels given at creation, and the reload asked
    // the source once.
    EXPECT_EQ(regenerated, 1);
    EXPECT_EQ(draw().getPixels(), before.getPixels());
    EXPECT_EQ(Texture2D::getLiveCpuBytes(), cpuBefore + 4) << "released again after upload";

    // A texture the cache forgets keeps its way back.
    TextureCache::getInstance()->removeTexture(cached.get());
    context.destroy();
    ASSERT_TRUE(context.create(480, 320));
    ASSERT_TRUE(renderer->reloadGraphics());
    EXPECT_EQ(draw().getPixels(), before.getPixels());
}

// A renderer made later, on a context of its own (a host that starts its drawing again), shows
// textures whose pixels an earlier renderer dropped after its upload.
TEST_F(GLRendererReloadTest, ALaterRendererShowsTexturesAnEarlierOneUploaded) {
    test::TempDirectory dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = writeStripes(dir);
    ASSERT_FALSE(path.empty());
    RefPtr<Texture2D> cached = TextureCache::getInstance()->addImage(path);
    cached->setAliasTexParameters();
    TestQuad quad(Rect(0, 0, 480, 320), Color4B(255, 255, 255, 255));
    auto draw = [&] {
        renderer->beginFrame(frameSetup(Color4F()));
        renderer->submit(quad.command(cached.get(), false));
        renderer->endFrame();
        return readBack();
    };
    const Screenshot before = draw();
    ASSERT_TRUE(colorNear(before.getPixel(10, 10), Color4B(255, 255, 0, 255), 0));
    // Without this the later renderer could upload bytes still in memory, and the test would prove
    // nothing about making them again.
    ASSERT_TRUE(cached->getPixelData().empty());

    // The director lets go of the renderer before it is destroyed, and the renderer goes before
    // its context, so GL calls made during its destruction still have a context.
    Director::getInstance()->setRenderer(nullptr);
    renderer.reset();
    context.destroy();
    ASSERT_TRUE(context.create(480, 320));
    renderer = std::make_unique<GLRenderer>();
    ASSERT_TRUE(renderer->init());
    const unsigned revision = cached->getRevision();
    EXPECT_EQ(draw().getPixels(), before.getPixels());
    EXPECT_EQ(renderer->getRejectedCommands(), 0u);
    EXPECT_TRUE(cached->getPixelData().empty()) << "dropped again after the upload";
    // The pixels made again are this renderer's upload, not a change to upload every frame.
    const unsigned afterFirst = cached->getRevision();
    EXPECT_GT(afterFirst, revision);
    // A second draw with nothing changed must leave the revision alone; otherwise the pixels would
    // be decoded and uploaded on every frame.
    draw();
    EXPECT_EQ(cached->getRevision(), afterFirst);
}

TEST_F(GLRendererReloadTest, ReloadingWithoutLosingTheContextKeepsDrawing) {
    // A spurious second initialisation (the surface changed but the context survived) must not
    // leave the renderer pointing at names it no longer owns.
    RefPtr<Texture2D> green = makeTexture(PixelFormat::RGB565, 1, 1, {0xE0, 0x07});  // 0x07E0
    TestQuad quad(Rect(0, 0, 480, 320), Color4B(255, 255, 255, 255));
    renderer->beginFrame(frameSetup(Color4F()));
    renderer->submit(quad.command(green.get(), false));
    // The reload comes after a quad was submitted and before endFrame, so it also has to cope with
    // a frame that is still open.
    ASSERT_TRUE(renderer->reloadGraphics());
    renderer->beginFrame(frameSetup(Color4F()));
    renderer->submit(quad.command(green.get(), false));
    EXPECT_TRUE(colorNear(readBack().getPixel(240, 160), Color4B(0, 255, 0, 255), 0));
}

}  // namespace
}  // namespace engine
