// The title scene and its pages on the built resources: which page opens, page switches only
// while a page is shown and has finished entering, the back key on every page, the levels grid
// from the store (locks, stars, marks, messages of locked levels), a level started through the
// game manager once, the world locks, and the flip of the home page's logo.

#include "game/menus/ZonesGridSelection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../engine/FileTestSupport.h"
#include "../support/GameSingleInstances.h"
#include "TQGameKit/application/TQGKGameManager.h"
#include "TQGameKit/physics/StringToTQB2NodeConverter.h"
#include "TQGameKit/services/TQRatingManager.h"
#include "TQGameKit/services/TQSocialGamingManager.h"
#include "TQGameKit/services/TQTextManager.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "TQGameKit/sprites/TQPRJAnimatedSprite.h"
#include "TQGameKit/ui/TQMenuItemSprite.h"
#include "TQGameKit/ui/TQPopupQueues.h"
#include "TQGameKit/ui/TQRecordingPopupQueues.h"
#include "engine/audio/RecordingAudioPlayer.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelProtocol.h"
#include "game/application/TLMScenes.h"
#include "game/menus/AchievementsNode.h"
#include "game/menus/HomeNode.h"
#include "game/menus/LevelsNode.h"
#include "game/menus/TitleTexts.h"
#include "game/menus/WorldsNode.h"
#include "game/objects/TLMObjects.h"
#include "game/progression/TLMWorldsManager.h"

namespace {

using ::testing::HasSubstr;

// 0.5 s are 30 frames at 60 a second. With fewer steps the page would still be entering and would
// ignore the next tap.
constexpr unsigned kEntryFrames = 31;  // a page's 0.5 s entry, and one frame

// Runs the title scene without a window: taps and the back key go in through the host, and results
// are read from the pages, the settings store and the recorded pop-up requests. Store entries that
// a test needs are written before openTitle, so that the pages find them when they are built.
// Pages change only after their entry, so tests step kEntryFrames between two taps that should
// both count.
class TitleSceneTest : public tlmtest::GameSingleInstancesTest {
  protected:
    // The paths come first, because loading the settings and texts depends on where the files are.
    // Sound and pop-ups go to recorders before a scene exists, and the scenes and objects are
    // registered so that a level can be started from the grid.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setWritablePath(dir / "data");
        files->setResourceRoot(TLM_BUILT_RESOURCES);
        files->setSearchPaths({"res_gfx_s", "res_common", "res_snd_ogg"});
        TQSettingsManager::sharedManager()->load();
        TQTextManager::sharedManager()->load();
        engine::AudioPlayer::setInstance(std::make_unique<engine::RecordingAudioPlayer>());
        TQPopupQueues::setShared(TQRecordingPopupQueues::getDefault());
        // The recorder is one shared object, so requests left by an earlier test are dropped
        // before this one counts its own.
        popups()->clear();
        registerTLMScenes();
        registerTLMObjects();
    }

    // Takes back what SetUp installed, and releases the scene before the base removes the single
    // instances, since the scene's nodes may still use them.
    void TearDown() override {
        TQPopupQueues::setShared(nullptr);
        popups()->clear();
        StringToTQB2NodeConverter::unregisterAllNodes();
        scene = nullptr;
        GameSingleInstancesTest::TearDown();
    }

    static TQRecordingPopupQueues* popups() { return TQRecordingPopupQueues::getDefault(); }
    static TQSettingsManager* store() { return TQSettingsManager::sharedManager(); }
    // Read from the store and not from the scene, because the next title scene takes its opening
    // page from this value.
    static int shownPage() { return store()->getTempInt(ZonesGridSelection::kPageKey); }

    // A new title scene, run at once.
    void openTitle() {
        // The title layer is expected to be the scene's first child. Assigning the scene gives up
        // the fixture's hold on the previous one, so pages fetched before this call must be
        // fetched again. After the one step the page is still entering.
        scene = ZonesGridSelection::scene();
        ASSERT_NE(scene, nullptr);
        title = dynamic_cast<ZonesGridSelection*>(scene->getChildren().front().get());
        ASSERT_NE(title, nullptr);
        host.runScene(scene.get());
        host.step();
    }

