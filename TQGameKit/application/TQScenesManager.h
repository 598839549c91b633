#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"

namespace engine {
class Scene;
}

// Turns scene names into scenes (through StringToSceneConverter), remembers the newest as the
// current scene (where pop-ups add themselves) and hands it to the director, with or without a
// fade. A switch empties both pop-up queues first, so nothing queued for the old scene shows over
// the new one. Requests made while a transition runs are dropped unless forced.
//
// The switch operations answer whether a switch was made; a name that yields no scene is
// ignored like a dropped request (nothing emptied, nothing replaced).
class TQScenesManager {
  public:
    // What a fade of duration 0 lasts, in seconds.
    static constexpr float kDefaultFadeDuration = 1.0f;

    static TQScenesManager* sharedManager();
    static void purgeManager();

    TQScenesManager(const TQScenesManager&) = delete;
    TQScenesManager& operator=(const TQScenesManager&) = delete;

    // Creates the scene for the name and makes it the current scene; false (current scene
    // unchanged) when the name yields none.
    bool setNewCurrentSceneFromString(const std::string& name);
    // The scene most recently created from a name; null before the first.
    engine::Scene* getCurrentScene() const { return currentScene.get(); }

    // Starts the director with the scene through a 1 s fade from black (application start).
    bool runWithSceneName(const std::string& name);
    // Replaces the running scene at once; dropped while a transition runs.
    bool replaceWithSceneName(const std::string& name);
    // Replaces through a fade of `duration` seconds (0 means 1 s) via `color`; dropped while a
    // transition runs. `flag` is passed on by callers and has no effect.
    bool replaceWithSceneName(const std::string& name, bool flag, float duration,
                              const engine::Color3B& color);
    // The same, carried out even while a transition runs.
    bool forceReplaceWithSceneName(const std::string& name, bool flag, float duration,
                                   const engine::Color3B& color);

    // A dialog box (no title, hidden after `delay` seconds) shown over the scene of the next
    // switch, after the switch has emptied the pop-up queues: a message found during start-up
    // that must not go with the splash.
    void showDialogBoxAfterNextSwitch(const std::string& text, float delay);

    // The fade duration used for a requested one: 0 means 1 s.
    static float fadeDuration(float requested) {
        return requested == 0.0f ? kDefaultFadeDuration : requested;
    }

  private:
    TQScenesManager() = default;

    // Makes the scene for the name, empties the pop-up queues and makes the scene current; null
    // when the name yields no scene (then nothing is emptied).
    engine::Scene* prepareSwitch(const std::string& name);
    bool replaceWithFade(const std::string& name, float duration, const engine::Color3B& color);

    bool dialogBoxPending = false;
    std::string pendingDialogBoxText;
    float pendingDialogBoxDelay = 0.0f;

    // Kept (rather than only pointed at) so that a pop-up never reaches a scene that is gone;
    // the director owns the scene while it runs.
    engine::RefPtr<engine::Scene> currentScene;
};
