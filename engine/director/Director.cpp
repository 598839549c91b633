/*
 * Runs the frame loop of a single shared instance: input queued by the host is dispatched, the
 * scheduler steps timers and actions, a waiting scene takes over, the scene tree is drawn and the
 * autorelease pool is drained. Host events and scene replacements are merely recorded when they
 * arrive and acted on at fixed points of mainLoop, so a callback does not swap the scene
 * underneath the pass that called it. Scenes, scheduler and action manager are held by reference
 * counting, the two dispatchers are plain owned pointers, and the renderer is borrowed.
 */
#include "engine/director/Director.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/actions/ActionManager.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Scheduler.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchPhase.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"

namespace engine {

namespace {

// Created on demand by getInstance and deleted by purgeInstance.
Director* instance = nullptr;

// Rejects NaN, infinities, zero and negative sides, because updateWinSize and both conversions
// divide by these sizes.
bool isUsableSize(const Size& size) {
    return std::isfinite(size.width) && std::isfinite(size.height) && size.width > 0.0f &&
           size.height > 0.0f;
}

}  // namespace

Director* Director::getInstance() {
    if (!instance) {
        // The pointer is assigned after the constructor returns, so nothing the constructor calls
        // may ask for the instance: it would still find null and construct another director.
        instance = new Director();
    }
    return instance;
}

bool Director::hasInstance() {
    return instance != nullptr;
}

void Director::purgeInstance() {
    if (!instance) {
        return;
    }
    Director* director = instance;
    // Everything that may still call back into the director (scene exit handlers, destructors
    // of autoreleased nodes) runs while the instance is still reachable.
    director->endRunningScene();
    // Cleared after the scene's exit, since an exit handler may have asked for another scene or
    // queued input.
    director->nextScene = nullptr;
    director->overlayNode = nullptr;
    director->queuedInput.clear();
    director->queuedTouches.clear();
    AutoreleasePool::current().drain();
    director->touchDispatcher->removeAllDelegates();
    director->keypadDispatcher->removeAllDelegates();
    AudioPlayer::setScheduler(nullptr);
    director->scheduler->unscheduleAll();
    director->actionManager->removeAllActions();
    // A second drain, for objects that the removals above handed to the pool; their destructors
    // still find the director.
    AutoreleasePool::current().drain();
    // Reset before the delete, so that destructors run by it see hasInstance() as false. A
    // getInstance() call from one of them would create a new director.
    instance = nullptr;
    delete director;
}

void Director::setContentScaleFactor(float value) {
    contentScaleFactor = value;
    Texture2D::setContentScaleForNewTextures(value);
}

Director::Director() {
    // Puts the static setting back to this instance's default of 1, which matters when an earlier
    // director had set another factor.
    Texture2D::setContentScaleForNewTextures(contentScaleFactor);
    // `new` hands over one reference; the RefPtr takes its own, so drop the creator's.
    auto* newScheduler = new Scheduler();
    scheduler = newScheduler;
    newScheduler->release();
    auto* newActionManager = new ActionManager();
    actionManager = newActionManager;
    newActionManager->release();

    // The callback captures a raw pointer and holds no reference. It therefore must not outlive
    // the action manager; purgeInstance empties the scheduler before the director lets go of both.
    ActionManager* actions = actionManager.get();
    scheduler->scheduleUpdate(actions, ActionManager::kSchedulerPriority, false,
                              [actions](float dt) { actions->update(dt); });
    AudioPlayer::setScheduler(scheduler.get());

    touchDispatcher = new TouchDispatcher();
    keypadDispatcher = new KeypadDispatcher();
    // The queued and dispatching vectors trade places on each dispatch, so both of a pair get the
    // same capacity.
    queuedInput.reserve(16);
    queuedTouches.reserve(32);
    dispatchingInput.reserve(16);
    dispatchingTouches.reserve(32);
    touchIds.reserve(8);
    touchPoints.reserve(8);
    updateWinSize();
}

Director::~Director() {
    delete keypadDispatcher;
    delete touchDispatcher;
}

// --- Display ----------------------------------------------------------------------------------

void Director::setFrameSize(const Size& pixels) {
    if (!isUsableSize(pixels)) {
        log(LogLevel::Warning, "Director: frame size %gx%g rejected, keeping %gx%g", pixels.width,
            pixels.height, frameSize.width, frameSize.height);
        return;
    }
    frameSize = pixels;
    updateWinSize();
}

void Director::setDesignResolutionSize(const Size& points, ResolutionPolicy newPolicy) {
    // A rejected size leaves the policy unchanged as well, so size and policy change together or
    // not at all.
    if (!isUsableSize(points)) {
        log(LogLevel::Warning, "Director: design resolution %gx%g rejected, keeping %gx%g",
            points.width, points.height, designSize.width, designSize.height);
        return;
    }
    designSize = points;
    policy = newPolicy;
    updateWinSize();
}

// Must run after any change of frame size, design size or policy. With a 960x720 frame and a
// 480x320 design, FixedWidth gives 480x360 points at scale 2, while FixedHeight gives about
// 426.7x320 points at scale 2.25.
void Director::updateWinSize() {
    if (policy == ResolutionPolicy::FixedWidth) {
        winSize = Size(designSize.width, frameSize.height * designSize.width / frameSize.width);
        frameScale = frameSize.width / designSize.width;
    } else {
        winSize = Size(frameSize.width * designSize.height / frameSize.height, designSize.height);
        frameScale = frameSize.height / designSize.height;
    }
}

// In double, as pixel * points / pixels: round sizes then convert exactly (1024 px of a 2048 px
// frame is 240 points, not 239.99998).
Vec2 Director::convertFrameToPoints(const Vec2& framePixel) const {
    const double pointsPerPixel = policy == ResolutionPolicy::FixedWidth
                                      ? static_cast<double>(designSize.width) / frameSize.width
                                      : static_cast<double>(designSize.height) / frameSize.height;
    // The y axis is flipped in pixels before scaling. With a 960x720 frame and a fixed width of
    // 480, the top-left pixel (0, 0) becomes (0, 360), the top of the visible area.
    return Vec2(static_cast<float>(framePixel.x * pointsPerPixel),
                static_cast<float>((frameSize.height - framePixel.y) * pointsPerPixel));
}

Vec2 Director::convertPointsToFrame(const Vec2& point) const {
    const double pixelsPerPoint = policy == ResolutionPolicy::FixedWidth
                                      ? static_cast<double>(frameSize.width) / designSize.width
                                      : static_cast<double>(frameSize.height) / designSize.height;
    // Here the flip comes after scaling, mirroring convertFrameToPoints: in a 960x720 frame at 2
    // pixels per point, (0, 360) gives y = 720 - 360 * 2 = 0.
    return Vec2(static_cast<float>(point.x * pixelsPerPoint),
                static_cast<float>(frameSize.height - point.y * pixelsPerPoint));
}

// --- Scenes -----------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log(LogLevel::Warning, "Director: runWithScene called without a scene");
        return;
    }
    if (runningScene) {
        // Already running: behave as a replacement rather than lose the current scene's exit.
        replaceScene(scene);
        return;
    }
    scene->setScheduler(scheduler.get(), actionManager.get());
    runningScene = scene;
    // Drops a replacement still waiting from before. This precedes onEnter, so a replaceScene made
    // by the entering scene is kept for the next switch.
    nextScene = nullptr;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log(LogLevel::Warning, "Director: replaceScene called without a scene");
        return;
    }
    // Given now rather than at the switch, so that what the scene asks for while it waits runs
    // in the order it was asked for.
    scene->setScheduler(scheduler.get(), actionManager.get());
    // One slot, not a queue: a second call before the switch displaces the first scene, which then
    // never enters through this request.
    nextScene = scene;
}

