#pragma once

#include <cstdint>
#include <string>

#include "TQGameKit/sprites/TQAnimatedSprite.h"

// The game's animated sprite: turns the small prefix ids of the game's characters and objects
// into their frame-name prefixes. Every physics game object derives from it (TQB2Node), which is
// why this project class lives beside the kit's sprites: the kit's TQB2Node builds on it.
class TQPRJAnimatedSprite : public TQAnimatedSprite {
  public:
    // Prefix ids of the table of getPrefixString.
    static constexpr uint16_t kPrefixTolmoLegs = 1;
    static constexpr uint16_t kPrefixTolmoArm = 2;
    static constexpr uint16_t kPrefixTolmoBody = 3;
    static constexpr uint16_t kPrefixTolmoMouth = 4;
    static constexpr uint16_t kPrefixTolmoEyes = 5;
    static constexpr uint16_t kPrefixTolmoTop = 6;
    static constexpr uint16_t kPrefixChickenLegs = 7;
    static constexpr uint16_t kPrefixChickenBody = 8;
    static constexpr uint16_t kPrefixChickenArms = 9;
    static constexpr uint16_t kPrefixDoorFront = 10;
    static constexpr uint16_t kPrefixGeyserBack = 11;
    static constexpr uint16_t kPrefixGeyserTop = 12;
    static constexpr uint16_t kPrefixGeyserSource = 13;
    static constexpr uint16_t kPrefixLogoEyes = 21;

    static TQPRJAnimatedSprite* create(const std::string& filename);
    static TQPRJAnimatedSprite* createWithSpriteFrameName(const std::string& name);
    static TQPRJAnimatedSprite* createWithTexture(engine::Texture2D* texture);

    // The prefix of `prefixId`: the hero (1-6, sheet tlm_tolmo), the chickens (7-9, tlm_ais),
    // the door and geyser (10-13, tlm_objs) and the title logo's eyes (21, interface sheet);
    // null for every other id.
    const char* getPrefixString() const override;
    static const char* getPrefixStringForId(uint16_t id);

  protected:
    TQPRJAnimatedSprite() = default;
};
