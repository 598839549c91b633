#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace engine {

// A reference-counted text, for interfaces that pass texts as shared objects.
class String : public Ref {
  public:
    static String* create(const std::string& text);

    const std::string& getText() const { return text; }
    bool isEqual(const String* other) const { return other && other->text == text; }

  private:
    explicit String(std::string text) : text(std::move(text)) {}

    std::string text;
};

}  // namespace engine
