// Progress survives a damaged store file: every save first keeps the previous good file as the
// backup; a file that does not read is recovered from the backup, then from its own readable
// pairs (newer), with a line on the log, and the application is told so; records out of their
// range read as the nearest valid value.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../engine/FileTestSupport.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "engine/base/PropertyList.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "tests/support/KitSingleInstances.h"
#include "tests/support/LogCapture.h"

namespace {

using engine::KeyValueStore;

// The player's progress over two runs: the first run's values (the backup after the second
// save), the second's (the store file), with a key the first run did not have.
const std::map<std::string, int> kFirstRun = {
    {"ncs_tqgk_alc", 4},    {"tlm_cw", 1},          {"tlm_l1_01.svg_c", 3}, {"tlm_l1_01.svg_s", 2},
    {"tlm_l1_01.svg_w", 1}, {"tlm_l1_02.svg_c", 1}, {"tlm_l1_02.svg_s", 1}, {"tlm_l1_02.svg_w", 1},
    {"tlm_l1_03.svg_c", 2}, {"tqgk_achearc", 2},
};
const std::map<std::string, int> kSecondRun = {
    {"ncs_tqgk_alc", 5},    {"tlm_cw", 1},          {"tlm_l1_01.svg_c", 4}, {"tlm_l1_01.svg_s", 3},
    {"tlm_l1_01.svg_w", 2}, {"tlm_l1_02.svg_c", 1}, {"tlm_l1_02.svg_s", 1}, {"tlm_l1_02.svg_w", 1},
    {"tlm_l1_03.svg_c", 5}, {"tlm_l1_03.svg_s", 1}, {"tlm_l1_03.svg_w", 1}, {"tqgk_achearc", 3},
};

class TQSettingsManagerRecoveryTest : public tlmtest::KitSingleInstancesTest {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // A fresh data directory for each case of a table.
    void startOver(const std::string& name) {
        tlmtest::resetKitInstances();
        engine::FileUtils::getInstance()->setWritablePath(dir / ("data-" + name));
    }

    // One run of the game: load, set the values, save, quit.
    static void run(const std::map<std::string, int>& values) {
        TQSettingsManager* settings = TQSettingsManager::sharedManager();
        settings->load();
        for (const auto& [key, value] : values) {
            settings->setInt(value, key);
        }
        settings->save();
        TQSettingsManager::purgeManager();
        KeyValueStore::purgeInstance();
    }

    // The next start: a fresh store reads the file, a fresh manager loads; the log it writes.
    static std::string start() {
        tlmtest::startLogCapture();
        TQSettingsManager::sharedManager()->load();
        return tlmtest::endLogCapture();
    }

    static std::string storePath() {
        return engine::FileUtils::getInstance()->getWritablePath() +
               KeyValueStore::kBackingFileName;
    }

    static void writeFile(const std::string& path, const std::string& bytes) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }

    engine::test::TempDirectory dir;
};

TEST_F(TQSettingsManagerRecoveryTest, EachSaveKeepsThePreviousGoodFileAsTheBackup) {
    startOver("backup");
    run(kFirstRun);
    // Nothing earlier to keep: no backup yet.
    EXPECT_FALSE(std::filesystem::exists(storePath() + ".bak"));
    const std::string firstFile = engine::test::readText(storePath());
    run(kSecondRun);
    EXPECT_EQ(engine::test::readText(storePath() + ".bak"), firstFile);
    const std::string secondFile = engine::test::readText(storePath());
    EXPECT_NE(secondFile, firstFile);
    // A save that changes nothing leaves the backup as it is.
    run(kSecondRun);
    EXPECT_EQ(engine::test::readText(storePath() + ".bak"), firstFile);
    EXPECT_EQ(engine::test::readText(storePath()), secondFile);
}

