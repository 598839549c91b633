// The records of a level's end: time booked, first completions, the win's unlocking, the
// achievements and the analytics events, against the built world files and the real store.

#include "game/progression/TLMLevelRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../kit/RecordingPlatformBridge.h"
#include "ProgressionTestSupport.h"
#include "TQGameKit/application/TQGKGameManager.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "TQGameKit/ui/TQPopupQueues.h"
#include "TQGameKit/ui/TQRecordingPopupQueues.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "game/progression/TLMWorldsManager.h"

namespace {

using progressiontest::normal;

// Puts a recorder in place of the shared popup queues, so achievement requests can be read back
// beside the analytics lines kept by the bridge. The booked times, wins and stars are read from
// the settings store of the base fixture.
class TLMLevelRecordsTest : public progressiontest::ProgressionTest {
  protected:
    void SetUp() override {
        ProgressionTest::SetUp();
        TQPopupQueues::setShared(TQRecordingPopupQueues::getDefault());
        // The default recorder outlives a single test, so requests left by an earlier one would
        // otherwise be counted here.
        TQRecordingPopupQueues::getDefault()->clear();
    }

    // Undoes the set-up in reverse: the recorder is taken out and emptied before the base fixture
    // is torn down.
    void TearDown() override {
        TQPopupQueues::setShared(nullptr);
        TQRecordingPopupQueues::getDefault()->clear();
        ProgressionTest::TearDown();
    }

    static const std::vector<std::string>& achievements() {
        return TQRecordingPopupQueues::getDefault()->getAchievementRequests();
    }
    // The analytics lines that begin with `prefix`.
    std::vector<std::string> events(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& call : bridge.calls) {
            // Searching backwards from position 0 can match only at the start of the line, which
            // makes this a "begins with" test. The prefix may be short: "Level_" finds the events
            // of every level, "Level_I-4_End" those of one.
            if (call.rfind("analyticsLogEvent " + prefix, 0) == 0) {
                found.push_back(call);
            }
        }
        return found;
    }
    // A win of `level` as the level scene does it: the end event, then the records.
    TLMLevelRecords::WinResult win(const std::string& level, uint16_t periods, uint16_t stars) {
        // One object serves both calls, so the event and the unlocking see the same periods and
        // stars. The false passed to the event means that the level was not failed.
        const TLMLevelRecords records(level, periods, stars);
        records.reportFlurryLevelEndEvent(false);
        return records.unlockWinContent();
    }

    kit::test::RecordingPlatformBridge bridge;
};

TEST_F(TLMLevelRecordsTest, TimeIsBookedInWholeMinutesInTheLevelAndTheWorld) {
    struct Case {
        uint16_t periods;
        int minutes;
    };
    int levelTotal = 0;
    // A period is 15 seconds and only whole minutes count: 11 periods are 165 seconds, so 2
    // minutes, and 3 periods are 45 seconds, so 0. The store is not reset between rows, so the
    // total runs 0, 0, 1, 3, 13.
    for (const Case& c : std::vector<Case>{{0, 0}, {3, 0}, {4, 1}, {11, 2}, {40, 10}}) {
        SCOPED_TRACE(c.periods);
        TLMLevelRecords records(normal(1, 2), c.periods, 1);
        EXPECT_EQ(records.getMinutesSpent(), c.minutes);
        records.recordGlobalTimeSpentInLevel();
        levelTotal += c.minutes;
        EXPECT_EQ(store()->getInt(normal(1, 2) + "_gtss"), levelTotal);
        // The world's total equals the level's only because no other level of the world is played
        // here.
        EXPECT_EQ(store()->getInt("tlm_w1_gtss"), levelTotal);
    }
}

