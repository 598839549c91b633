#pragma once

#include <cstdint>
#include <string>

#include "engine/actions/ActionTween.h"
#include "engine/base/RefPtr.h"
#include "game/menus/Page.h"

namespace engine {
class Menu;
class Ref;
}  // namespace engine

class TQMenuItemSprite;
class TQMenuItemToggle;
class TQPRJAnimatedSprite;

// The home page: the game's logo in the middle (it leads to the worlds page; the hero's eyes on it
// blink now and then), a settings button and an achievements button in the bottom corners. The
// settings button flips the logo like a card: its back shows the version, captions and the
// credits, and a row of small settings buttons comes in along the bottom. Looking at the back
// earns the credits achievement.
class HomeNode : public Page, public engine::ActionTweenDelegate {
  public:
    static constexpr const char* kFlipKey = "scaleX";
    static constexpr const char* kCreditsAchievement = "tolmo.ach.0007";
    static constexpr const char* kIntroVideo = "tqgk_intro_video.mp4";
    static constexpr float kFlipHalfSeconds = 0.12f;
    static constexpr unsigned kBlinkCheckFrames = 7;
    static constexpr float kEyesOpenChance = 0.9f;
    static constexpr unsigned kCaptionsFrames = 220;
    static constexpr unsigned kCreditsLineFrames = 150;
    // The back of the logo is a light card; its captions and credits lines are dark on it, each
    // kept within the card's width less a margin.
    static constexpr uint8_t kCreditsOpacity = 255;
    static constexpr float kCardWidth = 250.0f;
    static constexpr float kCardHeight = 124.0f;
    static constexpr float kCardBorder = 2.0f;
    static constexpr float kCreditsMaxWidth = kCardWidth - 16.0f;
    static constexpr const char* kCardPanelName = "layout.panel";
    // Points between the buttons of the settings row.
    static constexpr float kSettingsRowGap = 4.0f;
    static constexpr uint16_t kCloudOffLine = 9985;
    static constexpr uint16_t kCloudOnLine = 9986;

    static HomeNode* create();
    bool init() override;
    void toggle() override;
    void update(float dt) override;
    void updateTweenAction(float value, const std::string& key) override;

    void btnPlay(engine::Ref* sender);
    void btnShowAchievements(engine::Ref* sender);
    void btnToggleParams(engine::Ref* sender);
    void btnToggleSound(engine::Ref* sender);
    void btnToggleCloud(engine::Ref* sender);
    void btnShowIntroVideo(engine::Ref* sender);
    void btnShowTwitter(engine::Ref* sender);
    void btnShowFacebook(engine::Ref* sender);
    bool getParamsShown() const { return paramsShown; }

    void flipHide();
    void flipReveal();
    void showInfos();
    void hideInfos();
    void hideAnimationFinish();
    void revealAnimationFinish();

    TQMenuItemSprite* getLogo() const { return logo; }
    TQMenuItemSprite* getSettingsButton() const { return settingsButton; }
    TQMenuItemSprite* getAchievementsButton() const { return achievementsButton; }
    TQPRJAnimatedSprite* getEyes() const { return eyes; }
    engine::Node* getBackPanel() const { return backPanel; }
    engine::Node* getCreditsHolder() const { return creditsHolder; }
    engine::Menu* getSettingsMenu() const { return settingsMenu.get(); }
    TQMenuItemToggle* getSoundButton() const { return soundButton; }
    uint16_t getCreditsIndex() const { return creditsIndex; }

  private:
    HomeNode() = default;
    void buildBackPanel();
    void buildSettingsMenu();
    void startLogoPulse();
    void blinkEyes();
    void cycleCredits();

    engine::Node* backPanel = nullptr;      // child of the logo's picture
    engine::Node* creditsHolder = nullptr;  // child of the back panel
    uint16_t creditsIndex = 0;
    TQMenuItemSprite* achievementsButton = nullptr;
    TQMenuItemSprite* logo = nullptr;
    TQPRJAnimatedSprite* eyes = nullptr;
    TQMenuItemSprite* settingsButton = nullptr;
    TQMenuItemToggle* soundButton = nullptr;
    engine::RefPtr<engine::Menu> settingsMenu;
    bool paramsShown = false;
    unsigned frameCounter = 0;
    unsigned lastBlinkCheck = 0;
    unsigned creditsFrames = 0;
};
