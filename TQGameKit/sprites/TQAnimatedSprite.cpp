#include "TQGameKit/sprites/TQAnimatedSprite.h"

#include <cstdio>

#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

TQAnimatedSprite* TQAnimatedSprite::create(const std::string& filename) {
    return finishCreation(new TQAnimatedSprite(),
                          [&](TQAnimatedSprite* s) { return s->initWithFile(filename); });
}

TQAnimatedSprite* TQAnimatedSprite::createWithSpriteFrameName(const std::string& name) {
    return finishCreation(new TQAnimatedSprite(),
                          [&](TQAnimatedSprite* s) { return s->initWithSpriteFrameName(name); });
}

TQAnimatedSprite* TQAnimatedSprite::createWithTexture(engine::Texture2D* texture) {
    return finishCreation(new TQAnimatedSprite(),
                          [&](TQAnimatedSprite* s) { return s->initWithTexture(texture); });
}

void TQAnimatedSprite::setDisplayFrameWithPrefix(uint16_t prefix, uint16_t frame) {
    if (prefix != 0) {
        prefixId = prefix;
    }
    frameNumber = frame;
    const char* prefixText = getPrefixString();
    if (!prefixText) {
        return;
    }
    char name[100];
    std::snprintf(name, sizeof(name), "%s_e%04d%s", prefixText, static_cast<int>(frame), ".png");
    engine::SpriteFrame* spriteFrame =
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!spriteFrame) {
        return;
    }
    // The engine's way of showing a frame, except that the texture stays.
    setUnflippedOffsetPositionFromCenter(spriteFrame->getOffset());
    setTextureRect(spriteFrame->getRect(), spriteFrame->isRotated(),
                   spriteFrame->getOriginalSize());
}

const char* TQAnimatedSprite::getPrefixString() const {
    return nullptr;
}
