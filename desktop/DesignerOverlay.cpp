/*
 * Draws the designer's texts over the game: four text panels with dark backgrounds, and a pool of
 * small labels placed beside the level's physics objects. setText wraps a text to the window width
 * that layOut stored last, then placePanel sizes the background to the finished label and puts
 * both in place, so layOut comes before the texts it should fit. showObjectNames works apart from
 * the panels: it walks the level's registry, reuses labels from earlier calls and hides the
 * surplus.
 */
#include "desktop/DesignerOverlay.h"

#include <box2d/b2_body.h>

#include <algorithm>

#include "TQGameKit/physics/TQB2GameNode.h"
#include "TQGameKit/physics/TQB2Node.h"
#include "TQGameKit/physics/TQB2Units.h"
#include "engine/scene/LayerColor.h"
#include "engine/text/LabelTTF.h"
#include "game/objects/Borderblocker.h"
#include "game/objects/Button.h"
#include "game/objects/Chicken.h"
#include "game/objects/Ground.h"
#include "game/objects/TLMObjectTypes.h"
#include "game/objects/Tolmoblocker.h"

namespace {

constexpr const char* kFontName = "DejaVu Sans Mono";
constexpr float kFontSize = 6.5f;
constexpr float kNameFontSize = 5.5f;
constexpr float kMargin = 4.0f;
constexpr float kPadding = 3.0f;
// Panels and texts, above whatever the game draws.
const engine::Color4B kPanelColour(0, 0, 0, 170);

struct KindName {
    uint16_t type;
    const char* name;
};
// Searched from the top by kindOf, and the first equal type wins. Classes without an entry here
// are told apart there by dynamic_cast.
constexpr KindName kKindNames[] = {{kTLMObjectTypeTolmo, "Tolmo"},
                                   {kTLMObjectTypeChicken, "Chicken"},
                                   {kTLMObjectTypeRusher, "Rusher"},
                                   {kTLMObjectTypeDoor, "Door"},
                                   {kTLMObjectTypeWood, "Wood"},
                                   {kTLMObjectTypeBox, "Box"},
                                   {kTLMObjectTypeMagicbox, "Magicbox"},
                                   {kTLMObjectTypeFlute, "Flute"},
                                   {kTLMObjectTypePuzzle, "Puzzle"},
                                   {kTLMObjectTypeGate, "Gate"},
                                   {kTLMObjectTypeGeysersource, "Geysersource"},
                                   {kTLMObjectTypeGeyser, "Geyser"}};

// A value outside the six named states gives "?", so the label still shows that a state was there.
const char* chickenState(int16_t state) {
    switch (state) {
        case Chicken::kStateBlocked:
            return "blocked";
        case Chicken::kStateWalking:
            return "walking";
        case Chicken::kStateRunning:
            return "running";
        case Chicken::kStateDying:
            return "dying";
        case Chicken::kStateSaved:
            return "saved";
        case Chicken::kStateFlying:
            return "flying";
        default:
            return "?";
    }
}

// Lines longer than the window are broken at a space (the font is monospaced: a character is
// about 0.6 of the size wide).
std::string wrapped(const std::string& text, float width) {
    // At the usual width of 480 the caller passes 466, and 466 / 3.9 gives 119 columns. The floor
    // of 20 keeps a very narrow or negative width from breaking after nearly every word.
    const size_t columns = static_cast<size_t>(std::max(20.0f, width / (kFontSize * 0.6f)));
    std::string out;
    size_t column = 0;
    size_t lastSpace = std::string::npos;
    for (char c : text) {
        out += c;
        if (c == '\n') {
            column = 0;
            lastSpace = std::string::npos;
            continue;
        }
        if (c == ' ') {
            lastSpace = out.size() - 1;
        }
        // The line is broken only after it has run over, by turning its latest space into a line
        // break, so the text keeps its length. A word longer than the line has no space to give up
        // and stays whole.
        if (++column > columns && lastSpace != std::string::npos) {
            out[lastSpace] = '\n';
            // What followed the space is already on the new line. With 25 characters written and
            // the space at index 20, the new line starts at column 4.
            column = out.size() - 1 - lastSpace;
            lastSpace = std::string::npos;
        }
    }
    return out;
}

// The object type is tried before the class, so an object whose type is in the table gets that
// name whatever its class.
std::string kindOf(const TQB2Node* node) {
    for (const KindName& kind : kKindNames) {
        if (node->getObjectType() == kind.type) {
            return kind.name;
        }
    }
    if (dynamic_cast<const Ground*>(node) != nullptr) {
        return "Ground";
    }
    if (dynamic_cast<const Button*>(node) != nullptr) {
        return "Button";
    }
    if (dynamic_cast<const Tolmoblocker*>(node) != nullptr) {
        return "Tolmoblocker";
    }
    if (dynamic_cast<const Borderblocker*>(node) != nullptr) {
        return "Borderblocker";
    }
    return "TQB2Node";
}

}  // namespace

