// The level scene as far as the door and the chickens use it: the door's registration, the
// chicken counters and the ends of the level they decide, the scene made by name through the
// game manager, and its shift on wide screens.

#include "game/level/TQPRJGameNode.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../kit/RecordingPlatformBridge.h"
#include "GameObjectsTestSupport.h"
#include "TQGameKit/application/StringToSceneConverter.h"
#include "TQGameKit/application/TQGKGameManager.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "game/application/TLMScenes.h"
#include "game/hud/TQPRJHUD.h"
#include "game/objects/Door.h"

namespace {

// Adds the chicken set-up to the shared game-object fixture, which supplies the world, the level,
// the scene and the host. Tests driven by a table call startOver() for each row, because their
// expected counters and call counts are absolute numbers for that row alone.
class TQPRJGameNodeTest : public gametest::GameObjectsTest {
  protected:
    // Registers `count` objects of the chickens' type and finishes the load as the level
    // reader's end does; then the level runs.
    void loadChickens(int count) {
        // The bodies stand one metre apart along x, so three chickens are at x = 0, 1 and 2. A
        // count of 0 skips the loop and still finishes the load, which the row without chickens
        // relies on.
        for (int i = 0; i < count; ++i) {
            auto* chicken = b2test::ProbeNode::createWithBody(
                readerBox(b2Vec2(static_cast<float>(i), 0.0f)), level);
            chicken->setObjectType(4);
            level->addTQB2Node(chicken);
        }
        // Must follow the registrations: the chickens are counted from the nodes the level knows
        // at this moment, and the saved and lost counters go back to 0. A chicken added later
        // would be missing from the total the end of the level is decided by.
        level->prjLoadedWorldLogic();
        runScene();
    }
};

TEST_F(TQPRJGameNodeTest, StartsWithoutDoorOrCounts) {
    EXPECT_EQ(level->getDoor(), nullptr);
    EXPECT_EQ(level->getChickensCount(), 0);
    EXPECT_EQ(level->getSavedChickensCount(), 0);
    EXPECT_EQ(level->getLostChickensCount(), 0);
}

TEST_F(TQPRJGameNodeTest, CountsTheChickensWhenTheLevelIsLoaded) {
    // Other types, and types that only share no bit with the chickens', do not count.
    for (uint16_t type : {2, 16, 0, 4 | 2}) {
        auto* node = b2test::ProbeNode::createWithBody(readerBox(b2Vec2(0.0f, 9.0f)), level);
        node->setObjectType(type);
        level->addTQB2Node(node);
    }
    // Gives the saved counter a value before the load, so that the 0 expected afterwards can come
    // only from the reset and not from a counter that was never touched.
    level->increaseSavedChickensCount(3);
    level->prjLoadedWorldLogic();
    // The object type is a set of bits. Of 2, 16, 0 and 6 (4 | 2), only 6 has the bit of 4, so one
    // node counts although none has a type equal to 4; a comparison for equality would give 0
    // here.
    EXPECT_EQ(level->getChickensCount(), 1);
    // A load starts the counters again.
    EXPECT_EQ(level->getSavedChickensCount(), 0);
    EXPECT_EQ(level->getLostChickensCount(), 0);
}

// Each row replays a string of events on a freshly loaded level. When the door closes, all
// chickens saved means a win, and otherwise saved plus lost reaching the total means game over. A
// loss ends the level without the door only if it completes that total.
TEST_F(TQPRJGameNodeTest, TheChickenCountersDecideTheEndOfTheLevel) {
    struct Case {
        const char* name;
        int chickens;
        // Steps: 's' saved, 'l' lost, 'c' the door closes.
        const char* steps;
        uint32_t state;
        // Calls of gameWin and gameOver (the second of either changes nothing).
        int wins;
        int gameOvers;
    };
    // Order matters in these rows. With 3 chickens "ssl" ends at the loss, since 2 + 1 = 3, but
    // with 2 chickens "ls" stays open, because a save never ends the level and the door has to
    // close first. In "scs" the door closes at 1 of 2, and the later save does not make up for it.
    const Case kCases[] = {
        {"every chicken saved, then the door closes", 2, "sscc", kTQGKGameStateWon, 2, 0},
        {"the door closing before the last chicken is saved", 2, "scs", kTQGKGameStatePlaying, 0,
         0},
        {"two saved, then the last lost: game over at the loss", 3, "ssl", kTQGKGameStateGameOver,
         0, 1},
        {"two saved and one lost, then the door closes", 3, "sslc", kTQGKGameStateGameOver, 0, 2},
        {"one lost, then the last saved: game over when the door closes", 2, "lsc",
         kTQGKGameStateGameOver, 0, 1},
        {"one lost, the last saved, the door still open", 2, "ls", kTQGKGameStatePlaying, 0, 0},
        {"one saved, one lost, one still walking", 3, "slc", kTQGKGameStatePlaying, 0, 0},
        {"two of three lost", 3, "ll", kTQGKGameStatePlaying, 0, 0},
        {"all lost: game over at the last", 3, "lll", kTQGKGameStateGameOver, 0, 1},
        {"a win after the game is over changes nothing", 1, "lsc", kTQGKGameStateGameOver, 1, 1},
        {"no chickens: the door's closing wins", 0, "c", kTQGKGameStateWon, 1, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Without a fresh level the chickens, counters and recorded calls of the row before would
        // add to this one, and the absolute numbers in the table would no longer fit.
        startOver();
        loadChickens(c.chickens);
        ASSERT_EQ(level->getChickensCount(), c.chickens);
        int saved = 0;
        int lost = 0;
        // Walks the string up to its terminating zero. Every letter other than 's' and 'l' is
        // taken as the door closing, so a mistyped step would not be reported.
        for (const char* step = c.steps; *step != '\0'; ++step) {
            if (*step == 's') {
                level->increaseSavedChickensCount(1);
                ++saved;
            } else if (*step == 'l') {
                level->increaseLostChickensCount(1);
                ++lost;
            } else {
                level->closeDoor();
            }
        }
        // The counters go on counting after the level has ended: in the row with one chicken and
        // "lsc" both stand at 1, more than the total of 1 allows for. That is why its closing door
        // still calls gameWin().
        EXPECT_EQ(level->getSavedChickensCount(), saved);
        EXPECT_EQ(level->getLostChickensCount(), lost);
        EXPECT_EQ(level->getGameState(), c.state);
        // The calls are compared apart from the state, since a repeated ending shows up only here.
        // "sscc" calls gameWin() twice while the state is Won all along, and "sslc" calls
        // gameOver() at the loss and again at the door.
        EXPECT_EQ(level->winCalls, c.wins);
        EXPECT_EQ(level->gameOverCalls, c.gameOvers);
    }
}

TEST_F(TQPRJGameNodeTest, TheDoorRegistersAndUnregistersItself) {
    // The door is never handed to addTQB2Node() or to a setter; creating it with the level as its
    // target is enough for getDoor() to return it.
    engine::RefPtr<Door> door = Door::createWithBody(readerBox(b2Vec2(1.0f, 1.0f)), level);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(level->getDoor(), door.get());
    door = nullptr;
    // Clearing the pointer gives up the test's own reference, but the autorelease pool can still
    // hold one from the creation. Draining it lets the door be destroyed, and its destruction has
    // to clear the level's pointer, which would otherwise dangle.
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(level->getDoor(), nullptr);
}

TEST_F(TQPRJGameNodeTest, StarsComeFromThePuzzlePiecesCollected) {
    struct Case {
        int pieces;
        int collected;
        uint16_t stars;
    };
    // All pieces give 3 stars, some give 2 and none gives 1. The row 0 of 0 guards the edge:
    // collected equals total there, yet the result is 1 star and not 3. With a single piece there
    // is no middle step, so 1 of 1 goes straight to 3.
    for (const Case& c : std::vector<Case>{{5, 0, 1}, {5, 3, 2}, {5, 5, 3}, {0, 0, 1}, {1, 1, 3}}) {
        SCOPED_TRACE(std::to_string(c.collected) + " of " + std::to_string(c.pieces));
        startOver();
        for (int i = 0; i < c.pieces; ++i) {
            auto* piece = b2test::ProbeNode::createWithBody(
                readerBox(b2Vec2(static_cast<float>(i), 3.0f)), level);
            piece->setObjectType(512);
            level->addTQB2Node(piece);
        }
        // The pieces are registered before this call and collected after it, so that the total is
        // complete before any piece is counted against it.
        level->prjLoadedWorldLogic();
        for (int i = 0; i < c.collected; ++i) {
            level->increasePuzzleCount();
        }
        EXPECT_EQ(level->getPuzzleTotalCount(), c.pieces);
        EXPECT_EQ(level->getPuzzleCount(), c.collected);
        EXPECT_EQ(level->getFinalStarsCount(), c.stars);
    }
}

TEST_F(TQPRJGameNodeTest, AmbienceByLevelIndex) {
    struct Case {
        int index;
        const char* track;
    };
    // The rows agree with the remainder of the index divided by 3: 1, 4 and 7 leave 1, 3 leaves 0
    // and 17 leaves 2, each the number at the end of the track's name.
    for (const Case& c : std::vector<Case>{{1, "tlm_bgm_ambience_01"},
                                           {3, "tlm_bgm_ambience_00"},
                                           {4, "tlm_bgm_ambience_01"},
                                           {7, "tlm_bgm_ambience_01"},
                                           {17, "tlm_bgm_ambience_02"}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(TQPRJGameNode::ambienceMusicForIndex(c.index), c.track);
    }
}

TEST_F(TQPRJGameNodeTest, TheLevelIsHeldStillUntilItStarts) {
    auto* box = b2test::ProbeNode::createWithBody(
        b2test::makeBox(*world, b2_dynamicBody, b2Vec2(2.0f, 5.0f), 0.5f, 0.5f), level);
    level->addTQB2Node(box);
    level->prjLoadedWorldLogic();
    runScene();
    // Thirty frames are half a second, long enough for a dynamic body with nothing under it to
    // fall visibly if the world were stepped.
    host.step(30);
    // Entered and played for a frame, then held: the world is not stepped.
    EXPECT_EQ(level->getGameState(), kTQGKGameStateLoading);
    EXPECT_FLOAT_EQ(box->getB2Body()->GetPosition().y, 5.0f);
    EXPECT_FALSE(level->isLevelStarted());
    // The player help starts it (paused until its screen goes).
    level->launchPlayerHelp();
    EXPECT_TRUE(level->isLevelStarted());
    EXPECT_EQ(level->getGameState(), kTQGKGameStatePaused);
    EXPECT_EQ(popups()->getAchievementRequests(), std::vector<std::string>{"tolmo.ach.0011"});
    // Launching the help marks the level as started but leaves it paused, so the box can fall only
    // after this toggle.
    level->togglePause();
    host.step(30);
    EXPECT_EQ(level->getGameState(), kTQGKGameStatePlaying);
    EXPECT_LT(box->getB2Body()->GetPosition().y, 5.0f);
    // Won or lost: left alone.
    level->gameOver();
    // A frame has to pass here, because the holding back of an unstarted level works frame by
    // frame; an ended level must not be put back to Loading or Playing by it.
    host.step(1);
    EXPECT_EQ(level->getGameState(), kTQGKGameStateGameOver);
}

TEST_F(TQPRJGameNodeTest, AttemptsAreCountedAndTheTimeRuns) {
    level->loadWorldWithFileName("tlm_l1_05.svg");
    EXPECT_EQ(TQSettingsManager::sharedManager()->getInt("tlm_l1_05.svg_c"), 1);
    runScene();
    // At 60 frames a second this is 45 s and one frame more, so the third period of 15 s is surely
    // complete and the fourth is far off. No hero is grabbed in this test, so the time also runs
    // while the level waits.
    host.step(60 * 45 + 1);
    EXPECT_EQ(level->getFifteenSecondsCount(), 3);
}

// A file that cannot be played is no attempt: the play count stays as it was.
TEST_F(TQPRJGameNodeTest, ALevelThatCannotBeReadCountsNoPlay) {
    struct Case {
        const char* name;
        std::string file;
    };
    const Case kCases[] = {
        {"missing", "tlm_l1_03.svg"},
        {"not XML", std::string(TLM_FIXTURES_DIR) + "/svg/not_xml.svg"},
        {"a directory", std::string(TLM_FIXTURES_DIR) + "/svg"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        startOver();
        TQSettingsManager* store = TQSettingsManager::sharedManager();
        // Starts from 2 rather than 0, so that an unchanged count can be told from a cleared one
        // (0) and from a counted attempt (3).
        store->setInt(2, c.file + "_c");
        level->loadWorldWithFileName(c.file);
        EXPECT_FALSE(level->isLevelLoaded());
        EXPECT_EQ(store->getInt(c.file + "_c"), 2);
    }
}

TEST_F(TQPRJGameNodeTest, EachAttemptIsClassifiedAndReported) {
    struct Case {
        const char* name;
        int plays, wins, stars;  // in the store before the attempt
        const char* parameters;
    };
    // At most one flag is 1. No plays means the first time; plays without a win mean a retry after
    // failure; a win below 3 stars means a retry after completion. With 3 stars all flags are 0,
    // since none of the cases applies.
    const Case kCases[] = {
        {"first time", 0, 0, 0,
         "first_time=1 restarted_after_completed=0 restarted_after_failed=0"},
        {"after a failure", 2, 0, 0,
         "first_time=0 restarted_after_completed=0 restarted_after_failed=1"},
        {"after a win of 2 stars", 3, 1, 2,
         "first_time=0 restarted_after_completed=1 restarted_after_failed=0"},
        {"after a win of 3 stars", 3, 2, 3,
         "first_time=0 restarted_after_completed=0 restarted_after_failed=0"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        startOver();
        // The bridge is not passed to the level, so it has to exist before the load that reports
        // through it. One bridge for each row keeps the calls of earlier rows out of the search
        // below.
        kit::test::RecordingPlatformBridge bridge;
        TQSettingsManager* store = TQSettingsManager::sharedManager();
        store->setInt(c.plays, "tlm_l1_05.svg_c");
        store->setInt(c.wins, "tlm_l1_05.svg_w");
        store->setInt(c.stars, "tlm_l1_05.svg_s");
        level->loadWorldWithFileName("tlm_l1_05.svg");
        // The load raises the play count, but the classification rests on the value before it: the
        // row with 0 plays is reported as a first time although the store then holds 1.
        EXPECT_EQ(store->getInt("tlm_l1_05.svg_c"), c.plays + 1);
        // No world file under this resource root: the level reads as index 1.
        const std::string expected =
            std::string("analyticsLogEvent Level_I-1_Play ") + c.parameters;
        EXPECT_NE(std::find(bridge.calls.begin(), bridge.calls.end(), expected), bridge.calls.end())
            << expected;
    }
}

TEST_F(TQPRJGameNodeTest, TheFourthRetryOfALevelNeverWonOpensTheHelpScreen) {
    struct Case {
        const char* name;
        int retries;
        int wins;
        bool helpScreen;
        int retriesAfter;
    };
    // The offer comes at 4 retries, and showing it sets the counter to 1, so the next offer takes
    // further retries. A level with a win is never offered help, and its counter stays at 4.
    const Case kCases[] = {
        {"third retry", 3, 0, false, 3},
        {"fourth retry", 4, 0, true, 1},
        {"fourth retry of a level won before", 4, 1, false, 4},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        startOver();
        // The HUD is made and linked before the load, because it is the load that opens the help
        // screen or the level number on it.
        TQPRJHUD* hud = TQPRJHUD::createWithTarget(level);
        scene->addChild(hud, TQPRJGameNode::kHUDZOrder);
        level->setHUD(hud);
        TQSettingsManager* store = TQSettingsManager::sharedManager();
        store->setTempInt(c.retries, TQPRJHUD::kHelpOfferRetriesKey);
        store->setInt(c.wins, "tlm_l1_06.svg_w");
        level->loadWorldWithFileName("tlm_l1_06.svg");
        EXPECT_EQ(hud->isPlayerHelpScreenShown(), c.helpScreen);
        EXPECT_EQ(store->getTempInt(TQPRJHUD::kHelpOfferRetriesKey), c.retriesAfter);
        EXPECT_EQ(hud->getPauseLevelText(), "I-1");
        // Otherwise the level number (no tutorial in this level).
        EXPECT_EQ(
            hud->getBigLevelNumberNode() != nullptr && hud->getBigLevelNumberNode()->isVisible(),
            !c.helpScreen);
    }
}

// Starts without a level of its own: the tests here obtain the level scene by name, so the object
// and scene types must be registered first.
class TQPRJGameNodeSceneTest : public gametest::GameB2Test {
  protected:
    void SetUp() override {
        GameB2Test::SetUp();
        registerTLMObjects();
        registerTLMScenes();
    }
    void TearDown() override {
        // The scene registry is static and outlives the test. It is emptied before the base
        // fixture is torn down, so that no registration leaks into the next test.
        StringToSceneConverter::unregisterAllScenes();
        GameB2Test::TearDown();
    }
};

TEST_F(TQPRJGameNodeSceneTest, ALevelNameOpensTheLevelSceneWithTheLevelLoaded) {
    EXPECT_TRUE(StringToSceneConverter::isSceneRegistered("TQPRJGameNode"));
    // Gives the director a running scene, so that the call below has something to replace.
    host.runScene(engine::Scene::create());
    const std::string level = std::string(TLM_FIXTURES_DIR) + "/objects/door_and_blockers.svg";
    ASSERT_TRUE(TQGKGameManager::sharedManager()->replaceWithSceneName(level));
    auto* game =
        dynamic_cast<TQPRJGameNode*>(TQGKGameManager::sharedManager()->getCurrentGameNode());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getFilesName(), level);
    EXPECT_TRUE(game->isKeypadEnabled());
    ASSERT_EQ(game->getRegistry().size(), 3u);
    ASSERT_NE(game->getDoor(), nullptr);
    EXPECT_EQ(game->getDoor(), game->getRegistry()[0].get());
    // The new game node is known to the manager at once, but the director changes its running
    // scene between frames, so that comparison needs frames to have run.
    host.step(2);
    EXPECT_EQ(host.director().getRunningScene(), game->getParent());
    // The level waits for the first grab of the hero.
    EXPECT_EQ(game->getGameState(), kTQGKGameStateLoading);
}

TEST_F(TQPRJGameNodeSceneTest, WideScreensShiftTheLayerToTheRight) {
    struct Case {
        engine::Size frame;
        float x;
    };
    // The shift is 480 * (ratio - 1.5) / 4. For 5:3 that is 480 * 0.16667 / 4 = 20. For 1024x768
    // it would be -20, and the expected 0 shows that narrower screens are not shifted to the left.
    const Case kCases[] = {
        {{480, 320}, 0.0f},          // the design ratio
        {{1024, 768}, 0.0f},         // narrower
        {{1920, 1080}, 33.333333f},  // 16:9: 480 * (16/9 - 1.5) / 4
        {{800, 480}, 20.0f},         // 5:3
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.frame.width) + "x" + std::to_string(c.frame.height));
        host.director().setFrameSize(c.frame);
        // With a fixed width the design stays 480 points wide and its height follows the frame,
        // for example 270 points for 1920x1080. The shift is measured in these points, not in
        // pixels, which the check of the window width makes sure of.
        host.director().setDesignResolutionSize(engine::Size(480, 320),
                                                engine::ResolutionPolicy::FixedWidth);
        ASSERT_FLOAT_EQ(host.director().getWinSize().width, 480.0f);
        engine::RefPtr<engine::Scene> scene =
            StringToSceneConverter().getSceneForString("TQPRJGameNode");
        ASSERT_NE(scene, nullptr);
        // The level layer and its HUD (z 10), which the layer knows.
        ASSERT_EQ(scene->getChildrenCount(), 2u);
        auto* layer = dynamic_cast<TQPRJGameNode*>(scene->getChildren()[0].get());
        ASSERT_NE(layer, nullptr);
        auto* hud = dynamic_cast<TQPRJHUD*>(scene->getChildren()[1].get());
        ASSERT_NE(hud, nullptr);
        EXPECT_EQ(hud->getLocalZOrder(), TQPRJGameNode::kHUDZOrder);
        EXPECT_EQ(layer->getHUD(), hud);
        EXPECT_EQ(hud->getGameNode(), layer);
        EXPECT_NEAR(layer->getPosition().x, c.x, 1e-3);
        EXPECT_FLOAT_EQ(layer->getPosition().y, 0.0f);
        // Lets go of this row's scene, with its layer and HUD, before the next row changes the
        // frame size.
        scene = nullptr;
        engine::AutoreleasePool::current().drain();
    }
}

}  // namespace
