/*
 * Builds a column of stacked picture tiles on a static body and turns contact with it into lift
 * instead of collision. initWithBody makes all the parts but leaves them hidden and unscheduled;
 * activateGeyser shows them and starts update, which drives the pictures and the looping stream
 * sound from the frame counter. The effect on bodies runs apart from that: preSolveContact changes
 * the other body's velocity during the physics step, and bnaNonSensorContactLogic answers a
 * contact record with a splash and a sound. These share the column size stored at init, and update
 * finds the hero body that the splash sounds use as their listener.
 */
#include "game/objects/Geyser.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "TQGameKit/application/TQRandom.h"
#include "TQGameKit/physics/TQB2GameNode.h"
#include "TQGameKit/services/TQAudioEngine.h"
#include "TQGameKit/sprites/TQPRJAnimatedSpriteOpaque.h"
#include "engine/particles/EmitterCache.h"
#include "engine/particles/ParticleSystem.h"
#include "game/objects/TLMCollisionFilter.h"
#include "game/objects/TLMObjectSupport.h"
#include "game/objects/TLMObjectTypes.h"

namespace {
constexpr uint16_t kReportModes =
    TQB2Node::kReportBeginContact | TQB2Node::kReportEndContact | TQB2Node::kReportPreSolve;
// Tiles overlap by one point: each stands this many points above the previous one.
constexpr float kTileStep = 39.0f;
// Animation phases advance by this much per frame; four phases of four tile variants.
constexpr float kPhasesPerFrame = 0.3275f;
// A phase is a block of four consecutive picture numbers, so the phases start at pictures 0, 4, 8
// and 12.
constexpr int kPhases = 4;
constexpr int kTopFrames = 3;
// The stream sound's pitch grows with columns taller than this (metres).
constexpr float kStreamPitchHeight = 3.5f;
constexpr float kStreamPitchOffset = 2.5f;
constexpr float kStreamGain = 0.05f;
// A kick of this impulse (N s) lifts a body; a box gets a tiny extra one at the contact.
constexpr float kLiftImpulse = 1.0f;
constexpr float kBoxContactImpulse = 0.0001f;
// Falls are braked below the column's top metre.
constexpr float kBrakeBelowTop = 1.0f;
// A box slower than this (m/s) sideways and rising slower than kBoxStillRise is thrown up.
constexpr float kBoxStillSpeed = 0.05f;
constexpr float kBoxStillRise = 2.0f;
// Splashes.
constexpr float kSplashSpread = 0.45f;
constexpr float kRisingParticlesShare = 0.05f;
constexpr int kChickenSplashZ = 99;
constexpr int kTolmoSplashZ = 101;
constexpr int kBoxSplashZ = 96;
constexpr float kSurfPitch = 0.5f;
constexpr float kSurfGain = 0.25f;
constexpr float kSplashMinGain = 0.1f;
constexpr float kSplashMaxGain = 0.8f;
constexpr float kSplashGainTolmo = 0.5f;
constexpr float kSplashGainOther = 0.38725f;
constexpr float kSoundUnitDistance = 20.0f;

}  // namespace

Geyser* Geyser::createWithBody(b2Body* body, TQB2GameNode* gameNode) {
    return engine::createAutoreleased(
        new Geyser(), [&](Geyser* object) { return object->initWithBody(body, gameNode); });
}

Geyser::~Geyser() {
    stopStreamSound();
}

