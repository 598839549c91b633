#include "TQGameKit/sprites/TQSpriteOpaque.h"

TQSpriteOpaque* TQSpriteOpaque::create(const std::string& filename) {
    return createAutoreleased(new TQSpriteOpaque(), [&](TQSpriteOpaque* sprite) {
        return sprite->initWithFile(filename);
    });
}

TQSpriteOpaque* TQSpriteOpaque::createWithSpriteFrameName(const std::string& name) {
    return createAutoreleased(new TQSpriteOpaque(), [&](TQSpriteOpaque* sprite) {
        return sprite->initWithSpriteFrameName(name);
    });
}

void TQSpriteOpaque::draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) {
    // Blending is a state of each command: this one goes without, and the next command's own
    // (blended) state switches it on again.
    drawQuad(renderer, nodeToWorld, false);
}
