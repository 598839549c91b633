#include "engine/scene/MenuItem.h"

namespace engine {

MenuItem* MenuItem::create(MenuCallback callback) {
    return createAutoreleased(new MenuItem(), [&](MenuItem* item) {
        return item->initWithCallback(std::move(callback));
    });
}

bool MenuItem::initWithCallback(MenuCallback value) {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    callback = std::move(value);
    enabled = true;
    selectedFlag = false;
    return true;
}

void MenuItem::selected() {
    selectedFlag = true;
}

void MenuItem::unselected() {
    selectedFlag = false;
}

void MenuItem::activate() {
    if (enabled && callback) {
        // The callback may drop the last other reference (a scene switch): keep the item alive
        // until it returns.
        RefPtr<MenuItem> keep(this);
        callback(this);
    }
}

Rect MenuItem::rect() const {
    return getBoundingBox();
}

}  // namespace engine
