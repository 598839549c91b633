#pragma once

#include <cstdint>
#include <string>

// What a level's end leaves behind: the time booked in the level and its world, the minutes of
// the first completion and of the first 3-star completion, the win counted and what it unlocks
// (through TLMWorldsManager), the achievements it earns and the analytics events that report it.
// The level scene forwards its recordGlobalTimeSpentInLevel, reportFlurryLevelEndEvent and
// unlockWinContent here; the current world of TLMWorldsManager must be the level's.
//
// Keys (persistent, formed with "%s%s" from the level name, or "%s%d%s" from "tlm_w", the world
// and the suffix): <level>_gtss and world _gtss minutes booked; <level>_gtstcs and _gtsttcs the
// minutes of the first completion and first 3-star completion (0 to 15, set once); world _gtstcs
// the world's minutes at its first completion; world _rwtc its all-stars completion reported.
class TLMLevelRecords {
  public:
    static constexpr const char* kFirstCompletionSuffix = "_gtstcs";
    static constexpr const char* kFirstFullCompletionSuffix = "_gtsttcs";
    static constexpr const char* kWorldReportedSuffix = "_rwtc";
    // The completion times kept for a level are clamped to this many minutes.
    static constexpr int kMaxRecordedMinutes = 15;
    // Retry durations above 11 periods of 15 s are reported as this many seconds.
    static constexpr int kMaxRetrySeconds = 180;
    static constexpr const char* kFirstLevelAchievement = "tolmo.ach.0000";
    static constexpr const char* kBonusUnlockedAchievement = "tolmo.ach.0008";

    // What unlockWinContent unlocked that the HUD shows.
    struct WinResult {
        bool bonusUnlocked = false;
        uint16_t bonusQuarter = 0;  // the quarter whose bonus level opened
    };

    TLMLevelRecords(std::string levelName, uint16_t fifteenSecondsCount, uint16_t finalStars);

    // Whole minutes since the level scene was made.
    int getMinutesSpent() const;
    // Books those minutes in the level and in the current world (again at every call).
    void recordGlobalTimeSpentInLevel() const;
    // Books the time, keeps the first (3-star) completion minutes on a win, and sends
    // "Level_<r>-<d>_End".
    void reportFlurryLevelEndEvent(bool failed) const;
    // After a win: the worlds manager records it and unlocks what follows; the achievements of
    // the win; "Level_<r>-<letter>_Unlock" and "World_<r>_End" when due.
    WinResult unlockWinContent() const;

    // The level's number as the player sees it: its index for a normal level, its letter for a
    // bonus level ("J is max" beyond the tenth).
    static std::string displayLevelNumber(const std::string& levelName);
    // The world-completion and all-stars achievements of worlds 1 to 4 ("" for other worlds).
    static std::string worldCompletedAchievement(int world);
    static std::string worldAllStarsAchievement(int world);

  private:
    std::string levelName;
    uint16_t fifteenSecondsCount;
    uint16_t finalStars;
};
