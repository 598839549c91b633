#pragma once

#include <string>

#include "engine/base/Value.h"

class b2Body;

namespace engine {
class Sprite;
}

// What the level reader reports to the one who asked for the level (the game scene), in
// document order: the level-wide settings first, then each body with game data and each
// decoration sprite as their layers and elements come.
class TQB2SVGParserDelegateProtocol {
  public:
    virtual ~TQB2SVGParserDelegateProtocol() = default;

    // A body that carries game data was created in the world. `gameData` is the element's "gd"
    // (or "game_data") text, passed on unread. The body is still as the reader made it (static,
    // the settings' fixture values and gravity scale); the element's "physics" keys are applied
    // after this call returns. The body belongs to the world: the delegate may change its
    // fixtures but must not destroy it during the call.
    virtual void svgPhysicsCallbackWithBody(b2Body* body, const std::string& gameData) = 0;
    // A decoration sprite was made from the sprite-frame cache: autoreleased, in no parent yet,
    // placed in scene points. `name` is its frame name.
    virtual void svgGfxCallbackWithSprite(engine::Sprite* sprite, const std::string& name) = 0;
    // The root's "game_config" pairs, key → text. Called once, before any element is read, and
    // only when the root has "game_config".
    virtual void svgSetGlobalParameters(const engine::ValueMap& parameters) = 0;
};
