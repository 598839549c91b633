// Worlds, quarters, bonus levels and every progress key, against the built world files and the
// real settings store (saved, then read back by a fresh manager).

#include "game/progression/TLMWorldsManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgressionTestSupport.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"

namespace {

using progressiontest::bonus;
using progressiontest::normal;

// The tests call worlds() and store() afresh instead of keeping pointers, because restart() purges
// the singletons behind them and a kept pointer would still refer to the old one.
class TLMWorldsManagerTest : public progressiontest::ProgressionTest {
  protected:
    // The store written and read back, with a new manager: what a later run sees.
    void restart() {
        // No save is called here, so the values must have reached the disk through the code under
        // test or through these purges. The settings manager goes before the key-value store it
        // writes to; the other way round it would have no store to hand its values to.
        TLMWorldsManager::purgeManager();
        TQSettingsManager::purgeManager();
        engine::KeyValueStore::purgeInstance();
        // The world manager is not created here. The next worlds() call makes it, by which time
        // the settings are loaded again.
        TQSettingsManager::sharedManager()->load();
    }

    // Wins every normal level of quarter q of world 1 in order with `stars`.
    static void winQuarter(int quarter, uint16_t stars) {
        // Quarters count from 0 and levels from 1: quarter 1 runs from 1 * 4 + 1 = 5 to 1 * 4 + 4
        // = 8.
        for (int i = quarter * 4 + 1; i <= quarter * 4 + 4; ++i) {
            worlds()->unlockContentForLevelName(normal(1, i), stars, true);
        }
    }
};

TEST_F(TLMWorldsManagerTest, EveryWorldFileNamesSixteenNormalAndFourBonusLevels) {
    for (uint16_t world = 1; world <= TLMWorldsManager::kPlayableWorlds; ++world) {
        SCOPED_TRACE(world);
        // Switching the world fills both lists anew, so the references below are taken again on
        // each pass.
        worlds()->setCurrentWorldNumber(world);
        const std::vector<std::string>& normals = worlds()->getNormalLevels();
        const std::vector<std::string>& bonuses = worlds()->getBonusLevels();
        // The sizes are asserted first, since the loops below would pass without checking anything
        // on an empty list.
        ASSERT_EQ(normals.size(), 16u);
        ASSERT_EQ(bonuses.size(), 4u);
        for (const std::string& name : normals) {
            EXPECT_FALSE(TLMWorldsManager::isBonus(name)) << name;
            EXPECT_FALSE(TLMWorldsManager::isWorld(name)) << name;
            // Looks the name up through the resource search, which proves that the world file
            // names a level that was really built.
            EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(
                engine::FileUtils::getInstance()->fullPathForFilename(name)))
                << name;
        }
        for (const std::string& name : bonuses) {
            EXPECT_TRUE(TLMWorldsManager::isBonus(name)) << name;
            EXPECT_FALSE(TLMWorldsManager::isWorld(name)) << name;
        }
        EXPECT_EQ(worlds()->getCurrentWorldAllLevelsGrid().size(), 20u);
        // The switch writes the world number to the store at once; a manager created later starts
        // from this key.
        EXPECT_EQ(store()->getInt("tlm_cw"), world);
    }
}

// The manager reads "tlm_cw" when it is created. The key is therefore set before the first
// worlds() call, and the manager is purged before the second value can take effect.
TEST_F(TLMWorldsManagerTest, StartsInTheStoredWorld) {
    store()->setInt(3, "tlm_cw");
    EXPECT_EQ(worlds()->getCurrentWorldNumber(), 3);
    EXPECT_EQ(worlds()->getNormalLevels().front(), normal(3, 1));
    TLMWorldsManager::purgeManager();
    // An unset key reads as 0 too, so this is also what a first run finds. Worlds count from 1,
    // and 0 falls back to world 1.
    store()->setInt(0, "tlm_cw");
    EXPECT_EQ(worlds()->getCurrentWorldNumber(), 1);
}

