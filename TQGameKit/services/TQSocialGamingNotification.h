#pragma once

#include <string>

#include "TQGameKit/ui/TQQueueObject.h"
#include "engine/base/RefPtr.h"

class TQScale9Sprite;

// The pop-up that announces an achievement: its picture, title and text on a frame that slides
// in from the top of the screen, stays 3 seconds and slides out.
class TQSocialGamingNotification : public TQQueueObject {
  public:
    static constexpr const char* kSheetFile = "tlm_ach.plist";
    static constexpr float kSlideDuration = 0.4f;  // seconds
    static constexpr float kElasticPeriod = 0.4f;
    static constexpr float kShowDuration = 3.0f;  // seconds between sliding in and out

    // `picture`: the frame of the achievement's picture in kSheetFile.
    static TQSocialGamingNotification* createWithTitle(const std::string& title,
                                                       const std::string& text,
                                                       const std::string& picture);
    bool initWithTitle(const std::string& title, const std::string& text,
                       const std::string& picture);
    // Loads what a pop-up shows (the pictures' sheet, the frame's picture, the fonts) now, with
    // a scene, so that one made in play reads no file.
    static void preloadResources();

    void startActivation() override;
    void hide();

    float getBackgroundHeight() const { return backgroundHeight; }
    float getBackgroundBorderHeight() const { return backgroundBorderHeight; }
    engine::Node* getTitleLabel() const { return titleLabel.get(); }
    engine::Node* getTextLabel() const { return textLabel.get(); }
    engine::Node* getPicture() const { return picture.get(); }
    TQScale9Sprite* getBackground() const { return background.get(); }

  protected:
    TQSocialGamingNotification() = default;

  private:
    float backgroundHeight = 0.0f;
    float backgroundBorderHeight = 0.0f;
    engine::RefPtr<TQScale9Sprite> background;
    engine::RefPtr<engine::Node> picture;
    engine::RefPtr<engine::Node> titleLabel;
    engine::RefPtr<engine::Node> textLabel;
};