Scene* Director::getRunningScene() const {
    return runningScene.get();
}

bool Director::isTransitionRunning() const {
    return dynamic_cast<TransitionScene*>(runningScene.get()) != nullptr;
}

void Director::setNextScene() {
    // Keep both alive through the events: handlers may replace scenes again.
    RefPtr<Scene> previous = runningScene;
    RefPtr<Scene> incoming = nextScene;
    // Emptied before the handlers run, so a replaceScene called from one of them is stored anew
    // and carried out by a later frame instead of being lost.
    nextScene = nullptr;
    auto* previousTransition = dynamic_cast<TransitionScene*>(previous.get());
    auto* incomingTransition = dynamic_cast<TransitionScene*>(incoming.get());
    // A transition that has run its course hands over a scene that has already entered.
    const bool transitionFinishing = previousTransition && previousTransition->isFinished() &&
                                     previousTransition->getInScene() == incoming.get();

    if (previous) {
        // Applies when an ordinary scene gives way to a transition. If a transition is itself
        // replaced, even by another transition, it takes the other branch and exits at once.
        if (incomingTransition && !previousTransition) {
            // The transition shows the outgoing scene for a while and ends it itself.
            incomingTransition->setOutScene(previous.get());
        } else {
            previous->onExitTransitionDidStart();
            previous->onExit();
            previous->cleanup();
        }
    }
    // Exit handlers above still see the old scene as the running one; the enter handlers below see
    // the new one.
    runningScene = incoming;
    if (!incoming) {
        return;
    }
    // Entering a second time would repeat the scene's onEnter work, so a scene handed over by its
    // finished transition gets just the closing event.
    if (!transitionFinishing) {
        incoming->onEnter();
    }
    incoming->onEnterTransitionDidFinish();
}