    // A finger down and up on the centre of a button.
    void tap(engine::Node* button) {
        // The centre is worked out in the button's own coordinates and then converted, so that the
        // position and scale of its parents count. Down and up take a frame each, so a second tap
        // straight after comes two frames later. The touch is sent even if the button is disabled
        // or hidden; refusing it is up to the scene.
        ASSERT_NE(button, nullptr);
        const engine::Size size = button->getContentSize();
        const engine::Vec2 centre =
            button->convertToWorldSpace(engine::Vec2(size.width / 2.0f, size.height / 2.0f));
        host.touchDownAt(1, centre);
        host.step();
        host.touchUpAt(1, centre);
        host.step();
    }

    // Walks from home through the worlds page as a player would, waiting out each entry. It needs
    // a title scene that opened on home, and an open world: a locked one leaves the worlds page
    // shown and the last assertion fails.
    void toLevelsOfWorld(uint16_t world) {
        host.step(kEntryFrames);
        tap(title->getHomePage()->getLogo());
        host.step(kEntryFrames);
        tap(title->getWorldsPage()->getWorldButton(world));
        host.step(kEntryFrames);
        ASSERT_EQ(shownPage(), Page::kLevels);
    }

    // Gives an empty text when no dialog box was asked for, so that a check for its words fails
    // instead of reading the end of an empty list.
    std::string lastDialogText() const {
        const auto& requests = popups()->getDialogBoxRequests();
        return requests.empty() ? std::string() : requests.back().text;
    }

    // Members are destroyed in reverse order, so the directory outlasts the host and the scene
    // declared after it.
    engine::test::TempDirectory dir;
    engine::HeadlessHost host;
    engine::RefPtr<engine::Scene> scene;
    // Borrowed from the scene, so it is good only until the next openTitle or the end of the test.
    ZonesGridSelection* title = nullptr;
};

// Each openTitle stands for a return to the title. Only the page that opens is built, so a null
// getter tells that a page has not been visited in this scene.
TEST_F(TitleSceneTest, TheFirstTitleOpensHomeAndALaterOneThePageLastShown) {
    openTitle();
    EXPECT_EQ(shownPage(), Page::kHome);
    ASSERT_NE(title->getHomePage(), nullptr);
    EXPECT_TRUE(title->getHomePage()->isShown());
    EXPECT_EQ(title->getWorldsPage(), nullptr);

    // A level's HUD chose the worlds page: the next title scene opens there, without home.
    store()->setTempInt(Page::kWorlds, ZonesGridSelection::kPageKey);
    openTitle();
    EXPECT_EQ(title->getHomePage(), nullptr);
    ASSERT_NE(title->getWorldsPage(), nullptr);
    EXPECT_TRUE(title->getWorldsPage()->isShown());
    // A page number the scene does not know shows home.
    store()->setTempInt(9, ZonesGridSelection::kPageKey);
    openTitle();
    EXPECT_NE(title->getHomePage(), nullptr);
    // The unknown 9 is also replaced in the store, so it does not reach the next title scene.
    EXPECT_EQ(shownPage(), Page::kHome);
}

// Goes through the four pages in one scene. The same back key leads from levels to worlds, from
// worlds and achievements to home, and from home out of the game.
TEST_F(TitleSceneTest, ThePagesChangeOnlyOnceTheyHaveEnteredAndTheBackKeyLeavesEachPage) {
    openTitle();
    HomeNode* home = title->getHomePage();
    // The logo is still entering: nothing happens.
    tap(home->getLogo());
    EXPECT_EQ(title->getWorldsPage(), nullptr);
    host.step(kEntryFrames);
    tap(home->getLogo());
    ASSERT_NE(title->getWorldsPage(), nullptr);
    EXPECT_EQ(shownPage(), Page::kWorlds);
    // isShown turns false with the press, while isVisible stays true until the page has moved out,
    // which is why the two are checked 31 frames apart.
    EXPECT_FALSE(home->isShown());
    host.step(kEntryFrames);
    EXPECT_FALSE(home->isVisible());

    tap(title->getWorldsPage()->getWorldButton(1));
    ASSERT_NE(title->getLevelsPage(), nullptr);
    EXPECT_EQ(shownPage(), Page::kLevels);
    host.step(kEntryFrames);
    // Twice quickly: the second press finds the worlds page still entering.
    host.backKey();
    host.step();
    host.backKey();
    host.step();
    // Had the second press counted, home would be shown by now.
    EXPECT_EQ(shownPage(), Page::kWorlds);
    host.step(kEntryFrames);
    host.backKey();
    host.step(kEntryFrames);
    EXPECT_EQ(shownPage(), Page::kHome);

    tap(home->getAchievementsButton());
    ASSERT_NE(title->getAchievementsPage(), nullptr);
    EXPECT_EQ(shownPage(), Page::kAchievements);
    host.step(kEntryFrames);
    host.backKey();
    host.step(kEntryFrames);
    EXPECT_EQ(shownPage(), Page::kHome);
    EXPECT_TRUE(home->isShown());
    // Coming back to home does not ask for the end; it takes another press on home itself.
    EXPECT_FALSE(host.director().isEndRequested());
    host.backKey();
    host.step(2);
    EXPECT_TRUE(host.director().isEndRequested());
}

