/*
 * Draws a few quads, reads the picture back and checks its pixels twice: in the Screenshot itself
 * and in the PNG file saved from it and decoded again. Drawing counts y upwards from the bottom,
 * while both pictures count rows downwards from the top, so the corner checks would catch an
 * upside-down result.
 */
#include "engine/renderer/Screenshot.h"

#include <gtest/gtest.h>

#include <string>

#include "FileTestSupport.h"
#include "GLTestSupport.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/PngCodec.h"

namespace engine {
namespace {

using ScreenshotTest = GLTest;

TEST_F(ScreenshotTest, WritesThePictureAsPngWithItsTopRowFirst) {
    // Top half red (y 160..320 points), bottom half blue, a green square at the bottom-left.
    renderer->beginFrame(frameSetup(Color4F(0, 0, 1, 1)));
    TestQuad top(Rect(0, 160, 480, 160), Color4B(255, 0, 0, 255));
    renderer->submit(top.command(nullptr, false));
    // Drawn with alpha 128 so that the checks below can tell whether the picture is made opaque.
    TestQuad corner(Rect(0, 0, 10, 10), Color4B(0, 255, 0, 128));
    renderer->submit(corner.command(nullptr, false));
    Screenshot shot = readBack();
    ASSERT_EQ(shot.getWidth(), 480u);
    ASSERT_EQ(shot.getHeight(), 320u);
    EXPECT_EQ(shot.getPixel(0, 0), Color4B(255, 0, 0, 255));
    EXPECT_EQ(shot.getPixel(0, 319), Color4B(0, 255, 0, 255)) << "alpha made opaque";
    EXPECT_EQ(shot.getPixel(479, 319), Color4B(0, 0, 255, 255));
    // Valid columns end at 479. Asking for one beyond gives transparent black and does not fail.
    EXPECT_EQ(shot.getPixel(480, 0), Color4B(0, 0, 0, 0)) << "outside";

    test::TempDirectory dir;
    const std::string path = dir / "shot.png";
    ASSERT_TRUE(shot.saveToFile(path));
    const std::string bytes = test::readText(path);
    Image image;
    std::string error;
    ASSERT_TRUE(
        image.initWithData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error))
        << error;
    ASSERT_EQ(image.getWidth(), 480u);
    ASSERT_EQ(image.getHeight(), 320u);
    // RGBA, every pixel opaque, first row at the top.
    ASSERT_EQ(image.getPixelFormat(), PixelFormat::RGBA8888);
    const auto& pixels = image.getPixels();
    auto at = [&](unsigned x, unsigned y) {
        // Rows are packed without gaps at four bytes per pixel, so (0, 319) starts at byte 319 *
        // 480 * 4 = 612480.
        const uint8_t* p = pixels.data() + (static_cast<size_t>(y) * 480 + x) * 4;
        return Color4B(p[0], p[1], p[2], p[3]);
    };
    EXPECT_EQ(at(0, 0), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(0, 319), Color4B(0, 255, 0, 255));
    EXPECT_EQ(at(479, 319), Color4B(0, 0, 255, 255));
    EXPECT_EQ(at(200, 100), shot.getPixel(200, 100));
}

TEST_F(ScreenshotTest, FailsCleanlyOnBadRequests) {
    Screenshot empty;
    EXPECT_FALSE(empty.saveToFile("/tmp/never-written.png")) << "nothing captured";
    // A width of zero is refused and leaves the screenshot empty.
    EXPECT_FALSE(empty.capture(0, 0, 0, 10));
    EXPECT_TRUE(empty.isEmpty());

    Screenshot shot;
    // This one does hold a picture, so the failure below can only come from the missing directory.
    ASSERT_TRUE(shot.capture(0, 0, 4, 4));
    test::TempDirectory dir;
    EXPECT_FALSE(shot.saveToFile(dir / "missing/dir/shot.png"));
}

}  // namespace
}  // namespace engine
