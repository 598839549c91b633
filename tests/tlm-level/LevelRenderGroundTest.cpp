// The level tool's picture of a level with a ground, without the debug drawing: the ground's
// fill texture inside its outline and its border texture in a band just inside the outline.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "LevelToolTestSupport.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/PngCodec.h"

namespace {

struct Rgb {
    int r, g, b;
};

// A one-colour picture written as PNG bytes under a ".pvr.ccz" name, as a resource root may
// hold it (the readers go by the contents).
void writePicture(const std::filesystem::path& path, unsigned width, unsigned height, Rgb c) {
    std::vector<uint8_t> pixels;
    for (unsigned i = 0; i < width * height; ++i) {
        pixels.insert(pixels.end(), {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g),
                                     static_cast<uint8_t>(c.b), 255});
    }
    std::vector<uint8_t> png;
    std::string error;
    ASSERT_TRUE(engine::PngCodec::encodeRgba(pixels.data(), width, height, png, error)) << error;
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(png.data(), 1, png.size(), file);
    std::fclose(file);
}

bool near(const uint8_t* pixel, Rgb c, int tolerance) {
    return std::abs(pixel[0] - c.r) <= tolerance && std::abs(pixel[1] - c.g) <= tolerance &&
           std::abs(pixel[2] - c.b) <= tolerance;
}

constexpr Rgb kFill{200, 40, 40};
constexpr Rgb kBorder{40, 200, 40};

// A resource root holding only the ground textures of `style`, one colour each; at scale 1 a
// border 32 pixels high makes the level's default width of 32 an 8-point band.
class LevelRenderGroundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // One folder per process: ctest runs the cases of this suite side by side.
        root = std::filesystem::path(::testing::TempDir()) /
               ("tlm_level_ground_resources_" + std::to_string(getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "res_gfx_s");
        for (int style : {0, 1}) {
            const std::string n = std::to_string(style);
            writePicture(root / "res_gfx_s" / ("tlm_tile_fill_e000" + n + ".pvr.ccz"), 64, 64,
                         kFill);
            writePicture(root / "res_gfx_s" / ("tlm_tile_border_e000" + n + ".pvr.ccz"), 64, 32,
                         kBorder);
        }
    }
    void TearDown() override {
        std::filesystem::remove_all(root);
        std::remove(out.c_str());
    }

    // Renders a fixture of tests/fixtures/terrain at 480 x 320; the pixels (RGB or RGBA rows
    // from the top).
    void render(const std::string& level) {
        const leveltest::Run run =
            leveltest::runTool({"render", std::string(TLM_FIXTURES_DIR) + "/terrain/" + level, "-o",
                                out, "--size", "480x320", "--resources", root.string()});
        ASSERT_EQ(run.status, 0) << run.err;
        std::string error;
        ASSERT_TRUE(picture.initWithFile(out, error)) << error;
        ASSERT_EQ(picture.getWidth(), 480u);
        channels = picture.getPixels().size() / (480u * 320u);
    }

    // The pixel at (x, y) in points, y up.
    const uint8_t* at(int x, int y) const {
        return &picture.getPixels()[((319 - y) * 480 + x) * channels];
    }

    std::filesystem::path root;
    const std::string out =
        ::testing::TempDir() + "tlm_level_ground_" + std::to_string(getpid()) + ".png";
    engine::Image picture;
    size_t channels = 4;
};

TEST_F(LevelRenderGroundTest, RenderShowsTheGroundsFillAndBorder) {
    render("ground_rectangle.svg");
    // The ground spans x 40 to 440 and y 20 to 120 points (y up).
    const Rgb fill = kFill;
    const Rgb border = kBorder;
    struct Probe {
        const char* name;
        int x, y;
        Rgb color;
        bool expected;
    };
    const Probe kProbes[] = {
        {"fill at the centre", 240, 70, fill, true},
        {"fill near the left end", 80, 60, fill, true},
        {"border 2 points below the top outline", 240, 118, border, true},
        {"border 2 points inside the left outline", 42, 70, border, true},
        {"no ground above it", 240, 200, fill, false},
        {"no border above it", 240, 200, border, false},
    };
    for (const Probe& p : kProbes) {
        SCOPED_TRACE(p.name);
        const uint8_t* px = at(p.x, p.y);
        EXPECT_EQ(near(px, p.color, 12), p.expected)
            << "got (" << int(px[0]) << ", " << int(px[1]) << ", " << int(px[2]) << ")";
    }
}

// A landscape of curves (whose flattening repeats points) seen down a few columns: sky, then
// the border band where the outline passes, then fill down to the bottom of the screen (the
// columns pass beside the ledge).
TEST_F(LevelRenderGroundTest, CurvedGroundShowsItsBorderAlongTheOutlineAboveTheFill) {
    render("hills_level.svg");
    for (int x : {20, 100, 200, 280, 460}) {
        SCOPED_TRACE("column " + std::to_string(x));
        int firstBorder = -1;
        for (int y = 319; y >= 0 && firstBorder < 0; --y) {
            if (near(at(x, y), kBorder, 12)) {
                firstBorder = y;
            }
        }
        ASSERT_GT(firstBorder, 60) << "no border in this column";
        EXPECT_LT(firstBorder, 160);
        // The band ends within its width and a little wave, then the fill begins.
        int fillStart = -1;
        for (int y = firstBorder; y > firstBorder - 20 && fillStart < 0; --y) {
            if (near(at(x, y), kFill, 12)) {
                fillStart = y;
            }
        }
        ASSERT_GE(fillStart, 0) << "no fill under the border";
        for (int y = fillStart - 2; y >= 0; y -= 7) {
            EXPECT_TRUE(near(at(x, y), kFill, 12)) << "y " << y;
        }
    }
}

}  // namespace
