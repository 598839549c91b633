#include "engine/base/String.h"

namespace engine {

String* String::create(const std::string& text) {
    auto* string = new String(text);
    string->autorelease();
    return string;
}

}  // namespace engine
