#include "TQGameKit/sprites/TQPRJAnimatedSpriteOpaque.h"

TQPRJAnimatedSpriteOpaque* TQPRJAnimatedSpriteOpaque::create(const std::string& filename) {
    return finishCreation(new TQPRJAnimatedSpriteOpaque(),
                          [&](TQPRJAnimatedSpriteOpaque* s) { return s->initWithFile(filename); });
}

TQPRJAnimatedSpriteOpaque* TQPRJAnimatedSpriteOpaque::createWithSpriteFrameName(
    const std::string& name) {
    return finishCreation(new TQPRJAnimatedSpriteOpaque(), [&](TQPRJAnimatedSpriteOpaque* s) {
        return s->initWithSpriteFrameName(name);
    });
}

TQPRJAnimatedSpriteOpaque* TQPRJAnimatedSpriteOpaque::createWithTexture(
    engine::Texture2D* texture) {
    return finishCreation(new TQPRJAnimatedSpriteOpaque(), [&](TQPRJAnimatedSpriteOpaque* s) {
        return s->initWithTexture(texture);
    });
}

void TQPRJAnimatedSpriteOpaque::draw(engine::Renderer& renderer,
                                     const engine::AffineTransform& nodeToWorld) {
    // Blending is a state of each command: this one goes without, and the next command's own
    // (blended) state switches it on again.
    drawQuad(renderer, nodeToWorld, false);
}
