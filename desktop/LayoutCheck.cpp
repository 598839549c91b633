/*
 * Walks a scene tree, measures the drawn text labels as boxes in world space, and compares those
 * boxes with the window, with their containers and with each other. collect gathers plain Label
 * values in tree order, problems turns them into sentences, and toJson packs both into one report.
 * A Label keeps copies and no node pointers, so the checks can run after the scene has changed.
 */
#include "desktop/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"
#include "engine/text/BMFontConfiguration.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"

namespace LayoutCheck {

namespace {

// Boxes may touch or share this much (antialiased edges, rounding of glyph offsets).
constexpr float kSlack = 0.75f;

// Visibility is read from the node up through its ancestors, opacity from the node alone. The node
// must not be null.
bool drawnChain(const engine::Node* node) {
    for (const engine::Node* n = node; n != nullptr; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return node->getDisplayedOpacity() > 0;
}

// The length of the transformed unit vector (0, 1), so rotation and flipping do not alter it: c =
// 0, d = 0.5 and a quarter turn with c = -0.5, d = 0 both give 0.5.
float verticalScale(const engine::AffineTransform& t) {
    return std::sqrt(t.c * t.c + t.d * t.d);
}

engine::Rect worldBox(const engine::Node* node, const engine::Rect& local) {
    return node->getNodeToWorldTransform().apply(local);
}

engine::Rect contentBox(const engine::Node* node) {
    return worldBox(node, engine::Rect(engine::Vec2(0.0f, 0.0f), node->getContentSize()));
}

// The glyphs' box of a bitmap-font label in its own space (its content box when none is drawn).
engine::Rect glyphBox(const engine::LabelBMFont* label) {
    const std::vector<engine::Vertex>& vertices = label->getQuadVertices();
    if (vertices.empty()) {
        return engine::Rect(engine::Vec2(0.0f, 0.0f), label->getContentSize());
    }
    // Starts from a real vertex; starting from zero would stretch the box to the origin. The check
    // above makes index 0 valid.
    float minX = vertices[0].position.x, maxX = minX;
    float minY = vertices[0].position.y, maxY = minY;
    for (const engine::Vertex& v : vertices) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    return engine::Rect(minX, minY, maxX - minX, maxY - minY);
}

// An empty string counts as blank too, since nothing is found in it.
bool blank(const std::string& text) {
    return text.find_first_not_of(" \t\n") == std::string::npos;
}

// The container of a label: the nearest of a node named as a panel among the children of the
// label's ancestors and a button among its ancestors.
struct Container {
    const engine::Node* node = nullptr;
    bool button = false;
};

// At each step up, the panel children are looked at before the ancestor itself, so a visible panel
// directly inside a button wins over that button. A hidden panel is passed over and the search
// goes on.
Container containerFor(const engine::Node* label) {
    for (const engine::Node* n = label->getParent(); n != nullptr; n = n->getParent()) {
        for (const engine::RefPtr<engine::Node>& child : n->getChildren()) {
            if (child->getName() == kPanelName && child->isVisible()) {
                return {child.get(), false};
            }
        }
        if (dynamic_cast<const engine::MenuItem*>(n) != nullptr) {
            return {n, true};
        }
    }
    return {};
}

void visit(const engine::Node* node, const engine::Size& window, std::vector<Label>& out) {
    // A hidden node ends the walk for its whole subtree. A transparent one does not: its children
    // are still visited and judged by their own opacity.
    if (!node->isVisible()) {
        return;
    }
    Label label;
    bool isLabel = false;
    if (auto* bm = dynamic_cast<const engine::LabelBMFont*>(node)) {
        isLabel = true;
        label.text = bm->getString();
        label.box = worldBox(bm, glyphBox(bm));
        // At least one line, so the division below is defined when no widths are reported. A label
        // 60 high with three lines at scale 0.5 gives 10 points a line.
        const size_t lines = std::max<size_t>(1, bm->getLineWidths().size());
        label.lineHeight = verticalScale(bm->getNodeToWorldTransform()) *
                           bm->getContentSize().height / static_cast<float>(lines);
    } else if (auto* ttf = dynamic_cast<const engine::LabelTTF*>(node)) {
        isLabel = true;
        label.text = ttf->getString();
        label.box = contentBox(ttf);
        label.lineHeight = verticalScale(ttf->getNodeToWorldTransform()) * ttf->getFontSize();
    }
    // A label wholly outside the window is dropped here, while one partly outside is kept for
    // problems to report.
    if (isLabel && !blank(label.text) && drawnChain(node) &&
        label.box.intersectsRect(engine::Rect(0.0f, 0.0f, window.width, window.height))) {
        const Container container = containerFor(node);
        if (container.node != nullptr) {
            label.hasContainer = true;
            label.containerIsButton = container.button;
            label.container = contentBox(container.node);
        }
        out.push_back(label);
    }
    for (const engine::RefPtr<engine::Node>& child : node->getChildren()) {
        visit(child.get(), window, out);
    }
}

// Each side may stick out by kSlack: 0.7 past an edge passes, 0.8 does not.
bool inside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.getMinX() >= outer.getMinX() - kSlack &&
           inner.getMaxX() <= outer.getMaxX() + kSlack &&
           inner.getMinY() >= outer.getMinY() - kSlack &&
           inner.getMaxY() <= outer.getMaxY() + kSlack;
}

bool overlap(const engine::Rect& a, const engine::Rect& b) {
    // Negative when the boxes lie apart. Both extents must exceed kSlack: spans 0 to 10 and 9.5 to
    // 20 share 0.5 and pass as touching, while 9 to 20 shares 1 and can count.
    const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
    const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
    return w > kSlack && h > kSlack;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // Line breaks become spaces so that a problem stays on one line.
        out += c == '\n' ? ' ' : c;
    }
    return out + "\"";
}

std::string number(float value) {
    char text[32];
    // Rounding is for display only: a height of 8.96 fails the limit of 9 yet prints as 9.0.
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    return text;
}

}  // namespace

