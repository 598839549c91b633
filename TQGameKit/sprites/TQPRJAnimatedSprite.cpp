/*
 * Maps small numeric ids to the literal text that begins a frame name, and creates sprites that
 * use this table. The base class's setDisplayFrameWithPrefix stores the id and then calls the
 * virtual getPrefixString, which looks the stored id up here. A new sprite holds id 0, which has
 * no text, so its first frame change must pass a non-zero id to have an effect.
 */
#include "TQGameKit/sprites/TQPRJAnimatedSprite.h"

TQPRJAnimatedSprite* TQPRJAnimatedSprite::create(const std::string& filename) {
    return finishCreation(new TQPRJAnimatedSprite(),
                          [&](TQPRJAnimatedSprite* s) { return s->initWithFile(filename); });
}

TQPRJAnimatedSprite* TQPRJAnimatedSprite::createWithSpriteFrameName(const std::string& name) {
    return finishCreation(new TQPRJAnimatedSprite(),
                          [&](TQPRJAnimatedSprite* s) { return s->initWithSpriteFrameName(name); });
}

TQPRJAnimatedSprite* TQPRJAnimatedSprite::createWithTexture(engine::Texture2D* texture) {
    return finishCreation(new TQPRJAnimatedSprite(),
                          [&](TQPRJAnimatedSprite* s) { return s->initWithTexture(texture); });
}

const char* TQPRJAnimatedSprite::getPrefixString() const {
    return getPrefixStringForId(prefixId);
}

// The results are string literals, valid for the whole run and not to be freed. Id 4 with frame 7
// leads to "tlm_tolmo_mouth_e0007.png".
const char* TQPRJAnimatedSprite::getPrefixStringForId(uint16_t id) {
    switch (id) {
        case kPrefixTolmoLegs:
            return "tlm_tolmo_legs";
        case kPrefixTolmoArm:
            return "tlm_tolmo_arm";
        case kPrefixTolmoBody:
            return "tlm_tolmo_body";
        case kPrefixTolmoMouth:
            return "tlm_tolmo_mouth";
        case kPrefixTolmoEyes:
            return "tlm_tolmo_eyes";
        case kPrefixTolmoTop:
            return "tlm_tolmo_top";
        case kPrefixChickenLegs:
            return "tlm_ais_chicken_legs";
        case kPrefixChickenBody:
            return "tlm_ais_chicken_body";
        case kPrefixChickenArms:
            return "tlm_ais_chicken_arms";
        case kPrefixDoorFront:
            return "tlm_objs_door_front";
        case kPrefixGeyserBack:
            return "tlm_objs_geyser_back";
        case kPrefixGeyserTop:
            return "tlm_objs_geyser_top";
        case kPrefixGeyserSource:
            return "tlm_objs_geysersource";
        case kPrefixLogoEyes:
            return "tlm_ui_pic_logo_eyes";
        default:
            // Null ends setDisplayFrameWithPrefix before the frame lookup, after it has stored the
            // id and frame number.
            return nullptr;
    }
}