TEST_F(TLMWorldsManagerTest, NamesAndPositions) {
    EXPECT_EQ(worlds()->getIndexOfLevelName(normal(1, 7)), 7);
    // Bonus levels are numbered within their own list, so the third one is 3 and not 19.
    EXPECT_EQ(worlds()->getIndexOfLevelName(bonus(1, 3)), 3);
    // Not found: the list's length + 1.
    EXPECT_EQ(worlds()->getIndexOfLevelName("tlm_other.svg"), 17);
    // The bonus mark in the name decides which list is searched, even for a name in neither: 4
    // bonus levels + 1 gives 5, where the plain name above gives 16 + 1 = 17.
    EXPECT_EQ(worlds()->getIndexOfLevelName("tlm_other_b.svg"), 5);
    EXPECT_TRUE(TLMWorldsManager::isWorld("tlm_w2"));
    EXPECT_FALSE(TLMWorldsManager::isBonus("tlm_w2"));
    // A level file run from a path is judged by its own name, whatever folders hold it.
    EXPECT_FALSE(TLMWorldsManager::isBonus("/tmp/build-b1/levels/tlm_l1_01.svg"));
    EXPECT_TRUE(TLMWorldsManager::isBonus("/tmp/levels/tlm_l1_b1.svg"));
    // The folder's b does not make this a bonus level, which would lead to "ZonesGridSelection".
    // The name is in no list, so there is no next screen.
    EXPECT_EQ(worlds()->getNextScreenAfterLevelName("/tmp/bob/chickens_to_door.svg"), "");
    EXPECT_TRUE(worlds()->isLevelUnlockingNextWorld(normal(1, 16)));
    EXPECT_FALSE(worlds()->isLevelUnlockingNextWorld(normal(1, 15)));
    // The current world is still 1, so the search covers the other worlds' files as well. 0 can
    // mean "none" because worlds count from 1.
    EXPECT_EQ(worlds()->findWorldOfLevelName(bonus(3, 2)), 3);
    EXPECT_EQ(worlds()->findWorldOfLevelName("tlm_other.svg"), 0);

    struct Quarter {
        int index;
        uint16_t quarter;
    };
    // The table follows (index - 1) / 4 in whole numbers: 4 gives 3 / 4 = 0, 5 gives 4 / 4 = 1 and
    // 16 gives 15 / 4 = 3. Index 0 belongs to no level and still lands in quarter 0.
    for (const Quarter& q : std::vector<Quarter>{
             {0, 0}, {1, 0}, {4, 0}, {5, 1}, {8, 1}, {9, 2}, {12, 2}, {13, 3}, {16, 3}}) {
        SCOPED_TRACE(q.index);
        EXPECT_EQ(TLMWorldsManager::getQuarterOfLevelIndex(q.index), q.quarter);
    }

    EXPECT_EQ(worlds()->getNextScreenAfterLevelName(normal(1, 3)), normal(1, 4));
    // After the last normal level the next screen is a world name, not a level name. isWorld()
    // tells the two apart.
    EXPECT_EQ(worlds()->getNextScreenAfterLevelName(normal(1, 16)), "tlm_w2");
    for (int b = 1; b <= 4; ++b) {
        EXPECT_EQ(worlds()->getNextScreenAfterLevelName(bonus(1, b)), "ZonesGridSelection");
    }
    EXPECT_EQ(worlds()->getNextScreenAfterLevelName("tlm_other.svg"), "");

    // A quarter lists its four normal levels first and its bonus level last. Quarter 1 ends with
    // bonus level 2, as bonus levels count from 1.
    EXPECT_EQ(worlds()->getCurrentWorldAllLevelsInQuarter(1),
              (std::vector<std::string>{normal(1, 5), normal(1, 6), normal(1, 7), normal(1, 8),
                                        bonus(1, 2)}));
    // The grid strings the quarters together, five names each, so the bonus level of quarter q
    // stands at q * 5 + 4: position 4 for quarter 0 and 3 * 5 + 4 = 19 for quarter 3.
    const std::vector<std::string> grid = worlds()->getCurrentWorldAllLevelsGrid();
    EXPECT_EQ(grid[4], bonus(1, 1));
    EXPECT_EQ(grid[5], normal(1, 5));
    EXPECT_EQ(grid[19], bonus(1, 4));

    struct Text {
        int number;
        const char* roman;
        const char* letter;
    };
    // Both lookups cover 1 to 10. A number on either side of that range gives a message text
    // instead of failing, so a caller cannot tell the error by an empty result.
    for (const Text& t : std::vector<Text>{{0, "X is max", "J is max"},
                                           {1, "I", "A"},
                                           {4, "IV", "D"},
                                           {9, "IX", "I"},
                                           {10, "X", "J"},
                                           {11, "X is max", "J is max"}}) {
        SCOPED_TRACE(t.number);
        EXPECT_EQ(TLMWorldsManager::romanNumeralForWorld(t.number), t.roman);
        EXPECT_EQ(TLMWorldsManager::bonusLetterForIndex(t.number), t.letter);
    }
}

