#pragma once

#include <string>

namespace engine {

// What the platform tells about the device the game runs on. The host sets the values it knows
// (the desktop host from its command line, Android from the Java side's locale); values never set
// come from the process environment.
class Device {
  public:
    // The language of the device as a lower-case two-letter code ("en", "fr", ...): the code the
    // host set, else the first two letters of the LANG environment variable, else "en".
    static std::string getLanguageCode();
    // Only the first two letters count, in lower case; a text that does not start with two ASCII
    // letters makes the code "en". An empty text forgets the setting (back to LANG).
    static void setLanguageCode(const std::string& code);

    // The code for a locale text such as "fr_FR.UTF-8", "pt-BR" or "de": its first two letters in
    // lower case, or "" when it does not start with two ASCII letters ("C", "POSIX", "").
    static std::string languageCodeFromLocale(const std::string& locale);
};

}  // namespace engine
