/*
 * Checks the command line parser through two tables, one of accepted argument lists and one of
 * refused ones. Every row goes through parse(), which builds an argv as main would receive it,
 * into a fresh HostOptions and error string. Accepted rows then run their own checks on the filled
 * options, and refused rows compare the error text. The rows hold plain C string pointers, so the
 * strings they are built from must outlive the tables.
 */
#include "desktop/HostOptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Runs the real parser on the arguments alone, so that the tables need not repeat the program
// name. The result is the parser's own: true when the options were accepted, otherwise false with
// the reason in error.
bool parse(const std::vector<const char*>& args, HostOptions& options, std::string& error) {
    // The program name takes argv[0], where a real command line has it. For example {"--headless",
    // "--frames", "5"} becomes four entries, and argc is 4. Without it the first option would
    // stand in the program name's place.
    std::vector<const char*> argv = {"tlm"};
    argv.insert(argv.end(), args.begin(), args.end());
    return parseHostOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

TEST(HostOptionsTest, AcceptedOptionsGiveTheirValues) {
    // Declared before the table because the --resources row keeps only the pointer from c_str().
    // The check of that row captures its own copy of the string.
    const std::string fixtures = TLM_FIXTURES_DIR;
    struct Case {
        const char* name;
        std::vector<const char*> args;
        // The check returns nothing, which lets it use the ASSERT macros of GoogleTest: a fatal
        // failure leaves only the lambda, not the test.
        std::function<void(const HostOptions&)> expect;
    };
    const Case kCases[] = {
        {"screenshots pair a file with a frame, debug draw is a flag",
         {"--headless", "--frames", "300", "--screenshot", "a.png", "--at", "0", "--screenshot",
          "b.png", "--at", "299", "--debug-draw"},
         [](const HostOptions& options) {
             // Fatal, because the lines below index both entries; with fewer than two they would
             // read past the end of the vector.
             ASSERT_EQ(options.screenshots.size(), 2u);
             EXPECT_EQ(options.screenshots[0].path, "a.png");
             EXPECT_EQ(options.screenshots[0].frame, 0);
             EXPECT_EQ(options.screenshots[1].path, "b.png");
             // Frames count from 0, so 299 is the last one of a 300-frame run. The table of
             // refusals holds the other side of this limit: frame 9 of a 9-frame run.
             EXPECT_EQ(options.screenshots[1].frame, 299);
             EXPECT_TRUE(options.debugDraw);
         }},
        {"a plain headless run",
         {"--headless", "--frames", "5"},
         [](const HostOptions& options) {
             // Guards the defaults: the row gives only --headless and --frames, so each value
             // checked here is what the parser leaves when an option is absent.
             EXPECT_TRUE(options.screenshots.empty()) << "no GL without screenshots";
             EXPECT_FALSE(options.debugDraw);
             EXPECT_FALSE(options.verbose) << "headless runs log errors only unless asked";
             EXPECT_FALSE(options.noDraw) << "a headless run draws unless asked not to";
         }},
        {"a level run without drawing",
         {"--headless", "--level", "a.svg", "--frames", "60", "--no-draw"},
         [](const HostOptions& options) { EXPECT_TRUE(options.noDraw); }},
        {"verbose",
         {"--headless", "--frames", "5", "--verbose"},
         [](const HostOptions& options) { EXPECT_TRUE(options.verbose); }},
        {"a level run takes its replay and end",
         {"--headless", "--level", "tlm_l1_01.svg", "--replay", "r.txt", "--frames", "600",
          "--report", "--stop-at-end"},
         [](const HostOptions& options) {
             EXPECT_EQ(options.level, "tlm_l1_01.svg");
             EXPECT_EQ(options.replayFile, "r.txt");
             EXPECT_TRUE(options.stopAtEnd);
         }},
        {"a level in the window records",
         {"--level", "a.svg", "--record", "out.txt"},
         [](const HostOptions& options) { EXPECT_EQ(options.recordFile, "out.txt"); }},
        // The window plays a replay too, and watches the level's files when asked.
        {"a level in the window plays a replay and is watched",
         {"--level", "a.svg", "--replay", "r.txt", "--watch"},
         [](const HostOptions& options) {
             EXPECT_EQ(options.replayFile, "r.txt");
             EXPECT_TRUE(options.watch);
             // Without --headless the run stays in the window, which --watch and --replay must not
             // change.
             EXPECT_FALSE(options.headless);
         }},
        {"resources naming a directory",
         {"--headless", "--frames", "5", "--resources", fixtures.c_str()},
         [fixtures](const HostOptions& options) { EXPECT_EQ(options.resourcesDir, fixtures); }},
        // Taps drive a headless run and let a replay play the level they enter.
        {"taps and a replay without a level",
         {"--headless", "--taps", "t.taps", "--replay", "r.txt", "--frames", "900"},
         [](const HostOptions& options) {
             EXPECT_EQ(options.tapsFile, "t.taps");
             EXPECT_EQ(options.replayFile, "r.txt");
             // The level stays empty because the taps choose it during the run. With neither
             // --level nor --taps the same --replay is refused, as the second table shows.
             EXPECT_TRUE(options.level.empty());
         }},
        {"seed, language, data folder, size and help",
         {"--seed", "42", "--lang", "fr", "--data-dir", "d", "--size", "480x320", "-h"},
         [](const HostOptions& options) {
             EXPECT_EQ(options.seed, 42);
             EXPECT_EQ(options.language, "fr");
             EXPECT_EQ(options.dataDir, "d");
             // The text 480x320 is split into width and height. Both are whole numbers that a
             // float holds exactly, so an exact comparison works.
             EXPECT_EQ(options.frameSize.width, 480.0f);
             EXPECT_EQ(options.frameSize.height, 320.0f);
             EXPECT_TRUE(options.help);
             EXPECT_FALSE(options.headless);
         }},
        {"help by its long name", {"--help"}, [](const HostOptions& o) { EXPECT_TRUE(o.help); }},
    };
    // Each row gets new options, so a value set by one row cannot make a later one pass.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        HostOptions options;
        std::string error;
        // A refused row ends the whole test here, since checking options after a failed parse
        // would mean little; the parser's message is printed with the failure.
        ASSERT_TRUE(parse(c.args, options, error)) << error;
        c.expect(options);
    }
}

