// The level tool's picture of a level with a ground, without the debug drawing: the ground's
// fill texture inside its outline and its border texture in a band just inside the outline.

#include <gtest/gtest.h>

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

TEST(LevelRenderGroundTest, RenderShowsTheGroundsFillAndBorder) {
    const Rgb fill{200, 40, 40};
    const Rgb border{40, 200, 40};
    const std::filesystem::path root =
        std::filesystem::path(::testing::TempDir()) / "tlm_level_ground_resources";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "res_gfx_s");
    // At scale 1 a border 32 pixels high makes the level's default width of 32 an 8-point band.
    writePicture(root / "res_gfx_s" / "tlm_tile_fill_e0000.pvr.ccz", 64, 64, fill);
    writePicture(root / "res_gfx_s" / "tlm_tile_border_e0000.pvr.ccz", 64, 32, border);

    const std::string out = ::testing::TempDir() + "tlm_level_ground.png";
    const leveltest::Run run = leveltest::runTool(
        {"render", std::string(TLM_FIXTURES_DIR) + "/terrain/ground_rectangle.svg", "-o", out,
         "--size", "480x320", "--resources", root.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    engine::Image picture;
    std::string error;
    ASSERT_TRUE(picture.initWithFile(out, error)) << error;
    ASSERT_EQ(picture.getWidth(), 480u);
    const std::vector<uint8_t>& pixels = picture.getPixels();
    const size_t channels = pixels.size() / (480u * 320u);
    // The ground spans x 40 to 440 and y 20 to 120 points (y up); rows count from the top.
    const auto at = [&](int x, int y) { return &pixels[((319 - y) * 480 + x) * channels]; };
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
    std::remove(out.c_str());
    std::filesystem::remove_all(root);
}

}  // namespace
