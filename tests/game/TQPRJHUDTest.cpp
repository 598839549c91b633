/*
 * Builds the HUD over a level layer, calls its button handlers or ends the level, and checks what
 * is shown, what state the level is in and which sounds were played. The fixture makes the level
 * first and then links HUD and level, so that a button can pause the level and a win or a loss
 * comes back as an end screen. Slides, fades and delays advance only with host.step(), at 60
 * frames a second: checks right after a call see its immediate effect, and those after some frames
 * see the settled layout. The texts come from a shared manager, so another language needs that
 * manager reloaded and the HUD built again.
 */
#include "game/hud/TQPRJHUD.h"

#include <gtest/gtest.h>

#include <string>

#include "FlockTestSupport.h"
#include "TQGameKit/services/TQSocialGamingNotification.h"
#include "TQGameKit/services/TQTextManager.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "TQGameKit/ui/TQScale9Sprite.h"
#include "engine/platform/Device.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemToggle.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/LabelProtocol.h"

namespace {

// The HUD of a level layer, built with the game's own sheets, texts and fonts.
class TQPRJHUDTest : public flocktest::FlockTest {
  protected:
    void SetUp() override {
        FlockTest::SetUp();
        makeHud();
    }

    void TearDown() override {
        // The pointer is cleared before the base fixture takes down the scene that holds the HUD,
        // so it never points to a destroyed node.
        hud = nullptr;
        FlockTest::TearDown();
    }

    void makeHud() {
        // A test may build the HUD several times on one level. The old one leaves the scene first;
        // otherwise two HUDs would lie on top of each other and both would run their actions.
        if (hud != nullptr) {
            hud->removeFromParentAndCleanup(true);
        }
        hud = TQPRJHUD::createWithTarget(level);
        ASSERT_NE(hud, nullptr);
        level->setHUD(hud);
        scene->addChild(hud, TQPRJGameNode::kHUDZOrder);
    }

    // The HUD again, in another language.
    void makeHudInLanguage(const std::string& code) {
        // The order counts: the old texts are dropped, the device language is changed, the texts
        // are loaded for it, and the HUD is built last, because its labels take their words when
        // they are made.
        TQTextManager::purgeManager();
        engine::Device::setLanguageCode(code);
        TQTextManager::sharedManager()->load();
        makeHud();
    }

