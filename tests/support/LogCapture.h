#pragma once

// For tests that read what was logged: warnings are written while a capture runs, whatever the
// test program's threshold.

#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"

namespace tlmtest {

inline engine::LogLevel& thresholdBeforeCapture() {
    static engine::LogLevel previous = engine::LogLevel::Error;
    return previous;
}

// Starts capturing standard error with warnings logged.
inline void startLogCapture() {
    thresholdBeforeCapture() = engine::getLogThreshold();
    if (!engine::isLogged(engine::LogLevel::Warning)) {
        engine::setLogThreshold(engine::LogLevel::Warning);
    }
    ::testing::internal::CaptureStderr();
}

// What was written since `startLogCapture`; the threshold is restored.
inline std::string endLogCapture() {
    std::string text = ::testing::internal::GetCapturedStderr();
    engine::setLogThreshold(thresholdBeforeCapture());
    return text;
}

}  // namespace tlmtest
