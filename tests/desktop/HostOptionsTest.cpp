#include "desktop/HostOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool parse(const std::vector<const char*>& args, HostOptions& options, std::string& error) {
    std::vector<const char*> argv = {"tlm"};
    argv.insert(argv.end(), args.begin(), args.end());
    return parseHostOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

TEST(HostOptionsTest, ScreenshotsPairAFileWithAFrameAndDebugDrawIsAFlag) {
    HostOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--headless", "--frames", "300", "--screenshot", "a.png", "--at", "0",
                       "--screenshot", "b.png", "--at", "299", "--debug-draw"},
                      options, error))
        << error;
    ASSERT_EQ(options.screenshots.size(), 2u);
    EXPECT_EQ(options.screenshots[0].path, "a.png");
    EXPECT_EQ(options.screenshots[0].frame, 0);
    EXPECT_EQ(options.screenshots[1].path, "b.png");
    EXPECT_EQ(options.screenshots[1].frame, 299);
    EXPECT_TRUE(options.debugDraw);

    HostOptions plain;
    ASSERT_TRUE(parse({"--headless", "--frames", "5"}, plain, error));
    EXPECT_TRUE(plain.screenshots.empty()) << "no GL without screenshots";
    EXPECT_FALSE(plain.debugDraw);
    EXPECT_FALSE(plain.verbose) << "headless runs log errors only unless asked";

    HostOptions verbose;
    ASSERT_TRUE(parse({"--headless", "--frames", "5", "--verbose"}, verbose, error)) << error;
    EXPECT_TRUE(verbose.verbose);
}

TEST(HostOptionsTest, RejectsScreenshotsThatCannotBeTaken) {
    struct Case {
        const char* name;
        std::vector<const char*> args;
        const char* errorMentions;
    };
    const Case kCases[] = {
        {"no frame", {"--headless", "--frames", "9", "--screenshot", "a.png"}, "--at"},
        {"two files, one frame",
         {"--headless", "--frames", "9", "--screenshot", "a.png", "--screenshot", "b.png", "--at",
          "1"},
         "a.png"},
        {"frame without a file", {"--headless", "--frames", "9", "--at", "3"}, "--screenshot"},
        {"second frame for one file",
         {"--headless", "--frames", "9", "--screenshot", "a.png", "--at", "1", "--at", "2"},
         "--screenshot"},
        {"negative frame",
         {"--headless", "--frames", "9", "--screenshot", "a", "--at", "-1"},
         "--at"},
        {"frame past the run",
         {"--headless", "--frames", "9", "--screenshot", "a", "--at", "9"},
         "9 frames"},
        {"in the window", {"--screenshot", "a.png", "--at", "1"}, "--headless"},
        {"file missing", {"--headless", "--screenshot"}, "--screenshot"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        HostOptions options;
        std::string error;
        EXPECT_FALSE(parse(c.args, options, error));
        EXPECT_NE(error.find(c.errorMentions), std::string::npos) << error;
    }
}

}  // namespace

namespace {

TEST(HostOptionsTest, ALevelRunTakesItsReplayRecordAndEnd) {
    HostOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--headless", "--level", "tlm_l1_01.svg", "--replay", "r.txt", "--frames",
                       "600", "--report", "--stop-at-end"},
                      options, error))
        << error;
    EXPECT_EQ(options.level, "tlm_l1_01.svg");
    EXPECT_EQ(options.replayFile, "r.txt");
    EXPECT_TRUE(options.stopAtEnd);
    HostOptions window;
    ASSERT_TRUE(parse({"--level", "a.svg", "--record", "out.txt"}, window, error)) << error;
    EXPECT_EQ(window.recordFile, "out.txt");

    struct Case {
        const char* name;
        std::vector<const char*> args;
        const char* errorMentions;
    };
    const Case kCases[] = {
        {"a replay without a level", {"--headless", "--frames", "9", "--replay", "r"}, "--level"},
        {"a replay in the window", {"--level", "a.svg", "--replay", "r"}, "--headless"},
        {"a record headless", {"--headless", "--frames", "9", "--record", "r"}, "window"},
        {"a level without its name", {"--headless", "--level"}, "--level needs a value"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        HostOptions refused;
        std::string message;
        EXPECT_FALSE(parse(c.args, refused, message));
        EXPECT_NE(message.find(c.errorMentions), std::string::npos) << message;
    }
}

// An option that needs a value refuses another option in its place, and --resources must name
// a directory that exists.
TEST(HostOptionsTest, ValuesAreNotOptionsAndResourcesIsADirectory) {
    const std::string fixtures = TLM_FIXTURES_DIR;
    const std::string file = fixtures + "/plist_every_type.plist";
    const std::string missing = fixtures + "/no_such_folder";
    struct Case {
        const char* name;
        std::vector<const char*> args;
        const char* error;
    };
    const Case kCases[] = {
        {"--resources before --headless",
         {"--resources", "--headless", "--frames", "5"},
         "--resources needs a value, not the option --headless"},
        {"--data-dir before --report",
         {"--headless", "--data-dir", "--report"},
         "--data-dir needs a value, not the option --report"},
        {"--frames before --headless",
         {"--frames", "--headless"},
         "--frames needs a value, not the option --headless"},
        {"--level with nothing after it", {"--level"}, "--level needs a value"},
        {"--resources naming a missing folder", {"--resources", missing.c_str()}, nullptr},
        {"--resources naming a file",
         {"--headless", "--frames", "5", "--resources", file.c_str()},
         nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        HostOptions options;
        std::string error;
        EXPECT_FALSE(parse(c.args, options, error));
        if (c.error != nullptr) {
            EXPECT_EQ(error, c.error);
        } else {
            EXPECT_NE(error.find("no such directory"), std::string::npos) << error;
        }
    }
    std::string error;
    HostOptions found;
    ASSERT_TRUE(
        parse({"--headless", "--frames", "5", "--resources", fixtures.c_str()}, found, error))
        << error;
    EXPECT_EQ(found.resourcesDir, fixtures);
}

TEST(HostOptionsTest, TapsDriveAHeadlessRunAndLetAReplayPlayTheLevelTheyEnter) {
    HostOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--headless", "--taps", "t.taps", "--replay", "r.txt", "--frames", "900"},
                      options, error))
        << error;
    EXPECT_EQ(options.tapsFile, "t.taps");
    EXPECT_EQ(options.replayFile, "r.txt");
    EXPECT_TRUE(options.level.empty());
    struct Case {
        const char* name;
        std::vector<const char*> args;
        const char* errorMentions;
    };
    const Case kCases[] = {
        {"taps in the window", {"--taps", "t.taps"}, "--headless"},
        {"taps without a file", {"--headless", "--taps"}, "--taps needs a value"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        HostOptions refused;
        std::string message;
        EXPECT_FALSE(parse(c.args, refused, message));
        EXPECT_NE(message.find(c.errorMentions), std::string::npos) << message;
    }
}

}  // namespace