DesignerOverlay* DesignerOverlay::create() {
    return engine::createAutoreleased(new DesignerOverlay(),
                                      [](DesignerOverlay* node) { return node->init(); });
}

bool DesignerOverlay::init() {
    if (!Node::init()) {
        return false;
    }
    for (Panel& panel : panels) {
        // The size of 1 by 1 is a placeholder; placePanel sets the real one once there is a text
        // to measure.
        panel.background = engine::LayerColor::create(kPanelColour, 1, 1);
        panel.label =
            engine::LabelTTF::create("", kFontName, kFontSize, 0.0f, engine::TextAlignment::Left);
        if (!panel.background || !panel.label) {
            return false;
        }
        // Anchored at its top-left corner, so a text that gains lines grows downwards from the
        // point placePanel computes.
        panel.label->setAnchorPoint(engine::Vec2(0, 1));
        panel.background->setVisible(false);
        panel.label->setVisible(false);
        addChild(panel.background.get(), 1);
        addChild(panel.label.get(), 2);
    }
    namesLayer = engine::Node::create();
    // Order 0 puts the object names below the panel backgrounds (1) and panel texts (2), so names
    // never cover a panel.
    addChild(namesLayer.get(), 0);
    return true;
}

void DesignerOverlay::layOut(const engine::Size& size) {
    window = size;
    for (Panel& panel : panels) {
        placePanel(panel);
    }
}

const std::string& DesignerOverlay::getText(Block block) const {
    // kCount is not a block: it would index one past the array.
    return panels[static_cast<int>(block)].text;
}

void DesignerOverlay::setText(Block block, const std::string& text) {
    Panel& panel = panels[static_cast<int>(block)];
    // Callers may set the same text every frame, since an unchanged one costs only this
    // comparison. The stored text is the unwrapped one, so the comparison and getText both work on
    // what the caller passed.
    if (panel.text == text) {
        return;
    }
    panel.text = text;
    // Long lines wrap inside the window.
    panel.label->setString(wrapped(text, window.width - 2 * (kMargin + kPadding)));
    placePanel(panel);
}

