#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/MenuItem.h"

// Every button of the game: an engine menu item whose picture (the content) swells while the
// finger is on it and that plays a click sound when it fires.
class TQMenuItem : public engine::MenuItem {
  public:
    // The tag of the press animation, so that a new press replaces the running one (the value
    // 3233828866 seen as a signed tag).
    static constexpr int kPressActionTag = static_cast<int>(0xC0C05002u);
    static constexpr float kPressScale = 1.2f;
    static constexpr float kPressDuration = 0.075f;  // seconds
    static constexpr const char* kDefaultSound = "tlm_fx_ui_btn";

    static TQMenuItem* create(engine::MenuCallback callback = nullptr);
    bool initWithCallback(engine::MenuCallback callback) override;

    // The node becomes the picture: a child placed at half its size (so the item's origin is its
    // lower-left corner); the item takes its size and remembers its scale as the base scale.
    // Turns the press animation on.
    virtual void createContentFromNode(engine::Node* node);
    engine::Node* getContent() const { return content.get(); }
    float getBaseScale() const { return baseScale; }

    void setSFXName(const std::string& name);
    void setSFXMute(bool mute) { soundMute = mute; }
    void setSFXPitch(float pitch) { soundPitch = pitch; }
    void setSFXGain(float gain) { soundGain = gain; }
    void setAnimated(bool value) { animated = value; }
    bool isAnimated() const { return animated; }

    void selected() override;
    void unselected() override;
    void activate() override;

  protected:
    TQMenuItem() = default;

  private:
    void scaleChildrenTo(float scale);
    void playClick();

    engine::RefPtr<engine::Node> content;
    float baseScale = 1.0f;
    std::string soundName;
    bool hasSoundName = false;
    bool soundMute = false;
    float soundPitch = 1.0f;  // 0 means 1
    float soundGain = 1.0f;   // 0 means 1
    bool animated = false;
};
