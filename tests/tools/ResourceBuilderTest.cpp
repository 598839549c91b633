/*
 * Runs the whole resource build in a temporary directory and looks at the files it leaves. The
 * fixture writes a small manifest and points the options at an assets and an output directory;
 * each test may add art, ready files or stale output before it calls ResourceBuilder::build. The
 * results are then read back through the summary counts, the sheet plists and the raw file
 * contents. Between them the tests cover generated placeholders, real art taking their place, the
 * clearing of old output and the errors.
 */
#include "tools/placeholders/ResourceBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../engine/FileTestSupport.h"
#include "engine/base/PropertyList.h"
#include "tools/common/FileIo.h"
#include "tools/common/PngFile.h"

using engine::test::readText;
using engine::test::TempDirectory;
using engine::test::writeText;
using restools::BuildOptions;
using restools::BuildSummary;
using restools::ResourceBuilder;

namespace {

namespace fs = std::filesystem;

// The counts and sizes expected below come from here: one sheet of two frames, two pictures of
// different file types and two effects, at scales 1 and 4. A change here has to be carried into
// the tests.
const char* kManifest = R"({
    "scales": {"res_gfx_s": 1, "res_gfx_l": 4},
    "sheets": [{"name": "sh", "frames": [{"name": "a.png", "size": [8, 8]},
                                          {"name": "b.png", "size": [4, 4]}]}],
    "pictures": [{"name": "p.png", "size": [4, 4]}, {"name": "q.pvr.ccz", "size": [4, 2]}],
    "effects": [{"name": "click"}, {"name": "hum", "loop": true}],
    "lists": [{"name": "fx.plist", "contents": "effects"}]
})";

std::string frameText(const std::string& sheetPath, const std::string& frame,
                      const std::string& key) {
    const auto plist = engine::PropertyList::readFile(sheetPath);
    if (!plist.ok()) {
        return plist.error;
    }
    const engine::Value* f = plist.value.find("frames")->find(frame);
    return f != nullptr && f->find(key) != nullptr ? f->find(key)->asString() : "<none>";
}

class ResourceBuilderTest : public ::testing::Test {
  protected:
    // Runs before each test, so each starts with its own directory, a fresh manifest and no
    // output. Tests that need another manifest overwrite the file or change the path afterwards.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        options.manifestPath = dir / "assets/manifest.json";
        options.assetsDir = dir / "assets";
        options.outDir = dir / "out";
        options.threads = 2;
        writeText(options.manifestPath, kManifest);
    }

    TempDirectory dir;
    BuildOptions options;
};

}  // namespace

TEST_F(ResourceBuilderTest, MakesPlaceholdersAtEveryScale) {
    BuildSummary summary;
    std::string error;
    ASSERT_TRUE(ResourceBuilder::build(options, summary, error)) << error;
    // Sheets, frames, pictures and effects are counted once each, not once per scale: the two
    // frames stay 2 although they are drawn for both directories.
    EXPECT_EQ(summary.sheets, 1u);
    EXPECT_EQ(summary.frames, 2u);
    EXPECT_EQ(summary.pictures, 2u);
    EXPECT_EQ(summary.effects, 2u);
    EXPECT_EQ(summary.artFiles, 0u);
    for (const char* file : {"res_gfx_s/sh.plist", "res_gfx_s/sh.pvr.ccz", "res_gfx_l/sh.plist",
                             "res_gfx_l/p.png", "res_gfx_l/q.pvr.ccz", "res_snd_ogg/click.ogg",
                             "res_snd_ogg/hum.ogg", "res_common/fx.plist"}) {
        EXPECT_TRUE(fs::is_regular_file(dir / ("out/" + std::string(file)))) << file;
    }
    // Manifest sizes are multiplied by the scale of the directory: 8 * 1 = 8 and 8 * 4 = 32. The
    // picture p.png likewise grows from 4 to 16.
    EXPECT_EQ(frameText(dir / "out/res_gfx_s/sh.plist", "a.png", "sourceSize"), "{8,8}");
    EXPECT_EQ(frameText(dir / "out/res_gfx_l/sh.plist", "a.png", "sourceSize"), "{32,32}");
    restools::Raster p;
    ASSERT_TRUE(restools::PngFile::read(dir / "out/res_gfx_l/p.png", p, error)) << error;
    EXPECT_EQ(p.getWidth(), 16);
    // The same manifest gives the same bytes.
    const std::string first = readText(dir / "out/res_gfx_l/sh.pvr.ccz");
    ASSERT_TRUE(ResourceBuilder::build(options, summary, error)) << error;
    EXPECT_EQ(readText(dir / "out/res_gfx_l/sh.pvr.ccz"), first);
}

