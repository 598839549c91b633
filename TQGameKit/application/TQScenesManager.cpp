/*
 * Switches scenes by name: each request goes through the converter to make a scene, which becomes
 * the current one and is handed to the director. Replacements share one preparation step that also
 * clears the pop-up queues and delivers a message held back for the next switch, while the
 * application's first scene bypasses that step.
 */
#include "TQGameKit/application/TQScenesManager.h"

#include "TQGameKit/application/StringToSceneConverter.h"
#include "TQGameKit/ui/TQPopupQueues.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

namespace {
TQScenesManager* sharedInstance = nullptr;
}

// Made on first use; a call after purgeManager makes a fresh manager with no current scene and no
// waiting message.
TQScenesManager* TQScenesManager::sharedManager() {
    if (sharedInstance == nullptr) {
        sharedInstance = new TQScenesManager();
    }
    return sharedInstance;
}

void TQScenesManager::purgeManager() {
    delete sharedInstance;
    sharedInstance = nullptr;
}

bool TQScenesManager::setNewCurrentSceneFromString(const std::string& name) {
    engine::Scene* scene = StringToSceneConverter().getSceneForString(name);
    if (scene == nullptr) {
        return false;
    }
    // The converter returns an autoreleased scene, so this reference is what keeps it beyond the
    // current pool.
    currentScene = scene;
    return true;
}

// Leaves the pop-up queues and any waiting dialog box untouched, so a message set during start-up
// outlasts the splash.
bool TQScenesManager::runWithSceneName(const std::string& name) {
    if (!setNewCurrentSceneFromString(name)) {
        return false;
    }
    engine::Director::getInstance()->runWithScene(engine::TransitionFade::create(
        kDefaultFadeDuration, currentScene.get(), engine::Color3B::black()));
    return true;
}

engine::Scene* TQScenesManager::prepareSwitch(const std::string& name) {
    // The scene is made first, so that a name that yields none leaves the queues of the running
    // scene alone. Pop-ups queued while it is made belong to the old scene and go with it.
    engine::Scene* scene = StringToSceneConverter().getSceneForString(name);
    if (scene == nullptr) {
        return nullptr;
    }
    TQPopupQueues::getShared()->removeAllObjectsInQueues();
    // Queued after the emptying, which would otherwise remove it too. Clearing the flag makes the
    // message appear for one switch only.
    if (dialogBoxPending) {
        dialogBoxPending = false;
        TQPopupQueues::getShared()->showDialogBox(std::string(), pendingDialogBoxDelay,
                                                  pendingDialogBoxText);
    }
    currentScene = scene;
    return scene;
}

// There is room for one message: a second call before the switch replaces the first.
void TQScenesManager::showDialogBoxAfterNextSwitch(const std::string& text, float delay) {
    dialogBoxPending = true;
    pendingDialogBoxText = text;
    pendingDialogBoxDelay = delay;
}

bool TQScenesManager::replaceWithSceneName(const std::string& name) {
    engine::Director* director = engine::Director::getInstance();
    // Tested before the scene is made, so a dropped request creates nothing and leaves the queues
    // and the current scene alone.
    if (director->isTransitionRunning()) {
        return false;
    }
    engine::Scene* scene = prepareSwitch(name);
    if (scene == nullptr) {
        return false;
    }
    director->replaceScene(scene);
    return true;
}

bool TQScenesManager::replaceWithSceneName(const std::string& name, bool, float duration,
                                           const engine::Color3B& color) {
    if (engine::Director::getInstance()->isTransitionRunning()) {
        return false;
    }
    return replaceWithFade(name, duration, color);
}

bool TQScenesManager::forceReplaceWithSceneName(const std::string& name, bool, float duration,
                                                const engine::Color3B& color) {
    return replaceWithFade(name, duration, color);
}

// Callers decide whether a running transition matters; there is no test here. The current scene is
// the target itself and not the fade around it, so pop-ups attach to the scene that stays. A
// duration of 0 becomes 1 s, while 0.5 is used as given.
bool TQScenesManager::replaceWithFade(const std::string& name, float duration,
                                      const engine::Color3B& color) {
    engine::Scene* scene = prepareSwitch(name);
    if (scene == nullptr) {
        return false;
    }
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(fadeDuration(duration), scene, color));
    return true;
}
