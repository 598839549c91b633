#pragma once

#include <cstdint>
#include <string>

#include "engine/renderer/Texture2D.h"
#include "engine/scene/Sprite.h"

// A sprite animated frame by frame through names "<prefix>_eNNNN.png" on one sprite sheet. It
// switches to frame n of its prefix without ever switching its texture, so every frame of a
// prefix must lie on the sheet the sprite was created on. The prefix texts come from subclasses
// (getPrefixString); here there are none.
class TQAnimatedSprite : public engine::Sprite {
  public:
    // New autoreleased sprites, or null when the engine sprite's initialisation fails.
    static TQAnimatedSprite* create(const std::string& filename);
    static TQAnimatedSprite* createWithSpriteFrameName(const std::string& name);
    // The texture's full rectangle.
    static TQAnimatedSprite* createWithTexture(engine::Texture2D* texture);

    // Shows frame `frame` of the prefix `prefix` (0 keeps the stored prefix). The frame number is
    // stored even when no such frame exists; the picture then stays as it was.
    void setDisplayFrameWithPrefix(uint16_t prefix, uint16_t frame);
    uint16_t getFileSuffixFrameNumber() const { return frameNumber; }
    uint16_t getPrefixId() const { return prefixId; }

    // The prefix text of `prefixId`, or null.
    virtual const char* getPrefixString() const;

  protected:
    TQAnimatedSprite() = default;

    // Runs one of the engine sprite's initialisations on a new object of the caller's class and
    // autoreleases it, or destroys it and returns null.
    template <typename T, typename Init>
    static T* finishCreation(T* sprite, Init&& init) {
        return engine::createAutoreleased(sprite, std::forward<Init>(init));
    }

    // Set by the first setDisplayFrameWithPrefix with a non-zero id, never 0 after that.
    uint16_t prefixId = 0;
    // The frame number last shown; subclasses may keep a small state here that matches it.
    uint16_t frameNumber = 0;
};