bool Geyser::initWithBody(b2Body* newBody, TQB2GameNode* newGameNode) {
    if (!TQB2NodeAdvanced::initWithBody(newBody, newGameNode)) {
        return false;
    }
    objectType = kTLMObjectTypeGeyser;
    columnHeight = getB2Height();
    columnWidth = getB2Width();
    // The tile loop below starts at 1 and runs while i is less than the height, so a column of 1 m
    // or less would get no tile at all.
    if (!isTallEnough(columnHeight)) {
        return false;
    }

    useObjectsTexture(*this);
    // Read with the level, not at the first splash.
    engine::EmitterCache::preload({kSplashFile});
    setDisplayFrameWithPrefix(kPrefixGeyserBack, 0);
    setVisible(false);
    setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    // The sprite stands on the body's bottom.
    setPosition(getPosition().x,
                getPosition().y - std::floor(columnHeight * kPointsPerMetre * 0.5f));

    engine::Sprite* lastTile = nullptr;
    int last = 0;
    for (int i = 1; static_cast<float>(i) < columnHeight; ++i) {
        // Cycles the four variants up the column: tile 3 gets variant 3, tile 4 gets 0 and tile 9
        // gets 1. Neighbouring tiles therefore differ, and update keeps the same pattern when it
        // changes the phase.
        const int variant = i < 4 ? i : (i < 8 ? i - 4 : i - 8);
        char name[64];
        std::snprintf(name, sizeof name, "tlm_objs_geyser_back_e%04d%s", variant, ".png");
        TQPRJAnimatedSpriteOpaque* tile =
            TQPRJAnimatedSpriteOpaque::createWithSpriteFrameName(name);
        // A tile without a picture leaves a gap, because the others are placed by i and not by how
        // many were made.
        if (tile == nullptr) {
            continue;
        }
        tile->setDisplayFrameWithPrefix(kPrefixGeyserBack, static_cast<uint16_t>(variant));
        tile->setAnchorPoint(getAnchorPoint());
        tile->setPosition(getContentSize().width * 0.5f, kTileStep * static_cast<float>(i));
        addChild(tile);
        lastTile = tile;
        last = i;
    }
    // The top is placed from the last tile, so the geyser fails here rather than go on without
    // one.
    if (lastTile == nullptr) {
        return false;
    }
    if (columnHeight != std::floor(columnHeight)) {
        lastTile->setScaleY(1.0f - (static_cast<float>(last) - columnHeight));
    }
    topSprite = TQPRJAnimatedSprite::createWithSpriteFrameName(kTopFrameName);
    if (topSprite) {
        topSprite->setDisplayFrameWithPrefix(kPrefixGeyserTop, 0);
        topSprite->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        // The top's anchor is its upper edge, which lands on the upper edge of the last tile. The
        // tile's vertical scale is part of the sum, so this must come after the scaling above. For
        // an unscaled tile at y = 78 with a height of 40, the edge is at 118.
        topSprite->setPosition(
            lastTile->getPositionX(),
            lastTile->getPositionY() + lastTile->getContentSize().height * lastTile->getScaleY());
        addChild(topSprite.get());
    }

    setScaleX(columnWidth * kPointsPerMetre / 40.0f);
    setContactsReportMode(kReportModes);
    setLastContactsReportMode(kReportModes);
    setGfxPreferredParent(kTLMGfxParentObjects);
    setSpriteUpdateMode(0);
    // A static body takes no impulse, so the pushes in preSolveContact move only the other body.
    // Box2D makes contacts for it only with dynamic bodies.
    body->SetType(b2_staticBody);
    setB2GravityScale(0.0f);
    setB2FilterDataWithCategoryBits(kTLMFilterAllCategories.categoryBits,
                                    kTLMFilterAllCategories.maskBits);
    active = true;
    setNonSensorContactLogic(true);
    return true;
}

// Later calls do nothing, so the step is scheduled once. The flag also switches on the lift in
// preSolveContact, and nothing in this class clears it again.
void Geyser::activateGeyser() {
    if (geyserActivated) {
        return;
    }
    geyserActivated = true;
    setVisible(true);
    scheduleUpdateWithPriority(kUpdatePriority);
}

// An id of 0 means that no stream sound is held, which makes repeated calls harmless. The
// destructor needs this call because the sound loops and would otherwise outlast the geyser.
void Geyser::stopStreamSound() {
    if (streamEffectId != 0) {
        TQAudioEngine::sharedEngine()->stopEffect(streamEffectId);
        streamEffectId = 0;
    }
}

