/*
 * Drives scene switches through the games manager and checks what each one leaves behind: which
 * names count as levels, which game layer received the level file, and which node is current.
 * Requests go through the manager, the host then steps frames so the fade can run, and the results
 * are read from the load list, the count of game scenes made and the popup recorder. The order
 * matters: a plain request made while a fade is running is refused, so tests wait for the
 * transition to end before asking again, unless the refusal is what they test.
 */
#include "TQGameKit/application/TQGKGameManager.h"

#include <gtest/gtest.h>

#include "SceneSwitchTestSupport.h"
#include "engine/base/AutoreleasePool.h"

namespace {

using kittest::levelLoads;

// Adds one shortcut to the shared scene switch fixture. The host, the popup recorder, the load
// list and the scene counter all come from the base.
class TQGKGameManagerTest : public kittest::SceneSwitchTest {
  protected:
    // Asks for a level with a one second fade through black, long enough for a test to act while
    // the fade is running. The result tells whether the request was accepted.
    bool requestLevel(const std::string& level) {
        return games()->replaceWithSceneName(level, true, 1.0f, engine::Color3B::black());
    }
};

// Only the ending decides, and its case matters: ".svg" alone is a level, while "level.Svg",
// "levelsvg" without the dot and "level.svgz " with a trailing space are not.
TEST_F(TQGKGameManagerTest, LevelNames) {
    struct Case {
        const char* name;
        bool isLevel;
    };
    const Case kCases[] = {
        {"tlm_w1_l01.svg", true},
        {"tlm_w1_l01.svgz", true},
        {".svg", true},
        {".svgz", true},
        {"tlm_w1_l01.SVG", false},
        {"tlm_w1_l01.SVGZ", false},
        {"level.Svg", false},
        {"svg", false},
        {"svgz", false},
        {"", false},
        {"levelsvg", false},
        {"level.svg.bak", false},
        {"level.svgz ", false},
        {"ZonesGridSelection", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TQGKGameManager::isLevelName(c.name), c.isLevel);
    }
}

TEST_F(TQGKGameManagerTest, LevelRequestLoadsTheLevelIntoTheNewGameLayer) {
    startOnTitle();
    ASSERT_TRUE(requestLevel("tlm_w1_l01.svgz"));
    EXPECT_EQ(gameScenesMade, 1);
    ASSERT_EQ(levelLoads().size(), 1u);
    EXPECT_EQ(levelLoads()[0].level, "tlm_w1_l01.svgz");
    // The level is handed over during the request itself, before any frame has run.
    EXPECT_EQ(levelLoads()[0].node, games()->getCurrentGameNode());
    // The layer belongs to the scene the fade leads to.
    host.step();
    ASSERT_NE(runningFade(), nullptr);
    EXPECT_EQ(games()->getCurrentGameNode()->getParent(), runningFade()->getInScene());
    EXPECT_EQ(games()->getCurrentGameNode()->getLevelFileName(), "tlm_w1_l01.svgz");

    // A restart asks for the same file again and gets a fresh game layer.
    framesUntilTransitionEnds();
    const TQGKGameNode* first = games()->getCurrentGameNode();
    ASSERT_TRUE(games()->replaceWithSceneName("tlm_w1_l01.svgz"));
    ASSERT_EQ(levelLoads().size(), 2u);
    EXPECT_NE(levelLoads()[1].node, first);
    EXPECT_EQ(levelLoads()[1].node, games()->getCurrentGameNode());
}

TEST_F(TQGKGameManagerTest, SceneThatIsNoLevelClearsTheGameNode) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; the manager is
        // passed in.
        bool (*request)(TQGKGameManager* games);
    };
    const Case kCases[] = {
        {"fade",
         [](TQGKGameManager* g) {
             return g->replaceWithSceneName("ZonesGridSelection", true, 1.0f,
                                            engine::Color3B::black());
         }},
        {"forced",
         [](TQGKGameManager* g) {
             return g->forceReplaceWithSceneName("ZonesGridSelection", true, 1.0f,
                                                 engine::Color3B::black());
         }},
        {"cut", [](TQGKGameManager* g) { return g->replaceWithSceneName("ZonesGridSelection"); }},
    };
    startOnTitle();
    // Each pass first enters a level so that there is a game node to clear. It ends by waiting for
    // the transition, otherwise the level request of the next pass would be dropped.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(requestLevel("tlm_w1_l02.svg"));
        framesUntilTransitionEnds();
        ASSERT_NE(games()->getCurrentGameNode(), nullptr);
        ASSERT_TRUE(c.request(games()));
        // The node is forgotten as soon as the request is accepted, not when the fade has
        // finished.
        EXPECT_EQ(games()->getCurrentGameNode(), nullptr);
        framesUntilTransitionEnds();
    }
}

