#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Value.h"

// Every text the game shows to the player, in the device's language, from the localisation
// file "tqtm_loc.plist" (texts addressed by number, one column per language of its "langs"
// list), and which fonts suit that language's script.
//
// Label convention of every caller: when `currentAlphabetIsTTF()`, a system-font label
// kSystemFontName at kSystemFontSize; otherwise a bitmap-font label with `getTitleFont()` for
// titles or `getTextFont()` for everything else.
class TQTextManager {
  public:
    // Scripts of the supported languages.
    enum Alphabet : uint16_t {
        kAlphabetLatin = 0,
        kAlphabetCyrillic = 1,
        kAlphabetJapanese = 2,
        kAlphabetKorean = 3,
        kAlphabetArabic = 4,  // not covered by the bitmap fonts: system-font labels
        kAlphabetChinese = 5,
    };

    static constexpr const char* kLocalisationFile = "tqtm_loc.plist";
    static constexpr const char* kMissingLineText = "ERROR";
    static constexpr const char* kSystemFontName = "Helvetica";
    static constexpr float kSystemFontSize = 23.0f;

    static TQTextManager* sharedManager();
    // Releases the texts and destroys the instance (application quit).
    static void purgeManager();

    TQTextManager(const TQTextManager&) = delete;
    TQTextManager& operator=(const TQTextManager&) = delete;

    // Reads the localisation file and picks the column of the device's language (Device, in the
    // engine). A language missing from "langs" falls back to the first column and Latin fonts; a
    // missing or unreadable file leaves no texts (every line reads "ERROR").
    void load();

    // The text of a number in the current language. An absent number gives "ERROR", so a gap
    // shows on screen; an entry of one string gives it in every language; an entry whose number
    // of strings does not match "langs" (or that is not a list of strings) gives "".
    std::string getLine(uint16_t number) const;
    // The root dictionary of the localisation file, for the credits ("10002") and the
    // achievement texts ("99999"); null when no file was loaded.
    const engine::Value* getStringsDictionnary() const;
    // The column of the current language in "langs".
    uint16_t getLanguageIndex() const { return languageIndex; }
    uint16_t getAlphabet() const { return alphabet; }
    // The code the current language was chosen for (one of the twelve supported codes).
    const std::string& getLanguageCode() const { return languageCode; }

    // Bitmap font files for titles and for body text.
    std::string getTitleFont() const;
    std::string getTextFont() const;
    // True exactly for the Arabic script, which labels draw with a system font.
    bool currentAlphabetIsTTF() const { return alphabet == kAlphabetArabic; }

    // The supported code for a device language code: itself when it is one of the twelve
    // ("en", "zh", "fr", "it", "de", "es", "ru", "ko", "ja", "hu", "pt", "ar"), else "en".
    static std::string supportedLanguageCode(const std::string& deviceCode);
    // The script a language code needs (Latin for every code without a script of its own).
    static uint16_t alphabetForLanguageCode(const std::string& code);

  private:
    TQTextManager() = default;

    uint16_t alphabet = kAlphabetLatin;
    uint16_t languageIndex = 0;
    // The root of the localisation file; Null until a file is loaded.
    engine::Value strings;
    // Entries of "langs"; an entry with more than one string must have this many.
    size_t languageCount = 0;
    std::string languageCode = "en";
};
