/*
 * Keeps one process-wide map from scene name to creator function and makes a scene on request by
 * looking up the name and calling its creator.
 */
#include "TQGameKit/application/StringToSceneConverter.h"

#include <map>
#include <utility>

#include "engine/scene/Scene.h"

namespace {

// Built on the first call, so a registration that runs during static initialisation of another
// file still finds a constructed map.
std::map<std::string, StringToSceneConverter::SceneCreator>& creators() {
    static std::map<std::string, StringToSceneConverter::SceneCreator> table;
    return table;
}

}  // namespace

void StringToSceneConverter::registerScene(const std::string& name, SceneCreator creator) {
    if (creator) {
        creators()[name] = std::move(creator);
    } else {
        creators().erase(name);
    }
}

bool StringToSceneConverter::isSceneRegistered(const std::string& name) {
    return creators().count(name) != 0;
}

void StringToSceneConverter::unregisterAllScenes() {
    creators().clear();
}

engine::Scene* StringToSceneConverter::getSceneForString(const std::string& name) const {
    const auto found = creators().find(name);
    if (found == creators().end()) {
        return nullptr;
    }
    // Copied so that a creator may re-register names without pulling itself from under the call.
    const SceneCreator creator = found->second;
    engine::Scene* scene = creator();
    // A creator may return null, so the name is set only when there is a scene.
    if (scene) {
        scene->setName(name);
    }
    return scene;
}
