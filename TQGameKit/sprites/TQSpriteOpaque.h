#pragma once

#include <string>

#include "engine/scene/Sprite.h"

// A plain sprite for pictures without transparent pixels (the back pipe of a flute, the title
// scene's sky): it draws with blending switched off for itself only.
class TQSpriteOpaque : public engine::Sprite {
  public:
    static TQSpriteOpaque* create(const std::string& filename);
    static TQSpriteOpaque* createWithSpriteFrameName(const std::string& name);

    // Blending off, the engine sprite's drawing, blending on again for what follows.
    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override;

  protected:
    TQSpriteOpaque() = default;
};