// While a fade runs, a level request is dropped: no game scene is made and the level reaches no
// game layer, neither a new one nor the one already on its way in.
TEST_F(TQGKGameManagerTest, DroppedLevelRequestReachesNoGameLayer) {
    startOnTitle();
    ASSERT_TRUE(requestLevel("tlm_w1_l01.svg"));
    const TQGKGameNode* first = games()->getCurrentGameNode();
    // The fade only counts as running once a frame has been stepped, so this must come before the
    // requests that are meant to be dropped.
    host.step();
    ASSERT_TRUE(transitionRunning());

    EXPECT_FALSE(requestLevel("tlm_w1_l02.svg"));
    // A request without a fade of its own is dropped just the same while another fade runs.
    EXPECT_FALSE(games()->replaceWithSceneName("tlm_w1_l03.svg"));
    EXPECT_EQ(gameScenesMade, 1);
    ASSERT_EQ(levelLoads().size(), 1u);
    EXPECT_EQ(levelLoads()[0].level, "tlm_w1_l01.svg");
    EXPECT_EQ(games()->getCurrentGameNode(), first);
    EXPECT_EQ(first->getLevelFileName(), "tlm_w1_l01.svg");

    // A dropped title request leaves the game layer of the earlier target in place.
    EXPECT_FALSE(
        games()->replaceWithSceneName("ZonesGridSelection", true, 1.0f, engine::Color3B::black()));
    EXPECT_EQ(games()->getCurrentGameNode(), first);
    framesUntilTransitionEnds();
    EXPECT_EQ(games()->getCurrentGameNode(), first);
}

TEST_F(TQGKGameManagerTest, ForcedLevelRequestDuringTheFadeIsCarriedOut) {
    startOnTitle();
    ASSERT_TRUE(requestLevel("tlm_w1_l01.svg"));
    // Five steps leave the one second fade unfinished; the assertion below guards that, since a
    // forced request after the end would prove nothing.
    host.step(5);
    ASSERT_TRUE(transitionRunning());
    ASSERT_TRUE(
        games()->forceReplaceWithSceneName("tlm_w1_l02.svg", true, 0.0f, engine::Color3B::black()));
    EXPECT_EQ(gameScenesMade, 2);
    ASSERT_EQ(levelLoads().size(), 2u);
    EXPECT_EQ(levelLoads()[1].level, "tlm_w1_l02.svg");
    EXPECT_EQ(levelLoads()[1].node, games()->getCurrentGameNode());
    EXPECT_NE(levelLoads()[1].node, levelLoads()[0].node);
    // Two requests were carried out, and the popup queues were emptied twice.
    EXPECT_EQ(popups()->getQueueEmptyingCount(), 2u);
}

// A level is only handed to a game layer made by the same switch: without a game scene, or with
// one that has no game layer, the older layer (still alive while it fades out) hears nothing.
TEST_F(TQGKGameManagerTest, LevelNeverReachesAnOlderGameLayer) {
    startOnTitle();
    ASSERT_TRUE(requestLevel("tlm_w1_l01.svg"));
    framesUntilTransitionEnds();
    const TQGKGameNode* first = games()->getCurrentGameNode();
    ASSERT_NE(first, nullptr);

    // Replaces the maker of the game scene with one that returns a scene without a game layer. The
    // switch still succeeds, but the load count stays at 1.
    StringToSceneConverter::registerScene(TQGKGameManager::kGameSceneName,
                                          [] { return makeScene(); });
    EXPECT_TRUE(requestLevel("tlm_w1_l02.svg"));
    EXPECT_EQ(levelLoads().size(), 1u);
    framesUntilTransitionEnds();

    // With a null maker no game scene can be made, so the request itself fails.
    StringToSceneConverter::registerScene(TQGKGameManager::kGameSceneName, nullptr);
    EXPECT_FALSE(requestLevel("tlm_w1_l03.svg"));
    EXPECT_EQ(levelLoads().size(), 1u);
}

TEST_F(TQGKGameManagerTest, DestroyedGameLayerIsForgotten) {
    {
        // The pool holds the only reference to the new node, so closing this block destroys it.
        // Creating the node is enough to make it current, and its destruction must clear the
        // manager's pointer, which would otherwise dangle.
        engine::AutoreleasePool pool;
        TQGKGameNode* node = TQGKGameNode::create();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(games()->getCurrentGameNode(), node);
    }
    EXPECT_EQ(games()->getCurrentGameNode(), nullptr);
}

TEST_F(TQGKGameManagerTest, DialogBoxesAndAchievementsArePassedOn) {
    // With two arguments the first is the text and the title stays empty; with three the order is
    // title, delay, text.
    games()->showDialogBox("No internet connection.", 2.0f);
    games()->showDialogBox("Title", 0.0f, "Body");
    games()->unlockAchievement("tolmo.ach.0003");
    games()->unlockAchievement("tolmo.ach.0013");

    const auto& boxes = popups()->getDialogBoxRequests();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "");
    EXPECT_EQ(boxes[0].delay, 2.0f);
    EXPECT_EQ(boxes[0].text, "No internet connection.");
    EXPECT_EQ(boxes[1].title, "Title");
    EXPECT_EQ(boxes[1].delay, 0.0f);
    EXPECT_EQ(boxes[1].text, "Body");
    EXPECT_EQ(popups()->getAchievementRequests(),
              (std::vector<std::string>{"tolmo.ach.0003", "tolmo.ach.0013"}));

    // An installed hook replaces the recorder.
    TQRecordingPopupQueues other;
    TQPopupQueues::setShared(&other);
    games()->unlockAchievement("tolmo.ach.0000");
    // The fixture's recorder goes back before the local one leaves scope, so the shared pointer
    // never refers to a destroyed object.
    TQPopupQueues::setShared(popups());
    EXPECT_EQ(other.getAchievementRequests().size(), 1u);
    EXPECT_EQ(popups()->getAchievementRequests().size(), 2u);
}

}  // namespace
