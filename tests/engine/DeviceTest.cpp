/*
 * Checks which two-letter language code Device reports when the host's own setting and the LANG
 * variable agree, disagree or are missing. Each row of one table sets or clears LANG, passes the
 * host's code to Device and compares the answer. Both settings belong to the whole process and
 * would leak into later tests, so the fixture saves LANG first and puts it back afterwards.
 */
#include "engine/platform/Device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace engine {
namespace {

// Restores LANG and forgets the host's setting after each test.
class DeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* lang = std::getenv("LANG");
        // An unset variable and an empty one are kept apart, so that TearDown can unset what was
        // unset. The text is copied because a later setenv may invalidate the pointer from getenv.
        hadLang = lang != nullptr;
        savedLang = hadLang ? lang : "";
    }
    void TearDown() override {
        Device::setLanguageCode("");
        if (hadLang) {
            ::setenv("LANG", savedLang.c_str(), 1);
        } else {
            ::unsetenv("LANG");
        }
    }

    bool hadLang = false;
    std::string savedLang;
};

TEST_F(DeviceTest, LanguageCodeFromTheHostOrFromLang) {
    struct Case {
        const char* name;
        const char* lang;  // null: LANG unset
        const char* hostCode;
        const char* expected;
    };
    // In the last row LANG names French, yet the answer is "en": a host code that is rejected
    // falls back to English, not to LANG.
    const Case kCases[] = {
        {"LANG with region and encoding", "fr_FR.UTF-8", "", "fr"},
        {"LANG in capitals", "DE", "", "de"},
        {"LANG C", "C.UTF-8", "", "en"},
        {"LANG POSIX", "POSIX", "", "en"},
        {"LANG three-letter code", "fil_PH", "", "en"},
        {"LANG empty", "", "", "en"},
        {"LANG unset", nullptr, "", "en"},
        {"host code wins over LANG", "fr_FR.UTF-8", "ru", "ru"},
        {"host code with region", nullptr, "pt-BR", "pt"},
        {"host code in capitals", nullptr, "JA", "ja"},
        {"host code that is no language", "fr_FR", "1x", "en"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        if (c.lang) {
            ::setenv("LANG", c.lang, 1);
        } else {
            ::unsetenv("LANG");
        }
        Device::setLanguageCode(c.hostCode);
        EXPECT_EQ(Device::getLanguageCode(), c.expected);
    }
}

}  // namespace
}  // namespace engine
