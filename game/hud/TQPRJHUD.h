#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TQGameKit/physics/TQGKHUD.h"
#include "TQGameKit/ui/TQMenuItemSprite.h"
#include "engine/base/RefPtr.h"
#include "game/hud/PlayerHelpScreen.h"

class TQPRJGameNode;

namespace engine {
class LayerColor;
class LabelBMFont;
class Menu;
class MenuItem;
class MenuItemToggle;
class Node;
class Ref;
class Sprite;
}  // namespace engine

// The layer drawn over a level (z 10 in the level scene): the pause toggle and its panel (retry,
// exit, sound, help pages), the screen corners, the level number shown at the start and in the
// panel, the tutorial pictures, the button that opens the player help, the dimmer and the black
// focus bars behind full screens, the win and game-over screens and the hero's selection ring.
// It talks to the level through the level layer behind its HUD delegate and leaves the level
// through the game manager.
//
// Temporary settings it keeps: "tlm_clrsc" (retries of the level since it was entered) and
// "tlm_clrscfcwa" (retries counted for the automatic help offer), both 0 when a level is entered
// from elsewhere; "tlm_tsps" (the page the title scene opens with).
class TQPRJHUD : public TQGKHUD, public PlayerHelpScreenDelegate {
  public:
    static constexpr const char* kRetriesKey = "tlm_clrsc";
    static constexpr const char* kHelpOfferRetriesKey = "tlm_clrscfcwa";
    static constexpr const char* kTitlePageKey = "tlm_tsps";
    // The tutorial pictures' sheet and the frame of tutorial page n in it ("tlm_tuto_<nn>.png").
    static constexpr const char* kTutorialSheet = "tlm_tuto.plist";
    static std::string tutorialFrameName(int page);
    static constexpr int kBigLevelNumberZOrder = 999;
    static constexpr int kScreenCornerZOrder = 999;
    static constexpr int kDimmerZOrder = -199;
    static constexpr int kTolmoSelectionZOrder = -200;
    static constexpr uint8_t kDimmerOpacity = 191;
    // The retry hint's pulse: up to this scale of the pause button and back, each way in
    // kRetryHintPulseSeconds.
    static constexpr float kRetryHintScale = 1.2f;
    static constexpr float kRetryHintPulseSeconds = 0.5f;
    static constexpr int kRetryHintActionTag = 0x7e71;
    // The big level badge stays this long before it fades out, then is removed.
    static constexpr float kBigLevelNumberSeconds = 3.0f;
    static constexpr float kBigLevelNumberFadeSeconds = 0.5f;
    // Points between the pause panel's buttons.
    static constexpr float kPauseMenuPadding = 5.0f;
    // A button word: at most this scale, within the band under the icon of the labelled buttons
    // (x, y from the button's lower left corner, width, height: the art's LABEL_BAND), on two
    // lines when one would be less than kButtonLabelOneLineMin points high.
    static constexpr float kButtonLabelScale = 0.625f;
    static constexpr float kLabelBandX = 4.0f;
    static constexpr float kLabelBandY = 4.0f;
    static constexpr float kLabelBandWidth = 38.0f;
    static constexpr float kLabelBandHeight = 23.0f;
    static constexpr float kButtonLabelOneLineMin = 11.0f;

    // The centres of items of these heights stacked top down from 0, `padding` apart.
    static std::vector<float> stackDownward(const std::vector<float>& heights, float padding);

    static TQPRJHUD* createWithTarget(TQGKHUDDelegateProtocol* target);

    void prjLoadContent() override;

    // The level layer behind the delegate (null for another kind of target).
    TQPRJGameNode* getGameNode() const { return gameNode; }

    // --- Pause panel --------------------------------------------------------------------------
    // Pauses or resumes the level (only while loading, playing or paused) and opens or closes
    // the pause panel.
    void btnTogglePause();
    void btnPauseToggleSound();
    // The pause panel's help: tutorial pages 0 and 1, then back to the panel.
    void btnPauseHelp();
    // The panel is open: its separator line is visible.
    bool isPausePanelOpen() const;
    engine::Menu* getPauseMenu() const { return pauseMenu; }
    engine::MenuItemToggle* getPauseToggle() const { return pauseToggle; }
    engine::MenuItem* getRetryButton() const { return retryButton; }
    engine::MenuItem* getExitButton() const { return exitButton; }
    engine::MenuItemToggle* getSoundToggle() const { return soundToggle; }
    engine::MenuItem* getHelpButton() const { return helpButton; }
    engine::MenuItem* getPlayerHelpButton() const { return playerHelpButton; }
    engine::Sprite* getSeparatorLine() const { return separatorLine; }
    // The sign that a level at a standstill can be retried: the pause button, behind which the
    // retry button waits, pulses while shown and stands at its own scale otherwise.
    void showRetryHint(bool shown);
    bool isRetryHintShown() const { return retryHintShown; }
    engine::Node* getRetryLabel() const { return retryLabel; }
    engine::LayerColor* getDimmerLayer() const { return dimmerLayer; }

