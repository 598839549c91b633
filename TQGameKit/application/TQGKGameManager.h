#pragma once

#include <string>

#include "engine/base/Color.h"

class TQGKGameNode;

// The front door of scene switching for the rest of the game: recognises a level file name,
// switches to the game scene for it and tells that scene's game layer which level to load. It
// also passes dialog-box and achievement requests on (through TQPopupQueues), so game code needs
// only this one service.
class TQGKGameManager {
  public:
    // The scene that plays levels.
    static constexpr const char* kGameSceneName = "TQPRJGameNode";

    static TQGKGameManager* sharedManager();
    static void purgeManager();

    TQGKGameManager(const TQGKGameManager&) = delete;
    TQGKGameManager& operator=(const TQGKGameManager&) = delete;

    // A level is named by its file: ".svg" or ".svgz" at the end, case-sensitive.
    static bool isLevelName(const std::string& name);

    // Switch by name: scene names go to their scene, level names to the game scene with the level
    // loaded. Same transition rules as TQScenesManager (the non-forced variants are dropped while
    // a transition runs). They answer whether a switch was made.
    bool replaceWithSceneName(const std::string& name);
    bool replaceWithSceneName(const std::string& name, bool flag, float duration,
                              const engine::Color3B& color);
    bool forceReplaceWithSceneName(const std::string& name, bool flag, float duration,
                                   const engine::Color3B& color);

    // The switch itself once the name is classified. A level is loaded only into a game layer
    // made by this very switch: when the request is dropped (or the game scene cannot be made)
    // no game node hears of it, and the current game node stays as it was.
    bool internReplaceWithSceneName(const std::string& name, bool isLevel);
    bool internReplaceWithSceneName(const std::string& name, bool isLevel, bool flag,
                                    float duration, const engine::Color3B& color);
    bool internForceReplaceWithSceneName(const std::string& name, bool isLevel, bool flag,
                                         float duration, const engine::Color3B& color);

    // Called by a game layer during its initialisation; not owned.
    void setCurrentGameNode(TQGKGameNode* node);
    // The game layer of the newest game scene; null after a switch to a scene that is not a level.
    TQGKGameNode* getCurrentGameNode() const { return currentGameNode; }
    // Called by a game layer that is destroyed, so the manager never points at it afterwards.
    // Safe when no manager exists.
    static void gameNodeDestroyed(TQGKGameNode* node);

    // A message box without buttons that hides itself after `delay` seconds (0 = never), text at
    // scale 0.5, opened and closed with animation; optionally with a title.
    void showDialogBox(const std::string& text, float delay);
    void showDialogBox(const std::string& title, float delay, const std::string& text);
    // Earns an achievement ("tolmo.ach.0000" ...).
    void unlockAchievement(const std::string& identifier);
    // Asks the achievements service to show its own list; when it cannot, tells the player why
    // (a 2-second message) and, when not signed in, asks for a sign-in. True only when shown.
    bool showThirdPartyAchievements();

  private:
    enum class SwitchKind { Cut, Fade, ForcedFade };

    TQGKGameManager() = default;

    bool switchTo(const std::string& name, bool isLevel, SwitchKind kind, bool flag, float duration,
                  const engine::Color3B& color);

    TQGKGameNode* currentGameNode = nullptr;
    // Set when a game layer registers; tells whether the switch in progress made one.
    bool gameNodeRegistered = false;
};
