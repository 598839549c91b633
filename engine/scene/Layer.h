#pragma once

#include <vector>

#include "engine/input/KeypadDelegate.h"
#include "engine/input/StandardTouchDelegate.h"
#include "engine/input/TargetedTouchDelegate.h"
#include "engine/scene/Node.h"

namespace engine {

// How a layer takes touches: one at a time with claiming (targeted) or all at once (standard).
enum class TouchMode { OneByOne, AllAtOnce };

// A full-window node that can receive touches and the back key. Input is registered when the
// layer enters the running scene and withdrawn when it leaves, so only layers on screen hear it.
// The handlers do nothing by default; touchBegan claims nothing.
class Layer : public Node,
              public TargetedTouchDelegate,
              public StandardTouchDelegate,
              public KeypadDelegate {
  public:
    static Layer* create();
    bool init() override;
    ~Layer() override;

    // --- Touches ------------------------------------------------------------------------------
    bool isTouchEnabled() const { return touchEnabled; }
    void setTouchEnabled(bool value);
    TouchMode getTouchMode() const { return touchMode; }
    void setTouchMode(TouchMode mode);
    // Lower numbers hear touches first.
    int getTouchPriority() const { return touchPriority; }
    void setTouchPriority(int priority);
    // One-by-one mode: a claimed touch is hidden from every delegate after this one.
    bool isSwallowsTouches() const { return swallowsTouches; }
    void setSwallowsTouches(bool value);

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void touchesBegan(const std::vector<Touch*>& touches) override;
    void touchesMoved(const std::vector<Touch*>& touches) override;
    void touchesEnded(const std::vector<Touch*>& touches) override;
    void touchesCancelled(const std::vector<Touch*>& touches) override;

    // --- Back key -----------------------------------------------------------------------------
    bool isKeypadEnabled() const { return keypadEnabled; }
    void setKeypadEnabled(bool value);
    void keyBackClicked() override;

    // --- Life cycle ---------------------------------------------------------------------------
    // Input is registered before the children enter, so with equal priorities a layer hears
    // touches before the layers inside it.
    void onEnter() override;
    void onExit() override;

  protected:
    Layer() = default;

  private:
    void registerTouches();
    void unregisterTouches();
    void registerKeypad();
    void unregisterKeypad();

    bool touchEnabled = false;
    TouchMode touchMode = TouchMode::AllAtOnce;
    int touchPriority = 0;
    bool swallowsTouches = true;
    bool keypadEnabled = false;
    // What is registered with the dispatchers right now.
    bool touchesRegistered = false;
    TouchMode registeredMode = TouchMode::AllAtOnce;
    bool keypadRegistered = false;
};

}  // namespace engine
