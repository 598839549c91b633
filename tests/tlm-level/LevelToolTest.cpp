// The level tool's command line, run in process: exit status and output of each usage.

#include "tools/tlm-level/LevelTool.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "LevelToolTestSupport.h"
#include "engine/renderer/Image.h"

namespace {

using leveltest::fixture;
using leveltest::resources;
using leveltest::runTool;

// Each case is one run of the tool through runTool. Status 0 is success, 1 is a file that can't be
// read or, with --strict, a file with warnings, and 2 is a command line the tool refuses.
TEST(LevelToolTest, ExitStatusAndOutputOfEveryUsage) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        // Text expected in the standard output or, for failures, the error output.
        const char* text;
    };
    const std::string small = fixture("small_level.svg");
    // This file gives warnings, so it serves two cases that differ only in --strict: the same
    // check ends with 0 without the option and with 1 with it.
    const std::string relative = fixture("inkscape_relative_paths.svg");
    const std::string clean = fixture("clean_level.svg");
    // The options stand both before and after the file name (--strict comes after it in one case
    // and before it in another), so the table also holds the tool to taking either order.
    const Case kCases[] = {
        {"dump", {"dump", small, "--resources", resources()}, 0, "\"object\": \"Door\""},
        {"raw dump", {"dump", "--raw", small}, 0, "\"object\": null"},
        {"check with warnings", {"check", relative}, 0, "inkscape_relative_paths.svg: 5 bodies"},
        {"strict check with warnings", {"check", relative, "--strict"}, 1, ": warning: "},
        {"strict check of a clean level",
         {"check", "--strict", clean, "--resources", resources()},
         0,
         "0 warnings"},
        {"missing file", {"dump", fixture("no_such_level.svg")}, 1, "no such file"},
        {"not XML", {"check", fixture("not_xml.svg")}, 1, "not an XML document"},
        {"a directory", {"check", "/etc"}, 1, "/etc: is a directory"},
        {"a device", {"check", "/dev/zero"}, 1, "/dev/zero: is not a regular file"},
        {"no arguments", {}, 2, "usage: tlm-level"},
        {"unknown command", {"show", small}, 2, "unknown command 'show'"},
        {"no file", {"dump", "--raw"}, 2, "no level file"},
        {"two files", {"dump", small, small}, 2, "more than one file"},
        {"--raw is for dump", {"check", small, "--raw"}, 2, "unknown option '--raw' for check"},
        {"--strict is for check", {"dump", small, "--strict"}, 2, "unknown option '--strict'"},
        {"--resources without a directory",
         {"dump", small, "--resources"},
         2,
         "--resources needs a directory"},
        {"--resources that is no directory",
         {"dump", small, "--resources", fixture("nowhere")},
         2,
         "no such directory"},
        {"render without -o", {"render", small}, 2, "render needs -o OUT.png"},
        {"render with a bad size",
         {"render", small, "-o", "unused.png", "--size", "0x10"},
         2,
         "--size needs WIDTHxHEIGHT"},
        {"--debug-draw is for render", {"dump", small, "--debug-draw"}, 2, "unknown option"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const leveltest::Run run = runTool(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        // The two outputs are joined for the search, so a case needn't say which stream carries
        // its text. The check below on the standard output is what tells the streams apart.
        EXPECT_NE((run.out + run.err).find(c.text), std::string::npos) << "out:\n"
                                                                       << run.out << "err:\n"
                                                                       << run.err;
        // Usage errors and unreadable files say so on the error output only.
        if (c.status == 2 || (c.status == 1 && c.arguments[0] == "dump")) {
            // The command is compared only when the status is 1, which keeps arguments[0] from
            // being read in the case with no arguments (its status is 2). A check is left out
            // because it writes its warnings to the standard output even when --strict turns them
            // into status 1.
            EXPECT_TRUE(run.out.empty()) << run.out;
        }
    }
}

TEST(LevelToolTest, DumpIsOneJsonDocumentAndCheckStartsWithTheSummary) {
    const leveltest::Run dump = runTool({"dump", fixture("small_level.svg")});
    ASSERT_EQ(dump.status, 0);
    // parse throws on anything but exactly one JSON value, so a stray line printed before or after
    // the document fails the test here.
    const nlohmann::json json = nlohmann::json::parse(dump.out);
    EXPECT_EQ(json["bodies"].size(), 7u);
    // Without sheets the images are left out.
    EXPECT_TRUE(json["sprites"].empty());

    const leveltest::Run check = runTool({"check", fixture("inkscape_relative_paths.svg")});
    ASSERT_EQ(check.status, 0);
    // If the output had no line break, find would give npos and substr would take the whole text,
    // so a summary without its line end still compares properly.
    const std::string first = check.out.substr(0, check.out.find('\n'));
    // The whole first line is compared, so the path must be printed just as it was given on the
    // command line, and the counts of bodies, objects, sprites and warnings are all fixed by the
    // fixture.
    EXPECT_EQ(first, fixture("inkscape_relative_paths.svg") +
                         ": 5 bodies, 0 objects, 0 sprites, 6 warnings");
    EXPECT_NE(check.out.find(fixture("inkscape_relative_paths.svg") + ":4: warning: "),
              std::string::npos);
}

TEST(LevelToolTest, ACompressedLevelNamedWithoutItsFileReadsTheFallback) {
    // The ".svgz" name falls back to the ".svg" file, as in the game.
    const leveltest::Run run = runTool({"dump", "--raw", fixture("small_level.svgz")});
    EXPECT_EQ(run.status, 0) << run.err;
    // The same 7 bodies as in the dump of small_level.svg above show that this file was the one
    // read.
    EXPECT_EQ(nlohmann::json::parse(run.out)["bodies"].size(), 7u);
}

}  // namespace

// The picture of a level's first frame: with the debug drawing, its bodies show over the black
// clear colour at the requested size.
TEST(LevelToolTest, RenderWritesTheFirstFrameWithItsBodies) {
    const std::string out = ::testing::TempDir() + "tlm_level_render.png";
    const leveltest::Run run = runTool({"render", fixture("small_level.svg"), "-o", out, "--size",
                                        "480x320", "--debug-draw", "--resources", resources()});
    ASSERT_EQ(run.status, 0) << run.err;
    engine::Image picture;
    std::string error;
    // The picture is read back with the engine's own loader, so a file that exists but doesn't
    // decode fails here.
    ASSERT_TRUE(picture.initWithFile(out, error)) << error;
    EXPECT_EQ(picture.getWidth(), 480u);
    EXPECT_EQ(picture.getHeight(), 320u);
    size_t drawn = 0;
    const std::vector<uint8_t>& pixels = picture.getPixels();
    // Four bytes make one pixel, and the fourth, alpha, is left out of the test: an opaque black
    // pixel counts as not drawn. The bound i + 3 keeps the last read inside the vector and is also
    // right for an empty one.
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        drawn += (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0;
    }
    // The threshold is a twentieth of the frame: 480 x 320 is 153600 pixels, so more than 7680 of
    // them must differ from black.
    EXPECT_GT(drawn, 480u * 320u / 20) << "the bodies cover a good part of the frame";
    std::remove(out.c_str());
}
