/*
 * Sets up a crate from a level body, checks it once per frame while the game is playing, and
 * breaks it when a chicken's contact handling calls crashedOnChicken(). The shared crate helpers
 * do the set-up and detect landings; this code turns a landing's strength and the box's scale into
 * a sound.
 */
#include "game/objects/Box.h"

#include <box2d/b2_body.h>

#include <algorithm>
#include <cmath>

#include "TQGameKit/application/TQRandom.h"
#include "TQGameKit/physics/TQB2GameNode.h"
#include "engine/particles/EmitterCache.h"
#include "engine/particles/ParticleSystem.h"
#include "game/objects/TLMCrate.h"
#include "game/objects/TLMObjectSupport.h"
#include "game/objects/TLMObjectTypes.h"

namespace {
constexpr float kCrashMaxGain = 1.0f;
}  // namespace

Box* Box::createWithBody(b2Body* body, TQB2GameNode* gameNode) {
    return engine::createAutoreleased(
        new Box(), [&](Box* object) { return object->initWithBody(body, gameNode); });
}

bool Box::initWithBody(b2Body* newBody, TQB2GameNode* newGameNode) {
    if (!TQB2Node::initWithBody(newBody, newGameNode)) {
        return false;
    }
    objectType = kTLMObjectTypeBox;
    setUpCrate(*this, kFrameName, kCornerCutX, kCornerCutY, kGravityScale);
    // Read with the level, not in the frame the box breaks.
    engine::EmitterCache::preload({kExplosionFile});
    // Heavier with its size.
    setB2Density(getScale());
    active = true;
    scheduleUpdateWithPriority(kUpdatePriority);
    return true;
}

void Box::crashedOnChicken() {
    if (crashed) {
        return;
    }
    // Set before anything else, so a second chicken hit in the same world step finds the box
    // already broken.
    crashed = true;
    if (gameNode != nullptr) {
        if (engine::ParticleSystem* explosion = engine::ParticleSystem::create(kExplosionFile)) {
            explosion->setPosition(getPosition());
            explosion->setStartSize(explosion->getStartSize() * getScale());
            explosion->setEndSize(explosion->getEndSize() * getScale());
            explosion->setAutoRemoveOnFinish(true);
            // Added to the game layer, not to the box, so the splinters outlive deleteB2Node()
            // below.
            gameNode->addChild(explosion, kExplosionZOrder);
        }
    }
    playObjectEffect(*this, woodBreakSoundName(), 1.0f, 1.0f, 0.0f, kCrashMaxGain);
    deleteB2Node();
}

void Box::update(float dt) {
    TQB2Node::update(dt);
    if (body == nullptr || gameNode == nullptr ||
        gameNode->getGameState() != kTQGKGameStatePlaying) {
        return;
    }
    b2Vec2 velocity = body->GetLinearVelocity();
    if (getB2Height() > kGiantHeight && std::fabs(velocity.x) > kGiantMaxSpeedX) {
        // Halved once per frame while too fast: 10 m/s becomes 5, then 2.5, and is then left
        // alone.
        velocity.x *= 0.5f;
        body->SetLinearVelocity(velocity);
    }
    const float s = landing.update(frameCounter, contactsCount, body->GetLinearVelocity());
    if (s > 0.0f) {
        // Bigger boxes sound lower and louder.
        const float k = (getScale() - 1.0f) * 0.5f;
        // At scale 1.4, k is 0.2, so the pitch centres on 0.8.
        const float pitch = 1.0f + 0.33f * TQRandomSigned() - k;
        playObjectEffect(*this, kLandSound, pitch, (0.45f * s + k) * 1.5f, 0.0f, k + 0.3f);
    }
}
