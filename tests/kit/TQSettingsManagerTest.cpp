/*
 * Tests the settings manager against a real plist file in a temporary directory. Values that are
 * set go into the manager's cache as text; a save hands the registered keys to the key-value
 * store, which writes the file, and a read looks in the cache before the store. Both are shared
 * single instances, so the tests drop and remake them to play a new start of the program. The
 * manager has to be loaded before it reads or keeps values. Temporary values sit in a cache of
 * their own that is not saved.
 */
#include "TQGameKit/settings/TQSettingsManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "../engine/FileTestSupport.h"
#include "engine/base/PropertyList.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "tests/support/KitSingleInstances.h"

namespace {

using engine::KeyValueStore;
using engine::Value;
using engine::ValueMap;
using engine::Vec2;

// Every test runs on a store file of its own in a fresh data directory.
class TQSettingsManagerTest : public tlmtest::KitSingleInstancesTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        startOver("test");
    }

    // The shared manager after `load`, as the application has it.
    static TQSettingsManager* loaded() {
        TQSettingsManager* settings = TQSettingsManager::sharedManager();
        if (!settings->isLoaded()) {
            settings->load();
        }
        return settings;
    }

    // Quits (purge saves) and starts again: a fresh store reads the file, a fresh manager loads.
    static TQSettingsManager* restart() {
        // The manager goes first because its purge writes through the store. The other way round,
        // that save would make a new store that lives on with the values in memory, and they would
        // no longer have to come from the file.
        TQSettingsManager::purgeManager();
        KeyValueStore::purgeInstance();
        return loaded();
    }

    // Starts over in a data directory of its own (for the cases of a table).
    void startOver(const std::string& name) {
        tlmtest::resetKitInstances();
        // Set after the reset, so the instances made from here on use the new directory. The names
        // differ within a table, which keeps its rows from seeing each other's files.
        engine::FileUtils::getInstance()->setWritablePath(dir / ("data-" + name));
    }

    std::string storeFilePath() const {
        return engine::FileUtils::getInstance()->getWritablePath() + "settings.plist";
    }

    static KeyValueStore* store() { return KeyValueStore::getInstance(); }

    // The store's backing file as it is on disk (empty when there is none).
    ValueMap storeFile() const {
        // Goes past the store, straight to the disk, so values that are still only in the store's
        // memory do not show up. A file that cannot be read gives an empty map.
        engine::PlistResult file = engine::PropertyList::readFile(storeFilePath());
        return file.ok() ? std::move(file.value).asValueMap() : ValueMap();
    }

    static bool isCached(TQSettingsManager* settings, const std::string& key) {
        // Looks for the key's line in the listing. The search also matches a longer key that ends
        // in the same letters, so a key tested here must not be the tail of another cached one.
        return settings->logSettings().find(key + " = ") != std::string::npos;
    }

    engine::test::TempDirectory dir;
};

TEST_F(TQSettingsManagerTest, MissingKeysReadAsDefaultsAndLeaveNoTrace) {
    TQSettingsManager* settings = loaded();
    EXPECT_EQ(settings->getInt("never"), 0);
    EXPECT_FALSE(settings->getBool("never_b"));
    EXPECT_EQ(settings->getString("never_s"), "");
    EXPECT_EQ(settings->getDouble("never_d"), 0.0);
    EXPECT_EQ(settings->getPoint("never_p"), Vec2(0, 0));
    // The reads above add no entry; the mark set by load is the one line there is.
    EXPECT_EQ(settings->logSettings(), "tqsm_loaded = 1\n");

    settings->save();
    // Wrapped in Value so that the whole maps are compared: a stray key left by the reads would
    // fail here.
    EXPECT_EQ(Value(storeFile()), Value(ValueMap{{"ncs_tqgk_nase", "true"}}));
}

