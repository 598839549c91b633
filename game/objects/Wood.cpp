/*
 * Takes a plank from intact to broken, fallen and finally removed. A chicken's touch, or the break
 * of a plank nearby, only marks it and schedules its per-frame step; update then makes the physics
 * changes once and deletes the node when it drops below the removal height. The broken, fallen and
 * stepScheduled flags keep a stage from running twice.
 */
#include "game/objects/Wood.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include "TQGameKit/application/TQRandom.h"
#include "TQGameKit/physics/TQB2GameNode.h"
#include "game/objects/TLMCollisionFilter.h"
#include "game/objects/TLMObjectSupport.h"
#include "game/objects/TLMObjectTypes.h"

namespace {
// The breaking sound.
constexpr float kBreakPitch = 0.75f;
constexpr float kBreakGain = 2.0f;
constexpr float kBreakMaxGain = 0.5f;
constexpr float kTorque = 1.0f;
}  // namespace

Wood* Wood::createWithBody(b2Body* body, TQB2GameNode* gameNode) {
    return engine::createAutoreleased(
        new Wood(), [&](Wood* object) { return object->initWithBody(body, gameNode); });
}

bool Wood::initWithBody(b2Body* newBody, TQB2GameNode* newGameNode) {
    if (!TQB2Node::initWithBody(newBody, newGameNode)) {
        return false;
    }
    objectType = kTLMObjectTypeWood;
    useObjectsSheet(*this, kFrameName);
    setVisible(true);
    setGfxPreferredParent(kTLMGfxParentObjects);
    setB2FilterDataWithCategoryBits(kTLMFilterDefault.categoryBits, kTLMFilterDefault.maskBits);
    active = true;
    breakerX = 0.0f;
    return true;
}

// A missing style counts as 0 and keeps the filter set by initWithBody; another value, say 1,
// replaces it, so this has to run after initialisation.
void Wood::setParameters(const engine::ValueMap& parameters) {
    if (parameterInt(parameters, "style", 0) != 0) {
        background = true;
        showFrame(*this, kBackgroundFrameName);
        setB2FilterDataWithCategoryBits(kTLMFilterFallThrough.categoryBits,
                                        kTLMFilterFallThrough.maskBits);
    }
}

void Wood::touchedByChickenFromXPosition(float x) {
    if (broken) {
        return;
    }
    // Set before the radius search, so that if the search also reaches this plank, its applyBreak
    // returns at once.
    broken = true;
    breakerX = x;
    playObjectEffect(*this, woodBreakSoundName(), kBreakPitch, kBreakGain, 0.0f, kBreakMaxGain);
    if (gameNode != nullptr && body != nullptr) {
        gameNode->performSelectorForBNOfObjectType(kTLMObjectTypeWood,
                                                   TQB2GameNode::selectorFor(&Wood::applyBreak),
                                                   kChainBreakRadius, body->GetPosition());
    }
    scheduleBreakStep();
}

// Called through the touched plank's radius search. It starts no search of its own, so a break
// spreads one radius and no further; breakerX stays 0, which makes update take the random branch.
void Wood::applyBreak() {
    if (broken) {
        return;
    }
    broken = true;
    scheduleBreakStep();
}

void Wood::scheduleBreakStep() {
    if (!stepScheduled) {
        scheduleUpdateWithPriority(kUpdatePriority);
        stepScheduled = true;
    }
}

void Wood::update(float dt) {
    TQB2Node::update(dt);
    if (body == nullptr) {
        return;
    }
    if (broken && !fallen) {
        // Box2D does not allow some body changes during a world step. fallen is still false here,
        // so the next update tries again.
        if (body->GetWorld()->IsLocked()) {
            return;
        }
        fallen = true;
        setSpriteUpdateMode(kSpriteFollowsBody);
        setRotationManagedByB2(true);
        setB2Density(kBrokenDensity);
        setB2GravityScale(kBrokenGravityScale);
        const float x = body->GetPosition().x;
        // The plank the chicken touched spins away from the chicken; the others at random.
        const float a = breakerX != 0.0f ? breakerX : 2.0f * TQRandomUnit() * x;
        body->ApplyTorque(TQRandomUnit() * kPointsPerMetre * a < x ? kTorque : -kTorque, true);
        setB2FilterDataWithCategoryBits(kTLMFilterFallThrough.categoryBits,
                                        kTLMFilterFallThrough.maskBits);
        const float ix = kBreakImpulse * TQRandomSigned();
        const float iy = kBreakImpulse * TQRandomSigned();
        // Applied at the centre of mass, so it moves the plank without adding spin; the torque
        // above does that.
        body->ApplyLinearImpulse(b2Vec2(ix, iy), body->GetWorldCenter(), true);
    } else if (fallen && body->GetPosition().y < kRemovalHeight) {
        unscheduleUpdate();
        stepScheduled = false;
        deleteB2Node();
    }
}