// Opening the settings turns the logo over: its x scale goes from 1 to -1, the back panel appears,
// and the eyes and the front's buttons are switched off until it is turned back.
TEST_F(TitleSceneTest, TheSettingsFlipShowsTheBackEarnsTheCreditsAndTheBackKeyClosesThem) {
    openTitle();
    HomeNode* home = title->getHomePage();
    host.step(kEntryFrames);
    tap(home->getSettingsButton());
    host.step(15);  // 0.24 s of flip
    EXPECT_TRUE(home->getParamsShown());
    EXPECT_FLOAT_EQ(home->getLogo()->getScaleX(), -1.0f);
    EXPECT_TRUE(home->getBackPanel()->isVisible());
    EXPECT_FALSE(home->getEyes()->isVisible());
    EXPECT_FALSE(home->getAchievementsButton()->isEnabled());
    EXPECT_FALSE(home->getLogo()->isEnabled());
    // The list must hold exactly one request, as opening the settings earns the credits
    // achievement once; its first entry is read next.
    ASSERT_EQ(popups()->getAchievementRequests().size(), 1u);
    EXPECT_EQ(popups()->getAchievementRequests()[0], HomeNode::kCreditsAchievement);
    for (const engine::RefPtr<engine::Node>& item : home->getSettingsMenu()->getChildren()) {
        EXPECT_TRUE(item->isVisible());
    }
    // Without cloud support the row holds the video, sound and two link buttons.
    EXPECT_EQ(home->getSettingsMenu()->getChildrenCount(), 4u);

    // With the settings open the back key is spent on the flip back, so the director is not asked
    // to end, although home is the page shown.
    host.backKey();
    host.step(15);
    EXPECT_FALSE(home->getParamsShown());
    EXPECT_FLOAT_EQ(home->getLogo()->getScaleX(), 1.0f);
    EXPECT_FALSE(home->getBackPanel()->isVisible());
    EXPECT_TRUE(home->getEyes()->isVisible());
    EXPECT_TRUE(home->getLogo()->isEnabled());
    EXPECT_FALSE(host.director().isEndRequested());
}

// The store holds no records here, so the grid shows what a level gets without any entry.
TEST_F(TitleSceneTest, ANewGameShowsOnlyTheFirstLevelPlayable) {
    openTitle();
    toLevelsOfWorld(1);
    const LevelsNode* levels = title->getLevelsPage();
    const auto& entries = levels->getEntries();
    // Asserted because the fixed indexes below, up to 19, rely on it.
    ASSERT_EQ(entries.size(), 20u);
    EXPECT_TRUE(entries[0].playable);
    EXPECT_EQ(entries[0].caption, "1");
    EXPECT_EQ(entries[0].stars, 0);
    // The mark belongs to a level that can be played but has no win yet.
    EXPECT_TRUE(entries[0].mark);
    for (size_t i = 1; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].name);
        EXPECT_FALSE(entries[i].playable);
    }
    // Row k holds normal levels 4k + 1 to 4k + 4 and then bonus level k + 1.
    for (int k = 0; k < 4; ++k) {
        char first[32];
        // For k = 1 the row begins at entry 5 with tlm_l1_05.svg and ends at entry 9 with
        // tlm_l1_b2.svg; for k = 3 it runs from entry 15, level 13, to entry 19, bonus level 4.
        std::snprintf(first, sizeof first, "tlm_l1_%02d.svg", 4 * k + 1);
        EXPECT_EQ(entries[5 * k].name, first);
        EXPECT_EQ(entries[5 * k + 4].name, "tlm_l1_b" + std::to_string(k + 1) + ".svg");
    }
    // Only the first row is at the top: the grid is four rows of five.
    const float firstY = levels->getLevelButton(0)->getPositionY();
    EXPECT_FLOAT_EQ(levels->getLevelButton(4)->getPositionY(), firstY);
    // y grows upwards, so the second row has the smaller value.
    EXPECT_LT(levels->getLevelButton(5)->getPositionY(), firstY);
}

