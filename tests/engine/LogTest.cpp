/*
 * Checks which messages reach stderr, how their line is formed and how the threshold is restored.
 * A helper sets a threshold for one message and returns the captured text, which the tests compare
 * with the expected line or with an empty string. The last test nests two scoped thresholds and
 * asks the log directly.
 */
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// Returns what one message writes under a given threshold. The scoped object puts the previous
// threshold back on return, so calls do not affect one another.
std::string logged(LogLevel threshold, LogLevel level, const char* text) {
    ScopedLogThreshold scoped(threshold);
    ::testing::internal::CaptureStderr();
    // Passed as an argument to "%s", so a percent sign in the text would not be read as a format.
    log(level, "%s", text);
    return ::testing::internal::GetCapturedStderr();
}

TEST(LogTest, WritesOneLineAtOrBelowTheThresholdAndNothingAbove) {
    struct Case {
        const char* name;
        LogLevel threshold;
        LogLevel level;
        const char* expected;
    };
    // The levels rank Silent, Error, Warning, Info, Debug. A message is written when its level is
    // not above the threshold, and info lines have no prefix. Silent as a message level is an
    // exception: it ranks below all thresholds but is still dropped.
    const Case kCases[] = {
        {"error at error", LogLevel::Error, LogLevel::Error, "error: disk full\n"},
        {"warning under error", LogLevel::Error, LogLevel::Warning, ""},
        {"warning at warning", LogLevel::Warning, LogLevel::Warning, "warning: disk full\n"},
        {"info under warning", LogLevel::Warning, LogLevel::Info, ""},
        {"info at debug", LogLevel::Debug, LogLevel::Info, "disk full\n"},
        {"debug at debug", LogLevel::Debug, LogLevel::Debug, "debug: disk full\n"},
        {"silent writes nothing", LogLevel::Silent, LogLevel::Error, ""},
        {"a silent message is never written", LogLevel::Debug, LogLevel::Silent, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(logged(c.threshold, c.level, "disk full"), c.expected);
    }
}

TEST(LogTest, EndsEveryMessageWithExactlyOneNewlineAndKeepsLongOnesOnOneLine) {
    EXPECT_EQ(logged(LogLevel::Warning, LogLevel::Warning, "a\n\n"), "warning: a\n");
    const std::string longText(3000, 'x');
    const std::string line = logged(LogLevel::Warning, LogLevel::Warning, longText.c_str());
    // Stops here on an empty result, because back() on an empty string is undefined.
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.back(), '\n');
    // The first newline found is also the last character, so there is no other one in between.
    EXPECT_EQ(line.find('\n'), line.size() - 1) << "cut, but still one line";
}

TEST(LogTest, TheScopedThresholdRestoresThePreviousOne) {
    // The outer object fixes the value to return to, so the test does not depend on the threshold
    // in force when it starts.
    ScopedLogThreshold outer(LogLevel::Info);
    {
        ScopedLogThreshold inner(LogLevel::Silent);
        EXPECT_FALSE(isLogged(LogLevel::Error));
    }
    EXPECT_EQ(getLogThreshold(), LogLevel::Info);
    EXPECT_TRUE(isLogged(LogLevel::Info));
    EXPECT_FALSE(isLogged(LogLevel::Debug));
}

}  // namespace
}  // namespace engine
