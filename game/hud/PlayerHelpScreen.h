#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

namespace engine {
class MenuItem;
class Node;
class Ref;
}  // namespace engine

// Told by the player help screen when it leaves and when the player chose the help.
class PlayerHelpScreenDelegate {
  public:
    virtual ~PlayerHelpScreenDelegate() = default;
    // The screen is leaving; the level view comes back after `seconds`.
    virtual void playerHelpScreenExitsWithDuration(float seconds) = 0;
    // The player chose to use the help.
    virtual void playerHelpScreenUseHelp() = 0;
};

// The screen that explains the player help with a picture and offers use (lower right) and
// cancel (lower left). Its content is made on the first entry and kept; picture and buttons slide
// in from below and out again.
class PlayerHelpScreen : public engine::Layer {
  public:
    static constexpr float kSlideSeconds = 0.5f;
    // The delay handed to the delegate when the screen leaves through use, and through cancel.
    static constexpr float kUseExitDelay = 2.5f;
    static constexpr float kCancelExitDelay = 0.5f;
    static constexpr int kPictureZOrder = -12;
    static constexpr int kBackgroundZOrder = -10;
    static constexpr uint8_t kBackgroundOpacity = 191;
    static constexpr const char* kPictureFile = "tlm_ui_pic_player_help.pvr.ccz";

    // `forHUD` false also puts a black background behind the screen. The delegate is not owned.
    static PlayerHelpScreen* createForHUD(bool forHUD, PlayerHelpScreenDelegate* delegate);

    // Makes the content if needed and slides it in.
    void enterHelpScreen();
    // Slides the content out and tells the delegate (0.5 s after cancel, otherwise exitDelay).
    void exitHelpScreen(engine::Ref* sender);
    // The use button: leaves and tells the delegate to launch the help; the store is saved.
    void btnUseHelp();

    bool isShown() const { return shown; }
    engine::MenuItem* getCancelButton() const { return cancelButton; }
    engine::MenuItem* getUseButton() const { return useButton; }
    engine::Node* getPictureLayer() const { return pictureLayer.get(); }
    engine::Node* getButtonsLayer() const { return buttonsLayer.get(); }

  protected:
    PlayerHelpScreen() = default;
    bool initForHUD(bool forHUD, PlayerHelpScreenDelegate* delegate);

  private:
    void build();

    bool forHUD = true;
    PlayerHelpScreenDelegate* delegate = nullptr;
    float exitDelay = kUseExitDelay;
    bool shown = false;
    bool built = false;
    engine::RefPtr<engine::Node> pictureLayer;
    engine::RefPtr<engine::Node> buttonsLayer;
    engine::MenuItem* cancelButton = nullptr;  // a child of the buttons' menu
    engine::MenuItem* useButton = nullptr;     // a child of the buttons' menu
};