TEST_F(TitleSceneTest, TheGridShowsTheRecordsAndLockedLevelsSayWhatIsMissing) {
    // World 2 open; its first three levels won (stars 3, 0, 3), the fourth unlocked.
    store()->setBool(true, "tlm_w2_u");
    struct Record {
        const char* name;
        int stars;
        int wins;
    };
    // A level's record is kept under its file name with an ending for unlocked, stars and wins.
    // The second one has wins but no stars, so that the two can be told apart in the grid.
    for (const Record& r : {Record{"tlm_l2_01.svg", 3, 1}, Record{"tlm_l2_02.svg", 0, 2},
                            Record{"tlm_l2_03.svg", 3, 1}, Record{"tlm_l2_04.svg", 0, 0}}) {
        store()->setBool(true, std::string(r.name) + "_u");
        store()->setInt(r.stars, std::string(r.name) + "_s");
        store()->setInt(r.wins, std::string(r.name) + "_w");
    }
    openTitle();
    toLevelsOfWorld(2);
    LevelsNode* levels = title->getLevelsPage();
    const auto& entries = levels->getEntries();
    ASSERT_EQ(entries.size(), 20u);
    struct Case {
        size_t index;
        bool playable;
        int stars;
        bool mark;
    };
    // Entry 1 has no stars but two wins and so no mark; entry 3 is unlocked and unwon and has one.
    // Wins clear the mark, not stars. Entry 4 is the row's bonus level and entry 5 the first level
    // of the next row, both locked.
    for (const Case& c :
         {Case{0, true, 3, false}, Case{1, true, 0, false}, Case{2, true, 3, false},
          Case{3, true, 0, true}, Case{4, false, 0, false}, Case{5, false, 0, false}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(entries[c.index].playable, c.playable);
        EXPECT_EQ(entries[c.index].stars, c.stars);
        EXPECT_EQ(entries[c.index].mark, c.mark);
    }
    // Locked level 5 of world 2: level II-4 must be won first.
    tap(levels->getLevelButton(5));
    // Entry 5 is level 5. The level before it is entry 3, not entry 4, because the bonus level
    // stands between them in the grid.
    EXPECT_THAT(lastDialogText(), HasSubstr("II-4"));
    EXPECT_FLOAT_EQ(popups()->getDialogBoxRequests().back().delay, 2.0f);
    // Its quarter has 6 stars of 12: 6 missing.
    EXPECT_EQ(levels->getLevelButton(4)->getTag(), 6);
    tap(levels->getLevelButton(4));
    EXPECT_THAT(lastDialogText(), HasSubstr(": 6 stars"));
    EXPECT_THAT(lastDialogText(), HasSubstr("the 6 missing"));
    EXPECT_EQ(LevelsNode::lockedBonusText(9),
              TitleTexts::format(TQTextManager::sharedManager()->getLine(19), {"3", "3"}));
    EXPECT_NE(TLMWorldsManager::sharedManager()->getCurrentWorldNumber(), 0);
    // Tapping locked levels led to dialog boxes only; no level was created.
    EXPECT_EQ(TQGKGameManager::sharedManager()->getCurrentGameNode(), nullptr);
}

// The levels page stops being shown with the first tap, while its buttons are still on screen
// during the transition. That is why a second tap has to be tried.
TEST_F(TitleSceneTest, APlayableLevelStartsOnceThroughTheGameManager) {
    openTitle();
    toLevelsOfWorld(1);
    LevelsNode* levels = title->getLevelsPage();
    tap(levels->getLevelButton(0));
    EXPECT_FALSE(levels->isShown());
    // A second quick press starts nothing more.
    tap(levels->getLevelButton(0));
    EXPECT_TRUE(host.director().isTransitionRunning());
    // Enough frames for the transition to end and the game scene to become the running one.
    host.step(70);
    ASSERT_NE(TQGKGameManager::sharedManager()->getCurrentGameNode(), nullptr);
    EXPECT_EQ(host.director().getRunningScene()->getName(), TQGKGameManager::kGameSceneName);
    // The page is remembered for the title scene the level returns to.
    EXPECT_EQ(shownPage(), Page::kLevels);
}

TEST_F(TitleSceneTest, WorldsOpenFromTheStoreAndLockedWorldsNameTheWorldToFinish) {
    store()->setBool(true, "tlm_w2_u");
    openTitle();
    host.step(kEntryFrames);
    tap(title->getHomePage()->getLogo());
    host.step(kEntryFrames);
    WorldsNode* worlds = title->getWorldsPage();
    // World 1 is open without an entry, world 2 through the one written above, and world 3 has
    // none.
    EXPECT_TRUE(WorldsNode::isWorldOpen(1));
    EXPECT_TRUE(WorldsNode::isWorldOpen(2));
    EXPECT_FALSE(WorldsNode::isWorldOpen(3));
    tap(worlds->getWorldButton(3));
    // Both placeholders take the world before the locked one, so world 3 gives II twice.
    EXPECT_EQ(lastDialogText(),
              TitleTexts::format(TQTextManager::sharedManager()->getLine(17), {"II", "II"}));
    EXPECT_EQ(shownPage(), Page::kWorlds);
    // World 5 before world 4 is finished names world IV.
    tap(worlds->getWorldButton(5));
    // The message names the world just before the one tapped, not the first that is still closed.
    EXPECT_THAT(lastDialogText(), HasSubstr("IV"));
    tap(worlds->getWorldButton(2));
    EXPECT_EQ(shownPage(), Page::kLevels);
    // Choosing an open world also sets it as the current one in the worlds manager, and the grid
    // then starts with that world's first level.
    EXPECT_EQ(TLMWorldsManager::sharedManager()->getCurrentWorldNumber(), 2);
    EXPECT_EQ(title->getLevelsPage()->getEntries().front().name, "tlm_l2_01.svg");
}

// The scene keeps one LevelsNode across visits, so the pointer stays good after the page is left.
// Its build counter stays at 1 when the same world is chosen again and goes to 2 when another
// world replaces the grid.
TEST_F(TitleSceneTest, LeavingAndEnteringTheLevelsOfOneWorldKeepsItsGrid) {
    store()->setBool(true, "tlm_w2_u");
    openTitle();
    toLevelsOfWorld(1);
    LevelsNode* levels = title->getLevelsPage();
    EXPECT_EQ(levels->getGridBuilds(), 1u);
    host.backKey();
    host.step(kEntryFrames);
    tap(title->getWorldsPage()->getWorldButton(1));
    host.step(kEntryFrames);
    EXPECT_EQ(levels->getGridBuilds(), 1u);
    host.backKey();
    host.step(kEntryFrames);
    tap(title->getWorldsPage()->getWorldButton(2));
    host.step(kEntryFrames);
    EXPECT_EQ(levels->getGridBuilds(), 2u);
    EXPECT_EQ(levels->getDisplayedWorld(), 2);
}

TEST_F(TitleSceneTest, AchievementsAreDimUntilEarnedAndSecretOnesHideTheirTitle) {
    TQSocialGamingManager* manager = TQSocialGamingManager::sharedManager();
    // Unlocked before the title opens, so that the page shows one earned achievement among
    // unearned ones.
    manager->unlockAchievement(HomeNode::kCreditsAchievement, false, false);
    openTitle();
    host.step(kEntryFrames);
    tap(title->getHomePage()->getAchievementsButton());
    host.step(kEntryFrames);
    AchievementsNode* page = title->getAchievementsPage();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->getGridMenu(), nullptr);
    // The loop below indexes the children up to kCount, so the number is asserted first.
    ASSERT_EQ(page->getGridMenu()->getChildrenCount(), AchievementsNode::kCount);
    // Without the outside service only the back button.
    EXPECT_EQ(page->getServiceButton(), nullptr);
    EXPECT_EQ(page->getMenu()->getChildrenCount(), 1u);
    int secrets = 0;
    for (size_t i = 0; i < AchievementsNode::kCount; ++i) {
        const std::string id = AchievementsNode::kGridOrder[i];
        SCOPED_TRACE(id);
        auto* item = dynamic_cast<TQMenuItemSprite*>(page->getGridMenu()->getChildren()[i].get());
        ASSERT_NE(item, nullptr);
        const bool earned = id == HomeNode::kCreditsAchievement;
        // A secret achievement is recognised by the description "..." that it has before it is
        // earned. Earning it ends the secrecy, so the earned one is ruled out first.
        const bool secret = !earned && manager->getAchievementPreDesc(id) == "...";
        secrets += secret;
        EXPECT_EQ(item->getOpacity(), earned ? 255 : AchievementsNode::kDimOpacity);
        // Compared with the flag in both directions: a secret picture must be black, and one that
        // is not secret must not be. Being unearned, the secret ones are dimmed as well.
        EXPECT_EQ(item->getColor() == engine::Color3B::black(), secret);
        EXPECT_EQ(page->getTitles()[i] == "???", secret);
        EXPECT_EQ(page->getDescriptions()[i], earned ? manager->getAchievementPostDesc(id)
                                                     : manager->getAchievementPreDesc(id));
    }
    // The taps below rely on entry 12 being the earned achievement, whose texts fade in to full
    // opacity.
    EXPECT_EQ(std::string(AchievementsNode::kGridOrder[12]), HomeNode::kCreditsAchievement);
    // The page gives its labels as plain nodes, so the text is reached through LabelProtocol; the
    // node passed in has to be a label.
    auto text = [](engine::Node* label) {
        return dynamic_cast<engine::LabelProtocol*>(label)->getString();
    };
    // Two pictures quickly: the second's texts replace the first's and fade in from 0.
    tap(page->getGridMenu()->getChildren()[3].get());
    tap(page->getGridMenu()->getChildren()[12].get());
    EXPECT_EQ(text(page->getTitleLabel()), page->getTitles()[12]);
    EXPECT_EQ(text(page->getDescriptionLabel()), page->getDescriptions()[12]);
    EXPECT_LT(page->getTitleLabel()->getOpacity(), 255);
    host.step(15);
    EXPECT_EQ(page->getTitleLabel()->getOpacity(), 255);
    tap(page->getGridMenu()->getChildren()[3].get());
    host.step(15);
    EXPECT_EQ(text(page->getTitleLabel()), page->getTitles()[3]);
    // The fade of an unearned achievement's texts ends at the dim value, so 15 frames after the
    // tap the title is not at 255.
    EXPECT_EQ(page->getTitleLabel()->getOpacity(), AchievementsNode::kDimOpacity);
}

