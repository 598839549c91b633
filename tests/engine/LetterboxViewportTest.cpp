/*
 * Checks how a frame is fitted into a surface of another shape and how points are mapped between
 * the two. The first test compares the fitted rectangle for a table of sizes, empty ones included.
 * The second takes such a fit and maps points to the frame and back, inside the picture and in the
 * bars. The rectangle's y counts from the bottom of the surface, while mapped points count from
 * the top, which matters when the two bars differ by a pixel.
 */
#include "engine/renderer/LetterboxViewport.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(LetterboxViewportTest, FitsTheFrameCentredWithBarsWhereAspectsDiffer) {
    struct Case {
        const char* name;
        Size surface;
        Size frame;
        int x, y, width, height;
        bool letterboxed;
    };
    // The scale is the smaller of the two ratios. For 1280x720 and 480x320 that is min(2.67, 2.25)
    // = 2.25, so the picture is 1080x720 with (1280 - 1080) / 2 = 100 on the left. Sizes are
    // rounded and offsets cut: 1024 / 960 * 640 = 682.67 becomes 683, and (768 - 683) / 2 = 42.5
    // becomes 42.
    const Case kCases[] = {
        {"same size", {480, 320}, {480, 320}, 0, 0, 480, 320, false},
        {"same aspect, doubled", {960, 640}, {480, 320}, 0, 0, 960, 640, false},
        {"16:9 surface, 3:2 frame: bars left and right",
         {1280, 720},
         {480, 320},
         100,
         0,
         1080,
         720,
         true},
        {"4:3 surface, 3:2 frame: bars top and bottom",
         {1024, 768},
         {960, 640},
         0,
         42,
         1024,
         683,
         true},
        {"tall window", {640, 1000}, {960, 640}, 0, 286, 640, 427, true},
        {"16:9 frame in a square", {1000, 1000}, {1280, 720}, 0, 218, 1000, 563, true},
        {"empty surface", {0, 720}, {480, 320}, 0, 0, 0, 0, false},
        {"empty frame", {1280, 720}, {480, 0}, 0, 0, 0, 0, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const LetterboxViewport v = LetterboxViewport::fit(c.surface, c.frame);
        EXPECT_EQ(v.x, c.x);
        EXPECT_EQ(v.y, c.y);
        EXPECT_EQ(v.width, c.width);
        EXPECT_EQ(v.height, c.height);
        // A zero in either size gives four zeros instead of a scale from a division by zero.
        // Nothing is expected of isLetterboxed() for such a result.
        if (c.width > 0) {
            EXPECT_EQ(v.isLetterboxed(), c.letterboxed);
            EXPECT_FALSE(v.isEmpty());
        } else {
            EXPECT_TRUE(v.isEmpty());
        }
    }
}

TEST(LetterboxViewportTest, MapsSurfacePixelsToFramePixelsAcrossTheBars) {
    // 1280x720 window, 960x640 frame: scale 1.125, bars of 100 px left and right.
    const LetterboxViewport v = LetterboxViewport::fit(Size(1280, 720), Size(960, 640));
    // Asserted, since the points in the table below are worked out from these two numbers.
    ASSERT_EQ(v.x, 100);
    ASSERT_EQ(v.width, 1080);
    struct Case {
        const char* name;
        Vec2 surface;
        Vec2 frame;
        bool inside;
    };
    // A point maps by taking off the bar and dividing by the scale: (640 - 100) / 1.125 = 480.
    // Points in the bars are not clamped, so x = 50 gives -50 / 1.125 = -44.44. The far edges are
    // outside: (1180, 720) maps exactly to the frame's size, one past its last pixel.
    const Case kCases[] = {
        {"frame's top-left corner", {100, 0}, {0, 0}, true},
        {"centre", {640, 360}, {480, 320}, true},
        {"frame's far corner", {1180, 720}, {960, 640}, false},
        {"left bar", {50, 360}, {-44.444443f, 320}, false},
        {"right bar", {1200, 100}, {977.77778f, 88.888885f}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Vec2 frame = v.surfaceToFrame(c.surface);
        EXPECT_NEAR(frame.x, c.frame.x, 1e-3);
        EXPECT_NEAR(frame.y, c.frame.y, 1e-3);
        EXPECT_EQ(v.containsSurfacePoint(c.surface), c.inside);
        // The way back must also hold for points in the bars, which works because the first
        // mapping does not clamp.
        const Vec2 back = v.frameToSurface(frame);
        EXPECT_NEAR(back.x, c.surface.x, 1e-3);
        EXPECT_NEAR(back.y, c.surface.y, 1e-3);
    }

    // Bars top and bottom: 4:3 window over a 3:2 frame.
    const LetterboxViewport tall = LetterboxViewport::fit(Size(1024, 768), Size(480, 320));
    EXPECT_EQ(tall.y, 42);
    // The 85 spare rows split into 42 below and 43 above. Touch-like points count from the top, so
    // the picture begins at 768 - 42 - 683 = 43; using 42 here would be a row off.
    const Vec2 top = tall.surfaceToFrame(Vec2(0, 768 - 42 - 683));
    EXPECT_NEAR(top.x, 0, 1e-4);
    EXPECT_NEAR(top.y, 0, 1e-4);
}

}  // namespace
}  // namespace engine
