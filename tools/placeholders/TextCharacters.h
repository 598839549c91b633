#pragma once

#include <map>
#include <set>
#include <string>

namespace restools {

// The characters that the game's texts use, per language column of the localisation file
// ("tqtm_loc.plist": "langs" names the columns; a text of one string is shown in every
// language, a text of one string per column in that column's language; the credits lines and
// anything else of another length are shown in every language). The fonts are baked to hold
// them all.
class TextCharacters {
  public:
    // Key "*" collects the characters shown in every language.
    using ByLanguage = std::map<std::string, std::set<char32_t>>;

    static bool readLocalisation(const std::string& path, ByLanguage& out, std::string& error);
    static bool parseLocalisation(const std::string& xml, ByLanguage& out, std::string& error);
};

}  // namespace restools