// Both keys are temporary settings set by the first title, and a later title in the same run finds
// them there. The use count is an ordinary setting: it goes to 1 once and does not grow with the
// second scene.
TEST_F(TitleSceneTest, TheServiceConnectionAndTheRatingChanceComeAtTheFirstTitleOfARunOnly) {
    openTitle();
    EXPECT_TRUE(store()->getTempBool(ZonesGridSelection::kTriedConnectionKey));
    EXPECT_TRUE(store()->getTempBool(ZonesGridSelection::kTriedRateKey));
    const int uses = store()->getInt(TQRatingManager::kUseCountKey);
    EXPECT_EQ(uses, 1);
    openTitle();
    // Two more frames, so that a count raised shortly after opening would show as well.
    host.step(2);
    EXPECT_EQ(store()->getInt(TQRatingManager::kUseCountKey), uses);
}

// Values are given as texts for %s and %d alike, so "II" and "4" are filled in the same way, and
// %% becomes a single percent sign. When there are more or fewer values than placeholders the line
// comes back as it was, with its placeholders showing. %n and %x do not count as placeholders and
// stay in the text.
TEST(TitleTextsTest, PlaceholdersAreFilledInOrderAndALineThatDoesNotFitIsShownUnchanged) {
    struct Case {
        const char* line;
        std::vector<std::string> values;
        const char* expected;
    };
    for (const Case& c :
         {Case{"Win level %s-%d first.", {"II", "4"}, "Win level II-4 first."},
          Case{"%d of %d", {"3", "3"}, "3 of 3"}, Case{"100%% sure %s", {"x"}, "100% sure x"},
          Case{"no placeholder", {"II", "4"}, "no placeholder"},
          Case{"one %s only", {"II", "4"}, "one %s only"},
          Case{"three %s %d %d", {"II", "4"}, "three %s %d %d"},
          Case{"%n stays %x", {}, "%n stays %x"}}) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(TitleTexts::format(c.line, c.values), c.expected);
    }
}

}  // namespace
