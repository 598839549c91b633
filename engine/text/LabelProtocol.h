#pragma once

#include <string>

namespace engine {

// Horizontal placement of the lines of a label within its width.
enum class TextAlignment { Left, Center, Right };

// What every kind of label offers, so that callers that choose the kind at run time (bitmap font
// or system font, by the language's script) hold either through one interface.
class LabelProtocol {
  public:
    virtual ~LabelProtocol() = default;
    // UTF-8; "\n" starts a new line.
    virtual void setString(const std::string& text) = 0;
    virtual const std::string& getString() const = 0;
};

}  // namespace engine
