// The level HUD's operations that the level and its buttons use: the level number at the start
// (not after a retry), the retry counters, and where next and exit lead.

#include "game/hud/TQPRJHUD.h"

#include <gtest/gtest.h>

#include "FlockTestSupport.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "engine/scene/Node.h"
#include "game/level/TQPRJGameNode.h"
#include "game/progression/TLMWorldsManager.h"

namespace {

class TQPRJHUDTest : public flocktest::FlockTest {
  protected:
    void SetUp() override {
        FlockTest::SetUp();
        hud = TQPRJHUD::createWithTarget(level);
        ASSERT_NE(hud, nullptr);
        scene->addChild(hud, TQPRJGameNode::kHUDZOrder);
        level->setHUD(hud);
    }

    static TQSettingsManager* store() { return TQSettingsManager::sharedManager(); }

    TQPRJHUD* hud = nullptr;
};

TEST_F(TQPRJHUDTest, TheBigLevelNumberShowsAtTheStartOnlyAndGoesAfterThreeAndAHalfSeconds) {
    level->loadWorldWithFileName("tlm_l1_07.svg");
    EXPECT_EQ(hud->getPauseLevelText(), "I-7");
    ASSERT_NE(hud->getBigLevelNumberNode(), nullptr);
    EXPECT_TRUE(hud->getBigLevelNumberNode()->isVisible());
    runScene();
    host.step(60 * 3 + 25);
    EXPECT_NE(hud->getBigLevelNumberNode(), nullptr);
    host.step(10);
    EXPECT_EQ(hud->getBigLevelNumberNode(), nullptr);
}

TEST_F(TQPRJHUDTest, AfterARetryTheLevelNumberIsNotShown) {
    store()->setTempInt(1, TQPRJHUD::kRetriesKey);
    level->loadWorldWithFileName("tlm_l1_07.svg");
    ASSERT_NE(hud->getBigLevelNumberNode(), nullptr);
    EXPECT_FALSE(hud->getBigLevelNumberNode()->isVisible());
}

TEST_F(TQPRJHUDTest, RetryCountsAndExitForgets) {
    level->loadWorldWithFileName("tlm_l1_07.svg");
    store()->setTempInt(2, TQPRJHUD::kRetriesKey);
    store()->setTempInt(3, TQPRJHUD::kHelpOfferRetriesKey);
    hud->btnRetry();
    EXPECT_TRUE(hud->isLeavingLevel());
    EXPECT_EQ(store()->getTempInt(TQPRJHUD::kRetriesKey), 3);
    EXPECT_EQ(store()->getTempInt(TQPRJHUD::kHelpOfferRetriesKey), 4);
    hud->btnExit();
    EXPECT_EQ(store()->getTempInt(TQPRJHUD::kRetriesKey), 0);
    EXPECT_EQ(store()->getTempInt(TQPRJHUD::kHelpOfferRetriesKey), 0);
}

TEST_F(TQPRJHUDTest, NextAfterAWorldsLastLevelOpensTheTitleOnItsWorldsPage) {
    struct Case {
        const char* level;
        int titlePage;
    };
    for (const Case& c :
         {Case{"tlm_l1_16.svg", 1}, Case{"tlm_l1_b2.svg", 0}, Case{"tlm_l1_04.svg", 0}}) {
        SCOPED_TRACE(c.level);
        store()->setTempInt(0, TQPRJHUD::kTitlePageKey);
        store()->setTempInt(5, TQPRJHUD::kRetriesKey);
        level->loadWorldWithFileName(c.level);
        hud->btnNext();
        EXPECT_TRUE(hud->isLeavingLevel());
        EXPECT_EQ(store()->getTempInt(TQPRJHUD::kTitlePageKey), c.titlePage);
        EXPECT_EQ(store()->getTempInt(TQPRJHUD::kRetriesKey), 0);
    }
}

}  // namespace
