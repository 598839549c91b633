/*
 * Formats a message into a fixed stack buffer and writes it with a single call, to the system log
 * on Android and to standard error elsewhere. One file-wide threshold, which the functions at the
 * end read and set, decides the levels that get through.
 */
#include "engine/base/Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace engine {

namespace {

LogLevel threshold = LogLevel::Warning;

const char* prefixOf(LogLevel level) {
    switch (level) {
        case LogLevel::Error:
            return "error: ";
        case LogLevel::Warning:
            return "warning: ";
        case LogLevel::Info:
            return "";
        case LogLevel::Debug:
            return "debug: ";
        case LogLevel::Silent:
            break;
    }
    return "";
}

}  // namespace

void log(LogLevel level, const char* format, ...) {
    // Silent is 0 and so passes the comparison in isLogged at every threshold; it needs its own
    // test.
    if (level == LogLevel::Silent || !isLogged(level)) {
        return;
    }
    // One write per message, so that lines of two threads never interleave.
    char line[1024];
    int used = std::snprintf(line, sizeof line, "%s", prefixOf(level));
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(line + used, sizeof line - static_cast<size_t>(used), format, args);
    va_end(args);
    // vsnprintf returns the untruncated length, hence the clamp: a 3000-byte message ends at 1022,
    // which leaves room for the newline. A negative return keeps just the prefix.
    size_t end = length < 0 ? static_cast<size_t>(used)
                            : std::min(sizeof line - 2, static_cast<size_t>(used + length));
    // Newlines the caller put at the end are dropped, so exactly one is written.
    while (end > 0 && line[end - 1] == '\n') {
        --end;
    }
    line[end++] = '\n';
#ifdef __ANDROID__
    // Standard error goes nowhere in an app: the system log has the lines.
    line[end - 1] = '\0';
    const int priority = level == LogLevel::Error     ? ANDROID_LOG_ERROR
                         : level == LogLevel::Warning ? ANDROID_LOG_WARN
                                                      : ANDROID_LOG_INFO;
    __android_log_write(priority, "tlm", line);
#else
    std::fwrite(line, 1, end, stderr);
#endif
}

void setLogThreshold(LogLevel value) {
    threshold = value;
}

LogLevel getLogThreshold() {
    return threshold;
}

bool isLogged(LogLevel level) {
    return static_cast<int>(level) <= static_cast<int>(threshold);
}

}  // namespace engine
