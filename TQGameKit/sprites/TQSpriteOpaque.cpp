#include "TQGameKit/sprites/TQSpriteOpaque.h"

TQSpriteOpaque* TQSpriteOpaque::create(const std::string& filename) {
    TQSpriteOpaque* sprite = new TQSpriteOpaque();
    if (!sprite->initWithFile(filename)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

TQSpriteOpaque* TQSpriteOpaque::createWithSpriteFrameName(const std::string& name) {
    TQSpriteOpaque* sprite = new TQSpriteOpaque();
    if (!sprite->initWithSpriteFrameName(name)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

void TQSpriteOpaque::draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) {
    // Blending is a state of each command: this one goes without, and the next command's own
    // (blended) state switches it on again.
    drawQuad(renderer, nodeToWorld, false);
}
