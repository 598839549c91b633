#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"

namespace engine {

// A scene that stands between two scenes for a while: the outgoing scene (the one running when
// the transition starts) is shown for the first half, the incoming scene for the second half,
// and the transition's own children (an overlay) are drawn on top. When the time is over the
// director's running scene becomes the incoming scene.
//
// Events: the outgoing scene gets onExitTransitionDidStart when the transition starts and
// onExit + cleanup when it is hidden; the incoming scene gets onEnter when it is first shown and
// onEnterTransitionDidFinish when the transition has ended. Touches are not dispatched to new
// fingers meanwhile. A transition that is itself replaced before its end ends both scenes.
class TransitionScene : public Scene {
  public:
    // A plain cut at the midpoint, without overlay.
    static TransitionScene* create(float duration, Scene* scene);
    bool initWithDuration(float duration, Scene* scene);

    Scene* getInScene() const { return inScene.get(); }
    Scene* getOutScene() const { return outScene.get(); }
    float getDuration() const { return duration; }
    // Elapsed share of the duration, in [0, 1].
    float getProgress() const { return progress; }
    bool isInSceneShown() const { return inSceneShown; }
    // The time is over and the director has been asked to switch to the incoming scene.
    bool isFinished() const { return finished; }

    // Set by the director when the transition replaces the running scene.
    void setOutScene(Scene* scene) { outScene = scene; }

    // The incoming scene runs on the transition's time source too.
    void setScheduler(Scheduler* scheduler, ActionManager* actionManager) override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

  protected:
    TransitionScene() = default;
    // Called with the progress each time it changes (0 at the start); subclasses animate here.
    virtual void updateTransition(float progress);

  private:
    void hideOutScene();
    void showInScene();

    RefPtr<Scene> inScene;
    RefPtr<Scene> outScene;
    float duration = 0.0f;
    double elapsed = 0.0;
    float progress = 0.0f;
    bool outSceneHidden = false;
    bool inSceneShown = false;
    bool finished = false;
};

}  // namespace engine
