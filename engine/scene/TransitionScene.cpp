/*
 * Runs a change of scenes as a small timed state machine. update adds up frame times, and past the
 * midpoint it hides the outgoing scene and shows the incoming one before updateTransition sees the
 * new progress. At the end it hands the incoming scene to the director. The flags outSceneHidden,
 * inSceneShown and finished tell onExit which scenes still have to be ended.
 */
#include "engine/scene/TransitionScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"

namespace engine {

namespace {
// Share of the duration at which the incoming scene replaces the outgoing one.
constexpr float kSwitchProgress = 0.5f;
}  // namespace

TransitionScene* TransitionScene::create(float duration, Scene* scene) {
    return createAutoreleased(new TransitionScene(), [&](TransitionScene* transition) {
        return transition->initWithDuration(duration, scene);
    });
}

bool TransitionScene::initWithDuration(float seconds, Scene* scene) {
    if (!scene) {
        log(LogLevel::Warning, "TransitionScene: no incoming scene");
        return false;
    }
    if (!Scene::init()) {
        return false;
    }
    // A NaN, infinite or negative time counts as 0, so the first update finishes the transition.
    duration = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
    inScene = scene;
    return true;
}

void TransitionScene::setScheduler(Scheduler* newScheduler, ActionManager* newActionManager) {
    Scene::setScheduler(newScheduler, newActionManager);
    if (inScene) {
        inScene->setScheduler(newScheduler, newActionManager);
    }
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    elapsed = 0.0;
    progress = 0.0f;
    finished = false;
    // Stays off until onExit turns it on again, so the two calls must remain paired.
    Director::getInstance()->getTouchDispatcher()->setDispatchEvents(false);
    if (outScene) {
        outScene->onExitTransitionDidStart();
    }
    updateTransition(progress);
    scheduleUpdate();
}

void TransitionScene::update(float dt) {
    if (finished) {
        return;
    }
    elapsed += dt;
    // Summed frame times fall a hair short of round durations; see Scheduler::kTimeEpsilon.
    if (elapsed + Scheduler::kTimeEpsilon >= duration) {
        // Also takes a duration of 0, which keeps the division below from dividing by zero.
        progress = 1.0f;
    } else {
        progress = std::min(1.0f, static_cast<float>(elapsed / duration));
    }
    if (progress >= kSwitchProgress && !inSceneShown) {
        // One long frame may jump from 0.2 to 1: the outgoing scene still exits first, then the
        // incoming one enters, and only then is the director asked to replace the transition.
        hideOutScene();
        showInScene();
    }
    updateTransition(progress);
    if (progress >= 1.0f) {
        finished = true;
        unscheduleUpdate();
        Director::getInstance()->replaceScene(inScene.get());
    }
}

void TransitionScene::hideOutScene() {
    if (outSceneHidden) {
        return;
    }
    // Set before the callbacks, so update and onExit between them end the outgoing scene once.
    outSceneHidden = true;
    if (outScene) {
        // The local reference keeps the scene alive while its own callbacks run.
        RefPtr<Scene> scene = outScene;
        if (scene->isRunning()) {
            scene->onExit();
        }
        scene->cleanup();
    }
}

void TransitionScene::showInScene() {
    inSceneShown = true;
    inScene->onEnter();
}

void TransitionScene::onExit() {
    Scene::onExit();
    unscheduleUpdate();
    Director::getInstance()->getTouchDispatcher()->setDispatchEvents(true);
    if (finished) {
        return;  // the incoming scene lives on as the running scene
    }
    // Replaced before the end: neither scene will be running.
    hideOutScene();
    // Before the midpoint the incoming scene has not been entered, so it gets no exit calls.
    if (inSceneShown && inScene->isRunning()) {
        RefPtr<Scene> scene = inScene;
        scene->onExitTransitionDidStart();
        scene->onExit();
        scene->cleanup();
    }
}

void TransitionScene::updateTransition(float) {}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) {
        return;
    }
    if (inSceneShown) {
        inScene->visit(renderer, parentToWorld);
    } else if (outScene) {
        outScene->visit(renderer, parentToWorld);
    }
    Scene::visit(renderer, parentToWorld);
}

}  // namespace engine