// Damaged at each tenth of its length, garbage or empty, with and without the backup: the
// player's records are never emptied without a word. Each key whose pair lies wholly before the
// damage reads the second run's value; with the backup every other key of the first run reads
// its first-run value; a line on the log says what happened, and the manager knows the store
// was damaged.
TEST_F(TQSettingsManagerRecoveryTest, ADamagedStoreFallsBackToTheBackupThenToItsReadablePart) {
    struct Case {
        std::string name;
        // The damaged file from the good one.
        std::string (*damage)(const std::string& good, int tenth);
        int tenth;
    };
    std::vector<Case> cases;
    for (int tenth = 1; tenth <= 9; ++tenth) {
        cases.push_back({"cut at " + std::to_string(tenth) + "/10",
                         [](const std::string& good, int t) {
                             return good.substr(0, good.size() * static_cast<size_t>(t) / 10);
                         },
                         tenth});
    }
    cases.push_back({"garbage",
                     [](const std::string& good, int) {
                         std::string bytes(good.size(), '\0');
                         unsigned seed = 7;
                         for (char& c : bytes) {
                             seed = seed * 1103515245u + 12345u;
                             c = static_cast<char>(seed >> 16);
                         }
                         return bytes;
                     },
                     0});
    cases.push_back({"empty", [](const std::string&, int) { return std::string(); }, 0});

    for (const Case& c : cases) {
        for (bool withBackup : {true, false}) {
            SCOPED_TRACE(c.name + (withBackup ? ", backup present" : ", backup absent"));
            startOver(std::to_string(c.tenth) + c.name.substr(0, 3) + (withBackup ? "b" : "n"));
            run(kFirstRun);
            run(kSecondRun);
            const std::string good = engine::test::readText(storePath());
            const std::string damaged = c.damage(good, c.tenth);
            writeFile(storePath(), damaged);
            if (!withBackup) {
                std::filesystem::remove(storePath() + ".bak");
            }

            const std::string log = start();
            TQSettingsManager* settings = TQSettingsManager::sharedManager();
            EXPECT_TRUE(settings->wasStoreDamaged());
            EXPECT_NE(log.find("settings file"), std::string::npos) << log;
            EXPECT_NE(log.find("is damaged"), std::string::npos) << log;
            // The damaged bytes are kept aside, never lost.
            const KeyValueStore::Recovery& recovery = KeyValueStore::getInstance()->getRecovery();
            ASSERT_FALSE(recovery.asidePath.empty());
            EXPECT_EQ(engine::test::readText(recovery.asidePath), damaged);

            for (const auto& [key, second] : kSecondRun) {
                SCOPED_TRACE(key);
                const std::string pair = "<key>" + key + "</key>";
                const size_t pairAt = good.find(pair);
                ASSERT_NE(pairAt, std::string::npos);
                const size_t pairEnd = good.find("</string>", pairAt) + 9;
                const bool intact = c.tenth > 0 && pairEnd <= damaged.size();
                const auto first = kFirstRun.find(key);
                int expected = 0;
                if (intact) {
                    expected = second;
                } else if (withBackup && first != kFirstRun.end()) {
                    expected = first->second;
                }
                EXPECT_EQ(settings->getInt(key), expected);
            }
            // What was recovered is saved again, so the next start reads it cleanly.
            TQSettingsManager::purgeManager();
            KeyValueStore::purgeInstance();
            TQSettingsManager::sharedManager()->load();
            EXPECT_FALSE(TQSettingsManager::sharedManager()->wasStoreDamaged());
            if (withBackup) {
                EXPECT_EQ(TQSettingsManager::sharedManager()->getInt("tlm_l1_01.svg_c") >= 3, true);
            }
        }
    }
}

// The readable pairs of a damaged file, as the recovery takes them.
TEST_F(TQSettingsManagerRecoveryTest, ReadablePairsStopWhereTheFileIsCut) {
    struct Case {
        const char* name;
        const char* text;
        std::map<std::string, std::string> pairs;
    };
    const Case kCases[] = {
        {"two pairs",
         "<dict><key>a</key><string>1</string><key>b</key><string>x&amp;y</string>",
         {{"a", "1"}, {"b", "x&y"}}},
        {"cut in a value", "<key>a</key><string>1</string><key>b</key><string>2", {{"a", "1"}}},
        {"cut in a key", "<key>a</key><string>1</string><key>b", {{"a", "1"}}},
        {"other value kinds",
         "<key>t</key><true/><key>n</key><integer>7</integer><key>r</key><real>0.5</real>"
         "<key>e</key><string/>",
         {{"t", "true"}, {"n", "7"}, {"r", "0.5"}, {"e", ""}}},
        {"garbage between key and value", "<key>a</key>\x01\x02<string>1</string>", {}},
        {"a key that is not followed by a value",
         "<key>a</key><dict/><key>b</key><string>2</string>",
         {{"b", "2"}}},
        {"nothing of a store", "\x89PNG\r\n", {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> read;
        for (const auto& [key, value] : KeyValueStore::readablePairs(c.text)) {
            read[key] = value.asString();
        }
        EXPECT_EQ(read, c.pairs);
    }
}

// Values out of their range in the store read as the nearest valid value.
TEST_F(TQSettingsManagerRecoveryTest, RecordsOutOfTheirRangeReadAsTheNearestValidValue) {
    struct Case {
        const char* key;
        const char* stored;
        int read;
    };
    const Case kCases[] = {
        {"tlm_l1_01.svg_s", "2147483647", 3},
        {"tlm_l1_01.svg_s", "-3", 0},
        {"tlm_l1_01.svg_s", "2", 2},
        {"tlm_l1_01.svg_c", "-5", 0},
        {"tlm_l1_01.svg_w", "-1", 0},
        {"tlm_l1_01.svg_gtss", "-40", 0},
        {"tlm_b1_a.svgz_s", "9", 3},
        {"tlm_l1_01.svg_c", "12", 12},
        // Keys without a rule keep what they hold.
        {"tlm_cw", "-2", -2},
    };
    TQSettingsManager::setIntRangeForKeySuffix(".svg_s", 0, 3);
    TQSettingsManager::setIntRangeForKeySuffix(".svgz_s", 0, 3);
    for (const char* suffix : {".svg_c", ".svg_w", ".svg_gtss"}) {
        TQSettingsManager::setIntRangeForKeySuffix(suffix, 0, 2147483647);
    }
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
        startOver("range");
        KeyValueStore::getInstance()->setStringForKey(c.key, c.stored);
        KeyValueStore::getInstance()->setBoolForKey(TQSettingsManager::kSavedOnceKey, true);
        ASSERT_TRUE(KeyValueStore::getInstance()->flush());
        KeyValueStore::purgeInstance();
        TQSettingsManager::sharedManager()->load();
        EXPECT_EQ(TQSettingsManager::sharedManager()->getInt(c.key), c.read);
    }
}

}  // namespace
