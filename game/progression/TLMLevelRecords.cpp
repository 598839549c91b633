/*
 * Turns the end of a level attempt into stored play time, completion times, unlocks, achievements
 * and analytics events. An object carries the level name, a count of 15-second periods and the
 * final stars; the lasting state lives in the settings store, under keys built by
 * TLMWorldsManager. For a win, reportFlurryLevelEndEvent has to run before unlockWinContent: it
 * recognises a first win by a win count of 0 and a first 3-star win by the old best stars, and
 * unlockWinContent updates both through the worlds manager.
 */
#include "game/progression/TLMLevelRecords.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "TQGameKit/application/TQGKGameManager.h"
#include "TQGameKit/services/TQAnalytics.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "game/progression/TLMWorldsManager.h"

namespace {

constexpr int kSecondsPerPeriod = 15;
// Retry durations are reported exactly up to this many periods.
constexpr int kMaxExactRetryPeriods = 11;

TQSettingsManager* settings() {
    return TQSettingsManager::sharedManager();
}

// Event parameters are passed as strings, so truth values travel as "1" and "0".
std::string flag(bool value) {
    return value ? "1" : "0";
}

// The format must hold two %s, filled with the world and then the level. A result longer than 95
// characters is cut by snprintf.
std::string levelEventName(const char* format, const std::string& world, const std::string& level) {
    char name[96];
    std::snprintf(name, sizeof name, format, world.c_str(), level.c_str());
    return name;
}

}  // namespace

TLMLevelRecords::TLMLevelRecords(std::string levelName, uint16_t fifteenSecondsCount,
                                 uint16_t finalStars)
    : levelName(std::move(levelName)),
      fifteenSecondsCount(fifteenSecondsCount),
      finalStars(finalStars) {}

// Integer division drops the unfinished minute: 7 periods are 105 s and give 1, while 3 periods
// give 0, so an attempt under a minute books nothing.
int TLMLevelRecords::getMinutesSpent() const {
    return (fifteenSecondsCount * kSecondsPerPeriod) / 60;
}

// reportFlurryLevelEndEvent already calls this, so calling both for one attempt adds its minutes
// twice.
void TLMLevelRecords::recordGlobalTimeSpentInLevel() const {
    const int minutes = getMinutesSpent();
    const uint16_t world = TLMWorldsManager::sharedManager()->getCurrentWorldNumber();
    settings()->addToInt(minutes,
                         TLMWorldsManager::levelKey(levelName, TLMWorldsManager::kTimeSpentSuffix));
    settings()->addToInt(minutes,
                         TLMWorldsManager::worldKey(world, TLMWorldsManager::kTimeSpentSuffix));
}

void TLMLevelRecords::reportFlurryLevelEndEvent(bool failed) const {
    TQSettingsManager* store = settings();
    const bool completed = !failed;
    bool completedFirstTime = false;
    // 11 periods are reported as 165 s; 12 or more become 180 s.
    const int retrySeconds = fifteenSecondsCount > kMaxExactRetryPeriods
                                 ? kMaxRetrySeconds
                                 : fifteenSecondsCount * kSecondsPerPeriod;
    const std::string firstKey = TLMWorldsManager::levelKey(levelName, kFirstCompletionSuffix);
    const std::string fullKey = TLMWorldsManager::levelKey(levelName, kFirstFullCompletionSuffix);
    // The stored times are the starting values, so a loss or an ordinary later win reports what
    // was recorded earlier.
    int toComplete = store->getInt(firstKey);
    int toTotallyComplete = store->getInt(fullKey);

    // Booked before the total is read, so that the total includes this attempt.
    recordGlobalTimeSpentInLevel();
    const int total = std::clamp(
        store->getInt(TLMWorldsManager::levelKey(levelName, TLMWorldsManager::kTimeSpentSuffix)), 0,
        kMaxRecordedMinutes);

    if (completed) {
        // This win is not in the count yet; unlockContentForLevelName adds it. The count marks the
        // first win, not a stored time of 0, because a quick win can itself store 0 minutes.
        if (store->getInt(TLMWorldsManager::levelKey(levelName, TLMWorldsManager::kWinsSuffix)) ==
            0) {
            completedFirstTime = true;
            toComplete = total;
            toTotallyComplete = total;
            store->setInt(toComplete, firstKey);
            if (finalStars == 3) {
                store->setInt(toTotallyComplete, fullKey);
            }
        } else if (finalStars == 3 && store->getInt(TLMWorldsManager::levelKey(
                                          levelName, TLMWorldsManager::kStarsSuffix)) != 3) {
            // Reached by a later win with 3 stars while the stored best is still lower, so the
            // time covers all the minutes booked up to the first 3-star win, capped at 15.
            toTotallyComplete = total;
            store->setInt(toTotallyComplete, fullKey);
        }
    }

    TLMWorldsManager* worlds = TLMWorldsManager::sharedManager();
    TQAnalytics::logEvent(
        levelEventName("Level_%s-%s_End",
                       TLMWorldsManager::romanNumeralForWorld(worlds->getCurrentWorldNumber()),
                       displayLevelNumber(levelName)),
        {{"failed", flag(failed)},
         {"completed", flag(completed)},
         {"completed_first_time", flag(completedFirstTime)},
         {"current_retry_duration_in_seconds", std::to_string(retrySeconds)},
         {"global_duration_to_complete_in_minutes", std::to_string(toComplete)},
         {"global_duration_to_totally_complete_in_minutes", std::to_string(toTotallyComplete)}});
}