void Director::endRunningScene() {
    RefPtr<Scene> scene = runningScene;
    // Cleared first, so getRunningScene() gives null inside the exit handlers; the local reference
    // keeps the scene alive until its cleanup returns.
    runningScene = nullptr;
    if (scene) {
        if (scene->isRunning()) {
            scene->onExitTransitionDidStart();
            scene->onExit();
        }
        scene->cleanup();
    }
}

// --- Frame ------------------------------------------------------------------------------------

void Director::end() {
    // Just a flag, so a callback may call this in mid-frame: the current frame completes, and the
    // scene ends in the next mainLoop that runs with animation on.
    endPending = true;
}

void Director::mainLoop(float dt) {
    // Work handed over from other threads; also while stopped, as it may restart the animation.
    MainThreadQueue::getInstance()->drain();
    if (!animating || endRequested) {
        return;
    }
    if (endPending) {
        endPending = false;
        endRunningScene();
        nextScene = nullptr;
        queuedInput.clear();
        queuedTouches.clear();
        AutoreleasePool::current().drain();
        // Set before the listener is called, so the listener already sees isEndRequested() as
        // true. Later frames return early, which keeps the listener to a single call.
        endRequested = true;
        if (endListener) {
            // A copy: the listener may replace itself.
            const std::function<void()> listener = endListener;
            listener();
        }
        return;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    dispatchQueuedInput();
    scheduler->update(dt);
    if (nextScene) {
        setNextScene();
    }
    const Clock::time_point drawStart = Clock::now();
    drawFrame();
    const Clock::time_point drawEnd = Clock::now();
    // Comes after drawing, so autoreleased objects made during input, stepping or the scene switch
    // stay usable until the frame is drawn.
    AutoreleasePool::current().drain();
    ++totalFrames;
    // With drawing from 3 ms to 10 ms and the drain ending at 11 ms, this gives 3 + 1 = 4 ms. The
    // main-thread queue ran before the clock started and is not counted.
    const std::chrono::duration<double> outside = (drawStart - start) + (Clock::now() - drawEnd);
    lastFrameUpdateSeconds = outside.count();
}

void Director::drawFrame() {
    if (!renderer) {
        return;
    }
    // Without a running scene or overlay the frame is still begun and ended, with the clear colour
    // passed along.
    renderer->beginFrame(FrameSetup{clearColor, frameSize, winSize});
    if (runningScene) {
        runningScene->visit(*renderer, AffineTransform::identity());
    }
    if (overlayNode) {
        overlayNode->visit(*renderer, AffineTransform::identity());
    }
    renderer->endFrame();
}

void Director::drawScene() {
    if (!animating || endRequested) {
        return;
    }
    drawFrame();
    // Drains the pool as mainLoop does, so an unretained autoreleased object does not survive this
    // call either. The frame count and timing stay as they were.
    AutoreleasePool::current().drain();
}

void Director::setOverlayNode(Node* node) {
    overlayNode = node;
}

Scheduler* Director::getScheduler() const {
    return scheduler.get();
}

ActionManager* Director::getActionManager() const {
    return actionManager.get();
}

TouchDispatcher* Director::getTouchDispatcher() const {
    return touchDispatcher;
}

KeypadDispatcher* Director::getKeypadDispatcher() const {
    return keypadDispatcher;
}

// --- Input ------------------------------------------------------------------------------------

void Director::queueTouches(InputKind kind, size_t count, const intptr_t* ids, const float* xs,
                            const float* ys) {
    if (count == 0 || !ids || !xs || !ys) {
        return;
    }
    // Records where this event's fingers start in the shared array. A two-finger event followed by
    // a one-finger event gives first 0, count 2 and then first 2, count 1.
    queuedInput.push_back({kind, queuedTouches.size(), count});
    for (size_t i = 0; i < count; ++i) {
        // The values are copied, so the host's arrays need to last only for the call; the
        // single-finger helpers pass addresses of their own parameters. Positions stay in pixels
        // and are converted at dispatch, with the frame size valid then.
        queuedTouches.push_back({ids[i], Vec2(xs[i], ys[i])});
    }
}

void Director::handleTouchesBegin(size_t count, const intptr_t* ids, const float* xs,
                                  const float* ys) {
    queueTouches(InputKind::TouchesBegan, count, ids, xs, ys);
}

void Director::handleTouchesMove(size_t count, const intptr_t* ids, const float* xs,
                                 const float* ys) {
    queueTouches(InputKind::TouchesMoved, count, ids, xs, ys);
}

void Director::handleTouchesEnd(size_t count, const intptr_t* ids, const float* xs,
                                const float* ys) {
    queueTouches(InputKind::TouchesEnded, count, ids, xs, ys);
}

void Director::handleTouchesCancel(size_t count, const intptr_t* ids, const float* xs,
                                   const float* ys) {
    queueTouches(InputKind::TouchesCancelled, count, ids, xs, ys);
}

void Director::handleKeyBackClicked() {
    // Carries no touches, but sharing the list keeps the key in order with the touch events around
    // it.
    queuedInput.push_back({InputKind::Back, queuedTouches.size(), 0});
}

void Director::dispatchQueuedInput() {
    if (queuedInput.empty()) {
        return;
    }
    // Handlers that queue input append to the other vectors, so the loop below iterates over data
    // that they do not alter.
    dispatchingInput.swap(queuedInput);
    dispatchingTouches.swap(queuedTouches);
    for (const QueuedInput& input : dispatchingInput) {
        if (input.kind == InputKind::Back) {
            keypadDispatcher->dispatchBackClicked();
            continue;
        }
        touchIds.clear();
        touchPoints.clear();
        for (size_t i = input.first; i < input.first + input.count; ++i) {
            touchIds.push_back(dispatchingTouches[i].id);
            touchPoints.push_back(convertFrameToPoints(dispatchingTouches[i].framePixel));
        }
        TouchPhase phase = TouchPhase::Began;
        switch (input.kind) {
            case InputKind::TouchesBegan:
                phase = TouchPhase::Began;
                break;
            case InputKind::TouchesMoved:
                phase = TouchPhase::Moved;
                break;
            case InputKind::TouchesEnded:
                phase = TouchPhase::Ended;
                break;
            case InputKind::TouchesCancelled:
            // Back was handled at the top of the loop; its label here completes the switch over
            // the enumeration.
            case InputKind::Back:
                phase = TouchPhase::Cancelled;
                break;
        }
        touchDispatcher->handleTouches(phase, input.count, touchIds.data(), touchPoints.data());
    }
    // Leaves the buffers empty but with their capacity, ready to be swapped in as the queue at the
    // next dispatch.
    dispatchingInput.clear();
    dispatchingTouches.clear();
}

}  // namespace engine