void Geyser::update(float dt) {
    if (listenerBody == nullptr && gameNode != nullptr) {
        listenerBody = firstBodyOfType(*gameNode, kTLMObjectTypeTolmo);
    }
    TQB2NodeAdvanced::update(dt);
    // The base step above runs in every state, but the animation and the sound need the playing
    // state. Leaving it silences the loop, and the first playing step afterwards starts it again.
    if (gameNode == nullptr || gameNode->getGameState() != kTQGKGameStatePlaying) {
        stopStreamSound();
        return;
    }
    const int counter = frameCounter;
    // The cast drops the fraction, so a phase lasts three or four frames. Frame 10 gives 3.275,
    // hence phase 3 and picture 12; frame 13 gives 4.2575, which wraps to picture 0.
    const auto phase = static_cast<uint16_t>(
        (static_cast<int>(static_cast<float>(counter) * kPhasesPerFrame) % kPhases) * 4);
    if (phase != getFileSuffixFrameNumber()) {
        setDisplayFrameWithPrefix(0, phase);
        int offset = 1;
        // This sprite is the lowest tile and shows the phase's first picture, so its children
        // count from 1. With phase 8 the fifth tile shows 8 + 5 % 4 = 9. The top is skipped
        // without being counted, since it has its own frames.
        for (const engine::RefPtr<engine::Node>& child : getChildren()) {
            if (child.get() == topSprite.get()) {
                continue;
            }
            if (auto* tile = dynamic_cast<TQPRJAnimatedSprite*>(child.get())) {
                tile->setDisplayFrameWithPrefix(0, static_cast<uint16_t>(phase + (offset % 4)));
            }
            ++offset;
        }
    }
    if (topSprite) {
        const auto top = static_cast<uint16_t>(counter % kTopFrames);
        if (top != topSprite->getFileSuffixFrameNumber()) {
            topSprite->setDisplayFrameWithPrefix(0, top);
        }
    }
    // The sum is made in 64 bits so that it can't wrap. Stopping sets the id to 0, so the block
    // below starts the next loop in the same step.
    if (streamEffectId != 0 && counter >= static_cast<int64_t>(streamStartFrame) + kStreamFrames) {
        stopStreamSound();
    }
    if (streamEffectId == 0) {
        streamStartFrame = static_cast<uint32_t>(counter);
        // The two branches meet at 3.5 m, where both give 1.0, so the pitch has no jump. A column
        // of 3 m plays at 1.0 and one of 5 m at 2.5.
        const float pitch =
            columnHeight < kStreamPitchHeight ? 1.0f : columnHeight - kStreamPitchOffset;
        streamEffectId =
            TQAudioEngine::sharedEngine()->playEffect(kStreamSound, pitch, 0.0f, kStreamGain, true);
    }
}

// Runs in each physics step for each touching contact, so the lift builds up over the steps, and a
// body that touches with two fixtures is pushed twice.
void Geyser::preSolveContact(b2Contact* contact) {
    if (geyserActivated && body != nullptr) {
        b2Body* other = contact->GetFixtureA()->GetBody() == body
                            ? contact->GetFixtureB()->GetBody()
                            : contact->GetFixtureA()->GetBody();
        const TQB2Node* node = nodeOfBody(other);
        const bool isBox = node != nullptr && node->getObjectType() == kTLMObjectTypeBox;
        const b2Vec2 q = other->GetPosition();
        const b2Vec2 p = body->GetPosition();
        b2Vec2 velocity = other->GetLinearVelocity();
        // Only a body whose centre is within the column's width is lifted, not one that just
        // overlaps the edge. In a column 1 m wide at x = 10, that means centres from 9.5 to 10.5.
        if (std::fabs(q.x - p.x) <= columnWidth * 0.5f && velocity.y <= kMaxLiftSpeed) {
            b2WorldManifold manifold;
            contact->GetWorldManifold(&manifold);
            const b2Vec2 point = manifold.points[0];
            // A box gets its main push at the centre of mass, which adds no spin, and only the
            // tiny one at the contact can turn it. Other bodies are pushed at the contact point
            // and may rotate.
            if (isBox) {
                other->ApplyLinearImpulse(b2Vec2(0.0f, kLiftImpulse), other->GetWorldCenter(),
                                          true);
                other->ApplyLinearImpulse(b2Vec2(0.0f, kBoxContactImpulse), point, true);
            } else {
                other->ApplyLinearImpulse(b2Vec2(0.0f, kLiftImpulse), point, true);
            }
            // The impulses have changed the speed, and the tests below must see the new value.
            velocity = other->GetLinearVelocity();
        }
        // With the centre at y = 5 and a height of 4, the top is at 7 and braking acts below 6. A
        // fall of 10 m/s is halved to 5, while one of 20 is cut to 8 because half of it is still
        // too fast.
        if (q.y < p.y + columnHeight * 0.5f - kBrakeBelowTop && velocity.y <= 0.0f) {
            velocity.y = std::max(velocity.y * 0.5f, -kMaxLiftSpeed);
            other->SetLinearVelocity(velocity);
        }
        // Tests the speed after lift and brake, so a box still sinking straight down is thrown up
        // as well. Its sideways speed is kept.
        if (isBox && std::fabs(velocity.x) <= kBoxStillSpeed && velocity.y < kBoxStillRise) {
            other->SetLinearVelocity(b2Vec2(velocity.x, kBoxThrowSpeed));
        }
    }
    // Stands outside the condition so that a dormant column doesn't block bodies either. Box2D
    // enables a contact again in each step, so it has to be disabled each time.
    contact->SetEnabled(false);
}

