#pragma once

#include <string>
#include <vector>

namespace engine {
class Node;
class Sprite;
}  // namespace engine

// Small pieces the title pages share: placing texts into localised lines, fitting labels to a
// width and the blinking mark of things not yet won.
namespace TitleTexts {

// The line with its "%s" and "%d" placeholders replaced, in order, by `values` ("%%" is a
// percent sign). A line whose placeholders do not match the values in number is returned
// unchanged: a text line is data and never a format given to printf.
std::string format(const std::string& line, const std::vector<std::string>& values);

// Shrinks the node so that its scaled width is at most `maxWidth`.
void shrinkToWidth(engine::Node* node, float maxWidth);

// The mark "tlm_ui_btn_exclam.png" added to `parent` at (xFactor x its width, yFactor x its
// height), blinking twice every 2 seconds forever; null when the frame is missing.
engine::Sprite* addBlinkingMark(engine::Node* parent, float xFactor, float yFactor);

}  // namespace TitleTexts
