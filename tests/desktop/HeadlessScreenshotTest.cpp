/*
 * Runs the desktop host without a window and judges it by its exit code and the PNG files it
 * leaves. One test decodes the pictures to check their size, the other asks for a path that cannot
 * be written.
 */
#include <gtest/gtest.h>

#include <string>

#include "../engine/FileTestSupport.h"
#include "../engine/GLTestSupport.h"
#include "desktop/DesktopHost.h"
#include "desktop/HostOptions.h"
#include "engine/renderer/Image.h"

namespace {

// `tlm --headless --frames 12 --screenshot A --at 0 --screenshot B --at 11`: the real game draws
// through EGL and both pictures come out as PNG of the frame's size.
TEST(HeadlessScreenshotTest, TheGameWritesThePicturesAtTheFramesAskedFor) {
    engine::disableShaderDiskCache();
    engine::test::TempDirectory dir;
    ASSERT_TRUE(dir.isValid());
    HostOptions options;
    options.headless = true;
    options.frames = 12;
    options.frameSize = engine::Size(480, 320);
    options.dataDir = dir / "data";
    // Frames count from 0, so a run of 12 has frames 0 to 11 and these are its first and last.
    options.screenshots = {{dir / "first.png", 0}, {dir / "last.png", 11}};
    {
        // The inner block destroys the host before the pictures are read.
        DesktopHost host(options);
        ASSERT_EQ(host.runHeadless(), 0);
    }
    for (const char* name : {"first.png", "last.png"}) {
        SCOPED_TRACE(name);
        const std::string bytes = engine::test::readText(dir / name);
        engine::Image image;
        std::string error;
        ASSERT_TRUE(
            image.initWithData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error))
            << error;
        EXPECT_EQ(image.getWidth(), 480u);
        EXPECT_EQ(image.getHeight(), 320u);
    }
}

// The folders in the path do not exist, so writing the shot of frame 2, the last of three, fails
// and the run returns 1 instead of 0.
TEST(HeadlessScreenshotTest, AnUnwritablePictureFailsTheRun) {
    engine::disableShaderDiskCache();
    engine::test::TempDirectory dir;
    HostOptions options;
    options.headless = true;
    options.frames = 3;
    options.frameSize = engine::Size(480, 320);
    options.dataDir = dir / "data";
    options.screenshots = {{dir / "no/such/dir/shot.png", 2}};
    DesktopHost host(options);
    EXPECT_EQ(host.runHeadless(), 1);
}

}  // namespace