std::vector<Label> collect(const engine::Node* root, const engine::Size& window) {
    std::vector<Label> labels;
    if (root != nullptr) {
        visit(root, window, labels);
    }
    return labels;
}

// The tests are independent, so one label can give several sentences.
std::vector<std::string> problems(const std::vector<Label>& labels, const engine::Size& window) {
    std::vector<std::string> found;
    const engine::Rect screen(0.0f, 0.0f, window.width, window.height);
    for (size_t i = 0; i < labels.size(); ++i) {
        const Label& label = labels[i];
        if (!inside(label.box, screen)) {
            found.push_back(quoted(label.text) + " runs out of the window");
        }
        if (label.hasContainer && !inside(label.box, label.container)) {
            found.push_back(quoted(label.text) + " runs out of its " +
                            (label.containerIsButton ? "button" : "panel"));
        }
        if (label.lineHeight < kMinLineHeight) {
            found.push_back(quoted(label.text) + " is too small to read (lines " +
                            number(label.lineHeight) + " points high)");
        }
        // Starting at i + 1 reports a pair once and never compares a label with itself: three
        // labels give 0-1, 0-2 and 1-2.
        for (size_t j = i + 1; j < labels.size(); ++j) {
            if (overlap(label.box, labels[j].box)) {
                found.push_back(quoted(label.text) + " overlaps " + quoted(labels[j].text));
            }
        }
    }
    return found;
}

nlohmann::json toJson(const std::vector<Label>& labels, const std::vector<std::string>& found) {
    nlohmann::json list = nlohmann::json::array();
    const auto box = [](const engine::Rect& r) {
        return nlohmann::json::array({r.origin.x, r.origin.y, r.size.width, r.size.height});
    };
    for (const Label& label : labels) {
        nlohmann::json entry = {
            {"text", label.text}, {"box", box(label.box)}, {"lineHeight", label.lineHeight}};
        // The key is left out when there is no container, so readers must test for it.
        if (label.hasContainer) {
            entry["container"] = box(label.container);
        }
        list.push_back(entry);
    }
    return {{"labels", list}, {"problems", found}};
}

}  // namespace LayoutCheck
