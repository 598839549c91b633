/*
 * Checks which column, alphabet and fonts a device language selects, and what a text number then
 * returns. The fixture tests share loadWith, which makes fresh singletons, sets the resource root
 * and the language, and only then loads; lookups on the returned manager depend on that one load.
 * Two values mark different failures: "ERROR" stands for a text that is absent or a file that did
 * not load, and an empty string for an entry that exists but gives no string. The last test
 * repeats the same steps on the shipped assets instead of a fixture, because it also needs a
 * search path.
 */
#include "TQGameKit/services/TQTextManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "TQGameKit/physics/TQB2GameNode.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/KitSingleInstances.h"

namespace {

// Each fixture folder holds one "tqtm_loc.plist"; the device language is set as a host would.
class TQTextManagerTest : public tlmtest::KitSingleInstancesTest {
  protected:
    // The reset comes first so that the root and the language are set on the instances the load
    // will use, and nothing read for an earlier case survives. The result is the shared instance,
    // so fetch it again after each call rather than keeping it.
    static TQTextManager* loadWith(const std::string& fixtureFolder, const std::string& language) {
        tlmtest::resetKitInstances();
        engine::FileUtils::getInstance()->setResourceRoot(std::string(TLM_FIXTURES_DIR) + "/" +
                                                          fixtureFolder);
        engine::Device::setLanguageCode(language);
        TQTextManager* texts = TQTextManager::sharedManager();
        texts->load();
        return texts;
    }
};

// The index is the position of the language in the loaded file's "langs", not a fixed number per
// language. The alphabet is numbered separately: Russian is column 6 but alphabet 1.
TEST_F(TQTextManagerTest, DeviceLanguagePicksTheColumnAndTheFonts) {
    struct Case {
        const char* name;
        const char* folder;
        const char* language;
        uint16_t index;
        uint16_t alphabet;
        const char* titleFont;
        const char* textFont;
        bool ttf;
        const char* line1;
    };
    // Index 0 alone does not tell a match from a fallback, so each row also gives its first text.
    // With "hu", the full file gives index 9 and "hu-1"; the short one has no such column and
    // gives index 0 and "fr-1". In that fallback the alphabet returns to 0 too, so that French
    // texts are not drawn with Russian or Arabic fonts.
    const Case kCases[] = {
        {"english", "text_all_languages", "en", 0, 0, "tqfc_title.fnt", "tqfc_text.fnt", false,
         "en-1"},
        {"russian", "text_all_languages", "ru", 6, 1, "tqfc_title_ru.fnt", "tqfc_text_ru.fnt",
         false, "ru-1"},
        {"japanese", "text_all_languages", "ja", 8, 2, "tqfc_title_ja.fnt", "tqfc_text_ja.fnt",
         false, "ja-1"},
        {"korean", "text_all_languages", "ko", 7, 3, "tqfc_title_ko.fnt", "tqfc_text_ko.fnt", false,
         "ko-1"},
        // Arabic labels use the system font; the bitmap font names stay the Latin ones.
        {"arabic", "text_all_languages", "ar", 11, 4, "tqfc_title.fnt", "tqfc_text.fnt", true,
         "ar-1"},
        {"chinese", "text_all_languages", "zh", 1, 5, "tqfc_title_zh.fnt", "tqfc_text_zh.fnt",
         false, "zh-1"},
        {"hungarian", "text_all_languages", "hu", 9, 0, "tqfc_title.fnt", "tqfc_text.fnt", false,
         "hu-1"},
        {"portuguese with region", "text_all_languages", "pt_BR", 10, 0, "tqfc_title.fnt",
         "tqfc_text.fnt", false, "pt-1"},
        {"unsupported language counts as english", "text_all_languages", "nl", 0, 0,
         "tqfc_title.fnt", "tqfc_text.fnt", false, "en-1"},
        {"not a language code", "text_all_languages", "C.UTF-8", 0, 0, "tqfc_title.fnt",
         "tqfc_text.fnt", false, "en-1"},
        // A language missing from "langs" gets the first column, whatever it is, and Latin fonts.
        {"hungarian missing from langs", "text_first_column_fallback", "hu", 0, 0, "tqfc_title.fnt",
         "tqfc_text.fnt", false, "fr-1"},
        {"russian missing from langs keeps Latin", "text_first_column_fallback", "ru", 0, 0,
         "tqfc_title.fnt", "tqfc_text.fnt", false, "fr-1"},
        {"arabic missing from langs is not TTF", "text_first_column_fallback", "ar", 0, 0,
         "tqfc_title.fnt", "tqfc_text.fnt", false, "fr-1"},
        {"german in a short list", "text_first_column_fallback", "de", 2, 0, "tqfc_title.fnt",
         "tqfc_text.fnt", false, "de-1"},
        {"no langs: first column", "text_no_langs", "de", 0, 0, "tqfc_title.fnt", "tqfc_text.fnt",
         false, "first"},
        {"missing file", "text_missing", "ru", 0, 0, "tqfc_title.fnt", "tqfc_text.fnt", false,
         "ERROR"},
        {"broken file", "text_broken", "ar", 0, 0, "tqfc_title.fnt", "tqfc_text.fnt", false,
         "ERROR"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const TQTextManager* texts = loadWith(c.folder, c.language);
        EXPECT_EQ(texts->getLanguageIndex(), c.index);
        EXPECT_EQ(texts->getAlphabet(), c.alphabet);
        EXPECT_EQ(texts->getTitleFont(), c.titleFont);
        EXPECT_EQ(texts->getTextFont(), c.textFont);
        EXPECT_EQ(texts->currentAlphabetIsTTF(), c.ttf);
        // Ties the index to the lookup: a right index with the wrong column would pass the checks
        // above and fail here.
        EXPECT_EQ(texts->getLine(1), c.line1);
    }
}

// The three expected texts belong to the first, second and last of twelve columns, so a list of
// two strings is tried both inside and past its end.
TEST_F(TQTextManagerTest, EntriesOfEveryShape) {
    struct Case {
        uint16_t number;
        const char* english;  // column 0
        const char* chinese;  // column 1
        const char* arabic;   // column 11
    };
    // For entry 3, Chinese is column 1 and finds "zh-3", while Arabic is column 11, past the two
    // strings, and gets "en-3". Numbers 0 and 65535 are the ends of the uint16_t range.
    const Case kCases[] = {
        {1, "en-1", "zh-1", "ar-1"},      // one string per language
        {2, "Tolmo", "Tolmo", "Tolmo"},   // one string serves every language
        {4, "bare", "bare", "bare"},      // a plain string instead of a list of one
        {0, "zero", "zero", "zero"},      // key "0"
        {65535, "last", "last", "last"},  // the largest number, five digits
        // Two strings for twelve languages: the column when it exists, else the first one.
        {3, "en-3", "zh-3", "en-3"},
        {5, "", "", ""},                 // an empty list
        {6, "", "", ""},                 // not a list of strings
        {7, "ERROR", "ERROR", "ERROR"},  // absent
        // Credits: more strings than one, fewer than languages.
        {10002, "credit one", "credit:two", "credit one"},
        {65534, "ERROR", "ERROR", "ERROR"},
    };
    // The std::string matters: the comparisons below then compare characters, where a plain const
    // char* would compare addresses.
    for (const std::string language : {"en", "zh", "ar"}) {
        const TQTextManager* texts = loadWith("text_all_languages", language);
        for (const Case& c : kCases) {
            SCOPED_TRACE(language + " line " + std::to_string(c.number));
            EXPECT_EQ(texts->getLine(c.number), language == "en"   ? c.english
                                                : language == "zh" ? c.chinese
                                                                   : c.arabic);
        }
    }
}

// A localisation file that cannot be read is said once; texts then read "ERROR".
TEST_F(TQTextManagerTest, ABrokenFileIsReportedOnce) {
    // Holds for the whole test, so that messages below Warning do not add lines to the count.
    engine::ScopedLogThreshold warnings(engine::LogLevel::Warning);
    // The capture has to start before the load, since a message written while loading must be
    // counted as well.
    testing::internal::CaptureStderr();
    const TQTextManager* texts = loadWith("text_broken", "en");
    EXPECT_EQ(texts->getLine(1), "ERROR");
    EXPECT_EQ(texts->getLine(2), "ERROR");
    const std::string log = testing::internal::GetCapturedStderr();
    // One newline means one message for the load and both lookups together; a report per lookup
    // would give more.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("tqtm_loc.plist"), std::string::npos) << log;

    // Google Test allows one stderr capture at a time, so this one starts only after the first was
    // collected.
    testing::internal::CaptureStderr();
    loadWith("text_all_languages", "en");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a sound file is not reported";
}

TEST_F(TQTextManagerTest, StringsDictionaryHoldsTheSpecialEntries) {
    const TQTextManager* texts = loadWith("text_all_languages", "en");
    const engine::Value* strings = texts->getStringsDictionnary();
    ASSERT_NE(strings, nullptr);
    const engine::Value* credits = strings->find("10002");
    ASSERT_NE(credits, nullptr);
    // The dictionary gives the whole entry, both strings, where getLine would give just the one
    // for the current column.
    ASSERT_EQ(credits->asValueVector().size(), 2u);
    EXPECT_EQ(credits->asValueVector()[1].asString(), "credit:two");

    // The next load resets the manager, so the pointers taken above are not used after this call.
    texts = loadWith("text_missing", "en");
    EXPECT_EQ(texts->getStringsDictionnary(), nullptr);
}

TEST_F(TQTextManagerTest, PurgeForgetsTheTexts) {
    loadWith("text_all_languages", "ru");
    TQTextManager::purgeManager();
    // Nothing is loaded after the purge and the device language is still "ru". The Latin font and
    // index 0 expected below are therefore the defaults of a new manager, not a choice made from
    // the language.
    const TQTextManager* fresh = TQTextManager::sharedManager();
    EXPECT_EQ(fresh->getLine(1), "ERROR");
    EXPECT_EQ(fresh->getLanguageIndex(), 0);
    EXPECT_EQ(fresh->getTextFont(), "tqfc_text.fnt");
}

// The shipped localisation file has a full column for every supported language and the lines
// the kit shows.
TEST_F(TQTextManagerTest, ShippedFileCoversTheKitLines) {
    // This list is kept by hand: a text number that the kit starts to show is checked only once it
    // is added here.
    const uint16_t kKitLines[] = {2,    3,    10,   11,   12,   13,    14,   15,
                                  17,   18,   19,   9980, 9981, 9982,  9985, 9986,
                                  9988, 9996, 9997, 9998, 9999, 10000, 10001};
    for (const char* language :
         {"en", "zh", "fr", "it", "de", "es", "ru", "ko", "ja", "hu", "pt", "ar"}) {
        SCOPED_TRACE(language);
        tlmtest::resetKitInstances();
        // The assets folder is reached from the fixtures folder, two levels up; the search path
        // then leads to res_common inside it.
        engine::FileUtils::getInstance()->setResourceRoot(std::string(TLM_FIXTURES_DIR) +
                                                          "/../../assets");
        engine::FileUtils::getInstance()->setSearchPaths({"res_common"});
        engine::Device::setLanguageCode(language);
        TQTextManager* texts = TQTextManager::sharedManager();
        texts->load();
        EXPECT_EQ(texts->getLanguageCode(), language);
        for (uint16_t line : kKitLines) {
            SCOPED_TRACE(line);
            const std::string text = texts->getLine(line);
            EXPECT_NE(text, "ERROR");
            EXPECT_NE(text, "");
        }
        // A damaged level's message holds the reader's reason (one "%s"), and is another text
        // than the missing file's, which holds none.
        const std::string damaged = texts->getLine(TQB2GameNode::kDamagedLevelLine);
        const std::string missing = texts->getLine(TQB2GameNode::kMissingLevelLine);
        EXPECT_NE(damaged.find("%s"), std::string::npos) << damaged;
        // The first and the last "%s" are at the same place, so there is exactly one.
        EXPECT_EQ(damaged.find("%s"), damaged.rfind("%s")) << damaged;
        // No other percent sign may come before the placeholder: "100% %s" would fail, with '%' at
        // 3 and "%s" at 5.
        EXPECT_EQ(damaged.find('%'), damaged.find("%s")) << damaged;
        EXPECT_EQ(missing.find('%'), std::string::npos) << missing;
        // Compares the wording before the placeholder, cut to the same length in both texts. A
        // damaged-level text that began with "%s" would fail, as both parts would be empty.
        EXPECT_NE(damaged.substr(0, damaged.find("%s")), missing.substr(0, damaged.find("%s")));
    }
}

}  // namespace