TEST_F(ResourceBuilderTest, RealArtAndWholeFilesWinOverPlaceholders) {
    // Art for frame a.png at scale 4 only: 16x12 pixels; the scale-1 sheet gets it reduced.
    restools::Raster art(16, 12, restools::Rgba{200, 10, 10, 255});
    std::vector<uint8_t> png;
    std::string error;
    ASSERT_TRUE(restools::PngFile::encode(art, png, error)) << error;
    // The path names the scale directory, the sheet and the frame. The art's own size replaces
    // that of the manifest: 16x12 instead of 32x32 at scale 4, and a quarter of it, 4x3, at scale
    // 1. The frame b.png has no art and keeps its placeholder.
    ASSERT_TRUE(restools::FileIo::writeBytes(dir / "assets/art/res_gfx_l/sh/a.png", png, error));
    // Art for the picture q.pvr.ccz is given as a PNG of its base name.
    ASSERT_TRUE(restools::FileIo::writeBytes(dir / "assets/art/res_gfx_s/q.png", png, error));
    // This is not valid Ogg data, so finding the same text in the output shows that the file was
    // copied as it is and neither encoded nor replaced by a generated sound. The level file is not
    // named in the manifest and is copied all the same, with its subdirectory.
    writeText(dir / "assets/res_snd_ogg/click.ogg", "real click");
    writeText(dir / "assets/res_common/levels/l1.svg", "<svg/>");

    BuildSummary summary;
    ASSERT_TRUE(ResourceBuilder::build(options, summary, error)) << error;
    EXPECT_EQ(summary.artFiles, 4u);  // a.png at two scales, q at two scales
    EXPECT_EQ(summary.copiedFiles, 2u);
    EXPECT_EQ(frameText(dir / "out/res_gfx_l/sh.plist", "a.png", "sourceSize"), "{16,12}");
    EXPECT_EQ(frameText(dir / "out/res_gfx_s/sh.plist", "a.png", "sourceSize"), "{4,3}");
    EXPECT_EQ(frameText(dir / "out/res_gfx_s/sh.plist", "b.png", "sourceSize"), "{4,4}");
    EXPECT_EQ(readText(dir / "out/res_snd_ogg/click.ogg"), "real click");
    EXPECT_EQ(readText(dir / "out/res_common/levels/l1.svg"), "<svg/>");
}

TEST_F(ResourceBuilderTest, ClearsOnlyTheResourceDirectoriesOfTheRoot) {
    // Two leftovers lie inside resource directories and must go, as the manifest no longer makes
    // them. The notes lie directly in the output root and must stay, so the build may not simply
    // empty the root.
    writeText(dir / "out/res_gfx_s/stale.png", "old");
    writeText(dir / "out/res_common/removed.plist", "old");
    writeText(dir / "out/notes.txt", "mine");
    BuildSummary summary;
    std::string error;
    ASSERT_TRUE(ResourceBuilder::build(options, summary, error)) << error;
    EXPECT_FALSE(fs::exists(dir / "out/res_gfx_s/stale.png"));
    EXPECT_FALSE(fs::exists(dir / "out/res_common/removed.plist"));
    EXPECT_EQ(readText(dir / "out/notes.txt"), "mine");
}

TEST_F(ResourceBuilderTest, FailsWithAClearErrorAndNoCrash) {
    struct Case {
        const char* name;
        std::string manifest;
        const char* reason;
    };
    // The error has to lead to the cause: the missing texts file by its name, the sheet by its
    // directory and name. The frame of 1000 points becomes 4000 pixels wide at scale 4, which the
    // build refuses.
    const Case kCases[] = {
        {"broken manifest", "{\"scales\": ", "not a JSON object"},
        {"fonts without their texts",
         R"({"scales": {"res_gfx_s": 1}, "fontTexts": "missing.plist",
             "fonts": [{"name": "f", "alphabets": ["ascii"]}]})",
         "missing.plist"},
        {"a sheet too large",
         R"({"scales": {"res_gfx_l": 4}, "sheets": [{"name": "big", "frames": [
             {"name": "a.png", "size": [1000, 10]}]}]})",
         "res_gfx_l/big"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same manifest file, so the options can stay unchanged through
        // the loop.
        writeText(options.manifestPath, c.manifest);
        BuildSummary summary;
        std::string error;
        EXPECT_FALSE(ResourceBuilder::build(options, summary, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // Here the manifest file itself does not exist, and the message must contain its name.
    options.manifestPath = dir / "nowhere.json";
    BuildSummary summary;
    std::string error;
    EXPECT_FALSE(ResourceBuilder::build(options, summary, error));
    EXPECT_NE(error.find("nowhere.json"), std::string::npos) << error;
}
