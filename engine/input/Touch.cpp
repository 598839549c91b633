/*
 * Builds touches on the heap, since the constructor is private.
 */
#include "engine/input/Touch.h"

namespace engine {

Touch* Touch::create(intptr_t id, const Vec2& location) {
    return createAutoreleased(new Touch(id, location));
}

}  // namespace engine
