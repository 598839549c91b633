/*
 * Allocates a String holding the text and returns it through createAutoreleased.
 */
#include "engine/base/String.h"

namespace engine {

String* String::create(const std::string& text) {
    return createAutoreleased(new String(text));
}

}  // namespace engine