    // --- Level number -------------------------------------------------------------------------
    // Once per level: the pause panel's label "<roman>-<display number>" and the big badge
    // (hidden, at the window centre, z 999) shown at the start.
    void createLabelNumberForPauseWithWorldNumber(const std::string& romanNumeral,
                                                  const std::string& displayNumber, uint16_t index,
                                                  const std::string& levelName);
    const std::string& getPauseLevelText() const { return pauseLevelText; }
    engine::LabelBMFont* getPauseLevelLabel() const { return pauseLevelLabel.get(); }
    // Shows the big badge unless the level was entered by a retry; it goes after 3.5 s.
    void showLevelNumber();
    // Removes the big badge (the level's first touch, the pause toggle, the help screen).
    void removeNodeBigLevelNumberForStart();
    engine::Node* getBigLevelNumberNode() const { return bigLevelNumberNode.get(); }

    // --- Tutorials ----------------------------------------------------------------------------
    // The tutorial page n of "tlm_tuto"; `fromPause` when the pause panel's help opened it.
    void showTuto(int page, bool fromPause = false);
    // A tap on the tutorial picture: the next help page, or the picture closes.
    void btnTuto(engine::Ref* item);
    // The player started the level without closing its tutorial picture (grabbed the hero
    // beside it): the picture goes and the level view comes back.
    void closeLevelTutorial();
    // The tutorial picture's holder while one is on screen.
    engine::Node* getTutorialHolder() const { return tutorialHolder.get(); }
    uint16_t getTutorialPage() const { return tutorialPage; }
    // The frame shown by the tutorial picture, "" when none is on screen.
    const std::string& getTutorialFrame() const { return tutorialFrame; }

    // --- Full screens ---------------------------------------------------------------------------
    // The dimmer goes to `opacity` and two black bars slide in over the level (once).
    void showFocusBarsWithBackgroundOpacity(float opacity);
    void hideFocusBars();
    engine::LayerColor* getUpperFocusBar() const { return upperFocusBar; }
    engine::LayerColor* getLowerFocusBar() const { return lowerFocusBar; }
    engine::Node* getWinScreenNode() const { return winScreenNode; }
    // A chicken announces the end of the level: the in-game buttons go.
    void hideInGameHudElements() override;

    // --- Win and game-over screens --------------------------------------------------------------
    void showWinScreen() override;
    void showGameOverScreen() override;
    void createNodeWinScreenOrGameOver();
    void createOrReplaceNodeWinScreenOrGameOverScreenOrPlayerHelpScreen();
    // A win opened the bonus level of quarter q (from 0): a pulsing badge leads to it.
    void showBonusUnlockedForQuarter(uint16_t quarter);
    void btnGoToBonusLevel();
    void winScreenAnimationBlock01();
    void winScreenAnimationBlock02();
    void winScreenAnimationBlock03();
    void winScreenAnimationBlock04();
    void winScreenAnimationBlock05();
    void showBonusAnimationBlock01();
    void showBonusAnimationBlock02();
    void showGameOverAnimationBlock01();
    void showGameOverAnimationBlock02();
    // What the end screen shows: "win", "gameover" or "" (none yet).
    const std::string& getEndScreen() const { return endScreen; }
    // The stars shown earned on the win screen (0 before it).
    int getWinScreenStars() const { return winScreenStars; }
    engine::Sprite* getWinStar(int index) const;
    // Whether the win screen's star `index` (0 left, 1 middle, 2 right) shows the earned picture.
    bool isWinStarEarned(int index) const;
    // The chickens brought in to cheer on the win screen (0 to 2).
    int getWinScreenChickens() const { return winScreenChickens; }
    engine::Node* getPuzzleCountLabel() const { return puzzleCountLabel; }
    engine::MenuItem* getEndExitButton() const { return endExitButton; }
    engine::MenuItem* getEndRetryButton() const { return endRetryButton; }
    // Null when the end screen offers no next.
    engine::MenuItem* getEndNextButton() const { return endNextButton; }
    engine::MenuItem* getBonusBadge() const { return bonusBadge; }
    // The quarter of the bonus level the badge opens, or -1 when there is no badge.
    int getBonusUnlockedQuarter() const { return bonusBadge != nullptr ? bonusQuarter : -1; }
    // The letter on the bonus badge, "" when there is no badge.
    std::string getBonusBadgeLetter() const;
    engine::Sprite* getGameOverEyeSprite() const { return gameOverEyeSprite; }

