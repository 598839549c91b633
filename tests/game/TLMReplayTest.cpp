// The replay format: lines of "frame event [x y]", comments and blank lines, and every malformed
// line refused with its number.

#include "game/replay/TLMReplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = TLMReplayInput::Kind;

// Six lines give four inputs, since the comment line and the blank line yield nothing. The text
// also covers a tab as separator, a comment after the coordinates, a negative coordinate and two
// events on the same frame: frame 12 holds both a move and an up, so equal frame numbers are
// allowed and keep their order in the file.
TEST(TLMReplayTest, ReadsEventsCommentsAndBlankLines) {
    const std::string text =
        "# frame  event  x    y\n"
        "0        down   120  64\n"
        "\n"
        "12\tmove 180.5 -3   # dragged\n"
        "12 up 180.5 -3\n"
        "300      back\n";
    std::vector<TLMReplayInput> inputs;
    std::string error;
    ASSERT_TRUE(TLMReplay::parse(text, inputs, error)) << error;
    ASSERT_EQ(inputs.size(), 4u);
    EXPECT_EQ(inputs[0].frame, 0);
    EXPECT_EQ(inputs[0].kind, Kind::Down);
    EXPECT_FLOAT_EQ(inputs[0].point.x, 120.0f);
    EXPECT_FLOAT_EQ(inputs[0].point.y, 64.0f);
    EXPECT_EQ(inputs[1].kind, Kind::Move);
    EXPECT_FLOAT_EQ(inputs[1].point.x, 180.5f);
    EXPECT_FLOAT_EQ(inputs[1].point.y, -3.0f);
    EXPECT_EQ(inputs[2].frame, 12);
    EXPECT_EQ(inputs[2].kind, Kind::Up);
    EXPECT_EQ(inputs[3].frame, 300);
    EXPECT_EQ(inputs[3].kind, Kind::Back);
    // Formatting always writes two decimals, so 180.5 becomes 180.50, while a back event ends
    // after its name because it has no point.
    EXPECT_EQ(TLMReplay::formatLine(inputs[1]), "12 move 180.50 -3.00");
    EXPECT_EQ(TLMReplay::formatLine(inputs[3]), "300 back");
}

TEST(TLMReplayTest, AFormattedLineReadsBackTheSame) {
    // Both coordinates fit in two decimals, so nothing is rounded away by formatting. A value such
    // as 33.256 would not survive the round trip. The formatted line carries no newline, so this
    // also needs the parser to accept a last line without one.
    const TLMReplayInput written{41, Kind::Up, engine::Vec2(33.25f, 7.5f)};
    std::vector<TLMReplayInput> inputs;
    std::string error;
    ASSERT_TRUE(TLMReplay::parse(TLMReplay::formatLine(written), inputs, error)) << error;
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].frame, 41);
    EXPECT_EQ(inputs[0].kind, Kind::Up);
    EXPECT_FLOAT_EQ(inputs[0].point.x, 33.25f);
    EXPECT_FLOAT_EQ(inputs[0].point.y, 7.5f);
}

TEST(TLMReplayTest, AMalformedLineIsAnErrorWithItsNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case kCases[] = {
        {"0 down 1 2\n5 up 52\n", "line 2: up needs x and y"},
        {"0 tap 1 2\n", "line 1: unknown event 'tap' (down, move, up or back)"},
        {"# only\n\n7\n", "line 3: an event (down, move, up or back) is missing"},
        {"-1 down 1 2\n", "line 1: '-1' is not a frame number (0 or more)"},
        {"1.5 down 1 2\n", "line 1: '1.5' is not a frame number (0 or more)"},
        {"0 down one 2\n", "line 1: x and y must be numbers of design points"},
        {"0 down nan 2\n", "line 1: x and y must be numbers of design points"},
        {"0 down 1 2 3\n", "line 1: down needs x and y"},
        {"4 back 1 2\n", "line 1: back takes no coordinates"},
        {"9 down 1 2\n3 up 1 2\n", "line 2: frame 3 comes after frame 9"},
        // Bytes of a binary file are shown escaped, never sent to the terminal as they are.
        {"0 d\x1b[2Jown 1 2\n", "line 1: unknown event 'd\\x1b[2Jown' (down, move, up or back)"},
        {"\x89PNG\r\n\x1a\n", "line 1: '\\x89PNG' is not a frame number (0 or more)"},
        {"0 \xff\xfe 1 2\n", "line 1: unknown event '\\xff\\xfe' (down, move, up or back)"},
        {"0123456789012345678901234567890123456789xyz down 1 2\n",
         "line 1: '0123456789012345678901234567890123456789...' is not a frame number (0 or "
         "more)"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        // Only the cases with a valid first line, such as "0 down 1 2" before "5 up 52", can show
        // that inputs already read are dropped again on failure.
        std::vector<TLMReplayInput> inputs;
        std::string error;
        EXPECT_FALSE(TLMReplay::parse(c.text, inputs, error));
        EXPECT_EQ(error, c.error);
        // Nothing half-read is kept.
        EXPECT_TRUE(inputs.empty());
    }
}

TEST(TLMReplayTest, AFileThatCannotBeReadIsAnErrorByName) {
    struct Case {
        const char* path;
        const char* error;
    };
    // Here the message starts with the path instead of a line number, as no line has been parsed.
    // The device has to be refused by its file type before reading, because reading /dev/zero to
    // its end would hang the test.
    const Case kCases[] = {
        {"/nonexistent/replay.txt", "/nonexistent/replay.txt: cannot be read"},
        // A directory read as a file gives no line at all: it would pass as an empty replay.
        {TLM_FIXTURES_DIR, TLM_FIXTURES_DIR ": is a directory, not a replay file"},
        // A device may never end.
        {"/dev/zero", "/dev/zero: is not a regular file, not a replay file"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path);
        std::vector<TLMReplayInput> inputs;
        std::string error;
        EXPECT_FALSE(TLMReplay::load(c.path, inputs, error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
