// The level's touch rules with the real hero and chickens: the grab within 2.15 m, the tap
// versus grab rule near a chicken, no taps on chickens in the door, no handling while the help
// screen is shown or after the help was launched.

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <vector>

#include "FlockTestSupport.h"
#include "game/hud/TQPRJHUD.h"
#include "game/level/TQPRJGameNode.h"

namespace {

// The fixture's hero stands with its centre at (1.3, 0.85) m, its chicken at (4.0, 0.8) m.
const b2Vec2 kHero(1.3f, 0.85f);

class TQPRJGameNodeTouchTest : public flocktest::FlockTest {
  protected:
    void SetUp() override {
        FlockTest::SetUp();
        hud = TQPRJHUD::createWithTarget(level);
        ASSERT_NE(hud, nullptr);
        scene->addChild(hud, TQPRJGameNode::kHUDZOrder);
        level->setHUD(hud);
        loadLevel("door_on_floor.svg");
        hero = dynamic_cast<Tolmo*>(level->getClosestBNOfObjectType(2, b2Vec2(0.0f, 0.0f)));
        ASSERT_NE(hero, nullptr);
        chicken = dynamic_cast<Chicken*>(level->getClosestBNOfObjectType(4, b2Vec2(0.0f, 0.0f)));
        ASSERT_NE(chicken, nullptr);
        level->prjLoadedWorldLogic();
        runScene();
        host.step(2);
    }

    // A grab and its release, so that the level plays.
    void startPlaying() {
        ASSERT_TRUE(level->prjMouseDown(kHero));
        ASSERT_TRUE(level->prjMouseUp(kHero));
        host.step(2);
        ASSERT_EQ(level->getGameState(), kTQGKGameStatePlaying);
    }

    TQPRJHUD* hud = nullptr;
    Tolmo* hero = nullptr;
    Chicken* chicken = nullptr;
};

TEST_F(TQPRJGameNodeTouchTest, BeforeTheFirstGrabOnlyTheHeroStartsTheLevel) {
    struct Case {
        const char* name;
        b2Vec2 point;
        bool grabs;
    };
    const Case kCases[] = {
        {"far from everything", b2Vec2(7.0f, 3.0f), false},
        // Before the start the chickens are not tapped: the point is only measured to the hero.
        {"on the chicken", b2Vec2(4.0f, 0.8f), false},
        {"just beyond 2.15 m", b2Vec2(kHero.x + 2.16f, kHero.y), false},
        {"at 2.15 m", b2Vec2(kHero.x + 2.15f, kHero.y), true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(level->prjMouseDown(c.point), c.grabs);
        EXPECT_EQ(level->isLevelStarted(), c.grabs);
        EXPECT_EQ(hero->isTouched(), c.grabs);
        EXPECT_EQ(level->getSelectedTolmo(), c.grabs ? hero : nullptr);
        if (!c.grabs) {
            host.step(5);
            EXPECT_EQ(level->getGameState(), kTQGKGameStateLoading);
        }
    }
    // The drag follows the finger; the release lets go, and the level plays.
    EXPECT_TRUE(level->prjMouseMove(b2Vec2(3.0f, 0.85f)));
    EXPECT_TRUE(level->prjMouseUp(b2Vec2(3.0f, 0.85f)));
    EXPECT_FALSE(hero->isTouched());
    EXPECT_FALSE(level->prjMouseMove(b2Vec2(3.0f, 0.85f)));
    host.step(1);
    EXPECT_EQ(level->getGameState(), kTQGKGameStatePlaying);
}

TEST_F(TQPRJGameNodeTouchTest, NearAChickenApartFromTheHeroATouchIsATap) {
    startPlaying();
    // 2 m from the hero, 0.7 m from the chicken, which stands 2.7 m from the hero.
    const b2Vec2 point(3.3f, 0.85f);
    EXPECT_TRUE(level->prjMouseDown(point));
    EXPECT_FALSE(hero->isTouched());
    EXPECT_FALSE(chicken->isRunning());
    EXPECT_FALSE(level->prjMouseUp(point));
    EXPECT_TRUE(chicken->isRunning());
    // A release far from any chicken taps none.
    EXPECT_FALSE(level->prjMouseUp(b2Vec2(9.0f, 5.0f)));
    EXPECT_TRUE(chicken->isRunning());
}

TEST_F(TQPRJGameNodeTouchTest, NearAChickenCloseToTheHeroOnlyATouchOnTheChickenIsATap) {
    // A second chicken 1.2 m from the hero.
    Chicken* near = addChicken(2.5f, flocktest::kFloorTop);
    ASSERT_NE(near, nullptr);
    level->prjLoadedWorldLogic();
    startPlaying();
    const b2Vec2 nearPosition = near->getB2Body()->GetPosition();
    // 0.7 m from it, but within reach of the hero: a grab.
    EXPECT_TRUE(level->prjMouseDown(b2Vec2(nearPosition.x - 0.7f, nearPosition.y)));
    EXPECT_TRUE(hero->isTouched());
    EXPECT_TRUE(level->prjMouseUp(b2Vec2(nearPosition.x - 0.7f, nearPosition.y)));
    // Within 0.5 m of it: a tap.
    EXPECT_TRUE(level->prjMouseDown(b2Vec2(nearPosition.x + 0.4f, nearPosition.y)));
    EXPECT_FALSE(hero->isTouched());
    level->prjMouseUp(b2Vec2(nearPosition.x + 0.4f, nearPosition.y));
    EXPECT_TRUE(near->isRunning());
}

TEST_F(TQPRJGameNodeTouchTest, AChickenInTheDoorIsNeverTapped) {
    startPlaying();
    chicken->enteringDoor();
    ASSERT_TRUE(chicken->isInDoor());
    const b2Vec2 position = chicken->getB2Body()->GetPosition();
    EXPECT_FALSE(level->prjMouseDown(position));
    EXPECT_FALSE(level->prjMouseUp(position));
    EXPECT_FALSE(chicken->isRunning());
}

TEST_F(TQPRJGameNodeTouchTest, NoHandlingWhileTheHelpScreenIsShownOrAfterTheHelp) {
    hud->showPlayerHelpScreen();
    EXPECT_EQ(level->getGameState(), kTQGKGameStatePaused);
    EXPECT_FALSE(level->prjMouseDown(kHero));
    EXPECT_FALSE(hero->isTouched());
    // The back key closes the screen; the level plays again after half a second and still waits
    // for the first grab.
    level->keyBackClicked();
    EXPECT_FALSE(hud->isPlayerHelpScreenShown());
    host.step(40);
    EXPECT_EQ(level->getGameState(), kTQGKGameStateLoading);
    EXPECT_FALSE(level->isLevelStarted());

    level->launchPlayerHelp();
    level->togglePause();
    host.step(2);
    EXPECT_TRUE(hero->isHelpUsed());
    EXPECT_NE(chicken->getHelpStartFrame(), 0u);
    EXPECT_FALSE(level->prjMouseDown(kHero));
    EXPECT_FALSE(hero->isTouched());
}

TEST_F(TQPRJGameNodeTouchTest, AnEndedLevelTakesNoTouches) {
    startPlaying();
    level->gameOver();
    EXPECT_FALSE(level->prjMouseDown(kHero));
    EXPECT_FALSE(hero->isTouched());
}

}  // namespace
