#include "engine/input/Touch.h"

namespace engine {

Touch* Touch::create(intptr_t id, const Vec2& location) {
    auto* touch = new Touch(id, location);
    touch->autorelease();
    return touch;
}

}  // namespace engine