void Geyser::bnaNonSensorContactLogic(BNContactPoint* record) {
    if (record == nullptr || record->fixture == nullptr || gameNode == nullptr) {
        return;
    }
    b2Body* other = record->fixture->GetBody();
    TQB2Node* node = nodeOfBody(other);
    if (node == nullptr) {
        return;
    }
    const b2Vec2 q = other->GetPosition();
    const b2Vec2 v = other->GetLinearVelocity();
    engine::ParticleSystem* splash = engine::ParticleSystem::create(kSplashFile);
    if (splash != nullptr) {
        splash->setAutoRemoveOnFinish(true);
        splash->setPosition((q.x) * kPointsPerMetre,
                            (q.y - node->getB2Height() * 0.5f) * kPointsPerMetre);
        // The variance counts to both sides of the centre: a body 2 m wide spreads its splash over
        // 0.9 m each way, just inside its own width.
        splash->setPosVar(engine::Vec2(node->getB2Width() * kPointsPerMetre * kSplashSpread,
                                       splash->getPosVar().y));
    }
    const TQB2Node* hero = nodeOfBody(listenerBody);
    // Without a hero the sound is heard from the body itself, that is, at no distance.
    const engine::Vec2 listener = hero != nullptr ? hero->getPosition() : node->getPosition();
    TQAudioEngine* audio = TQAudioEngine::sharedEngine();
    const int counter = frameCounter;
    // A body that rises or rests makes a faint splash: of 50 particles 2 remain, and of fewer than
    // 20 none. A falling one keeps them all at half the starting size and uses the other sound.
    if (v.y >= 0.0f) {
        if (splash != nullptr) {
            splash->setTotalParticles(static_cast<int>(std::floor(
                static_cast<float>(splash->getTotalParticles()) * kRisingParticlesShare)));
        }
        // After a sound at frame 100 the next can come at frame 111. A body whose centre is
        // already above the top makes no surf sound.
        if (counter > static_cast<int64_t>(lastSurfSoundFrame) + kSurfSoundInterval &&
            q.y < body->GetPosition().y + columnHeight * 0.5f) {
            lastSurfSoundFrame = static_cast<uint32_t>(counter);
            audio->playEffectInPlace(kSurfSound, kSurfPitch, kSurfGain, false, node->getPosition(),
                                     listener, kSplashMinGain, kSplashMaxGain, kSoundUnitDistance);
        }
    } else {
        if (splash != nullptr) {
            splash->setStartSize(splash->getStartSize() * 0.5f);
        }
        if (counter > static_cast<int64_t>(lastSplashSoundFrame) + kSplashSoundInterval) {
            lastSplashSoundFrame = static_cast<uint32_t>(counter);
            char name[32];
            std::snprintf(name, sizeof name, "tlm_fx_splash_%02d", TQRandomUnit() >= 0.5f ? 1 : 0);
            const float pitch = 1.0f - 0.1f * TQRandomUnit();
            const float gain =
                node->getObjectType() == kTLMObjectTypeTolmo ? kSplashGainTolmo : kSplashGainOther;
            audio->playEffectInPlace(name, pitch, gain, false, node->getPosition(), listener,
                                     kSplashMinGain, kSplashMaxGain, kSoundUnitDistance);
        }
    }
    if (splash == nullptr) {
        return;
    }
    // The type sets the splash's depth in the scene. Splashes of other types are never added,
    // though their sound has already played.
    switch (node->getObjectType()) {
        case kTLMObjectTypeChicken:
            gameNode->addChild(splash, kChickenSplashZ);
            break;
        case kTLMObjectTypeTolmo:
            gameNode->addChild(splash, kTolmoSplashZ);
            break;
        case kTLMObjectTypeBox:
            gameNode->addChild(splash, kBoxSplashZ);
            if (std::fabs(v.x) <= kBoxStillSpeed && std::fabs(v.y) <= kBoxStillSpeed) {
                other->SetLinearVelocity(b2Vec2(v.x, kBoxThrowSpeed));
            }
            break;
        default:
            break;
    }
}