TEST_F(TLMWorldsManagerTest, AWinUnlocksTheNextLevelAndKeepsTheBestStars) {
    // The return value tells whether this win opened a bonus level, not whether anything was
    // unlocked: here it is false although level 4 opens.
    EXPECT_FALSE(worlds()->unlockContentForLevelName(normal(1, 3), 3, true));
    EXPECT_TRUE(store()->getBool(normal(1, 4) + "_u"));
    EXPECT_EQ(store()->getInt(normal(1, 4) + "_s"), 0);
    // The key is the world's name followed by a fixed suffix, and it holds the highest level index
    // unlocked: winning level 3 gives 3 + 1 = 4.
    EXPECT_EQ(store()->getInt("tlm_w1tlm_hlubbtnb"), 4);
    // A worse result later: one more win, the stars stay.
    worlds()->unlockContentForLevelName(normal(1, 3), 2, true);
    restart();
    EXPECT_EQ(store()->getInt(normal(1, 3) + "_s"), 3);
    // Wins add up while stars keep their maximum: results of 3 and then 2 stars leave 2 wins and 3
    // stars.
    EXPECT_EQ(store()->getInt(normal(1, 3) + "_w"), 2);
    // Level 2 was never won, so no win opened level 3. With the highest level at 4 it still reads
    // as unlocked, and level 5 does not.
    EXPECT_TRUE(worlds()->isContentUnlockedForLevelName(normal(1, 3)));
    EXPECT_FALSE(worlds()->isContentUnlockedForLevelName(normal(1, 5)));
    // This query is true although only one level of the quarter has stars. Tests that need the
    // bonus level's own flag read its "_u" key instead.
    EXPECT_TRUE(worlds()->isContentUnlockedForLevelName(bonus(1, 1)));
    EXPECT_FALSE(worlds()->isContentUnlockedForLevelName("tlm_other.svg"));
    // An earlier level does not lower the highest level unlocked.
    worlds()->unlockContentForLevelName(normal(1, 1), 1, true);
    EXPECT_EQ(store()->getInt("tlm_w1tlm_hlubbtnb"), 4);
}

TEST_F(TLMWorldsManagerTest, TheLastLevelUnlocksTheNextWorld) {
    // A starting value of 5 makes any change visible: a win of level 16 that raised the key would
    // overwrite it.
    store()->setInt(5, "tlm_w1tlm_hlubbtnb");
    // Levels 1 to 15 have no wins here, so the last level alone is enough to open the next world.
    worlds()->unlockContentForLevelName(normal(1, 16), 1, true);
    restart();
    EXPECT_TRUE(store()->getBool("tlm_w2_u"));
    // A world name gets only its unlock key, and does not raise the highest level.
    EXPECT_EQ(
        store()->getInt("tlm_w2_s") + store()->getInt("tlm_w2_w") + store()->getInt("tlm_w2_c"), 0);
    EXPECT_EQ(store()->getInt("tlm_w1tlm_hlubbtnb"), 5);
    EXPECT_EQ(TLMWorldsManager::getHighestWorldUnlocked(), 2);
}

