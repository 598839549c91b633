#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace engine {

class ActionManager;
class KeypadDispatcher;
class Node;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;

// How the design resolution fills the frame. With a fixed width the design width spans the
// frame's width and the visible height follows the frame's aspect; with a fixed height the
// reverse. No part of the frame is left empty.
enum class ResolutionPolicy { FixedWidth, FixedHeight };

// The one display director: owns the scheduler, the action manager, the touch and keypad
// dispatchers and the running scene, converts frame pixels to design points, and runs one frame per
// `mainLoop`.
class Director {
  public:
    static Director* getInstance();
    // Ends the instance (tests start each case from a fresh director): the running scene leaves
    // (exit and clean-up), everything is released and the autorelease pool drained.
    static void purgeInstance();
    // Whether an instance exists; lets late destructors avoid creating a new director.
    static bool hasInstance();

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
    // The inverse: design points to frame pixels.
    Vec2 convertPointsToFrame(const Vec2& point) const;
    // Resource pixels per point, set from the chosen resource set.
    float getContentScaleFactor() const { return contentScaleFactor; }
    // Also handed down to the textures made from now on (Texture2D never asks the director).
    void setContentScaleFactor(float value);
    float getAnimationInterval() const { return animationInterval; }
    void setAnimationInterval(float seconds) { animationInterval = seconds; }
    bool isDisplayStats() const { return displayStats; }
    void setDisplayStats(bool value) { displayStats = value; }
    const Color4F& getClearColor() const { return clearColor; }
    void setClearColor(const Color4F& value) { clearColor = value; }

    // --- Scenes -------------------------------------------------------------------------------
    // The first scene: it enters (onEnter, onEnterTransitionDidFinish) at once. With a scene
    // already running this is a replaceScene.
    void runWithScene(Scene* scene);
    // Switches in the next frame, after the scheduler and before drawing: the old scene gets
    // onExitTransitionDidStart, onExit and cleanup, the new one onEnter and
    // onEnterTransitionDidFinish. A transition scene instead takes the old scene over and ends
    // it itself (see TransitionScene).
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const;
    // True while the running scene is a transition.
    bool isTransitionRunning() const;

    // --- Frame --------------------------------------------------------------------------------
    // One frame: touches queued by the host → scheduler (updates, timers, actions) → scene
    // switch → visit (draw commands into the renderer) → autorelease pool drained.
    // While animation is stopped nothing is stepped or drawn.
    void mainLoop(float dt);
    // Draws the running scene (and the overlay) as it stands, stepping nothing: for hosts that
    // show a paused or slowed game at the display's rate. While animation is stopped, nothing.
    void drawScene();
    // A node drawn over every scene, after it, in the same frame: a host's own overlay. It is
    // not part of any scene (it never enters, and nothing of it is stepped). Held while set.
    void setOverlayNode(Node* node);
    Node* getOverlayNode() const { return overlayNode.get(); }
    void startAnimation() { animating = true; }
    void stopAnimation() { animating = false; }
    bool isAnimating() const { return animating; }
    // Asks the host to close the application: the next frame ends the running scene (exit and
    // clean-up) instead of running, and from then on isEndRequested is true and frames do nothing.
    void end();
    bool isEndRequested() const { return endRequested; }
    // Called once, in the frame that carries the end out: the host closes the application.
    void setEndListener(std::function<void()> listener) { endListener = std::move(listener); }
    unsigned getTotalFrames() const { return totalFrames; }
    // Wall-clock seconds the last frame spent outside drawing (input, scheduler, scene switch,
    // autorelease pool): the game's own work, whatever the renderer costs.
    double getLastFrameUpdateSeconds() const { return lastFrameUpdateSeconds; }

    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;
    TouchDispatcher* getTouchDispatcher() const;
    KeypadDispatcher* getKeypadDispatcher() const;

    // --- Input from the host ------------------------------------------------------------------
    // Touches in frame pixels (origin top-left), one call per event with every finger it
    // concerns. They are queued and dispatched, in order, at the start of the next frame.
    void handleTouchesBegin(size_t count, const intptr_t* ids, const float* xs, const float* ys);
    void handleTouchesMove(size_t count, const intptr_t* ids, const float* xs, const float* ys);
    void handleTouchesEnd(size_t count, const intptr_t* ids, const float* xs, const float* ys);
    void handleTouchesCancel(size_t count, const intptr_t* ids, const float* xs, const float* ys);
    // One finger, same queue.
    void handleTouchBegin(intptr_t id, float x, float y) { handleTouchesBegin(1, &id, &x, &y); }
    void handleTouchMove(intptr_t id, float x, float y) { handleTouchesMove(1, &id, &x, &y); }
    void handleTouchEnd(intptr_t id, float x, float y) { handleTouchesEnd(1, &id, &x, &y); }
    void handleTouchCancel(intptr_t id, float x, float y) { handleTouchesCancel(1, &id, &x, &y); }
    // The back key, queued with the touches.
    void handleKeyBackClicked();

    // Not owned; null draws nothing.
    Renderer* getRenderer() const { return renderer; }
    void setRenderer(Renderer* value) { renderer = value; }

  private:
    Director();
    ~Director();
    enum class InputKind { TouchesBegan, TouchesMoved, TouchesEnded, TouchesCancelled, Back };
    struct QueuedTouch {
        intptr_t id;
        Vec2 framePixel;
    };
    struct QueuedInput {
        InputKind kind;
        size_t first;  // into queuedTouches
        size_t count;
    };

    void updateWinSize();
    void setNextScene();
    // The running scene and the overlay into the renderer, when there is one.
    void drawFrame();
    void queueTouches(InputKind kind, size_t count, const intptr_t* ids, const float* xs,
                      const float* ys);
    void dispatchQueuedInput();
    void endRunningScene();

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
    KeypadDispatcher* keypadDispatcher = nullptr;
    // Input queued by the host for the next frame, and the buffers used to dispatch it (swapped,
    // so that input arriving during dispatch waits for the following frame).
    std::vector<QueuedInput> queuedInput;
    std::vector<QueuedTouch> queuedTouches;
    std::vector<QueuedInput> dispatchingInput;
    std::vector<QueuedTouch> dispatchingTouches;
    std::vector<intptr_t> touchIds;
    std::vector<Vec2> touchPoints;
    RefPtr<Scene> runningScene;
    RefPtr<Scene> nextScene;
    RefPtr<Node> overlayNode;
    Renderer* renderer = nullptr;
    std::function<void()> endListener;
    bool animating = true;
    bool endPending = false;
    bool endRequested = false;
    unsigned totalFrames = 0;
    double lastFrameUpdateSeconds = 0;
};

}  // namespace engine
