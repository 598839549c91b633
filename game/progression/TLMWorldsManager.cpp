/*
 * Works out which level, bonus level or world follows another and keeps the player's progress,
 * combining the name lists of one loaded world with flags and counters in the settings store.
 * sharedManager() makes the instance and loads the stored world; setCurrentWorldNumber() later
 * swaps both lists. Positions, quarters and next screens come from those lists alone, so a level's
 * own world must be current before they are asked for. A win goes through
 * unlockContentForLevelName(), which turns the name into a position, the position into a next
 * level and a quarter, and writes the keys that the statistics read back.
 */
#include "game/progression/TLMWorldsManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "TQGameKit/settings/TQSettingsManager.h"
#include "engine/platform/FileUtils.h"

namespace {

TLMWorldsManager* instance = nullptr;

TQSettingsManager* settings() {
    return TQSettingsManager::sharedManager();
}

// The strings of `key`'s array in a world file; other entries are passed over.
std::vector<std::string> stringsOf(const engine::ValueMap& file, const char* key) {
    // A missing key and a value that is not an array both give an empty list, so callers need no
    // separate error path.
    std::vector<std::string> names;
    const auto found = file.find(key);
    if (found == file.end() || !found->second.isArray()) {
        return names;
    }
    for (const engine::Value& entry : found->second.asValueVector()) {
        if (entry.isString()) {
            names.push_back(entry.asString());
        }
    }
    return names;
}

// 1-based position of the first equal entry, or the list's length + 1.
uint16_t positionIn(const std::vector<std::string>& list, const std::string& name) {
    // When nothing matches, `found` is the end, so the result is one past the last valid position:
    // 17 for a list of 16. Callers recognise an unknown name by that value being larger than the
    // list.
    const auto found = std::find(list.begin(), list.end(), name);
    return static_cast<uint16_t>((found - list.begin()) + 1);
}

}  // namespace

TLMWorldsManager* TLMWorldsManager::sharedManager() {
    if (instance == nullptr) {
        // Records read from a damaged or edited store are held to what they can be: 0 to 3
        // stars, no negative count or time.
        for (const char* level : {".svg", ".svgz"}) {
            // The suffixes are registered with the file extension in front, as in ".svg_s", so the
            // limits apply to level records and not to world keys such as "tlm_w1_gtss".
            const std::string name(level);
            TQSettingsManager::setIntRangeForKeySuffix(name + kStarsSuffix, 0, 3);
            for (const char* count : {kWinsSuffix, kPlaysSuffix, kTimeSpentSuffix}) {
                TQSettingsManager::setIntRangeForKeySuffix(name + count, 0,
                                                           std::numeric_limits<int>::max());
            }
        }
        // A new instance has world number 0, which never counts as already loaded, so the call
        // below reads a world file even when world 1 is stored. A negative stored number is raised
        // to 0 first and therefore loads world 1.
        instance = new TLMWorldsManager();
        instance->setCurrentWorldNumber(
            static_cast<uint16_t>(std::max(0, settings()->getInt(kCurrentWorldKey))));
    }
    return instance;
}

// Pointers obtained from sharedManager() dangle after this. The progress itself stays in the
// settings store, and the next sharedManager() call builds a fresh instance from it.
void TLMWorldsManager::purgeManager() {
    delete instance;
    instance = nullptr;
}

// --- Texts ---------------------------------------------------------------------------------------

std::string TLMWorldsManager::romanNumeralForWorld(int world) {
    static const char* const kNumerals[] = {"I",  "II",  "III",  "IV", "V",
                                            "VI", "VII", "VIII", "IX", "X"};
    // The range check must come before the lookup, because world - 1 indexes the ten-entry table
    // directly.
    if (world < 1 || world > 10) {
        return "X is max";
    }
    return kNumerals[world - 1];
}

std::string TLMWorldsManager::bonusLetterForIndex(int index) {
    if (index < 1 || index > 10) {
        return "J is max";
    }
    return std::string(1, static_cast<char>('A' + index - 1));
}

std::string TLMWorldsManager::worldName(int world) {
    return kWorldPrefix + std::to_string(world);
}

std::string TLMWorldsManager::worldKey(int world, const char* suffix) {
    return worldName(world) + suffix;
}

std::string TLMWorldsManager::levelKey(const std::string& name, const char* suffix) {
    return name + suffix;
}

// --- The current world ---------------------------------------------------------------------------