// What cannot run is refused with a message that says why: `mentions` is a part of it, or the
// whole message where `whole` is set. An option that needs a value refuses another option in its
// place, and --resources must name a directory that exists.
TEST(HostOptionsTest, RefusesWhatCannotRunAndSaysWhy) {
    // These strings must stay alive and unchanged until the loop ends, since the rows below point
    // into them.
    const std::string fixtures = TLM_FIXTURES_DIR;
    // An existing regular file, for the case where the path is there but is not a directory.
    const std::string file = fixtures + "/plist_every_type.plist";
    const std::string missing = fixtures + "/no_such_folder";
    // A path below a regular file: no folder can be created there, whatever the user's rights, so
    // the data folder check has to fail.
    const std::string insideFile = file + "/data";
    struct Case {
        const char* name;
        std::vector<const char*> args;
        // Either a fragment or the full message, depending on whole. A fragment suits messages
        // that end in text from the system, such as the reason a folder cannot be written.
        const char* mentions;
        // Rows that leave this out get the looser fragment match; a row that sets it fixes the
        // message word for word.
        bool whole = false;
    };
    const Case kCases[] = {
        // Screenshots that cannot be taken.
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
        {"screenshot in the window", {"--screenshot", "a.png", "--at", "1"}, "--headless"},
        {"screenshot file missing", {"--headless", "--screenshot"}, "--screenshot"},
        {"a screenshot of a run that draws nothing",
         {"--headless", "--frames", "9", "--no-draw", "--screenshot", "a.png", "--at", "1"},
         "--no-draw"},
        {"no drawing in the window", {"--no-draw"}, "--no-draw"},
        // Level runs.
        {"a replay without a level", {"--headless", "--frames", "9", "--replay", "r"}, "--level"},
        {"a watch without a level", {"--watch"}, "--level"},
        {"a record headless", {"--headless", "--frames", "9", "--record", "r"}, "window"},
        {"a level without its name", {"--headless", "--level"}, "--level needs a value"},
        // Values that are options.
        {"--resources before --headless",
         {"--resources", "--headless", "--frames", "5"},
         "--resources needs a value, not the option --headless",
         true},
        {"--data-dir before --report",
         {"--headless", "--data-dir", "--report"},
         "--data-dir needs a value, not the option --report",
         true},
        {"--frames before --headless",
         {"--frames", "--headless"},
         "--frames needs a value, not the option --headless",
         true},
        {"--level with nothing after it", {"--level"}, "--level needs a value", true},
        // Resources that are no directory.
        {"--resources naming a missing folder",
         {"--resources", missing.c_str()},
         "no such directory"},
        {"--resources naming a file",
         {"--headless", "--frames", "5", "--resources", file.c_str()},
         "no such directory"},
        // A data folder where nothing can be saved: refused before the game starts.
        {"--data-dir inside a file", {"--data-dir", insideFile.c_str()}, "cannot be written"},
        {"--data-dir that the system refuses",
         {"--headless", "--frames", "5", "--data-dir", "/proc/tlm-data"},
         "--data-dir /proc/tlm-data cannot be written: "},
        // Taps.
        {"taps in the window", {"--taps", "t.taps"}, "--headless"},
        {"taps without a file", {"--headless", "--taps"}, "--taps needs a value"},
        // Numbers out of range.
        {"no frames", {"--headless", "--frames", "0"}, "--frames needs a positive number", true},
        {"a negative seed", {"--seed", "-1"}, "--seed needs a number of 0 or more", true},
        {"a seed that is no number", {"--seed", "x1"}, "--seed needs a number of 0 or more", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        HostOptions options;
        std::string error;
        // Not fatal, unlike the check for accepted rows: if the parser wrongly accepts a row, the
        // message is still compared and the remaining rows still run.
        EXPECT_FALSE(parse(c.args, options, error));
        if (c.whole) {
            // One side is a std::string, so this compares the characters and not the pointers.
            EXPECT_EQ(error, c.mentions);
        } else {
            // npos means that the fragment is nowhere in the message; the full message is then
            // printed.
            EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        }
    }
}

}  // namespace
