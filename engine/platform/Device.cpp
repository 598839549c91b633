#include "engine/platform/Device.h"

#include <cstdlib>

namespace engine {

namespace {

const char* const kDefaultLanguageCode = "en";

// Empty while the host has set nothing.
std::string& hostLanguageCode() {
    static std::string code;
    return code;
}

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isAsciiLetter(char c) {
    const char lower = asciiLower(c);
    return lower >= 'a' && lower <= 'z';
}

}  // namespace

std::string Device::languageCodeFromLocale(const std::string& locale) {
    if (locale.size() < 2 || !isAsciiLetter(locale[0]) || !isAsciiLetter(locale[1])) {
        return std::string();
    }
    // "C" and "POSIX" are no languages; a third letter means a three-letter code we do not map.
    if (locale.size() > 2 && isAsciiLetter(locale[2])) {
        return std::string();
    }
    return std::string{asciiLower(locale[0]), asciiLower(locale[1])};
}

std::string Device::getLanguageCode() {
    if (!hostLanguageCode().empty()) {
        return hostLanguageCode();
    }
    const char* lang = std::getenv("LANG");
    std::string code = languageCodeFromLocale(lang ? lang : "");
    return code.empty() ? kDefaultLanguageCode : code;
}

void Device::setLanguageCode(const std::string& code) {
    if (code.empty()) {
        hostLanguageCode().clear();
        return;
    }
    const std::string parsed = languageCodeFromLocale(code);
    hostLanguageCode() = parsed.empty() ? kDefaultLanguageCode : parsed;
}

}  // namespace engine
