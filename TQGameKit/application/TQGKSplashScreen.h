#pragma once

#include "TQGameKit/services/TQVideoPlayerManager.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

// The first scene: two logos one after the other, the intro video once per installation, then
// the title scene. The back key closes the application at any moment.
class TQGKSplashScreen : public engine::Layer, public TQVideoPlayerDelegateProtocol {
  public:
    // Set once the intro video has been started, so it never plays twice.
    static constexpr const char* kVideoLaunchedKey = "tqgk_ss_lv";
    static constexpr const char* kIntroVideo = "tqgk_intro_video.mp4";

    // A new scene holding one splash layer.
    static engine::Scene* scene();
    static TQGKSplashScreen* create();
    bool init() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void keyBackClicked() override;

    void launchVideo();
    void finalLaunchVideo();
    void vidVideoEnded() override;
    void loadTitleScreen();

  private:
    TQGKSplashScreen() = default;

    engine::RefPtr<engine::Sprite> firstLogo;
    engine::RefPtr<engine::Sprite> makerLogo;
};