bool TLMWorldsManager::readWorldFile(uint16_t world, std::vector<std::string>& normal,
                                     std::vector<std::string>& bonus) {
    // The longest name, with the world number 65535, takes 16 characters and the terminator, so 32
    // bytes are enough.
    char fileName[32];
    std::snprintf(fileName, sizeof fileName, "%s%u%s", kWorldPrefix, world, ".plist");
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(fileName);
    const engine::ValueMap file = files->getValueMapFromFile(path);
    // Both output lists are overwritten even when the file gave nothing, so a failed read does not
    // leave the names of an earlier world behind.
    normal = stringsOf(file, "normal");
    bonus = stringsOf(file, "bonus");
    return !file.empty();
}

void TLMWorldsManager::setCurrentWorldNumber(uint16_t world) {
    // Zero is excluded here so that it goes on to be turned into 1 below. Asking for 0 while world
    // 1 is loaded therefore reads the file again.
    if (world != 0 && world == currentWorldNumber) {
        return;
    }
    currentWorldNumber = world == 0 ? 1 : world;
    readWorldFile(currentWorldNumber, normalLevels, bonusLevels);
    // The number actually loaded is stored, so a request for 0 is saved as 1 and the next start
    // opens the same world.
    settings()->setInt(currentWorldNumber, kCurrentWorldKey);
}

uint16_t TLMWorldsManager::findWorldOfLevelName(const std::string& name) const {
    auto holds = [&name](const std::vector<std::string>& normal,
                         const std::vector<std::string>& bonus) {
        return std::find(normal.begin(), normal.end(), name) != normal.end() ||
               std::find(bonus.begin(), bonus.end(), name) != bonus.end();
    };
    if (holds(normalLevels, bonusLevels)) {
        return currentWorldNumber;
    }
    for (uint16_t world = 1; world <= kPlayableWorlds; ++world) {
        // Other worlds are read into local lists, so the search leaves the current world and its
        // lists as they were. Each world tried costs a file read, which makes this unsuitable for
        // calling every frame.
        std::vector<std::string> normal;
        std::vector<std::string> bonus;
        if (world != currentWorldNumber && readWorldFile(world, normal, bonus) &&
            holds(normal, bonus)) {
            return world;
        }
    }
    return 0;
}

// --- Name tests ----------------------------------------------------------------------------------

