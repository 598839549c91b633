#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How the game's levels are organised and how far the player has come. Levels are grouped in
// worlds of 16 normal levels (four quarters of four, played in order) and 4 bonus levels (one per
// quarter); each world is a property list "tlm_w<n>.plist" with a "normal" and a "bonus" array of
// level file names. The manager keeps the lists of one world loaded (the current world) and reads
// and writes every progress key in the settings store:
//   <level>_u unlocked, <level>_s best stars, <level>_w wins, <level>_c plays (all by "%s%s"),
//   tlm_w<n>_u world n unlocked, tlm_w<n>tlm_hlubbtnb highest normal level unlocked in world n,
//   tlm_cw the current world number.
// A bonus level's name contains the letter "b", a normal level's none; a world name is "tlm_w"
// and its number, and stands where a next level would after a world's last normal level.
class TLMWorldsManager {
  public:
    static constexpr int kPlayableWorlds = 4;
    static constexpr int kNormalLevelsPerWorld = 16;
    static constexpr int kBonusLevelsPerWorld = 4;
    static constexpr int kLevelsPerQuarter = 4;
    static constexpr const char* kWorldPrefix = "tlm_w";
    static constexpr const char* kCurrentWorldKey = "tlm_cw";
    static constexpr const char* kHighestLevelKeyWord = "tlm_hlubbtnb";
    static constexpr const char* kTitleSceneName = "ZonesGridSelection";
    // Key suffixes of a level (or world) name.
    static constexpr const char* kUnlockedSuffix = "_u";
    static constexpr const char* kStarsSuffix = "_s";
    static constexpr const char* kWinsSuffix = "_w";
    static constexpr const char* kPlaysSuffix = "_c";
    static constexpr const char* kTimeSpentSuffix = "_gtss";

    // The instance; made on first use with the world stored under "tlm_cw" loaded (0 or none
    // loads world 1).
    static TLMWorldsManager* sharedManager();
    static void purgeManager();

    TLMWorldsManager(const TLMWorldsManager&) = delete;
    TLMWorldsManager& operator=(const TLMWorldsManager&) = delete;

    // --- Texts shared by the level, the HUD and the menus ---------------------------------------
    // "I" to "X" for worlds 1 to 10, otherwise "X is max".
    static std::string romanNumeralForWorld(int world);
    // "A" to "J" for bonus indices 1 to 10, otherwise "J is max".
    static std::string bonusLetterForIndex(int index);
    // "tlm_w<n>" and the keys formed from it.
    static std::string worldName(int world);
    static std::string worldKey(int world, const char* suffix);
    static std::string levelKey(const std::string& name, const char* suffix);

    // --- The current world ----------------------------------------------------------------------
    uint16_t getCurrentWorldNumber() const { return currentWorldNumber; }
    // Loads world n (0 means 1) and stores its number; nothing when n is already loaded. A world
    // file that cannot be read leaves both lists empty.
    void setCurrentWorldNumber(uint16_t world);
    const std::vector<std::string>& getNormalLevels() const { return normalLevels; }
    const std::vector<std::string>& getBonusLevels() const { return bonusLevels; }
    // The world whose lists hold `name` (1 to kPlayableWorlds), or 0. Reads the world files; the
    // current world is asked first.
    uint16_t findWorldOfLevelName(const std::string& name) const;

    // --- Name tests -----------------------------------------------------------------------------
    static bool isBonus(const std::string& name);
    static bool isWorld(const std::string& name);
    // The name is the last normal level of the current world.
    bool isLevelUnlockingNextWorld(const std::string& name) const;

    // --- Positions ------------------------------------------------------------------------------
    // 1-based position among the bonus levels (a bonus name) or the normal levels; a name not
    // found gives that list's length + 1 (1 with nothing loaded).
    uint16_t getIndexOfLevelName(const std::string& name) const;
    // Quarter (from 0) of normal level index i: 1-4 give 0, 5-8 give 1, ...; 0 gives 0.
    static uint16_t getQuarterOfLevelIndex(int index);
    // What follows a won level: the title scene after a bonus level, the next world's name after
    // the last normal level, otherwise the next normal level; "" for a name not found.
    std::string getNextScreenAfterLevelName(const std::string& name) const;
    // Bonus level q + 1 of the current world; "" when there is none.
    std::string getCurrentWorldBonusLevelNameForQuarter(uint16_t quarter) const;
    // Normal levels 4q + 1 to 4q + 4, then bonus level q + 1 (names missing from a short world
    // file are left out).
    std::vector<std::string> getCurrentWorldAllLevelsInQuarter(uint16_t quarter) const;
    // The 20 names in grid order: each quarter's 4 normal levels followed by its bonus level.
    std::vector<std::string> getCurrentWorldAllLevelsGrid() const;
    // The current world's grid, or, for another world, its normal then bonus names read from its
    // file.
    std::vector<std::string> getAllLevelsGridForWorld(uint16_t world) const;

    // --- Progress -------------------------------------------------------------------------------
    // Unlocks a level (its "_u" true, "_s", "_w" and "_c" 0) or a world (only its "_u"); nothing
    // for "" or what is already unlocked.
    void setDefaultValuesForLevelName(const std::string& name);
    // Records a win: one more "_w", the better stars, the next level or world unlocked (when
    // `unlockNext`), and on 3 stars the quarter's bonus level when the quarter is complete; then
    // saves the store. True only when this call unlocked a bonus level.
    bool unlockContentForLevelName(const std::string& name, uint16_t stars, bool unlockNext);
    // What follows the level is the title scene or is unlocked; false when nothing follows.
    bool isContentUnlockedForLevelName(const std::string& name) const;

    // --- Statistics (sums in 16 bits, as the store's counters are small) -------------------------
    static uint16_t getAllLevelsCountForWorld(uint16_t world);
    uint16_t getAllPlayerStarsCountForWorld(uint16_t world) const;
    uint16_t getCurrentWorldAllPlayerStarsCount() const;
    // Every level of the world (bonus included) won at least once; true for a world without
    // levels.
    bool getAllLevelsWonForWorld(uint16_t world) const;
    uint16_t getAllLevelsPlayCountForWorld(uint16_t world) const;
    uint16_t getGlobalTimeSpentInWorld(uint16_t world) const;
    // For bonus level b of the current world: the stars of the 4 normal levels of quarter b - 1.
    uint16_t getStarsCountForBonusLevelName(const std::string& name) const;
    uint16_t getCurrentWorldAllLevelsCount() const;
    // The highest world from 2 to 4 flagged unlocked, otherwise 1.
    static uint16_t getHighestWorldUnlocked();
    static int getHighestNormalLevelUnlockedForWorld(uint16_t world);

  private:
    TLMWorldsManager() = default;

    // The "normal" and "bonus" arrays of world n's file; false when it cannot be read.
    static bool readWorldFile(uint16_t world, std::vector<std::string>& normal,
                              std::vector<std::string>& bonus);
    // Sum of an int key over a world's grid.
    uint16_t sumForWorld(uint16_t world, const char* suffix) const;

    uint16_t currentWorldNumber = 0;
    std::vector<std::string> normalLevels;
    std::vector<std::string> bonusLevels;
};
