#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

// The text labels of a scene as the player sees them, and what is wrong with their layout: text
// over text, text running out of its button or panel or out of the window, text too small to
// read. Boxes are the labels' laid-out glyphs (bitmap fonts) or their rendered text picture
// (system fonts), in window points.
namespace LayoutCheck {

// Nodes of this name are panels: a label belongs to the nearest panel among its ancestors'
// children, unless it lies in a button, which is its container.
constexpr const char* kPanelName = "layout.panel";

// The smallest height of a line of text on screen, in window points (the window is at least 320
// points high: 18 pixels on a 960x640 screen): below it the letters no longer read on a phone.
constexpr float kMinLineHeight = 9.0f;

struct Label {
    std::string text;
    engine::Rect box;
    float lineHeight = 0.0f;  // one line's height on screen, points
    bool hasContainer = false;
    bool containerIsButton = false;
    engine::Rect container;
};

// Every label that is drawn: visible with its ancestors, not transparent, not empty, and at
// least partly inside the window.
std::vector<Label> collect(const engine::Node* root, const engine::Size& window);

// One sentence per fault.
std::vector<std::string> problems(const std::vector<Label>& labels, const engine::Size& window);

// {"labels": [{"text", "box": [x, y, w, h], "lineHeight", "container"?}], "problems": [...]}
nlohmann::json toJson(const std::vector<Label>& labels, const std::vector<std::string>& found);

}  // namespace LayoutCheck