    // --- Player help screen ---------------------------------------------------------------------
    void btnShowPlayerHelpScreen();
    // Pauses the level and opens the help screen (once while it is shown).
    void showPlayerHelpScreen();
    bool isPlayerHelpScreenShown() const { return playerHelpScreenShown; }
    PlayerHelpScreen* getPlayerHelpScreen() const { return playerHelpScreen.get(); }
    // The back key on the help screen: the same as its cancel button.
    void cancelPlayerHelpScreen();
    void playerHelpScreenExitsWithDuration(float seconds) override;
    void playerHelpScreenUseHelp() override;
    void endAnimationExitPlayerHelpScreen();

    // --- Leaving the level ----------------------------------------------------------------------
    // Retry: one more retry counted, the attempt's time booked, the level again in a fresh scene.
    void btnRetry();
    // Exit: the retry counters to 0, back to the title scene.
    void btnExit();
    // Next (end screens): the next level, or the title scene after a bonus level or a world's
    // last.
    void btnNext();
    bool isLeavingLevel() const { return leavingLevel; }

    // --- The hero's selection ring ---------------------------------------------------------
    // Only the first non-null ring is kept; it is added to the HUD behind everything else.
    engine::Sprite* getSpriteTolmoSelection() const { return spriteTolmoSelection.get(); }
    void setSpriteTolmoSelection(engine::Sprite* sprite);

  protected:
    TQPRJHUD() = default;
    ~TQPRJHUD() override;

  private:
    void loadPausePanel();
    void addEndButtons();
    void restoreLevelView();
    // Removes the tutorial picture, if any, and gives the pause panel its buttons back.
    void dropTutorialPicture();

    TQPRJGameNode* gameNode = nullptr;
    // Children of the HUD (or of its menus), which own them.
    engine::LayerColor* dimmerLayer = nullptr;
    engine::Menu* pauseMenu = nullptr;
    engine::MenuItemToggle* pauseToggle = nullptr;
    TQMenuItemSprite* retryButton = nullptr;
    TQMenuItemSprite* exitButton = nullptr;
    engine::MenuItemToggle* soundToggle = nullptr;
    TQMenuItemSprite* helpButton = nullptr;
    engine::Sprite* separatorLine = nullptr;
    engine::Node* retryLabel = nullptr;
    engine::RefPtr<engine::Sprite> spriteTolmoSelection;
    engine::Node* winScreenNode = nullptr;
    engine::RefPtr<engine::LabelBMFont> pauseLevelLabel;
    std::string pauseLevelText;
    engine::RefPtr<engine::Node> bigLevelNumberNode;
    engine::LayerColor* upperFocusBar = nullptr;
    engine::LayerColor* lowerFocusBar = nullptr;
    TQMenuItemSprite* playerHelpButton = nullptr;
    engine::RefPtr<PlayerHelpScreen> playerHelpScreen;
    bool leavingLevel = false;
    bool retryHintShown = false;
    float retryHintBaseScale = 1.0f;
    bool playerHelpScreenShown = false;
    bool playerHelpLaunchedFromScreen = false;
    uint16_t tutorialPage = 0;
    engine::RefPtr<engine::Node> tutorialHolder;
    std::string tutorialFrame;
    // End screens (children of winScreenNode).
    engine::Sprite* gameOverEyeSprite = nullptr;
    uint16_t bonusQuarter = 0;
    std::string endScreen;
    int winScreenStars = 0;
    int winScreenChickens = 0;
    engine::Sprite* winStars[3] = {nullptr, nullptr, nullptr};
    engine::Node* puzzleCountLabel = nullptr;
    engine::MenuItem* endExitButton = nullptr;
    engine::MenuItem* endRetryButton = nullptr;
    engine::MenuItem* endNextButton = nullptr;
    engine::MenuItem* bonusBadge = nullptr;
    engine::LabelBMFont* bonusLetter = nullptr;
};
