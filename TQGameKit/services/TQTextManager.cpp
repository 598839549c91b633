/*
 * Turns the device's language into a column of the localisation file and a pair of bitmap fonts.
 * load() does all the choosing and has to run before texts are asked for, because sharedManager()
 * only creates an empty instance. getLine() then reads the chosen column, and the font getters
 * follow the alphabet found together with it.
 */
#include "TQGameKit/services/TQTextManager.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/base/PropertyList.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"

namespace {

TQTextManager* sharedInstance = nullptr;

const char* const kSupportedLanguages[] = {"en", "zh", "fr", "it", "de", "es",
                                           "ru", "ko", "ja", "hu", "pt", "ar"};

struct AlphabetFonts {
    const char* titleFont;
    const char* textFont;
};

// Indexed by alphabet. Arabic keeps the Latin files: its labels use the system font instead.
const AlphabetFonts kFonts[] = {
    {"tqfc_title.fnt", "tqfc_text.fnt"},       {"tqfc_title_ru.fnt", "tqfc_text_ru.fnt"},
    {"tqfc_title_ja.fnt", "tqfc_text_ja.fnt"}, {"tqfc_title_ko.fnt", "tqfc_text_ko.fnt"},
    {"tqfc_title.fnt", "tqfc_text.fnt"},       {"tqfc_title_zh.fnt", "tqfc_text_zh.fnt"},
};

// An alphabet outside the table's rows 0 to 5 gets the Latin fonts instead of reading past the
// end.
const AlphabetFonts& fontsFor(uint16_t alphabet) {
    return alphabet < sizeof(kFonts) / sizeof(kFonts[0]) ? kFonts[alphabet] : kFonts[0];
}

}  // namespace

TQTextManager* TQTextManager::sharedManager() {
    if (sharedInstance == nullptr) {
        sharedInstance = new TQTextManager();
    }
    return sharedInstance;
}

void TQTextManager::purgeManager() {
    // Deleting null does nothing, so a second purge is harmless. An instance created afterwards
    // has no texts until load() is called on it.
    delete sharedInstance;
    sharedInstance = nullptr;
}

std::string TQTextManager::supportedLanguageCode(const std::string& deviceCode) {
    // The whole code must match: "fr" stays "fr", while "fr-CA" becomes "en".
    for (const char* code : kSupportedLanguages) {
        if (deviceCode == code) {
            return deviceCode;
        }
    }
    return "en";
}

uint16_t TQTextManager::alphabetForLanguageCode(const std::string& code) {
    if (code == "zh") {
        return kAlphabetChinese;
    }
    if (code == "ru") {
        return kAlphabetCyrillic;
    }
    if (code == "ko") {
        return kAlphabetKorean;
    }
    if (code == "ja") {
        return kAlphabetJapanese;
    }
    if (code == "ar") {
        return kAlphabetArabic;
    }
    return kAlphabetLatin;
}

void TQTextManager::load() {
    // Everything is reset before the file is touched, so a failed reload leaves no texts, column
    // or alphabet of the previous language behind.
    strings = engine::Value();
    languageCount = 0;
    languageIndex = 0;
    alphabet = kAlphabetLatin;
    languageCode = supportedLanguageCode(engine::Device::getLanguageCode());

    const std::string path =
        engine::FileUtils::getInstance()->fullPathForFilename(kLocalisationFile);
    if (path.empty()) {
        return;
    }
    engine::PlistResult file = engine::PropertyList::readFile(path);
    if (!file.ok() || !file.value.isDictionary()) {
        // Said once: every text of the game then reads "ERROR".
        engine::log(
            engine::LogLevel::Warning,
            "TQTextManager: cannot read the texts: %s; every line reads \"%s\"",
            file.ok() ? (path + ": the root is not a dictionary").c_str() : file.error.c_str(),
            kMissingLineText);
        return;
    }
    strings = std::move(file.value);

    const engine::Value* langs = strings.find("langs");
    // Without a "langs" list the texts stay loaded, read from column 0 with Latin fonts.
    if (langs == nullptr) {
        return;
    }
    const engine::ValueVector& codes = langs->asValueVector();
    languageCount = codes.size();
    // The column index is 16-bit; columns beyond it cannot be chosen.
    for (size_t i = 0; i < codes.size() && i <= UINT16_MAX; ++i) {
        // Column and alphabet are set together, so the fonts fit the texts. With "langs" of en,
        // fr, ja and a Japanese device the column is 2 and the alphabet Japanese; if ja were not
        // listed, column 0 would go with Latin fonts, although languageCode stays "ja".
        if (codes[i].isString() && codes[i].asString() == languageCode) {
            languageIndex = static_cast<uint16_t>(i);
            alphabet = alphabetForLanguageCode(languageCode);
            break;
        }
    }
}

std::string TQTextManager::getLine(uint16_t number) const {
    const engine::Value* entry = strings.find(std::to_string(number));
    if (entry == nullptr) {
        return kMissingLineText;
    }
    if (entry->isString()) {
        return entry->asString();
    }
    const engine::ValueVector& texts = entry->asValueVector();
    // A list of one string serves every language, whatever the column.
    if (texts.size() == 1) {
        return texts[0].asString();
    }
    // An entry shorter than the languages list still has the columns it has; past its end the
    // first column, the fallback language, stands in.
    if (languageIndex < texts.size()) {
        return texts[languageIndex].asString();
    }
    return texts.empty() ? std::string() : texts[0].asString();
}

const engine::Value* TQTextManager::getStringsDictionnary() const {
    // The pointer leads into the manager's own data: it must not be kept across load(), which
    // replaces the texts, or purgeManager(), which destroys them.
    return strings.isDictionary() ? &strings : nullptr;
}

std::string TQTextManager::getTitleFont() const {
    return fontsFor(alphabet).titleFont;
}

std::string TQTextManager::getTextFont() const {
    return fontsFor(alphabet).textFont;
}
