/*
 * Builds a tree root, applying the full-window setup only after the base node has initialised
 * successfully.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/FullWindow.h"

namespace engine {

Scene* Scene::create() {
    return createAutoreleased(new Scene(), [&](Scene* scene) { return scene->init(); });
}

bool Scene::init() {
    if (!Node::init()) {
        return false;
    }
    setUpFullWindow(*this);
    return true;
}

}  // namespace engine
