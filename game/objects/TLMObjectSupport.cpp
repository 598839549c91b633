/*
 * Helpers through which the game objects get pictures from the shared sheet, find each other
 * through bodies and the registry, play placed sounds and read level parameters. useObjectsSheet
 * chains useObjectsTexture and showFrame, so the sheet is in place before the frame is looked up.
 * Missing frames, bodies, objects and parameters are reported by false, null or the fallback.
 */
#include "game/objects/TLMObjectSupport.h"

#include <cstdio>

#include <box2d/b2_body.h>

#include "TQGameKit/application/TQRandom.h"
#include "TQGameKit/physics/TQB2GameNode.h"
#include "TQGameKit/physics/TQB2Node.h"
#include "TQGameKit/physics/TQLevelText.h"
#include "TQGameKit/services/TQAudioEngine.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {
// Distance bands of the sounds placed in the level, points.
constexpr float kSoundUnitDistance = 20.0f;
}  // namespace

void useObjectsTexture(engine::Sprite& sprite) {
    // Set before addImage, since the format applies to textures created afterwards.
    engine::Texture2D::setDefaultPixelFormat(engine::PixelFormat::RGBA4444);
    sprite.setTexture(engine::TextureCache::getInstance()->addImage(kTLMObjectsTexture));
}

void useObjectsSheet(engine::Sprite& sprite, const char* frameName) {
    useObjectsTexture(sprite);
    showFrame(sprite, frameName);
}

TQB2Node* nodeOfBody(const b2Body* body) {
    // The cast holds only if the user data was stored as a TQB2Node pointer; GetUserData is not a
    // const method, hence the const_cast.
    return body != nullptr
               ? reinterpret_cast<TQB2Node*>(const_cast<b2Body*>(body)->GetUserData().pointer)
               : nullptr;
}

b2Body* firstBodyOfType(const TQB2GameNode& gameNode, uint16_t type) {
    for (const engine::RefPtr<TQB2Node>& node : gameNode.getRegistry()) {
        // A mask of several types matches too; type 0 matches nothing, so typeless objects are not
        // found here.
        if ((node->getObjectType() & type) != 0 && node->getB2Body() != nullptr) {
            return node->getB2Body();
        }
    }
    return nullptr;
}

bool showFrame(engine::Sprite& sprite, const char* frameName) {
    engine::SpriteFrame* frame =
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (frame == nullptr) {
        return false;
    }
    sprite.setSpriteFrame(frame);
    return true;
}

unsigned playObjectEffect(const TQB2Node& node, const std::string& name, float pitch, float gain,
                          float minGain, float maxGain) {
    const TQB2GameNode* game = node.getGameNode();
    // Without a game scene the listener sits at the source, at distance 0.
    const engine::Vec2 listener =
        game != nullptr ? game->getActivationSourcePosition() : node.getPosition();
    return TQAudioEngine::sharedEngine()->playEffectInPlace(name, pitch, gain, false,
                                                            node.getPosition(), listener, minGain,
                                                            maxGain, kSoundUnitDistance);
}

std::string woodBreakSoundName() {
    const float r = TQRandomUnit();
    const int index = r <= 0.33f ? 1 : (r <= 0.66f ? 2 : 0);
    char name[64];
    std::snprintf(name, sizeof name, "tlm_fx_objs_wooden_objs_destroy_0%i", index);
    return name;
}

namespace {
const engine::Value* findParameter(const engine::ValueMap& parameters, const char* key) {
    // The pointer reaches into the map and is valid only while that entry stays.
    const auto it = parameters.find(key);
    return it == parameters.end() ? nullptr : &it->second;
}
}  // namespace

int parameterInt(const engine::ValueMap& parameters, const char* key, int fallback) {
    const engine::Value* value = findParameter(parameters, key);
    // The fallback covers only an absent key; text that is present goes through the reader,
    // whatever it holds.
    return value != nullptr ? static_cast<int>(TQLevelText::readInteger(value->asString()))
                            : fallback;
}

float parameterFloat(const engine::ValueMap& parameters, const char* key, float fallback) {
    const engine::Value* value = findParameter(parameters, key);
    return value != nullptr ? TQLevelText::readFloat(value->asString()) : fallback;
}

bool parameterBool(const engine::ValueMap& parameters, const char* key, bool fallback) {
    const engine::Value* value = findParameter(parameters, key);
    return value != nullptr ? TQLevelText::readBool(value->asString()) : fallback;
}
