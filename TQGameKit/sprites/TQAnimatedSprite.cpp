#include "TQGameKit/sprites/TQAnimatedSprite.h"

#include <string>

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

namespace {
// The characters a frame name keeps (a buffer of 100 with its terminating zero).
constexpr size_t kMaxFrameNameLength = 99;
}  // namespace

void TQAnimatedSprite::setDisplayFrameWithPrefix(uint16_t prefix, uint16_t frame) {
    if (prefix != 0) {
        prefixId = prefix;
    }
    frameNumber = frame;
    const char* prefixText = getPrefixString();
    if (!prefixText) {
        return;
    }
    // "%s_e%04d%s" of the prefix, the frame and ".png", as in a 100-character buffer. This runs
    // at every frame change of every character, so the name is composed by hand in a buffer
    // that is reused (no formatting, no allocation once it has grown).
    static std::string name;
    name.assign(prefixText);
    name.append("_e");
    char digits[8];
    const int count = static_cast<int>(frame) >= 10000 ? 5 : 4;
    int value = frame;
    for (int i = count - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    name.append(digits, static_cast<size_t>(count));
    name.append(".png");
    if (name.size() > kMaxFrameNameLength) {
        name.resize(kMaxFrameNameLength);
    }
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
