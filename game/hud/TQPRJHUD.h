#pragma once

#include <cstdint>
#include <string>

#include "TQGameKit/physics/TQGKHUD.h"
#include "engine/base/RefPtr.h"

class TQPRJGameNode;

namespace engine {
class Node;
}

// The layer drawn over a level (z 10 in the level scene): the level number shown at the start and
// in the pause panel, the tutorial pictures, the player help screen and the way out of the level.
// It talks to the level through the level layer behind its HUD delegate and leaves the level
// through the game manager.
//
// Temporary settings it keeps: "tlm_clrsc" (retries of the level since it was entered) and
// "tlm_clrscfcwa" (retries counted for the automatic help offer), both 0 when a level is entered
// from elsewhere; "tlm_tsps" (the page the title scene opens with).
class TQPRJHUD : public TQGKHUD {
  public:
    static constexpr const char* kRetriesKey = "tlm_clrsc";
    static constexpr const char* kHelpOfferRetriesKey = "tlm_clrscfcwa";
    static constexpr const char* kTitlePageKey = "tlm_tsps";
    static constexpr int kBigLevelNumberZOrder = 999;
    // The big level badge stays this long before it fades out, then is removed.
    static constexpr float kBigLevelNumberSeconds = 3.0f;
    static constexpr float kBigLevelNumberFadeSeconds = 0.5f;
    // A cancelled help screen gives the level back after this long.
    static constexpr float kHelpScreenCancelSeconds = 0.5f;

    static TQPRJHUD* createWithTarget(TQGKHUDDelegateProtocol* target);

    void prjLoadContent() override;

    // The level layer behind the delegate (null for another kind of target).
    TQPRJGameNode* getGameNode() const { return gameNode; }

    // --- Level number -------------------------------------------------------------------------
    // Once per level: the pause panel's text "<roman>-<display number>" and the big badge (hidden,
    // at the window centre, z 999) shown at the start.
    void createLabelNumberForPauseWithWorldNumber(const std::string& romanNumeral,
                                                  const std::string& displayNumber, uint16_t index,
                                                  const std::string& levelName);
    const std::string& getPauseLevelText() const { return pauseLevelText; }
    // Shows the big badge unless the level was entered by a retry; it goes after 3.5 s.
    void showLevelNumber();
    // Removes the big badge (the level's first touch, the pause toggle, the help screen).
    void removeNodeBigLevelNumberForStart();
    engine::Node* getBigLevelNumberNode() const { return bigLevelNumberNode.get(); }

    // --- Tutorials ----------------------------------------------------------------------------
    // The tutorial page n of "tlm_tuto"; `fromPause` when the pause panel's help opened it.
    void showTuto(int page, bool fromPause = false);
    // The page on screen, or -1 when none is.
    int getShownTutorialPage() const { return shownTutorialPage; }
    // Closes a level tutorial and shows the level number.
    void btnTuto();

    // --- Player help screen ---------------------------------------------------------------------
    // Pauses the level and opens the help screen (once while it is shown).
    void showPlayerHelpScreen();
    bool isPlayerHelpScreenShown() const { return playerHelpScreenShown; }
    // The help screen's cancel: the screen goes and the level resumes after 0.5 s.
    void cancelPlayerHelpScreen();
    void playerHelpScreenExitsWithDuration(float seconds);
    void playerHelpScreenUseHelp();
    void endAnimationExitPlayerHelpScreen();

    // --- Leaving the level ----------------------------------------------------------------------
    // Retry: one more retry counted, the attempt's time booked, the level again in a fresh scene.
    void btnRetry();
    // Exit: the retry counters to 0, back to the title scene.
    void btnExit();
    // Next (win screen): the next level, or the title scene after a bonus level or a world's last.
    void btnNext();
    bool isLeavingLevel() const { return leavingLevel; }

    // A win opened the bonus level of quarter q (from 0).
    void showBonusUnlockedForQuarter(uint16_t quarter);
    // The quarter of the last bonus level shown as unlocked, or -1.
    int getBonusUnlockedQuarter() const { return bonusUnlockedQuarter; }

    // A chicken announces the end of the level: the in-game buttons go.
    void hideInGameHudElements() override;
    bool areInGameHudElementsHidden() const { return inGameHudElementsHidden; }

  protected:
    TQPRJHUD() = default;

  private:
    TQPRJGameNode* gameNode = nullptr;
    std::string pauseLevelText;
    engine::RefPtr<engine::Node> bigLevelNumberNode;
    int shownTutorialPage = -1;
    bool tutorialFromPause = false;
    bool leavingLevel = false;
    bool playerHelpScreenShown = false;
    bool playerHelpLaunchedFromScreen = false;
    bool inGameHudElementsHidden = false;
    int bonusUnlockedQuarter = -1;
};