bool TLMWorldsManager::isBonus(const std::string& name) {
    // A level run from a path (a designer's file) is judged by its file name only: the folders
    // above it say nothing about the level.
    const size_t slash = name.find_last_of('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    return name.find('b', start) != std::string::npos;
}

bool TLMWorldsManager::isWorld(const std::string& name) {
    // Only the prefix is compared; the number after it is not checked. A name shorter than the
    // prefix compares unequal.
    return name.compare(0, std::char_traits<char>::length(kWorldPrefix), kWorldPrefix) == 0;
}

bool TLMWorldsManager::isLevelUnlockingNextWorld(const std::string& name) const {
    return !normalLevels.empty() && normalLevels.back() == name;
}

// --- Positions -----------------------------------------------------------------------------------

uint16_t TLMWorldsManager::getIndexOfLevelName(const std::string& name) const {
    // The letter test picks the list before the search, so a bonus level's position counts among
    // the bonus levels: the second one gives 2, not 18.
    return positionIn(isBonus(name) ? bonusLevels : normalLevels, name);
}

// Index 5 gives 1.25 - 1 = 0.25, rounded up to 1, while index 4 gives exactly 0. Quarters of an
// integer are exact in binary floating point, so the boundaries cannot slip.
uint16_t TLMWorldsManager::getQuarterOfLevelIndex(int index) {
    // ceil(i / 4 - 1); index 0 would give -1, which the quarters start at 0 instead of wrapping.
    const double quarter = std::ceil(index * 0.25 - 1.0);
    return quarter < 0.0 ? 0 : static_cast<uint16_t>(quarter);
}

std::string TLMWorldsManager::getNextScreenAfterLevelName(const std::string& name) const {
    // Bonus levels are outside the played order and must be answered before the search, since the
    // normal list does not hold them.
    if (isBonus(name)) {
        return kTitleSceneName;
    }
    const auto found = std::find(normalLevels.begin(), normalLevels.end(), name);
    if (found == normalLevels.end()) {
        return std::string();
    }
    // This test has to precede the dereference below, because after the last level there is no
    // element to read.
    if (found + 1 == normalLevels.end()) {
        return worldName(currentWorldNumber + 1);
    }
    return *(found + 1);
}

std::string TLMWorldsManager::getCurrentWorldBonusLevelNameForQuarter(uint16_t quarter) const {
    return quarter < bonusLevels.size() ? bonusLevels[quarter] : std::string();
}

std::vector<std::string> TLMWorldsManager::getCurrentWorldAllLevelsInQuarter(
    uint16_t quarter) const {
    std::vector<std::string> names;
    // Quarter 1 covers the 0-based places 4 to 7, which are levels 5 to 8. The second condition
    // cuts the range short when the list has fewer names.
    for (size_t i = quarter * size_t{kLevelsPerQuarter};
         i < (quarter + 1u) * size_t{kLevelsPerQuarter} && i < normalLevels.size(); ++i) {
        names.push_back(normalLevels[i]);
    }
    if (quarter < bonusLevels.size()) {
        names.push_back(bonusLevels[quarter]);
    }
    return names;
}

std::vector<std::string> TLMWorldsManager::getCurrentWorldAllLevelsGrid() const {
    std::vector<std::string> grid;
    for (uint16_t quarter = 0; quarter < kBonusLevelsPerWorld; ++quarter) {
        const std::vector<std::string> names = getCurrentWorldAllLevelsInQuarter(quarter);
        grid.insert(grid.end(), names.begin(), names.end());
    }
    return grid;
}

std::vector<std::string> TLMWorldsManager::getAllLevelsGridForWorld(uint16_t world) const {
    if (world == currentWorldNumber) {
        return getCurrentWorldAllLevelsGrid();
    }
    std::vector<std::string> normal;
    std::vector<std::string> bonus;
    readWorldFile(world, normal, bonus);
    // The order differs from the current world's grid, where each bonus level follows its quarter.
    // The totals below do not depend on order, but code that uses a place in the grid would.
    normal.insert(normal.end(), bonus.begin(), bonus.end());
    return normal;
}

// --- Progress ------------------------------------------------------------------------------------

void TLMWorldsManager::setDefaultValuesForLevelName(const std::string& name) {
    if (name.empty()) {
        return;
    }
    TQSettingsManager* store = settings();
    // The flag guards the records: the zeros below are written only on the first unlocking, so
    // winning a level again does not wipe the stars and wins of the level after it.
    if (store->getBool(levelKey(name, kUnlockedSuffix))) {
        return;
    }
    store->setBool(true, levelKey(name, kUnlockedSuffix));
    // For a world name the flag just written, such as "tlm_w2_u", is the same key that
    // getHighestWorldUnlocked() reads through worldKey(). Worlds have no stars, wins or plays of
    // their own.
    if (isWorld(name)) {
        return;
    }
    store->setInt(0, levelKey(name, kStarsSuffix));
    store->setInt(0, levelKey(name, kWinsSuffix));
    store->setInt(0, levelKey(name, kPlaysSuffix));
}

bool TLMWorldsManager::unlockContentForLevelName(const std::string& name, uint16_t stars,
                                                 bool unlockNext) {
    TQSettingsManager* store = settings();
    store->addToInt(1, levelKey(name, kWinsSuffix));
    const uint16_t index = getIndexOfLevelName(name);
    // A normal level that is not in the loaded list has the position length + 1 and stops here,
    // after its win was counted but before anything is unlocked.
    if (index > normalLevels.size()) {
        return false;
    }
    // Stars only go up: a win with 1 star after one with 3 leaves 3 stored.
    if (store->getInt(levelKey(name, kStarsSuffix)) < stars) {
        store->setInt(stars, levelKey(name, kStarsSuffix));
    }
    bool bonusUnlocked = false;
    if (!isBonus(name)) {
        if (unlockNext) {
            const std::string next = getNextScreenAfterLevelName(name);
            setDefaultValuesForLevelName(next);
            const uint16_t nextIndex = getIndexOfLevelName(next);
            // After the last level `next` is a world name, whose position is 17 with a full list,
            // so it is not taken for a normal level. The second test keeps the mark from falling
            // when an early level is won again: with 9 stored, winning level 3 changes nothing.
            if (nextIndex <= kNormalLevelsPerWorld &&
                getHighestNormalLevelUnlockedForWorld(currentWorldNumber) < nextIndex) {
                store->setInt(nextIndex, worldKey(currentWorldNumber, kHighestLevelKeyWord));
            }
        }
        if (stars == 3) {
            const uint16_t quarter = getQuarterOfLevelIndex(index);
            const std::string bonus = getCurrentWorldBonusLevelNameForQuarter(quarter);
            // A bonus level that is already unlocked skips the whole check, so winning the quarter
            // again returns false and is not announced a second time.
            if (!bonus.empty() && !store->getBool(levelKey(bonus, kUnlockedSuffix))) {
                bool quarterComplete = true;
                for (size_t i = quarter * size_t{kLevelsPerQuarter};
                     i < (quarter + 1u) * size_t{kLevelsPerQuarter}; ++i) {
                    // `index` counts from 1 and `i` from 0. For level 6 the loop runs over 4 to 7
                    // and passes over 5, the level just won, whose 3 stars are already known.
                    if (i + 1 == index) {
                        continue;
                    }
                    // A quarter with missing levels counts as incomplete: with 14 normal levels,
                    // the last quarter cannot open its bonus level.
                    if (i >= normalLevels.size() ||
                        store->getInt(levelKey(normalLevels[i], kStarsSuffix)) != 3) {
                        quarterComplete = false;
                        break;
                    }
                }
                if (quarterComplete) {
                    setDefaultValuesForLevelName(bonus);
                    bonusUnlocked = true;
                }
            }
        }
    }
    store->save();
    return bonusUnlocked;
}

bool TLMWorldsManager::isContentUnlockedForLevelName(const std::string& name) const {
    const std::string next = getNextScreenAfterLevelName(name);
    if (next.empty()) {
        return false;
    }
    // The title scene has no unlock flag in the store, so it is answered here instead of being
    // looked up.
    if (next == kTitleSceneName) {
        return true;
    }
    return settings()->getBool(levelKey(next, kUnlockedSuffix));
}

// --- Statistics ----------------------------------------------------------------------------------

uint16_t TLMWorldsManager::sumForWorld(uint16_t world, const char* suffix) const {
    // The total is cut to 16 bits after each addition. Stars stay far below that limit: 20 levels
    // with 3 each make 60. For a world other than the current one, each call reads the world file
    // again.
    uint16_t sum = 0;
    for (const std::string& name : getAllLevelsGridForWorld(world)) {
        sum = static_cast<uint16_t>(sum + settings()->getInt(levelKey(name, suffix)));
    }
    return sum;
}

// The count is the fixed 16 + 4 = 20 whatever the world file holds;
// getCurrentWorldAllLevelsCount() counts the names really loaded.
uint16_t TLMWorldsManager::getAllLevelsCountForWorld(uint16_t /*world*/) {
    return kNormalLevelsPerWorld + kBonusLevelsPerWorld;
}

uint16_t TLMWorldsManager::getAllPlayerStarsCountForWorld(uint16_t world) const {
    return sumForWorld(world, kStarsSuffix);
}

uint16_t TLMWorldsManager::getCurrentWorldAllPlayerStarsCount() const {
    return getAllPlayerStarsCountForWorld(currentWorldNumber);
}

bool TLMWorldsManager::getAllLevelsWonForWorld(uint16_t world) const {
    for (const std::string& name : getAllLevelsGridForWorld(world)) {
        if (settings()->getInt(levelKey(name, kWinsSuffix)) == 0) {
            return false;
        }
    }
    return true;
}

uint16_t TLMWorldsManager::getAllLevelsPlayCountForWorld(uint16_t world) const {
    return sumForWorld(world, kPlaysSuffix);
}

uint16_t TLMWorldsManager::getGlobalTimeSpentInWorld(uint16_t world) const {
    return sumForWorld(world, kTimeSpentSuffix);
}

uint16_t TLMWorldsManager::getStarsCountForBonusLevelName(const std::string& name) const {
    const uint16_t bonus = getIndexOfLevelName(name);
    if (bonus < 1) {
        return 0;
    }
    uint16_t sum = 0;
    // Bonus level 2 starts at place 4 and adds up levels 5 to 8, at most 12 stars. An unknown
    // bonus name has position 5 in a list of 4, so the sum starts at place 16, past a full list,
    // and stays 0.
    const size_t first = (bonus - 1u) * size_t{kLevelsPerQuarter};
    for (size_t i = first; i < first + kLevelsPerQuarter && i < normalLevels.size(); ++i) {
        sum = static_cast<uint16_t>(sum +
                                    settings()->getInt(levelKey(normalLevels[i], kStarsSuffix)));
    }
    return sum;
}

uint16_t TLMWorldsManager::getCurrentWorldAllLevelsCount() const {
    return static_cast<uint16_t>(normalLevels.size() + bonusLevels.size());
}

uint16_t TLMWorldsManager::getHighestWorldUnlocked() {
    // Counting down makes the first flag found the highest, even if a world below it has none.
    // World 1 needs no flag, being the answer when the loop finds nothing.
    for (int world = kPlayableWorlds; world >= 2; --world) {
        if (settings()->getBool(worldKey(world, kUnlockedSuffix))) {
            return static_cast<uint16_t>(world);
        }
    }
    return 1;
}

int TLMWorldsManager::getHighestNormalLevelUnlockedForWorld(uint16_t world) {
    return settings()->getInt(worldKey(world, kHighestLevelKeyWord));
}
