/*
 * Simulates runs of the game and checks when the rating prompt appears and what its answers leave
 * in the settings. A run goes through launch(), which reports it to the rating manager and steps
 * the host; prompt() then looks for a dialog box in the queue and answer() presses one of its
 * buttons. Time comes from the fixture's clock and the network state from the bridge, so tests set
 * both by hand. The counters and dates live in the settings under the ncs_TQRM keys, which some
 * tests write beforehand in place of earlier runs.
 */
#include "TQGameKit/services/TQRatingManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AchievementsTestSupport.h"
#include "TQGameKit/ui/TQDialogBox.h"
#include "engine/text/LabelProtocol.h"

namespace {

class TQRatingManagerTest : public AchievementsTest {
  protected:
    void SetUp() override {
        AchievementsTest::SetUp();
        // The lambda reads the member at each call, so a test moves time by adding seconds to
        // clock.
        TQRatingManager::setClock([this] { return clock; });
        bridge.networkAvailable = true;
        rating()->setTitleAndUrl("Rate Tolmo?", "store://tolmo");
    }
    static TQRatingManager* rating() { return TQRatingManager::sharedManager(); }
    static TQDialogBox* prompt() {
        return dynamic_cast<TQDialogBox*>(TQDialogBoxManager::sharedManager()->getFirstObject());
    }
    // One run of the game: the title scene counts a use and may ask, the prompt comes a frame
    // later.
    void launch() {
        rating()->appLaunched(true);
        host.step(2);
    }
    void answer(bool rate) {
        TQDialogBox* box = prompt();
        ASSERT_NE(box, nullptr);
        if (rate) {
            box->btnOK(nullptr);
        } else {
            box->btnNo(nullptr);
        }
        seconds(1);
        ASSERT_EQ(prompt(), nullptr);
    }

    int64_t clock = 1700000000;
};

TEST_F(TQRatingManagerTest, FirstRunResetsTheCountersAndDoesNotAsk) {
    launch();
    EXPECT_EQ(settings()->getString("ncs_TQRMCV"), "1.0");
    EXPECT_EQ(settings()->getInt("ncs_TQRMUC"), 1);
    EXPECT_EQ(settings()->getInt("ncs_TQRMFU"), 1700000000);
    EXPECT_EQ(prompt(), nullptr);
    launch();
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_EQ(settings()->getInt("ncs_TQRMFU"), 1700000000) << "the first use stays";
}

TEST_F(TQRatingManagerTest, TheThirdRunAsksAndRatingOpensTheStoreForGood) {
    launch();
    launch();
    launch();
    ASSERT_NE(prompt(), nullptr);
    EXPECT_TRUE(rating()->isPromptShowing());
    EXPECT_EQ(dynamic_cast<engine::LabelProtocol*>(prompt()->getTitleLabel())->getString(),
              "Rate Tolmo?");
    EXPECT_EQ(prompt()->getTextLabel(), nullptr);
    ASSERT_NE(prompt()->getNoItem(), nullptr);
    answer(true);
    EXPECT_TRUE(settings()->getBool("ncs_TQRMRCV"));
    EXPECT_FALSE(rating()->isPromptShowing());
    const std::vector<std::string> calls = serviceCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "openRateTheAppPage store://tolmo"),
              calls.end());
    for (int i = 0; i < 3; ++i) {
        // 200000 s is more than the day that a refusal waits, so it is the stored rated flag that
        // keeps the prompt away.
        clock += 200000;
        launch();
        EXPECT_EQ(prompt(), nullptr) << "never again for this version";
    }
}

TEST_F(TQRatingManagerTest, NotNowWaitsMoreThanADay) {
    launch();
    launch();
    launch();
    answer(false);
    EXPECT_EQ(settings()->getInt("ncs_TQRMRRD"), clock);
    clock += 86399;
    launch();
    EXPECT_EQ(prompt(), nullptr) << "exactly 86399 s is not more than 86399";
    clock += 1;
    launch();
    EXPECT_NE(prompt(), nullptr);
}

TEST_F(TQRatingManagerTest, ConditionsAndTheNetwork) {
    struct Case {
        const char* name;
        // The count stored before the run, which then adds one: 2 becomes the third use, and 65535
        // becomes 65536, which is 0 in 16 bits and so too few to ask.
        int uses;
        bool declined;
        bool rated;
        bool network;
        bool shown;
    };
    const Case cases[] = {
        {"third use", 2, false, false, true, true},
        {"second use", 1, false, false, true, false},
        {"declined", 2, true, false, true, false},
        {"rated", 2, false, true, true, false},
        {"no network", 2, false, false, false, false},
        {"use count beyond 16 bits wraps", 65535, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A prompt left by the row before would be found by prompt(), so the queue is emptied
        // first. The purge gives the row a new manager, which needs its title and address again.
        TQDialogBoxManager::sharedManager()->removeAllObjectsInQueue();
        TQRatingManager::purgeManager();
        rating()->setTitleAndUrl("Rate", "store://tolmo");
        // With the running version already stored, the launch does not reset the counters and the
        // values below count. Each row writes them all, because the settings carry over from row
        // to row.
        settings()->setString("1.0", "ncs_TQRMCV");
        settings()->setInt(c.uses, "ncs_TQRMUC");
        settings()->setBool(c.declined, "ncs_TQRMDTR");
        settings()->setBool(c.rated, "ncs_TQRMRCV");
        settings()->setInt(0, "ncs_TQRMRRD");
        bridge.networkAvailable = c.network;
        launch();
        EXPECT_EQ(prompt() != nullptr, c.shown);
    }
}

TEST_F(TQRatingManagerTest, ANewVersionResetsEveryCounter) {
    // The stored version differs from the running 1.0, and the other values are non-zero or true
    // so that a reset shows. The use count ends at 1, not 8: it is cleared and then counted for
    // this run.
    settings()->setString("0.9", "ncs_TQRMCV");
    settings()->setInt(7, "ncs_TQRMUC");
    settings()->setInt(5, "ncs_TQRMSEC");
    settings()->setBool(true, "ncs_TQRMRCV");
    settings()->setBool(true, "ncs_TQRMDTR");
    settings()->setInt(123, "ncs_TQRMRRD");
    launch();
    EXPECT_EQ(settings()->getString("ncs_TQRMCV"), "1.0");
    EXPECT_EQ(settings()->getInt("ncs_TQRMUC"), 1);
    EXPECT_EQ(settings()->getInt("ncs_TQRMSEC"), 0);
    EXPECT_FALSE(settings()->getBool("ncs_TQRMRCV"));
    EXPECT_FALSE(settings()->getBool("ncs_TQRMDTR"));
    EXPECT_EQ(settings()->getInt("ncs_TQRMRRD"), 0);
    EXPECT_EQ(settings()->getInt("ncs_TQRMFU"), clock);
}

TEST_F(TQRatingManagerTest, OnePromptAtATimeAndTheAnswerIsSaved) {
    settings()->setString("1.0", "ncs_TQRMCV");
    settings()->setInt(5, "ncs_TQRMUC");
    rating()->appLaunched(true);
    // Both launches come before the host has stepped, so the second has to take account of a
    // prompt that is still on its way.
    rating()->appLaunched(true);
    host.step(2);
    EXPECT_EQ(TQDialogBoxManager::sharedManager()->getObjectCount(), 1u);
    answer(false);
    // The store on disk has the answer: a new settings manager reads it back.
    TQSettingsManager::purgeManager();
    TQSettingsManager::sharedManager()->load();
    EXPECT_EQ(settings()->getInt("ncs_TQRMRRD"), clock);
}

}  // namespace
