#pragma once

#include <functional>
#include <string>

#include "TQGameKit/ui/TQQueueObject.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

class TQMenuItemSprite;
class TQScale9Sprite;
namespace engine {
class Menu;
}

// The message box of the game: an optional title, an optional text and up to two buttons (OK,
// and No) on a stretched frame in the middle of the screen, over everything and taking every
// touch while it shows. Boxes queue in TQDialogBoxManager and show one at a time. A box without
// buttons can hide itself after a delay.
class TQDialogBox : public TQQueueObject {
  public:
    using Selector = std::function<void()>;

    static constexpr const char* kSheetFile = "tqdb.plist";
    static constexpr const char* kOkFrame = "tqdb_y.png";
    static constexpr const char* kNoFrame = "tqdb_n.png";
    // Labels stay this much narrower than the window, points.
    static constexpr float kSideMargin = 30.0f;
    static constexpr float kAnimationDuration = 0.5f;  // seconds, open and close
    static constexpr float kElasticPeriod = 0.5f;
    // The text's colour: dark on the light frame (the title font carries its own outline).
    static constexpr engine::Color3B kTextColor = {70, 48, 36};

    // A box with buttons and no auto-hide. The target is told of the choice through the
    // selectors (not retained; a null target or selector is told nothing). An empty title or
    // text means none. A text scale of 0 keeps the label's scale.
    static TQDialogBox* createWithTitle(const std::string& title, const std::string& text,
                                        float textScale, engine::Ref* target, bool hasOK,
                                        Selector okSelector, bool hasNo, Selector noSelector,
                                        bool openAnimated, bool closeAnimated);
    // A box without buttons that hides itself after `delay` seconds (0 = never).
    static TQDialogBox* createWithDelay(float delay, const std::string& title,
                                        const std::string& text, float textScale, bool openAnimated,
                                        bool closeAnimated);

    bool initWithTitle(const std::string& title, const std::string& text, float textScale,
                       engine::Ref* target, bool hasOK, Selector okSelector, bool hasNo,
                       Selector noSelector, bool openAnimated, bool closeAnimated, float delay);
    ~TQDialogBox() override;

    void startActivation() override;
    void endActivation() override;
    virtual void launchEndAnimation();
    // Goes away (animated when asked); the next queued box then starts.
    void hide();

    void btnOK(engine::Ref* sender);
    void btnNo(engine::Ref* sender);

    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    // --- For layouts and tests ----------------------------------------------------------------
    engine::Node* getContainer() const { return container.get(); }
    TQScale9Sprite* getBackground() const { return background.get(); }
    engine::Node* getTitleLabel() const { return titleLabel.get(); }
    engine::Node* getTextLabel() const { return textLabel.get(); }
    TQMenuItemSprite* getOkItem() const { return okItem.get(); }
    TQMenuItemSprite* getNoItem() const { return noItem.get(); }
    // Screen rectangles of the buttons (touch tests).
    const engine::Rect& getOkRect() const { return okRect; }
    const engine::Rect& getNoRect() const { return noRect; }
    // The size the frame was given: labels and buttons, before the frame's border.
    const engine::Size& getBoxContentSize() const { return boxContentSize; }
    float getAutoHideDelay() const { return autoHideDelay; }
    bool isTouchRegistered() const { return touchRegistered; }
    bool isHiding() const { return hiding; }

  protected:
    TQDialogBox() = default;

  private:
    void registerTouch();
    void unregisterTouch();
    void choose(const Selector& selector);
    void endTouch(engine::Touch* touch);

    bool hasOK = false;
    bool hasNo = false;
    bool choiceMade = false;
    bool buttonPressed = false;
    bool openAnimated = false;
    bool closeAnimated = false;
    bool touchRegistered = false;
    bool hiding = false;
    float autoHideDelay = 0.0f;
    engine::RefPtr<engine::Node> container;
    engine::RefPtr<engine::Menu> menu;
    engine::RefPtr<TQMenuItemSprite> okItem;
    engine::RefPtr<TQMenuItemSprite> noItem;
    TQMenuItemSprite* touchedItem = nullptr;  // one of the two items
    engine::Rect okRect;
    engine::Rect noRect;
    engine::RefPtr<engine::Node> titleLabel;
    engine::RefPtr<engine::Node> textLabel;
    engine::RefPtr<TQScale9Sprite> background;
    engine::Size boxContentSize;
    engine::Ref* target = nullptr;  // not retained
    Selector okSelector;
    Selector noSelector;
};
