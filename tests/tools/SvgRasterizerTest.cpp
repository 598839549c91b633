/*
 * Draws one small SVG picture with known colours and checks single pixels of the result, first at
 * whole scales and then at a size of another shape. Unusable input has to fail with an error that
 * names the document. The last test runs the whole resource builder on a temporary asset tree: it
 * checks that SVG sources reach the sheets and pictures of all three scales, that a second build
 * gives the same bytes, and that a broken source fails the build.
 */
#include "tools/svgart/SvgRasterizer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../engine/FileTestSupport.h"
#include "engine/base/PropertyList.h"
#include "tools/placeholders/ResourceBuilder.h"

using engine::test::readText;
using engine::test::TempDirectory;
using engine::test::writeText;
using restools::Raster;
using restools::Rgba;
using restools::SvgRasterizer;

namespace {

// A 10 x 8 point picture: an opaque red left half, a half-transparent blue square near the lower
// right, the rest transparent (the last column too).
const char* kPicture = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="8"
    viewBox="0 0 10 8" preserveAspectRatio="none">
  <rect x="0" y="0" width="5" height="8" fill="#ff0000"/>
  <rect x="6" y="4" width="3" height="4" fill="#0000ff" fill-opacity="0.5"/>
</svg>)";

}  // namespace

TEST(SvgRasterizerTest, DrawsTheViewBoxOverThePictureAtEveryScale) {
    // The sample points are picture points times the scale, so the same places are tested each
    // time. At scale 4 the red half ends at column 19 and column 20 is already clear.
    for (int scale : {1, 2, 4}) {
        SCOPED_TRACE(scale);
        Raster r;
        std::string error;
        ASSERT_TRUE(SvgRasterizer::renderData(kPicture, "picture", 10 * scale, 8 * scale, r, error))
            << error;
        ASSERT_EQ(r.getWidth(), 10 * scale);
        ASSERT_EQ(r.getHeight(), 8 * scale);
        EXPECT_EQ(r.get(0, 0), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(r.get(5 * scale - 1, 8 * scale - 1), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(r.get(5 * scale, 0).a, 0);
        EXPECT_EQ(r.get(10 * scale - 1, 0).a, 0);
        // Straight alpha: the half-covered blue keeps its full colour.
        const Rgba blue = r.get(8 * scale, 6 * scale);
        // Colour multiplied by alpha would give a blue of about 128 here instead of 255. The alpha
        // is 0.5 * 255 = 127.5, which may round either way, hence the tolerance of 1.
        EXPECT_EQ(blue.b, 255);
        EXPECT_EQ(blue.r, 0);
        EXPECT_NEAR(blue.a, 128, 1);
    }
}

TEST(SvgRasterizerTest, StretchesToASizeOfAnotherShape) {
    Raster r;
    std::string error;
    // Twice the width at the same height: each point becomes two pixels across and one down.
    ASSERT_TRUE(SvgRasterizer::renderData(kPicture, "picture", 20, 8, r, error)) << error;
    // preserveAspectRatio none: the red half is 10 of the 20 pixels.
    EXPECT_EQ(r.get(9, 4).a, 255);
    EXPECT_EQ(r.get(10, 0).a, 0);
}

TEST(SvgRasterizerTest, BadDocumentsFailWithTheirName) {
    // One input that must be refused; `name` only labels the trace of a failure.
    struct Case {
        const char* name;
        std::string data;
        int width;
    };
    // The first two fail by their text. The third is a good document, so only its width of 0 can
    // make it fail.
    const Case kCases[] = {
        {"not XML", "this is no picture", 4},
        {"not closed", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect", 4},
        {"no size", kPicture, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Fresh for every case, so a message left by the case before cannot satisfy the check on
        // the name.
        Raster r;
        std::string error;
        EXPECT_FALSE(SvgRasterizer::renderData(c.data, "bad.svg", c.width, 4, r, error));
        EXPECT_NE(error.find("bad.svg"), std::string::npos) << error;
    }
    Raster r;
    std::string error;
    // The variant that takes a path must also report a file that is not there, and not only bad
    // contents.
    EXPECT_FALSE(SvgRasterizer::render("/nonexistent/x.svg", 4, 4, r, error));
    EXPECT_FALSE(error.empty());
}

TEST(SvgRasterizerTest, TheBuilderDrawsSvgSourcesBeforePngArtAndPlaceholders) {
    TempDirectory dir;
    ASSERT_TRUE(dir.isValid());
    // The frame b.png gets no source below, so it shows that a sheet can mix drawn frames with
    // others and still build.
    writeText(dir / "assets/manifest.json", R"({
        "scales": {"res_gfx_s": 1, "res_gfx_m": 2, "res_gfx_l": 4},
        "sheets": [{"name": "sh", "frames": [{"name": "a_e0000.png", "size": [10, 8]},
                                              {"name": "b.png", "size": [4, 4]}]}],
        "pictures": [{"name": "p.pvr.ccz", "size": [10, 8]}]
    })");
    // A frame's source lies in a directory named after its sheet; a picture's lies directly under
    // svg, with .pvr.ccz replaced by .svg.
    writeText(dir / "assets/art/svg/sh/a_e0000.svg", kPicture);
    writeText(dir / "assets/art/svg/p.svg", kPicture);
    restools::BuildOptions options;
    options.manifestPath = dir / "assets/manifest.json";
    options.assetsDir = dir / "assets";
    options.outDir = dir / "out";
    options.threads = 2;
    restools::BuildSummary summary;
    std::string error;
    ASSERT_TRUE(restools::ResourceBuilder::build(options, summary, error)) << error;
    // Two sources times three scales; b.png does not count.
    EXPECT_EQ(summary.artFiles, 6u);  // the frame and the picture at three scales
    const char* sheets[] = {"out/res_gfx_s/sh.plist", "out/res_gfx_m/sh.plist",
                            "out/res_gfx_l/sh.plist"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(sheets[k]);
        // Gives 1, 2 and 4, in step with the order of `sheets` and the scales in the manifest.
        const int scale = 1 << k;
        const auto plist = engine::PropertyList::readFile(dir / sheets[k]);
        ASSERT_TRUE(plist.ok()) << plist.error;
        const engine::Value* frame = plist.value.find("frames")->find("a_e0000.png");
        ASSERT_NE(frame, nullptr);
        // Untrimmed size of the points at this scale; the empty last column is trimmed.
        EXPECT_EQ(frame->find("sourceSize")->asString(),
                  "{" + std::to_string(10 * scale) + "," + std::to_string(8 * scale) + "}");
        // The blue square ends at point 9 and the red half spans the full height, so 9x8 points
        // remain: {36,32} at scale 4.
        EXPECT_EQ(frame->find("sourceColorRect")->asString(),
                  "{{0,0},{" + std::to_string(9 * scale) + "," + std::to_string(8 * scale) + "}}");
    }
    // Same sources, same bytes.
    const std::string first = readText(dir / "out/res_gfx_l/sh.pvr.ccz");
    // Both results are read before the next build, which writes to the same output directory.
    const std::string picture = readText(dir / "out/res_gfx_m/p.pvr.ccz");
    ASSERT_TRUE(restools::ResourceBuilder::build(options, summary, error)) << error;
    EXPECT_EQ(readText(dir / "out/res_gfx_l/sh.pvr.ccz"), first);
    EXPECT_EQ(readText(dir / "out/res_gfx_m/p.pvr.ccz"), picture);

    // A broken source stops the build with its path instead of falling back silently.
    writeText(dir / "assets/art/svg/sh/a_e0000.svg", "<svg");
    EXPECT_FALSE(restools::ResourceBuilder::build(options, summary, error));
    EXPECT_NE(error.find("a_e0000.svg"), std::string::npos) << error;
}