    // A plain pointer that keeps nothing alive; the scene holds the HUD once it has been added as
    // a child. It is replaced by every makeHud(), so pointers to parts of an earlier HUD must not
    // be used after that.
    TQPRJHUD* hud = nullptr;
};

TEST(TQPRJHUDLayoutTest, StackDownwardPutsEachItemUnderTheOneBefore) {
    struct Case {
        std::vector<float> heights;
        std::vector<float> centres;
    };
    const Case kCases[] = {
        {{}, {}},
        {{40.0f}, {0.0f}},
        // 50 + 50 + 50 + 40 + 40 points, 5 apart: each centre half a height, the padding and
        // the next half height lower.
        {{50.0f, 50.0f, 50.0f, 40.0f, 40.0f}, {0.0f, -55.0f, -110.0f, -160.0f, -205.0f}},
    };
    for (const Case& c : kCases) {
        // The first centre is 0 whatever the item's height, and an empty list gives an empty
        // result. From the third item to the fourth the step is 25 + 5 + 20 = 50, hence -110 to
        // -160, and between the last two it is 20 + 5 + 20 = 45. These values are exact as floats,
        // so plain equality is enough.
        EXPECT_EQ(TQPRJHUD::stackDownward(c.heights, 5.0f), c.centres);
    }
}

// The label a button carries (a label child of the button or of its picture, which fills the
// button), or null.
engine::Node* labelOf(engine::Node* button) {
    // Searches depth first and returns the first label found, testing each child before going into
    // it. The button itself is not tested, so calling this on a label looks only at what is inside
    // it.
    for (const engine::RefPtr<engine::Node>& child : button->getChildren()) {
        if (dynamic_cast<engine::LabelProtocol*>(child.get()) != nullptr) {
            return child.get();
        }
        if (engine::Node* inner = labelOf(child.get())) {
            return inner;
        }
    }
    return nullptr;
}

// Bottom and top, in the HUD's points, of a node centred at its y inside `parentBottom`.
float bottomOf(const engine::Node* node, float parentBottom) {
    // The anchor says which share of the scaled height lies below the node's position. With a
    // parent at 290, a node at -55, 50 points high, unscaled and anchored in its middle, ends at
    // 290 - 55 - 25 = 210.
    return parentBottom + node->getPositionY() -
           node->getContentSize().height * node->getScaleY() * node->getAnchorPoint().y;
}

// In every language the pause panel's buttons stand apart, top down under the toggle's place, the
// line in the gap under the exit button, and each word inside the band under its button's icon,
// at a readable size.
TEST_F(TQPRJHUDTest, ThePausePanelsButtonsStandApartWithTheirWordsInside) {
    // "Encore une fois" (fr) and the Arabic words break once; ja and ar are system fonts.
    for (const char* language : {"en", "de", "fr", "ja", "ar", "ru"}) {
        SCOPED_TRACE(language);
        makeHudInLanguage(language);
        EXPECT_FLOAT_EQ(hud->getPauseToggle()->getPositionY(), 0.0f);
        EXPECT_FLOAT_EQ(hud->getPauseMenu()->getPositionX(), 25.0f);
        EXPECT_FLOAT_EQ(hud->getPauseMenu()->getPositionY(), 290.0f);
        EXPECT_FALSE(hud->isPausePanelOpen());
        EXPECT_FALSE(hud->getRetryButton()->isVisible());
        // Sound on: the "on" speaker, as on the home page.
        EXPECT_EQ(hud->getSoundToggle()->getSelectedIndex(), 1u);
        const float menuY = hud->getPauseMenu()->getPositionY();
        engine::MenuItemToggle* toggle = hud->getPauseToggle();
        // The second picture of the toggle is the one selected while the panel is open, so its
        // height, not that of the pause picture, is what the column below has to keep clear of.
        engine::Node* play = toggle->getSubItems()[1].get();
        // Each button's bottom at least the padding above the next one's top.
        std::vector<std::pair<engine::Node*, float>> column = {
            {toggle, play->getContentSize().height},
            {hud->getRetryButton(), hud->getRetryButton()->getContentSize().height},
            {hud->getExitButton(), hud->getExitButton()->getContentSize().height},
            {hud->getSoundToggle(), hud->getSoundToggle()->getContentSize().height},
            {hud->getHelpButton(), hud->getHelpButton()->getContentSize().height}};
        for (size_t i = 1; i < column.size(); ++i) {
            // Positions are centres and y grows upwards, so the bottom of the upper button is
            // compared with the top of the lower one. Two buttons of 50 points at 0 and -55 give
            // -25 and -30, a gap of 5. The small tolerance takes up float rounding.
            const float above = column[i - 1].first->getPositionY() - column[i - 1].second / 2.0f;
            const float top = column[i].first->getPositionY() + column[i].second / 2.0f;
            EXPECT_GE(above - top, TQPRJHUD::kPauseMenuPadding - 1e-3f) << i;
        }
        // The separator line is placed in the HUD's own points while the buttons are placed inside
        // the menu, so the menu's y is added to the button edges before they are compared.
        const float exitBottom = bottomOf(hud->getExitButton(), menuY);
        const float soundTop = menuY + hud->getSoundToggle()->getPositionY() +
                               hud->getSoundToggle()->getContentSize().height / 2.0f;
        EXPECT_LT(hud->getSeparatorLine()->getPositionY(), exitBottom);
        EXPECT_GT(hud->getSeparatorLine()->getPositionY(), soundTop);
        for (engine::Node* button : {play, static_cast<engine::Node*>(hud->getRetryButton()),
                                     static_cast<engine::Node*>(hud->getExitButton())}) {
            engine::Node* word = labelOf(button);
            ASSERT_NE(word, nullptr);
            // The content size of a label does not include its scale. A word shrunk to fit its
            // band must be measured with the scale applied, or a long translation would seem to
            // stick out.
            const float w = word->getContentSize().width * word->getScale();
            const float h = word->getContentSize().height * word->getScale();
            EXPECT_LE(w, TQPRJHUD::kLabelBandWidth + 1e-3f);
            EXPECT_LE(h, TQPRJHUD::kLabelBandHeight + 1e-3f);
            EXPECT_GE(word->getPositionY() - h / 2.0f, TQPRJHUD::kLabelBandY - 1e-3f);
            EXPECT_LE(word->getPositionY() + h / 2.0f,
                      TQPRJHUD::kLabelBandY + TQPRJHUD::kLabelBandHeight + 1e-3f);
        }
    }
}

TEST_F(TQPRJHUDTest, TheAchievementPopUpKeepsClearOfTheWinScreensExitAndBonusBadge) {
    startLevel();
    level->gameWin();
    hud->showBonusUnlockedForQuarter(0);
    host.step(120);  // the exit button and the badge have slid into the top corners
    engine::MenuItem* exit = hud->getEndExitButton();
    engine::MenuItem* badge = hud->getBonusBadge();
    ASSERT_NE(exit, nullptr);
    ASSERT_NE(badge, nullptr);
    // Both edges are taken in world points because the button and the badge have parents and
    // positions of their own: local x = width gives the right edge of the exit button, local x = 0
    // the left edge of the badge.
    const float exitRight =
        exit->convertToWorldSpace(engine::Vec2(exit->getContentSize().width, 0.0f)).x;
    const float badgeLeft = badge->convertToWorldSpace(engine::Vec2(0.0f, 0.0f)).x;
    // The pop-up of the bonus achievement, with the game's picture of it.
    engine::RefPtr<TQSocialGamingNotification> popUp = TQSocialGamingNotification::createWithTitle(
        "Bonus!", "You unlocked a bonus level!", "0008.png");
    ASSERT_NE(popUp, nullptr);
    // A picture that could not be found would leave the pop-up without its real contents, and the
    // measurements below would then say little about the one the player sees.
    ASSERT_GT(popUp->getPicture()->getContentSize().width, 0.0f);
    const float frameWidth = popUp->getBackground()->getContentSize().width;
    const float frameLeft = popUp->getPositionX() - frameWidth * 0.5f;
    EXPECT_GT(frameLeft, exitRight);
    EXPECT_LT(frameLeft + frameWidth, badgeLeft);
}

TEST_F(TQPRJHUDTest, TheAchievementPopUpsTitleStaysInsideItsFrame) {
    // The frame ends at the window's top; the Japanese title font is much taller than the others.
    struct Case {
        const char* language;
        const char* title;
    };
    const Case kCases[] = {{"en", "Bonus!"}, {"ja", "\u30dc\u30fc\u30ca\u30b9\uff01"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.language);
        makeHudInLanguage(c.language);
        engine::RefPtr<TQSocialGamingNotification> popUp =
            TQSocialGamingNotification::createWithTitle(c.title, "-", "0008.png");
        ASSERT_NE(popUp, nullptr);
        engine::Node* title = popUp->getTitleLabel();
        // Measured from the middle of the pop-up: the title's centre plus half of its scaled
        // height. The limit is half the background's height plus its border, counted from the same
        // middle.
        const float top =
            title->getPositionY() + title->getContentSize().height * title->getScale() * 0.5f;
        EXPECT_LE(top, popUp->getBackgroundHeight() * 0.5f + popUp->getBackgroundBorderHeight());
        // The title must not be made to fit simply by shrinking it until it cannot be read, so the
        // scale has a lower limit as well.
        EXPECT_GT(title->getScale(), 0.5f);
    }
}

TEST_F(TQPRJHUDTest, PauseOpensThePanelAndStopsTheLevelAndPlayGivesItBack) {
    startLevel();
    // One frame lets the started level reach Playing; the pause below has to begin from that state
    // for the return to it to mean anything.
    host.step();
    ASSERT_EQ(level->getGameState(), kTQGKGameStatePlaying);
    hud->btnTogglePause();
    EXPECT_EQ(level->getGameState(), kTQGKGameStatePaused);
    EXPECT_TRUE(hud->isPausePanelOpen());
    EXPECT_EQ(hud->getPauseToggle()->getSelectedIndex(), 1u);
    EXPECT_TRUE(hud->getDimmerLayer()->isVisible());
    EXPECT_FALSE(hud->getPlayerHelpButton()->isVisible());
    // The panel and the dimmer are visible at once but fade in, so their final opacity can be read
    // only after the fade, here given one second.
    host.step(60);
    EXPECT_EQ(hud->getDimmerLayer()->getOpacity(), TQPRJHUD::kDimmerOpacity);
    EXPECT_EQ(hud->getRetryButton()->getOpacity(), 255);
    // No frame runs between this press and the checks, so the level must resume and the buttons
    // must be hidden immediately, without waiting for a fade.
    hud->btnTogglePause();
    EXPECT_EQ(level->getGameState(), kTQGKGameStatePlaying);
    EXPECT_FALSE(hud->isPausePanelOpen());
    EXPECT_FALSE(hud->getRetryButton()->isVisible());
    EXPECT_TRUE(hud->getPlayerHelpButton()->isVisible());
}

TEST_F(TQPRJHUDTest, PauseDoesNothingOnceTheLevelIsWon) {
    startLevel();
    level->gameWin();
    // The handler is called directly, past the disabled toggle, so the refusal has to come from
    // the handler's own look at the level's state.
    hud->btnTogglePause();
    EXPECT_EQ(level->getGameState(), kTQGKGameStateWon);
    EXPECT_FALSE(hud->isPausePanelOpen());
    EXPECT_EQ(hud->getEndScreen(), "win");
    EXPECT_FALSE(hud->getPauseToggle()->isEnabled());
    // A win always offers next.
    EXPECT_NE(hud->getEndNextButton(), nullptr);
}

TEST_F(TQPRJHUDTest, PauseDoesNothingOnceTheLevelIsLost) {
    startLevel();
    level->gameOver();
    hud->btnTogglePause();
    EXPECT_EQ(level->getGameState(), kTQGKGameStateGameOver);
    EXPECT_FALSE(hud->isPausePanelOpen());
    EXPECT_EQ(hud->getEndScreen(), "gameover");
    // A loss on a level outside the worlds, never won: no next.
    EXPECT_EQ(hud->getEndNextButton(), nullptr);
    ASSERT_NE(hud->getGameOverEyeSprite(), nullptr);
}

TEST_F(TQPRJHUDTest, TheFocusBarsComeOnceAndCoverTheScreen) {
    startLevel();
    hud->showFocusBarsWithBackgroundOpacity(204.0f);
    engine::LayerColor* upper = hud->getUpperFocusBar();
    engine::LayerColor* lower = hud->getLowerFocusBar();
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    const size_t children = hud->getWinScreenNode()->getChildrenCount();
    // A second call with another opacity must add no bars and must not restart the fade: the
    // dimmer still ends at the 204 of the first call, not at 95.
    hud->showFocusBarsWithBackgroundOpacity(95.0f);
    EXPECT_EQ(hud->getUpperFocusBar(), upper);
    EXPECT_EQ(hud->getWinScreenNode()->getChildrenCount(), children);
    host.step(60);
    EXPECT_EQ(hud->getDimmerLayer()->getOpacity(), 204);
    // The lower bar starts at 0 and the upper one at 170. Their heights add up to 320, the full
    // height of the screen, once the slide is over.
    EXPECT_FLOAT_EQ(lower->getPositionY(), 0.0f);
    EXPECT_FLOAT_EQ(upper->getPositionY(), 170.0f);
    EXPECT_FLOAT_EQ(lower->getContentSize().height + upper->getContentSize().height, 320.0f);
    EXPECT_FALSE(hud->getPauseMenu()->isVisible());
}

TEST_F(TQPRJHUDTest, ThePanelsHelpShowsTwoPagesThenGivesThePanelBack) {
    startLevel();
    host.step();
    hud->btnTogglePause();
    hud->btnPauseHelp();
    EXPECT_EQ(hud->getTutorialFrame(), "tlm_tuto_00.png");
    EXPECT_FALSE(hud->getRetryButton()->isEnabled());
    // While the help is open a further press must neither turn the page nor start again, so the
    // page is still 1.
    hud->btnPauseHelp();  // open already: nothing
    EXPECT_EQ(hud->getTutorialPage(), 1u);
    hud->btnTuto(nullptr);
    EXPECT_EQ(hud->getTutorialFrame(), "tlm_tuto_01.png");
    EXPECT_NE(hud->getTutorialHolder(), nullptr);
    // The tap on the second page closes the picture instead of turning on. The panel gets its
    // buttons back, but the level stays paused, since the help was opened from the pause panel.
    hud->btnTuto(nullptr);
    EXPECT_EQ(hud->getTutorialHolder(), nullptr);
    EXPECT_TRUE(hud->getRetryButton()->isEnabled());
    EXPECT_TRUE(hud->isPausePanelOpen());
    EXPECT_EQ(level->getGameState(), kTQGKGameStatePaused);
}

TEST_F(TQPRJHUDTest, ALevelTutorialClosesOnTheFirstTapAndThenShowsTheLevelBadge) {
    runScene();
    // Creates the pause text and the big level badge. It has to come before the tutorial, which
    // hides the badge for as long as the picture is shown and brings it back on closing.
    hud->createLabelNumberForPauseWithWorldNumber("I", "3", 3, "tlm_l1_03.svg");
    ASSERT_NE(hud->getBigLevelNumberNode(), nullptr);
    EXPECT_EQ(hud->getPauseLevelText(), "I-3");
    // Unlike the help in the pause panel, a level's tutorial has one page here, so a single tap
    // closes it.
    hud->showTuto(2);
    EXPECT_EQ(hud->getTutorialFrame(), "tlm_tuto_02.png");
    EXPECT_FALSE(hud->getPauseToggle()->isVisible());
    EXPECT_FALSE(hud->getBigLevelNumberNode()->isVisible());
    hud->btnTuto(nullptr);
    EXPECT_EQ(hud->getTutorialHolder(), nullptr);
    EXPECT_TRUE(hud->getBigLevelNumberNode()->isVisible());
    EXPECT_TRUE(hud->getPauseToggle()->isVisible());
    // The badge goes after 3.5 s.
    host.step(60 * 4);
    // After 240 frames, 4 s, the badge is removed and not merely hidden, and the HUD's pointer to
    // it is null, so code using the getter has to check for that.
    EXPECT_EQ(hud->getBigLevelNumberNode(), nullptr);
}

// A tutorial picture never stays under the win screen, where it would still take taps (and its
// close would bring the pause menu back over the screen).
TEST_F(TQPRJHUDTest, ATutorialPictureGoesWhenTheWinScreenComes) {
    startLevel();
    hud->showTuto(2);
    ASSERT_NE(hud->getTutorialHolder(), nullptr);
    // The level is won with the picture still open, as can happen when the end does not wait for
    // the player's tap. The win has to remove the picture itself, as nobody closes it.
    level->gameWin();
    host.step(2);
    EXPECT_EQ(hud->getTutorialHolder(), nullptr);
    EXPECT_EQ(hud->getTutorialFrame(), "");
    EXPECT_FALSE(hud->isPausePanelOpen());
    EXPECT_FALSE(hud->getPauseToggle()->isEnabled());
}

TEST_F(TQPRJHUDTest, AfterARetryTheLevelBadgeStaysHidden) {
    TQSettingsManager::sharedManager()->setTempInt(1, TQPRJHUD::kRetriesKey);
    hud->createLabelNumberForPauseWithWorldNumber("I", "3", 3, "tlm_l1_03.svg");
    hud->showLevelNumber();
    EXPECT_FALSE(hud->getBigLevelNumberNode()->isVisible());
    // The temporary values live in a shared manager, so the retry count is put back to 0; left at
    // 1 it could hide the badge in a later test. The check above does not end the test when it
    // fails, so this line is reached either way.
    TQSettingsManager::sharedManager()->setTempInt(0, TQPRJHUD::kRetriesKey);
}

TEST_F(TQPRJHUDTest, TheHelpScreenCancelGivesTheButtonsBackAndUseLaunchesTheHelpOnce) {
    // The scene runs but the level is not started, so cancelling can be seen to leave it waiting,
    // while using the help starts it.
    runScene();
    hud->btnShowPlayerHelpScreen();
    ASSERT_TRUE(hud->isPlayerHelpScreenShown());
    EXPECT_EQ(level->getGameState(), kTQGKGameStatePaused);
    PlayerHelpScreen* screen = hud->getPlayerHelpScreen();
    ASSERT_NE(screen, nullptr);
    host.step(40);
    EXPECT_FLOAT_EQ(screen->getPictureLayer()->getPositionY(), 160.0f);
    EXPECT_FLOAT_EQ(screen->getButtonsLayer()->getPositionY(), 0.0f);
    hud->cancelPlayerHelpScreen();
    EXPECT_FALSE(hud->isPlayerHelpScreenShown());
    // Cancelling ends the shown state at once, but the layers still have to slide out. The node
    // that holds them is gone, and the pause toggle usable again, after these frames.
    host.step(40);
    EXPECT_EQ(hud->getWinScreenNode(), nullptr);
    EXPECT_TRUE(hud->getPauseToggle()->isEnabled());
    EXPECT_TRUE(hud->getPlayerHelpButton()->isVisible());
    EXPECT_FALSE(level->isPlayerHelpUsed());
    // The level still waits for the first grab.
    EXPECT_FALSE(level->isLevelStarted());

    hud->showPlayerHelpScreen();
    ASSERT_TRUE(hud->getPlayerHelpScreen()->isShown());
    hud->getPlayerHelpScreen()->btnUseHelp();
    // No frame runs between the two presses, as with a quick double tap. The second must not
    // launch the help again or disturb the countdown to the level's return.
    hud->getPlayerHelpScreen()->btnUseHelp();  // the second press finds the screen gone
    EXPECT_TRUE(level->isPlayerHelpUsed());
    EXPECT_TRUE(level->isLevelStarted());
    host.step(60 * 2);
    EXPECT_EQ(level->getGameState(), kTQGKGameStatePaused);  // 2.5 s after use
    // 120 + 40 frames are about 2.67 s, just past the 2.5 s after which the pause ends; the check
    // before it, at 2 s, shows that it does not end too soon.
    host.step(40);
    EXPECT_NE(level->getGameState(), kTQGKGameStatePaused);
}

}  // namespace

