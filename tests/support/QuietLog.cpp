// Every test program logs errors only, so that a run shows the failures and not the warnings that
// tests of bad input provoke on purpose. TLM_TEST_VERBOSE=1 in the environment logs everything.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"

namespace {

class QuietLog : public ::testing::Environment {
  public:
    void SetUp() override {
        const char* verbose = std::getenv("TLM_TEST_VERBOSE");
        const bool loud =
            verbose != nullptr && std::strcmp(verbose, "") != 0 && std::strcmp(verbose, "0") != 0;
        engine::setLogThreshold(loud ? engine::LogLevel::Debug : engine::LogLevel::Error);
    }
};

const auto* const kQuietLog = ::testing::AddGlobalTestEnvironment(new QuietLog);

}  // namespace