// The panel must be an element of `panels`, because its block is worked out from its address. The
// label must already hold its new string, since its size decides the place.
void DesignerOverlay::placePanel(Panel& panel) {
    const bool shown = !panel.text.empty();
    panel.label->setVisible(shown);
    panel.background->setVisible(shown);
    if (!shown) {
        return;
    }
    const engine::Size text = panel.label->getContentSize();
    const int index = static_cast<int>(&panel - panels);
    engine::Vec2 topLeft;
    switch (static_cast<Block>(index)) {
        case Block::Status:
            topLeft = engine::Vec2(kMargin, window.height - kMargin);
            break;
        case Block::Message:
            // The message grows upwards from the bottom margin. A text 20 points high gives a top
            // of 4 + 20 + 6 = 30, which puts the background's lower edge at 30 - 20 - 6 = 4.
            topLeft = engine::Vec2(kMargin, kMargin + text.height + 2 * kPadding);
            break;
        case Block::Help:
            topLeft = engine::Vec2((window.width - text.width) * 0.5f,
                                   (window.height + text.height) * 0.5f);
            break;
        // The Lab block lands here: its right edge keeps the margin, and its top lies 16 points
        // below that of the status line.
        default:
            topLeft = engine::Vec2(window.width - text.width - kMargin - 2 * kPadding,
                                   window.height - kMargin - 16.0f);
            break;
    }
    panel.label->setPosition(topLeft.x + kPadding, topLeft.y - kPadding);
    // The background is placed by its lower-left corner, unlike the label, hence the full height
    // taken off the top.
    panel.background->setPosition(topLeft.x, topLeft.y - text.height - 2 * kPadding);
    panel.background->setContentSize(
        engine::Size(text.width + 2 * kPadding, text.height + 2 * kPadding));
}

std::string DesignerOverlay::describeObject(const engine::Node* object, size_t index) {
    const auto* node = dynamic_cast<const TQB2Node*>(object);
    // Null and nodes that are not physics nodes have no kind and give an empty string.
    if (node == nullptr) {
        return std::string();
    }
    std::string text = kindOf(node) + " " + std::to_string(index);
    if (const auto* chicken = dynamic_cast<const Chicken*>(node)) {
        text += std::string(" ") + chickenState(chicken->getPreviousAnimationState());
    }
    return text;
}

void DesignerOverlay::showObjectNames(const TQB2GameNode* level, bool show) {
    size_t shown = 0;
    if (show && level != nullptr) {
        const auto& registry = level->getRegistry();
        // The name carries the registry index, not the label's. If object 1 of three has no body,
        // the labels end in 0 and 2, and the numbers still match the registry.
        for (size_t i = 0; i < registry.size(); ++i) {
            const b2Body* body = registry[i]->getB2Body();
            if (body == nullptr) {
                continue;
            }
            // The pool grows by one label when all are in use and never shrinks, so repeated calls
            // create nothing new unless more objects appear.
            if (shown == nameLabels.size()) {
                engine::LabelTTF* label = engine::LabelTTF::create(
                    "", kFontName, kNameFontSize, 0.0f, engine::TextAlignment::Left);
                if (label == nullptr) {
                    break;
                }
                label->setAnchorPoint(engine::Vec2(0, 0));
                label->setColor(engine::Color3B{255, 255, 120});
                namesLayer->addChild(label);
                nameLabels.emplace_back(label);
            }
            engine::LabelTTF* label = nameLabels[shown].get();
            const std::string text = describeObject(registry[i].get(), i);
            if (label->getString() != text) {
                label->setString(text);
            }
            // The body's place in the level layer's space (the world's, 40 points a metre).
            const b2Vec2 metres = body->GetPosition();
            // The labels are not children of the level, so its own scroll and scale must be worked
            // into the point here.
            const engine::Vec2 point = level->convertToWorldSpace(
                engine::Vec2(metres.x * tqb2::kPointsPerMetre, metres.y * tqb2::kPointsPerMetre));
            // Beside the body, every other one a line higher: flocks stand close together.
            label->setPosition(point.x + 3.0f,
                               point.y + 3.0f + (shown % 2 == 0 ? 0.0f : kNameFontSize + 2.0f));
            label->setVisible(true);
            ++shown;
        }
    }
    // With `show` false or no level, `shown` is still 0 and this hides every label.
    for (size_t i = shown; i < nameLabels.size(); ++i) {
        nameLabels[i]->setVisible(false);
    }
    namesShown = shown;
}

std::vector<std::string> DesignerOverlay::getObjectNames() const {
    std::vector<std::string> names;
    // Hidden labels keep their last text, so the count of shown ones has to limit the list.
    for (size_t i = 0; i < namesShown && i < nameLabels.size(); ++i) {
        names.push_back(nameLabels[i]->getString());
    }
    return names;
}