TEST_F(TLMWorldsManagerTest, TheHighestWorldUnlockedIsTheHighestFlagged) {
    // World 1 needs no flag: with nothing stored the answer is still 1.
    EXPECT_EQ(TLMWorldsManager::getHighestWorldUnlocked(), 1);
    // World 2 has no flag, so the search does not stop at the first gap.
    store()->setBool(true, "tlm_w3_u");
    EXPECT_EQ(TLMWorldsManager::getHighestWorldUnlocked(), 3);
    // The flag of world 5 does not change the answer, as it is outside the worlds considered.
    store()->setBool(true, "tlm_w5_u");
    EXPECT_EQ(TLMWorldsManager::getHighestWorldUnlocked(), 3);
}

TEST_F(TLMWorldsManagerTest, AQuarterOfThreeStarsUnlocksItsBonusLevelOnce) {
    // Played in order: level 3 only gets 2 stars at first.
    EXPECT_FALSE(worlds()->unlockContentForLevelName(normal(1, 1), 3, true));
    EXPECT_FALSE(worlds()->unlockContentForLevelName(normal(1, 2), 3, true));
    EXPECT_FALSE(worlds()->unlockContentForLevelName(normal(1, 3), 2, true));
    // All four levels are won now, but with 3 + 3 + 2 + 3 = 11 of the 12 stars, so the bonus level
    // stays shut.
    EXPECT_FALSE(worlds()->unlockContentForLevelName(normal(1, 4), 3, true));
    EXPECT_FALSE(store()->getBool(bonus(1, 1) + "_u"));
    // Level 3 again with 3 stars completes the quarter: the bonus level opens, once.
    EXPECT_TRUE(worlds()->unlockContentForLevelName(normal(1, 3), 3, true));
    // The quarter still has its 12 stars, but the bonus level is already open, so the call reports
    // nothing new.
    EXPECT_FALSE(worlds()->unlockContentForLevelName(normal(1, 2), 3, true));
    restart();
    EXPECT_TRUE(store()->getBool(bonus(1, 1) + "_u"));
    // Opening the bonus level must not count as having won it.
    EXPECT_EQ(store()->getInt(bonus(1, 1) + "_w"), 0);
    EXPECT_FALSE(store()->getBool(bonus(1, 2) + "_u"));
}

TEST_F(TLMWorldsManagerTest, ABonusWinRecordsItsStarsAndUnlocksNothing) {
    EXPECT_FALSE(worlds()->unlockContentForLevelName(bonus(1, 2), 3, true));
    EXPECT_EQ(store()->getInt(bonus(1, 2) + "_s"), 3);
    EXPECT_EQ(store()->getInt(bonus(1, 2) + "_w"), 1);
    // A bonus win leaves the highest normal level alone. Its index 2 is a place in the bonus list
    // and would be wrong in this key.
    EXPECT_EQ(store()->getInt("tlm_w1tlm_hlubbtnb"), 0);
    EXPECT_FALSE(store()->getBool(bonus(1, 3) + "_u"));
}

TEST_F(TLMWorldsManagerTest, ALevelOfAnotherWorldCountsOnlyItsWin) {
    // The current world is 1, so this name is not in the loaded lists. Stars and unlocks need
    // setCurrentWorldNumber() for the level's world first.
    EXPECT_FALSE(worlds()->unlockContentForLevelName(normal(2, 1), 3, true));
    EXPECT_EQ(store()->getInt(normal(2, 1) + "_w"), 1);
    EXPECT_EQ(store()->getInt(normal(2, 1) + "_s"), 0);
    EXPECT_FALSE(store()->getBool(normal(2, 2) + "_u"));
}

