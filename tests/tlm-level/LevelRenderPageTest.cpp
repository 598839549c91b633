// tlm-level render without --debug-draw: the level on a visible background; with --page the
// whole document page.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "LevelToolTestSupport.h"
#include "engine/renderer/Image.h"
#include "tools/tlm-level/LevelRenderer.h"

namespace {

// Renders one fixture twice through the tool, once at the game's view size and once with --page,
// and reads the PNG back. Both the picture's size and three sample pixels are checked. The pixels
// must match the renderer's background colour, which shows that areas without drawing are filled
// with it.
struct Pixel {
    int r, g, b;
};

Pixel at(const engine::Image& picture, unsigned x, unsigned y) {
    const auto& p = picture.getPixels();
    // Expects four bytes per pixel and coordinates inside the picture. In a picture 480 wide,
    // pixel (2, 2) starts at byte (2 * 480 + 2) * 4 = 3848.
    const size_t i = (static_cast<size_t>(y) * picture.getWidth() + x) * 4;
    return {p[i], p[i + 1], p[i + 2]};
}

bool isBackground(Pixel p) {
    return std::abs(p.r - LevelRenderer::kBackground[0]) <= 3 &&
           std::abs(p.g - LevelRenderer::kBackground[1]) <= 3 &&
           std::abs(p.b - LevelRenderer::kBackground[2]) <= 3;
}

TEST(LevelRenderPageTest, TheLevelIsDrawnOnAVisibleBackgroundAndPageShowsTheWholePage) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        unsigned width;
        unsigned height;
    };
    // drawing_mistakes.svg: a page of 960 x 320 points, no ground.
    const Case kCases[] = {
        {"the game's view", {"--size", "480x320"}, 480, 320},
        {"the whole page, its shape kept", {"--size", "960x640", "--page"}, 960, 320},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string out = ::testing::TempDir() + "tlm_level_render_page.png";
        std::vector<std::string> arguments = {"render", leveltest::fixture("drawing_mistakes.svg"),
                                              "-o", out};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const leveltest::Run run = leveltest::runTool(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        engine::Image picture;
        std::string error;
        ASSERT_TRUE(picture.initWithFile(out, error)) << error;
        EXPECT_EQ(picture.getWidth(), c.width);
        EXPECT_EQ(picture.getHeight(), c.height);
        // Samples near two opposite corners and at the centre; for 480 x 320 these are (2, 2),
        // (240, 160) and (477, 317).
        for (const auto& [x, y] : {std::pair<unsigned, unsigned>{2, 2},
                                   {c.width / 2, c.height / 2},
                                   {c.width - 3, c.height - 3}}) {
            const Pixel p = at(picture, x, y);
            EXPECT_TRUE(isBackground(p)) << "(" << x << ", " << y << "): " << p.r << " " << p.g
                                         << " " << p.b << ", not the background";
        }
        std::remove(out.c_str());
    }
}

}  // namespace