TEST_F(TLMLevelRecordsTest, TheEndEventReportsTheRetryAndTheCompletionTimes) {
    struct Case {
        const char* name;
        uint16_t periods;
        bool failed;
        int bookedBefore;  // minutes already in the level
        const char* expected;
    };
    // The retry is given in seconds, the completion in minutes. In the second row 11 periods make
    // 165 seconds, or 2 whole minutes, and with the 5 already booked the event says 7. In the
    // third, 17 + 3 = 20 is cut to 15. A loss reports 0 for both completion times, even though a
    // full minute was played.
    const Case kCases[] = {
        {"a loss", 4, true, 0,
         "analyticsLogEvent Level_I-2_End completed=0 completed_first_time=0 "
         "current_retry_duration_in_seconds=60 failed=1 global_duration_to_complete_in_minutes=0 "
         "global_duration_to_totally_complete_in_minutes=0"},
        {"a first win after 7 minutes in all", 11, false, 5,
         "analyticsLogEvent Level_I-2_End completed=1 completed_first_time=1 "
         "current_retry_duration_in_seconds=165 failed=0 "
         "global_duration_to_complete_in_minutes=7 "
         "global_duration_to_totally_complete_in_minutes=7"},
        {"a first win after 20 minutes: 15 kept", 12, false, 17,
         "analyticsLogEvent Level_I-2_End completed=1 completed_first_time=1 "
         "current_retry_duration_in_seconds=180 failed=0 "
         "global_duration_to_complete_in_minutes=15 "
         "global_duration_to_totally_complete_in_minutes=15"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        bridge.calls.clear();
        // The value comes first and the key second. All three keys are set anew because the rows
        // share one level: a completion time kept from the row before would mean that this win is
        // no longer the first.
        store()->setInt(c.bookedBefore, normal(1, 2) + "_gtss");
        store()->setInt(0, normal(1, 2) + "_gtstcs");
        store()->setInt(0, normal(1, 2) + "_gtsttcs");
        // Played with 2 stars, so a win here is a completion but not a full one. The event still
        // gives the time so far under the full completion.
        TLMLevelRecords(normal(1, 2), c.periods, 2).reportFlurryLevelEndEvent(c.failed);
        ASSERT_EQ(events("Level_").size(), 1u);
        EXPECT_EQ(events("Level_")[0], c.expected);
        // The same sum in integer arithmetic: 5 + 11 * 15 / 60 is 5 + 165 / 60, so 7. Multiplying
        // before dividing matters, as 15 / 60 alone would be 0.
        const int kept = c.failed ? 0 : std::min(15, c.bookedBefore + c.periods * 15 / 60);
        EXPECT_EQ(store()->getInt(normal(1, 2) + "_gtstcs"), kept);
        // Not 3 stars: the full completion time is not stored.
        EXPECT_EQ(store()->getInt(normal(1, 2) + "_gtsttcs"), 0);
    }
}

TEST_F(TLMLevelRecordsTest, FirstCompletionAndFirstFullCompletionAcrossTwoWins) {
    // First win with 2 stars after 5 minutes.
    win(normal(1, 4), 20, 2);
    EXPECT_EQ(store()->getInt(normal(1, 4) + "_gtstcs"), 5);
    EXPECT_EQ(store()->getInt(normal(1, 4) + "_gtsttcs"), 0);
    // The "_w" key counts the wins, while "_s" holds the stars.
    EXPECT_EQ(store()->getInt(normal(1, 4) + "_w"), 1);
    EXPECT_EQ(store()->getInt(normal(1, 4) + "_s"), 2);
    // Second win with 3 stars after 3 more minutes: the first completion stays, the 3-star one
    // is stored with the level's total.
    bridge.calls.clear();
    win(normal(1, 4), 12, 3);
    EXPECT_EQ(store()->getInt(normal(1, 4) + "_gtstcs"), 5);
    // The 8 is made of 5 minutes from the first win (20 periods) and 3 from this one (12 periods),
    // although win() makes no separate booking call.
    EXPECT_EQ(store()->getInt(normal(1, 4) + "_gtsttcs"), 8);
    EXPECT_EQ(store()->getInt(normal(1, 4) + "_w"), 2);
    EXPECT_EQ(store()->getInt(normal(1, 4) + "_s"), 3);
    ASSERT_EQ(events("Level_I-4_End").size(), 1u);
    EXPECT_NE(events("Level_I-4_End")[0].find("completed_first_time=0"), std::string::npos);
    // The space after the 5 closes the number, so that 50 or 55 would not match. The 8 below has
    // none because its field is the last of the line.
    EXPECT_NE(events("Level_I-4_End")[0].find("global_duration_to_complete_in_minutes=5 "),
              std::string::npos);
    EXPECT_NE(events("Level_I-4_End")[0].find("global_duration_to_totally_complete_in_minutes=8"),
              std::string::npos);
    // A third 3-star win changes neither.
    win(normal(1, 4), 40, 3);
    // The third win lasts 40 periods, 10 minutes more, so a time written again would show as a
    // larger number.
    EXPECT_EQ(store()->getInt(normal(1, 4) + "_gtsttcs"), 8);
}

TEST_F(TLMLevelRecordsTest, TheWinsAchievements) {
    win(normal(1, 1), 0, 1);
    EXPECT_EQ(achievements(), std::vector<std::string>{"tolmo.ach.0000"});
    // The bonus level of the first quarter with 3 stars everywhere.
    for (int i = 1; i <= 4; ++i) {
        win(normal(1, i), 0, 3);
    }
    // The first level has been won twice by now, yet the achievement must be requested exactly
    // once. The same holds for the unlock event of the bonus level, which is named by its letter
    // A.
    EXPECT_EQ(std::count(achievements().begin(), achievements().end(), "tolmo.ach.0008"), 1);
    ASSERT_EQ(events("Level_I-A_Unlock").size(), 1u);
    // Another world's first level earns nothing.
    TQRecordingPopupQueues::getDefault()->clear();
    // The manager works on one current world, so it is switched before a level of world 2 is won.
    TLMWorldsManager::sharedManager()->setCurrentWorldNumber(2);
    win(normal(2, 1), 0, 1);
    EXPECT_TRUE(achievements().empty());
    // A bonus level's win unlocks nothing.
    win("tlm_l2_b1.svg", 0, 3);
    EXPECT_TRUE(events("Level_II-A_Unlock").empty());
    EXPECT_TRUE(achievements().empty());
}

TEST_F(TLMLevelRecordsTest, TheWorldsEndIsReportedAtItsFirstCompletionAndAtItsFullStars) {
    // Marks levels 1 to 15 as won directly in the store, so that the win of level 16 completes the
    // normal levels.
    for (int i = 1; i <= 15; ++i) {
        store()->setInt(1, normal(1, i) + "_w");
    }
    // The world and one of its levels get the same 9 minutes, so the two totals agree. The win
    // below lasts 0 periods and adds nothing, which leaves exactly 9 to be reported.
    store()->setInt(9, "tlm_w1_gtss");
    store()->setInt(9, normal(1, 3) + "_gtss");
    win(normal(1, 16), 0, 2);
    EXPECT_TRUE(store()->getBool("tlm_w2_u"));
    EXPECT_NE(std::find(achievements().begin(), achievements().end(), "tolmo.ach.0001"),
              achievements().end());
    ASSERT_EQ(events("World_I_End").size(), 1u);
    // All 16 normal levels are won, yet all_levels_completed is 0: the bonus levels are still
    // open. The flag turns to 1 further down, once every level of the grid is won.
    EXPECT_EQ(events("World_I_End")[0],
              "analyticsLogEvent World_I_End all_levels_completed=0 "
              "all_levels_totally_completed=0 global_duration_to_complete_in_minutes=9 "
              "global_duration_to_totally_complete_in_minutes=9");
    EXPECT_EQ(store()->getInt("tlm_w1_gtstcs"), 9);
    // Replayed later: nothing more while the world lacks stars.
    win(normal(1, 16), 0, 2);
    EXPECT_EQ(events("World_I_End").size(), 1u);
    // With all 60 stars: once more, then never again.
    for (const std::string& name :
         TLMWorldsManager::sharedManager()->getCurrentWorldAllLevelsGrid()) {
        store()->setBool(true, name + "_u");
        store()->setInt(3, name + "_s");
        store()->setInt(1, name + "_w");
    }
    win(normal(1, 16), 0, 3);
    ASSERT_EQ(events("World_I_End").size(), 2u);
    // The completion time is still the 9 minutes kept at the first completion.
    EXPECT_NE(events("World_I_End")[1].find("all_levels_completed=1 all_levels_totally_completed=1 "
                                            "global_duration_to_complete_in_minutes=9 "),
              std::string::npos);
    // The flag is set along with the second report. The win that follows finds the same full world
    // and must add no third event.
    EXPECT_TRUE(store()->getBool("tlm_w1_rwtc"));
    EXPECT_NE(std::find(achievements().begin(), achievements().end(), "tolmo.ach.0004"),
              achievements().end());
    win(normal(1, 16), 0, 3);
    EXPECT_EQ(events("World_I_End").size(), 2u);
}

TEST_F(TLMLevelRecordsTest, DisplayNumbersAndWorldAchievements) {
    // A normal level shows its number, a bonus level the letter at its index: 3 gives C. The event
    // names use the same letters, as in "Level_I-A_Unlock".
    EXPECT_EQ(TLMLevelRecords::displayLevelNumber(normal(1, 12)), "12");
    EXPECT_EQ(TLMLevelRecords::displayLevelNumber("tlm_l1_b3.svg"), "C");
    // Not in the world: the index after the list; for a bonus name the 5th letter.
    EXPECT_EQ(TLMLevelRecords::displayLevelNumber("elsewhere_b.svg"), "E");
    EXPECT_EQ(TLMLevelRecords::worldCompletedAchievement(4), "tolmo.ach.0012");
    EXPECT_EQ(TLMLevelRecords::worldAllStarsAchievement(4), "tolmo.ach.0013");
    // Past the fourth world the result is an empty string, so a caller has to check for it before
    // requesting an achievement.
    EXPECT_EQ(TLMLevelRecords::worldCompletedAchievement(5), "");
}

}  // namespace