// Reads of keys that are only in the store: defaults are returned but not cached; other values
// are cached and registered, so `save` writes the cached value back over a later store change.
TEST_F(TQSettingsManagerTest, StoreValuesAreCachedUnlessTheyAreTheDefault) {
    struct Case {
        const char* name;
        std::function<void(KeyValueStore*)> seed;
        std::function<std::string(TQSettingsManager*)> read;
        std::string expected;
        bool cached;
        std::string savedText;  // what the file holds after the store is changed and saved
    };
    const Case kCases[] = {
        {"int 0", [](KeyValueStore* s) { s->setIntegerForKey("k", 0); },
         [](TQSettingsManager* m) { return std::to_string(m->getInt("k")); }, "0", false, "99"},
        {"int 7", [](KeyValueStore* s) { s->setIntegerForKey("k", 7); },
         [](TQSettingsManager* m) { return std::to_string(m->getInt("k")); }, "7", true, "7"},
        {"bool false", [](KeyValueStore* s) { s->setBoolForKey("k", false); },
         [](TQSettingsManager* m) { return std::string(m->getBool("k") ? "T" : "F"); }, "F", false,
         "99"},
        {"bool true", [](KeyValueStore* s) { s->setBoolForKey("k", true); },
         [](TQSettingsManager* m) { return std::string(m->getBool("k") ? "T" : "F"); }, "T", true,
         "true"},
        {"empty string", [](KeyValueStore* s) { s->setStringForKey("k", ""); },
         [](TQSettingsManager* m) { return m->getString("k"); }, "", false, "99"},
        {"string", [](KeyValueStore* s) { s->setStringForKey("k", "Tolmo"); },
         [](TQSettingsManager* m) { return m->getString("k"); }, "Tolmo", true, "Tolmo"},
        {"double 0.0", [](KeyValueStore* s) { s->setDoubleForKey("k", 0.0); },
         [](TQSettingsManager* m) { return std::to_string(m->getDouble("k")); }, "0.000000", false,
         "99"},
        {"double 2.25", [](KeyValueStore* s) { s->setDoubleForKey("k", 2.25); },
         [](TQSettingsManager* m) { return std::to_string(m->getDouble("k")); }, "2.250000", true,
         "2.25"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        startOver(c.name);
        // Seeded before the load and without the mark of an earlier save, so load copies nothing
        // and the read has to go through to the store.
        c.seed(store());
        TQSettingsManager* settings = loaded();
        EXPECT_EQ(c.read(settings), c.expected);
        EXPECT_EQ(isCached(settings, "k"), c.cached);

        // Changing the store behind the manager's back shows which value wins at the save: a
        // cached 7 is written over the 99, while a 0 was not registered and leaves the 99 alone.
        store()->setStringForKey("k", "99");
        settings->save();
        const ValueMap file = storeFile();
        ASSERT_EQ(file.count("k"), 1u);
        EXPECT_EQ(file.at("k").asString(), c.savedText);
    }
}

TEST_F(TQSettingsManagerTest, DoublesKeepSixDecimals) {
    struct Case {
        double value;
        std::string text;
        double readBack;
    };
    // A value is rounded to six decimals as text and read back from that text: 0.0000006 becomes
    // 0.000001 and 0.0000001 becomes 0. The text of -0.0000004 keeps its sign, yet the number read
    // from it compares equal to 0.0.
    const Case kCases[] = {
        {0.0000001, "0.000000", 0.0},       {0.0000006, "0.000001", 0.000001},
        {1.23456789, "1.234568", 1.234568}, {-2.5, "-2.500000", -2.5},
        {1e9, "1000000000.000000", 1e9},    {-0.0000004, "-0.000000", 0.0},
    };
    TQSettingsManager* settings = loaded();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        settings->setDouble(c.value, "d");
        EXPECT_EQ(settings->getDouble("d"), c.readBack);
        EXPECT_NE(settings->logSettings().find("d = " + c.text + "\n"), std::string::npos);
    }
    // The point components are doubles of the same form.
    settings->setPoint(Vec2(0.1f, -3.0f), "p");
    // 0.1f as a double is slightly more than 0.1; six decimals round the difference away.
    EXPECT_NE(settings->logSettings().find("p-x = 0.100000\n"), std::string::npos);
    EXPECT_NE(settings->logSettings().find("p-y = -3.000000\n"), std::string::npos);
}

TEST_F(TQSettingsManagerTest, TextThatIsNoNumberReadsAsZero) {
    struct Case {
        const char* text;
        int asInt;
        double asDouble;
        bool asBool;
    };
    // One text serves all the types. A number has to take up the whole text, so 12abc reads as 0
    // and not 12. As an int, -4.75 loses its fraction towards zero; as a bool, a non-zero number
    // or the word true counts as true.
    const Case kCases[] = {
        {"abc", 0, 0.0, false},   {"12", 12, 12.0, true},     {"", 0, 0.0, false},
        {"12abc", 0, 0.0, false}, {"-4.75", -4, -4.75, true}, {"true", 0, 0.0, true},
    };
    TQSettingsManager* settings = loaded();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        settings->setString(c.text, "t");
        EXPECT_EQ(settings->getInt("t"), c.asInt);
        EXPECT_EQ(settings->getDouble("t"), c.asDouble);
        EXPECT_EQ(settings->getBool("t"), c.asBool);
    }
}

