#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace engine {

class ActionManager;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;

// How the design resolution fills the frame. With a fixed width the design width spans the
// frame's width and the visible height follows the frame's aspect; with a fixed height the
// reverse. No part of the frame is left empty.
enum class ResolutionPolicy { FixedWidth, FixedHeight };

// The one display director: owns the scheduler, the action manager, the touch dispatcher and the
// running scene, converts frame pixels to design points, and runs one frame per `mainLoop`.
class Director {
public:
    static Director* getInstance();
    // Ends the instance (tests start each case from a fresh director).
    static void purgeInstance();

    // --- Display ------------------------------------------------------------------------------
    // The drawing surface in pixels.
    void setFrameSize(const Size& pixels);
    const Size& getFrameSize() const { return frameSize; }
    void setDesignResolutionSize(const Size& points, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return designSize; }
    // The visible area in points (what layouts use).
    Size getWinSize() const { return winSize; }
    Size getVisibleSize() const { return winSize; }
    // Pixels per point of the frame (frame width / win width).
    float getFrameScale() const { return frameScale; }
    // Frame pixels (origin top-left, y down) to design points (origin bottom-left, y up).
    Vec2 convertFrameToPoints(const Vec2& framePixel) const;
    // Resource pixels per point, set from the chosen resource set.
    float getContentScaleFactor() const { return contentScaleFactor; }
    void setContentScaleFactor(float value) { contentScaleFactor = value; }
    float getAnimationInterval() const { return animationInterval; }
    void setAnimationInterval(float seconds) { animationInterval = seconds; }
    bool isDisplayStats() const { return displayStats; }
    void setDisplayStats(bool value) { displayStats = value; }
    const Color4F& getClearColor() const { return clearColor; }
    void setClearColor(const Color4F& value) { clearColor = value; }

    // --- Scenes -------------------------------------------------------------------------------
    void runWithScene(Scene* scene);
    // Replaces the running scene at the start of the next frame (a transition scene counts).
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const;
    // True while the running scene is a transition.
    bool isTransitionRunning() const;

    // --- Frame --------------------------------------------------------------------------------
    // One frame: touches queued by the host → scheduler (updates, timers, actions) → scene
    // switch → visit (draw commands into the renderer) → autorelease pool drained.
    // While animation is stopped nothing is stepped or drawn.
    void mainLoop(float dt);
    void startAnimation() { animating = true; }
    void stopAnimation() { animating = false; }
    bool isAnimating() const { return animating; }
    // Asks the host to close the application; the running scene is ended at the next frame.
    void end();
    bool isEndRequested() const { return endRequested; }
    unsigned getTotalFrames() const { return totalFrames; }

    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;
    TouchDispatcher* getTouchDispatcher() const;
    // Not owned; null draws nothing.
    Renderer* getRenderer() const { return renderer; }
    void setRenderer(Renderer* value) { renderer = value; }

private:
    Director();
    ~Director();
    void updateWinSize();
    void setNextScene();

    Size frameSize{480, 320};
    Size designSize{480, 320};
    ResolutionPolicy policy = ResolutionPolicy::FixedWidth;
    Size winSize{480, 320};
    float frameScale = 1.0f;
    float contentScaleFactor = 1.0f;
    float animationInterval = 1.0f / 60.0f;
    bool displayStats = false;
    Color4F clearColor{0, 0, 0, 1};

    RefPtr<Scheduler> scheduler;
    RefPtr<ActionManager> actionManager;
    TouchDispatcher* touchDispatcher = nullptr;
    RefPtr<Scene> runningScene;
    RefPtr<Scene> nextScene;
    Renderer* renderer = nullptr;
    bool animating = true;
    bool endRequested = false;
    bool ended = false;
    unsigned totalFrames = 0;
};

}  // namespace engine
