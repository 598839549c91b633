#include "game/menus/ZonesGridSelection.h"

#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

namespace {
constexpr engine::Color4B kSkyColour{77, 0, 143, 255};
}

engine::Scene* ZonesGridSelection::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (ZonesGridSelection* layer = ZonesGridSelection::create()) {
        scene->addChild(layer);
    }
    return scene;
}

ZonesGridSelection* ZonesGridSelection::create() {
    auto* layer = new ZonesGridSelection();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ZonesGridSelection::init() {
    if (!Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    background = engine::LayerColor::create(kSkyColour);
    addChild(background.get());
    return true;
}