TLMLevelRecords::WinResult TLMLevelRecords::unlockWinContent() const {
    TQSettingsManager* store = settings();
    TLMWorldsManager* worlds = TLMWorldsManager::sharedManager();
    TQGKGameManager* game = TQGKGameManager::sharedManager();
    const uint16_t index = worlds->getIndexOfLevelName(levelName);
    const uint16_t world = worlds->getCurrentWorldNumber();
    const std::string roman = TLMWorldsManager::romanNumeralForWorld(world);
    // Read before unlockContentForLevelName, which sets this same flag when the last normal level
    // is won. Read afterwards, a first completion would look like a replay.
    const bool nextWorldOpen =
        store->getBool(TLMWorldsManager::worldKey(world + 1, TLMWorldsManager::kUnlockedSuffix));

    WinResult result;
    result.bonusUnlocked = worlds->unlockContentForLevelName(levelName, finalStars, true);
    if (result.bonusUnlocked) {
        // A bonus level opens on the win of a normal level, so the index is a normal position:
        // level 6 gives quarter 1, and the event then carries the letter for 1 + 1, "B".
        result.bonusQuarter = TLMWorldsManager::getQuarterOfLevelIndex(index);
        TQAnalytics::logEvent(
            levelEventName("Level_%s-%s_Unlock", roman,
                           TLMWorldsManager::bonusLetterForIndex(result.bonusQuarter + 1)),
            {});
        game->unlockAchievement(kBonusUnlockedAchievement);
    }
    if (world == 1 && index == 1) {
        game->unlockAchievement(kFirstLevelAchievement);
    }
    const bool lastLevel = worlds->isLevelUnlockingNextWorld(levelName);
    if (lastLevel && !worldCompletedAchievement(world).empty()) {
        game->unlockAchievement(worldCompletedAchievement(world));
    }
    // This win's stars are already stored here and count towards the sum; 20 levels need 60 stars.
    const bool allStars = worlds->getAllPlayerStarsCountForWorld(world) ==
                          TLMWorldsManager::getAllLevelsCountForWorld(world) * 3;
    if (allStars && !worldAllStarsAchievement(world).empty()) {
        game->unlockAchievement(worldAllStarsAchievement(world));
    }
    // Wins of other levels end here, so the world event goes out from a win of the last normal
    // level, even if the last missing star was earned elsewhere.
    if (!lastLevel) {
        return result;
    }

    const std::string reportedKey = TLMWorldsManager::worldKey(world, kWorldReportedSuffix);
    // The win that first opens the next world is reported whatever the stars. A replay is reported
    // if all stars are held and that has not been reported before.
    const bool report = nextWorldOpen ? (allStars && !store->getBool(reportedKey)) : true;
    if (!report) {
        return result;
    }
    const bool allWon = worlds->getAllLevelsWonForWorld(world);
    const std::string firstKey = TLMWorldsManager::worldKey(world, kFirstCompletionSuffix);
    // Summed from the levels' own time keys, not read from the world's time key.
    const int worldMinutes = worlds->getGlobalTimeSpentInWorld(world);
    int toComplete = store->getInt(firstKey);
    const int toTotallyComplete = worldMinutes;
    // Here 0 stands for "not recorded yet", so the first non-zero world time is kept and later
    // reports send it beside the current total.
    if (toComplete == 0) {
        toComplete = worldMinutes;
        store->setInt(toComplete, firstKey);
    }
    // Also set when the first completion already has all stars, which keeps a replay from sending
    // the event again.
    if (allStars) {
        store->setBool(true, reportedKey);
    }
    char name[64];
    std::snprintf(name, sizeof name, "World_%s_End", roman.c_str());
    TQAnalytics::logEvent(
        name,
        {{"all_levels_completed", flag(allWon)},
         {"all_levels_totally_completed", flag(allStars)},
         {"global_duration_to_complete_in_minutes", std::to_string(toComplete)},
         {"global_duration_to_totally_complete_in_minutes", std::to_string(toTotallyComplete)}});
    return result;
}

// The position is looked up in the current world: its second bonus level gives "B", its seventh
// normal level "7".
std::string TLMLevelRecords::displayLevelNumber(const std::string& levelName) {
    const uint16_t index = TLMWorldsManager::sharedManager()->getIndexOfLevelName(levelName);
    if (TLMWorldsManager::isBonus(levelName)) {
        return TLMWorldsManager::bonusLetterForIndex(index);
    }
    return std::to_string(index);
}

// The table is indexed by world - 1, so its length and the limit of 4 must change together.
// unlockWinContent takes "" as "no achievement".
std::string TLMLevelRecords::worldCompletedAchievement(int world) {
    static const char* const kAchievements[] = {"tolmo.ach.0001", "tolmo.ach.0002",
                                                "tolmo.ach.0003", "tolmo.ach.0012"};
    return world >= 1 && world <= 4 ? kAchievements[world - 1] : "";
}

std::string TLMLevelRecords::worldAllStarsAchievement(int world) {
    static const char* const kAchievements[] = {"tolmo.ach.0004", "tolmo.ach.0005",
                                                "tolmo.ach.0006", "tolmo.ach.0013"};
    return world >= 1 && world <= 4 ? kAchievements[world - 1] : "";
}