// A key set under several types is written under the first of string, int, bool, double.
TEST_F(TQSettingsManagerTest, SaveWritesAKeyUnderItsFirstType) {
    struct Case {
        const char* name;
        std::function<void(TQSettingsManager*)> set;
        std::string savedText;
    };
    // The type order decides how the key is written, but the last set decides its text: string
    // then double writes the string 0.250000. Bool then double leaves 2.500000, which as a bool is
    // true, and int then bool leaves a true that is written as the int 1.
    const Case kCases[] = {
        {"int then string",
         [](TQSettingsManager* m) {
             m->setInt(7, "k");
             m->setString("abc", "k");
         },
         "abc"},
        {"bool then int",
         [](TQSettingsManager* m) {
             m->setBool(true, "k");
             m->setInt(7, "k");
         },
         "7"},
        {"int then bool",
         [](TQSettingsManager* m) {
             m->setInt(7, "k");
             m->setBool(true, "k");
         },
         "1"},
        {"bool then double",
         [](TQSettingsManager* m) {
             m->setBool(false, "k");
             m->setDouble(2.5, "k");
         },
         "true"},
        {"double then bool",
         [](TQSettingsManager* m) {
             m->setDouble(2.5, "k");
             m->setBool(false, "k");
         },
         "false"},
        {"string then double",
         [](TQSettingsManager* m) {
             m->setString("x", "k");
             m->setDouble(0.25, "k");
         },
         "0.250000"},
        {"double then point component",
         [](TQSettingsManager* m) { m->setPoint(Vec2(0.1f, 0), "q"); }, ""},
        {"int only", [](TQSettingsManager* m) { m->setInt(-3, "k"); }, "-3"},
        {"bool only", [](TQSettingsManager* m) { m->setBool(false, "k"); }, "false"},
        {"double only", [](TQSettingsManager* m) { m->setDouble(0.1, "k"); }, "0.1"},
        {"string only", [](TQSettingsManager* m) { m->setString("hello", "k"); }, "hello"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        startOver(c.name);
        TQSettingsManager* settings = loaded();
        c.set(settings);
        settings->save();
        const ValueMap file = storeFile();
        // The point row has no single text to compare. Its empty savedText leads here, where the
        // keys are q-x and q-y instead of k.
        if (c.savedText.empty()) {
            // A point is written as two doubles (float narrowed, then six decimals).
            ASSERT_EQ(file.count("q-x"), 1u);
            EXPECT_EQ(file.at("q-x").asString(), "0.1");
            EXPECT_EQ(file.at("q-y").asString(), "0");
            continue;
        }
        ASSERT_EQ(file.count("k"), 1u);
        EXPECT_EQ(file.at("k").asString(), c.savedText);
    }
}

TEST_F(TQSettingsManagerTest, LoadedMarkIsCachedButNeverStored) {
    TQSettingsManager* settings = loaded();
    EXPECT_TRUE(settings->getBool("tqsm_loaded"));
    // Gives the save a value of the test's own to write, so tqsm_loaded is missing by rule and not
    // because there was nothing to save.
    settings->setInt(1, "n");
    settings->save();
    EXPECT_EQ(storeFile().count("tqsm_loaded"), 0u);

    // The first save marked the store, so this load copies the file into the cache; tqsm_loaded
    // has to stay out of the file on that path too.
    settings = restart();
    EXPECT_TRUE(settings->getBool("tqsm_loaded"));
    settings->save();
    EXPECT_EQ(storeFile().count("tqsm_loaded"), 0u);
}

TEST_F(TQSettingsManagerTest, SaveWithAnEmptyCacheStillMarksTheStoreAndFlushes) {
    TQSettingsManager* settings = loaded();
    // Loading creates no file, so the one found further down comes from the save.
    EXPECT_FALSE(store()->isBackingFileExist());
    settings->save();
    EXPECT_TRUE(store()->isBackingFileExist());
    EXPECT_EQ(Value(storeFile()), Value(ValueMap{{"ncs_tqgk_nase", "true"}}));
}

// "ncs_tqgk_nase" says whether an earlier run saved: only then is the file copied into the
// cache at load. Copied entries are not registered, so save leaves them to the store.
TEST_F(TQSettingsManagerTest, LoadCopiesTheStoreFileOnlyAfterASave) {
    struct Case {
        const char* name;
        bool savedBefore;
        bool expectCopied;
    };
    const Case kCases[] = {{"never saved", false, false}, {"saved before", true, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        startOver(c.name);
        store()->setIntegerForKey("level", 5);
        store()->setBoolForKey("ncs_tqgk_nase", c.savedBefore);
        ASSERT_TRUE(store()->flush());
        // Dropping the store makes the load below work from the flushed file and not from values
        // in memory.
        KeyValueStore::purgeInstance();

        TQSettingsManager* settings = loaded();
        // Asked before the read below, because reading a non-default value caches it, and the row
        // that never saved would then look copied.
        EXPECT_EQ(isCached(settings, "level"), c.expectCopied);
        // Either way the value reads the same: from the copy, or through from the store.
        EXPECT_EQ(settings->getInt("level"), 5);
    }

    // A copied entry that is not set again is not written: a store change survives the save.
    startOver("unregistered");
    store()->setIntegerForKey("level", 5);
    store()->setBoolForKey("ncs_tqgk_nase", true);
    ASSERT_TRUE(store()->flush());
    KeyValueStore::purgeInstance();
    TQSettingsManager* settings = loaded();
    EXPECT_EQ(settings->getInt("level"), 5);
    // A value cached by a read would be registered, and the save would put the 5 back over this 9.
    // The copied entry must not do that.
    store()->setIntegerForKey("level", 9);
    settings->save();
    KeyValueStore::purgeInstance();
    EXPECT_EQ(store()->getIntegerForKey("level"), 9);
}

TEST_F(TQSettingsManagerTest, TemporaryValuesAreNeverStored) {
    TQSettingsManager* settings = loaded();
    settings->setTempInt(3, "tlm_clrsc");
    settings->addToTempInt(4, "tlm_clrsc");
    settings->setTempBool(true, "tried_rate");
    settings->setTempString("page", "tlm_tsps");
    settings->setTempPoint(Vec2(1.5f, -2.0f), "drag");
    EXPECT_EQ(settings->getTempInt("tlm_clrsc"), 7);
    EXPECT_TRUE(settings->getTempBool("tried_rate"));
    EXPECT_EQ(settings->getTempString("tlm_tsps"), "page");
    EXPECT_EQ(settings->getTempPoint("drag"), Vec2(1.5f, -2.0f));
    // The two caches are apart.
    EXPECT_EQ(settings->getInt("tlm_clrsc"), 0);
    EXPECT_EQ(settings->getTempInt("missing"), 0);
    EXPECT_FALSE(settings->getTempBool("missing"));
    EXPECT_EQ(settings->getTempString("missing"), "");

    settings->save();
    EXPECT_EQ(Value(storeFile()), Value(ValueMap{{"ncs_tqgk_nase", "true"}}));

    settings->removeAllTempValues();
    EXPECT_EQ(settings->getTempInt("tlm_clrsc"), 0);
    EXPECT_EQ(settings->getTempPoint("drag"), Vec2(0, 0));

    // Set again so that the restart, and not the removal above, is what clears it.
    settings->setTempInt(5, "tlm_clrsc");
    settings = restart();
    EXPECT_EQ(settings->getTempInt("tlm_clrsc"), 0);
    EXPECT_EQ(storeFile().count("tlm_clrsc"), 0u);
}

TEST_F(TQSettingsManagerTest, TemporaryPointNeedsBothComponents) {
    TQSettingsManager* settings = loaded();
    settings->setTempString("4", "half-x");
    // With half-y missing the whole point falls back to the default, not to (4, 0).
    EXPECT_EQ(settings->getTempPoint("half"), Vec2(0, 0));
    settings->setTempString("2.5", "half-y");
    EXPECT_EQ(settings->getTempPoint("half"), Vec2(4.0f, 2.5f));
}

TEST_F(TQSettingsManagerTest, CloudFlagIsOnUntilSwitchedOff) {
    EXPECT_FALSE(TQSettingsManager::isCloudAvailable());
    TQSettingsManager* settings = loaded();
    // What is stored is the negative, ncs_c_off, so a key that was never set reads as false and
    // means on. Availability is a separate question: it is false here although the flag is on.
    EXPECT_TRUE(settings->isCloudOn());
    settings->setCloudOn(false);
    EXPECT_FALSE(settings->isCloudOn());
    EXPECT_TRUE(settings->getBool("ncs_c_off"));

    settings = restart();
    EXPECT_FALSE(settings->isCloudOn());
    EXPECT_EQ(storeFile().at("ncs_c_off").asString(), "true");
    settings->setCloudOn(true);
    EXPECT_TRUE(settings->isCloudOn());
    EXPECT_FALSE(settings->getBool("ncs_c_off"));
}

TEST_F(TQSettingsManagerTest, PointsFromTheStore) {
    struct Case {
        const char* name;
        double x;
        double y;
        Vec2 expected;
        bool cached;
    };
    const Case kCases[] = {
        {"both zero", 0.0, 0.0, Vec2(0, 0), false},
        {"x only", 1.5, 0.0, Vec2(1.5f, 0), true},
        {"y only", 0.0, -0.25, Vec2(0, -0.25f), true},
        {"both", 3.0, 4.0, Vec2(3, 4), true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        startOver(c.name);
        store()->setDoubleForKey("pos-x", c.x);
        store()->setDoubleForKey("pos-y", c.y);
        TQSettingsManager* settings = loaded();
        // One non-zero component is enough for the point to be cached and registered as a whole,
        // its zero component included: for (1.5, 0) the save writes pos-y too.
        EXPECT_EQ(settings->getPoint("pos"), c.expected);
        EXPECT_EQ(isCached(settings, "pos-x"), c.cached);
        EXPECT_EQ(isCached(settings, "pos-y"), c.cached);

        // A cached point writes both components at the next save, even where the store lost them.
        store()->removeValueForKey("pos-x");
        store()->removeValueForKey("pos-y");
        settings->save();
        const ValueMap file = storeFile();
        EXPECT_EQ(file.count("pos-x"), c.cached ? 1u : 0u);
        EXPECT_EQ(file.count("pos-y"), c.cached ? 1u : 0u);
        if (c.cached) {
            EXPECT_EQ(file.at("pos-x").asDouble(), c.x);
            EXPECT_EQ(file.at("pos-y").asDouble(), c.y);
        }
    }
}

TEST_F(TQSettingsManagerTest, PointKeysFitTheirBuffer) {
    TQSettingsManager* settings = loaded();
    // A key of this length still works. With one character more the point is dropped when set and
    // reads as (0, 0); were the key merely shortened, the read would give (1, 2).
    const std::string longest(TQSettingsManager::kMaxPointKeyLength, 'k');
    const std::string tooLong = longest + "k";
    settings->setPoint(Vec2(1, 2), longest);
    settings->setPoint(Vec2(1, 2), tooLong);
    settings->setTempPoint(Vec2(1, 2), tooLong);
    EXPECT_EQ(settings->getPoint(longest), Vec2(1, 2));
    EXPECT_EQ(settings->getPoint(tooLong), Vec2(0, 0));
    EXPECT_EQ(settings->getTempPoint(tooLong), Vec2(0, 0));
    EXPECT_FALSE(isCached(settings, tooLong + "-x"));
}

TEST_F(TQSettingsManagerTest, AddToIntReadsThroughAndSaturates) {
    // Adding starts from the value in the store, so 4 + 1 gives 5. A key found nowhere starts from
    // 0, which makes fresh -2.
    store()->setIntegerForKey("ncs_tqgk_alc", 4);
    TQSettingsManager* settings = loaded();
    settings->addToInt(1, "ncs_tqgk_alc");
    EXPECT_EQ(settings->getInt("ncs_tqgk_alc"), 5);
    settings->addToInt(-2, "fresh");
    EXPECT_EQ(settings->getInt("fresh"), -2);
    settings->setInt(INT_MAX - 1, "big");
    // INT_MAX - 1 + 5 would overflow, which is undefined for a signed int, so the sum stops at the
    // limit. Temporary ints do the same at INT_MIN.
    settings->addToInt(5, "big");
    EXPECT_EQ(settings->getInt("big"), INT_MAX);
    settings->setTempInt(INT_MIN, "low");
    settings->addToTempInt(-1, "low");
    EXPECT_EQ(settings->getTempInt("low"), INT_MIN);
}

TEST_F(TQSettingsManagerTest, ValuesSurviveARestartThroughTheStoreFile) {
    TQSettingsManager* settings = loaded();
    settings->setString("1.1", "ncs_tqgk_appv");
    // Holds characters that have a meaning in XML and a letter outside ASCII, which the file has
    // to give back unchanged.
    settings->setString("Küken <&> \"quoted\"", "name");
    settings->setInt(-42, "ncs_tqgk_ttsia");
    settings->setBool(true, "tqgk_ss_lv");
    settings->setBool(false, "ncs_tqae_sndmt");
    settings->setDouble(1.0 / 3.0, "ratio");
    settings->setPoint(Vec2(12.5f, -7.25f), "pos");
    settings->setTempInt(9, "tlm_tsps");
    settings->save();
    // Set after the save, so it takes the purge in restart() to bring it into the file.
    settings->setInt(3, "unsaved_until_purge");

    // Purge saves once more; a fresh store and a fresh manager read it all back.
    settings = restart();
    EXPECT_EQ(settings->getString("ncs_tqgk_appv"), "1.1");
    EXPECT_EQ(settings->getString("name"), "Küken <&> \"quoted\"");
    EXPECT_EQ(settings->getInt("ncs_tqgk_ttsia"), -42);
    EXPECT_TRUE(settings->getBool("tqgk_ss_lv"));
    EXPECT_FALSE(settings->getBool("ncs_tqae_sndmt"));
    EXPECT_EQ(settings->getDouble("ratio"), 0.333333);
    EXPECT_EQ(settings->getPoint("pos"), Vec2(12.5f, -7.25f));
    EXPECT_EQ(settings->getInt("unsaved_until_purge"), 3);
    EXPECT_EQ(settings->getTempInt("tlm_tsps"), 0);
    EXPECT_TRUE(settings->getBool("ncs_tqgk_nase"));

    // A second round trip keeps the values (copied entries are not lost by a save).
    settings = restart();
    EXPECT_EQ(settings->getInt("ncs_tqgk_ttsia"), -42);
    EXPECT_EQ(settings->getPoint("pos"), Vec2(12.5f, -7.25f));
}

TEST_F(TQSettingsManagerTest, EraseProfileEmptiesTheCachesWithoutWriting) {
    TQSettingsManager* settings = loaded();
    settings->setInt(5, "kept");
    settings->save();
    const std::string before = engine::test::readText(storeFilePath());

    // Changes the cache alone; without another save the file keeps the 5.
    settings->setInt(6, "kept");
    settings->setInt(1, "unsaved");
    settings->setTempInt(2, "temp");
    settings->eraseProfile();
    // Even the mark from load is gone. Reads still go through to the store afterwards, unlike
    // those on a manager that was not loaded.
    EXPECT_EQ(settings->logSettings(), "");
    EXPECT_FALSE(settings->getBool("tqsm_loaded"));
    EXPECT_EQ(settings->getTempInt("temp"), 0);
    EXPECT_EQ(engine::test::readText(storeFilePath()), before);
    // The store was dropped: what reads through now is what the file holds.
    EXPECT_EQ(settings->getInt("kept"), 5);
    EXPECT_EQ(settings->getInt("unsaved"), 0);
}

TEST_F(TQSettingsManagerTest, NothingHappensBeforeLoad) {
    // Fetched directly, since loaded() would load it. Until then a read gives the default although
    // the store holds 4, a temporary value is not kept, and neither save nor purge creates a file.
    TQSettingsManager* settings = TQSettingsManager::sharedManager();
    store()->setIntegerForKey("n", 4);
    EXPECT_FALSE(settings->isLoaded());
    EXPECT_EQ(settings->getInt("n"), 0);
    settings->setInt(8, "m");
    settings->setTempInt(8, "t");
    EXPECT_EQ(settings->getTempInt("t"), 0);
    settings->save();
    EXPECT_FALSE(store()->isBackingFileExist());
    TQSettingsManager::purgeManager();
    EXPECT_FALSE(store()->isBackingFileExist());
}

TEST_F(TQSettingsManagerTest, PurgeSavesAndMakesAFreshInstance) {
    TQSettingsManager* settings = loaded();
    settings->setInt(11, "tlm_cw");
    TQSettingsManager::purgeManager();
    // No save was called, so it was the purge that wrote the 11.
    EXPECT_EQ(storeFile().at("tlm_cw").asString(), "11");
    EXPECT_FALSE(TQSettingsManager::sharedManager()->isLoaded());
}

}  // namespace