namespace {

TEST_F(TQPRJHUDTest, AOneStarWinCountsOnceThenTheHeroCheers) {
    startLevel();
    level->gameWin();
    // The level has no puzzle pieces, so the win is worth the minimum of one star, and a single
    // counting sound is due.
    ASSERT_EQ(hud->getWinScreenStars(), 1);
    EXPECT_EQ(countEffects("tlm_fx_objs_puzzle"), 0);
    host.step(24);  // 0.4 s
    std::vector<engine::AudioCall> played = effects();
    // Stops the test if the sound is missing or doubled, since the lines below read the first
    // entry without looking at the size again.
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(bareName(played[0].path), "tlm_fx_objs_puzzle");
    EXPECT_FLOAT_EQ(played[0].pitch, 0.5f);
    EXPECT_FLOAT_EQ(played[0].gain, 0.5f);
    // With the 24 frames before, this makes 96 frames or 1.6 s. The counting sound must still
    // stand at 1, as no second star follows, and the hero's cheer must have come by now.
    host.step(72);  // 1.6 s
    EXPECT_EQ(countEffects("tlm_fx_objs_puzzle"), 1);
    EXPECT_EQ(countEffects("tlm_fx_tolmo_v_happy_00"), 1);
    // Only the left star is earned; the puzzle label reads 0/0.
    EXPECT_TRUE(hud->getWinStar(0)->isFrameDisplayed(
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("tlm_ui_star_01.png")));
    EXPECT_TRUE(hud->getWinStar(1)->isFrameDisplayed(
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("tlm_ui_star_00.png")));
    auto* label = dynamic_cast<engine::LabelProtocol*>(hud->getPuzzleCountLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "0/0");
}

TEST_F(TQPRJHUDTest, LeavingSilencesTheCountsButNotTheHerosVoice) {
    startLevel();
    level->gameWin();
    // Leaves before any frame has run, so the first count, due within 0.4 s, is still ahead. The
    // 96 frames that follow cover the same 1.6 s as in the one-star win: the count stays silent,
    // but the voice is played once all the same.
    hud->btnExit();
    EXPECT_TRUE(hud->isLeavingLevel());
    host.step(96);  // 1.6 s
    EXPECT_EQ(countEffects("tlm_fx_objs_puzzle"), 0);
    EXPECT_EQ(countEffects("tlm_fx_tolmo_v_happy_00"), 1);
}

}  // namespace
