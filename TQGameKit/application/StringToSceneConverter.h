#pragma once

#include <functional>
#include <string>

namespace engine {
class Scene;
}

// Turns a scene name into a new scene. The names belong to both the kit ("TQGKSplashScreen") and
// the game ("ZonesGridSelection", "TQPRJGameNode"), so the table of creators is filled by the
// project at start-up rather than fixed here. A converter itself holds nothing: one is made for
// each conversion and reads the process-wide table.
class StringToSceneConverter {
  public:
    // Makes a new autoreleased scene, or null when it cannot be made.
    using SceneCreator = std::function<engine::Scene*()>;

    // Registers (or replaces) the creator for a name; names compare as whole, case-sensitive
    // texts. An empty creator removes the name.
    static void registerScene(const std::string& name, SceneCreator creator);
    static bool isSceneRegistered(const std::string& name);
    // Forgets every registered name (application quit, tests).
    static void unregisterAllScenes();

    // A new, autoreleased scene made by the creator registered for `name`; null for an unknown
    // name or when the creator fails.
    engine::Scene* getSceneForString(const std::string& name) const;
};