TEST_F(TLMWorldsManagerTest, StatisticsSumTheWorldsLevels) {
    winQuarter(1, 3);
    worlds()->unlockContentForLevelName(bonus(1, 2), 2, true);
    // Play time and play counts are written directly, because wins do not add to them: the five
    // wins above leave the play count at the 2 set here.
    store()->setInt(4, normal(1, 5) + "_gtss");
    store()->setInt(3, bonus(1, 1) + "_gtss");
    store()->setInt(2, normal(1, 6) + "_c");
    // Four normal levels of 3 stars and a bonus level of 2 make 4 * 3 + 2 = 14.
    EXPECT_EQ(worlds()->getAllPlayerStarsCountForWorld(1), 14);
    EXPECT_EQ(worlds()->getCurrentWorldAllPlayerStarsCount(), 14);
    // For a bonus level this sums the normal levels of its quarter, 4 * 3 = 12, and leaves out the
    // 2 stars of the bonus level itself. Bonus level 1 looks at quarter 0, where nothing was won.
    EXPECT_EQ(worlds()->getStarsCountForBonusLevelName(bonus(1, 2)), 12);
    EXPECT_EQ(worlds()->getStarsCountForBonusLevelName(bonus(1, 1)), 0);
    EXPECT_EQ(worlds()->getGlobalTimeSpentInWorld(1), 7);
    EXPECT_EQ(worlds()->getAllLevelsPlayCountForWorld(1), 2);
    EXPECT_FALSE(worlds()->getAllLevelsWonForWorld(1));
    EXPECT_EQ(TLMWorldsManager::getAllLevelsCountForWorld(3), 20);
    EXPECT_EQ(worlds()->getCurrentWorldAllLevelsCount(), 20);
    // Another world's sums read its own file.
    store()->setInt(2, bonus(2, 4) + "_s");
    EXPECT_EQ(worlds()->getAllPlayerStarsCountForWorld(2), 2);
    // A world without levels counts as all won.
    EXPECT_TRUE(worlds()->getAllLevelsWonForWorld(7));
    // The wins are set by key for all 20 names, since a world counts as won only when its bonus
    // levels are won too.
    for (const std::string& name : worlds()->getCurrentWorldAllLevelsGrid()) {
        store()->setInt(1, name + "_w");
    }
    EXPECT_TRUE(worlds()->getAllLevelsWonForWorld(1));
}

TEST_F(TLMWorldsManagerTest, AMissingWorldFileLeavesTheListsEmpty) {
    worlds()->setCurrentWorldNumber(9);
    EXPECT_TRUE(worlds()->getNormalLevels().empty());
    // "Not found" is the length + 1, here 0 + 1 = 1, which looks just like the first level's
    // index. Code that uses the index must check it against the list's length.
    EXPECT_EQ(worlds()->getIndexOfLevelName(normal(1, 1)), 1);
    EXPECT_EQ(worlds()->getNextScreenAfterLevelName(normal(1, 1)), "");
    EXPECT_TRUE(worlds()->getCurrentWorldAllLevelsGrid().empty());
    EXPECT_EQ(worlds()->getCurrentWorldBonusLevelNameForQuarter(0), "");
    // Index 1 is beyond the empty normal list: only the win is counted.
    EXPECT_FALSE(worlds()->unlockContentForLevelName(normal(1, 1), 3, true));
    EXPECT_EQ(store()->getInt(normal(1, 1) + "_w"), 1);
}

TEST_F(TLMWorldsManagerTest, DefaultValuesUnlockOnce) {
    store()->setInt(2, normal(1, 5) + "_c");
    worlds()->setDefaultValuesForLevelName(normal(1, 5));
    EXPECT_TRUE(store()->getBool(normal(1, 5) + "_u"));
    // The first call finds no "_u" flag, so it sets the flag and puts the play count back from 2
    // to 0.
    EXPECT_EQ(store()->getInt(normal(1, 5) + "_c"), 0);
    store()->setInt(2, normal(1, 5) + "_c");
    worlds()->setDefaultValuesForLevelName(normal(1, 5));
    // The flag is set now, so the second call changes nothing and a player's counts survive it.
    EXPECT_EQ(store()->getInt(normal(1, 5) + "_c"), 2);
    worlds()->setDefaultValuesForLevelName("");
    // Keys are the level name plus a suffix, so an empty name would otherwise write a key that is
    // the bare suffix.
    EXPECT_FALSE(store()->getBool("_u"));
}

}  // namespace
