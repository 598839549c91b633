#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {
class LabelTTF;
class LayerColor;
}  // namespace engine
class TQB2GameNode;

// What the level designer's keys show over the game, drawn as the director's overlay node (in
// design points, never part of a scene): a status line (paused, speed, recording, replaying),
// a message block (the reader's reason for a file that does not read, the checker's warnings,
// what a key did), the list of keys, the level lab's summary, and beside the physics drawing
// each object's name with each chicken's state. Each block is a system-font text on a dark
// panel; an empty text hides its block.
class DesignerOverlay : public engine::Node {
  public:
    enum class Block { Status, Message, Help, Lab, kCount };

    static DesignerOverlay* create();
    bool init() override;

    // Lays the blocks out in a window of `size` design points.
    void layOut(const engine::Size& size);
    void setText(Block block, const std::string& text);
    const std::string& getText(Block block) const;

    // Names (and chicken states) at the objects of `level`; null or `show` false hides them.
    // Texts are remade only when they change.
    void showObjectNames(const TQB2GameNode* level, bool show);
    // What the labels say now, one per object shown.
    std::vector<std::string> getObjectNames() const;

    // The name shown for an object: its kind and registry index ("Chicken 3"), and for a
    // chicken its state ("walking", "running", ...).
    static std::string describeObject(const engine::Node* object, size_t index);

  private:
    struct Panel {
        engine::RefPtr<engine::LayerColor> background;
        engine::RefPtr<engine::LabelTTF> label;
        std::string text;
    };
    void placePanel(Panel& panel);

    Panel panels[static_cast<int>(Block::kCount)];
    std::vector<engine::RefPtr<engine::LabelTTF>> nameLabels;
    engine::RefPtr<engine::Node> namesLayer;
    engine::Size window{480, 320};
    size_t namesShown = 0;
};
