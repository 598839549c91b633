#pragma once

#include <string>

#include "TQGameKit/sprites/TQPRJAnimatedSprite.h"

// An animated sprite for pictures without transparent pixels (sky backgrounds, a geyser's water
// tiles): it draws with blending switched off for itself only, which saves fill rate.
class TQPRJAnimatedSpriteOpaque : public TQPRJAnimatedSprite {
  public:
    static TQPRJAnimatedSpriteOpaque* create(const std::string& filename);
    static TQPRJAnimatedSpriteOpaque* createWithSpriteFrameName(const std::string& name);
    static TQPRJAnimatedSpriteOpaque* createWithTexture(engine::Texture2D* texture);

    // Blending off, the engine sprite's drawing, blending on again for what follows.
    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override;

  protected:
    TQPRJAnimatedSpriteOpaque() = default;
};
