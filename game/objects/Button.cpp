/*
 * Reads who stands on a plate and turns that into movement of a gate. Once per playing frame
 * update() decides between pressed and free, moves the plate on a change, and has sendOrder()
 * steer the gate's body towards one of its two ends. The gate is looked up by number when the
 * first order is sent, and the pointer is then kept. Riders on a rising gate lose their upward
 * speed so that they stay on it.
 */
#include "game/objects/Button.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <cmath>
#include <vector>

#include "TQGameKit/physics/TQB2GameNode.h"
#include "game/objects/Gate.h"
#include "game/objects/TLMCollisionFilter.h"
#include "game/objects/TLMObjectSupport.h"
#include "game/objects/TLMObjectTypes.h"

namespace {
constexpr uint16_t kReportModes =
    TQB2Node::kReportBeginContact | TQB2Node::kReportEndContact | TQB2Node::kReportPreSolve;
constexpr float kButtonSoundGain = 0.2f;
constexpr float kButtonSoundMaxGain = 0.2f;
constexpr float kGateSoundMaxGain = 0.3f;
constexpr float kSoundMinGain = 0.05f;
constexpr float kPressedPitch = 0.5f;
constexpr float kReleasedPitch = 0.3f;
constexpr float kGatePitch = 0.5f;
constexpr float kGateGain = 1.0f;
}  // namespace

Button* Button::createWithBody(b2Body* body, TQB2GameNode* gameNode) {
    return engine::createAutoreleased(
        new Button(), [&](Button* object) { return object->initWithBody(body, gameNode); });
}

bool Button::initWithBody(b2Body* newBody, TQB2GameNode* newGameNode) {
    if (!TQB2NodeAdvanced::initWithBody(newBody, newGameNode)) {
        return false;
    }
    objectType = kTLMObjectTypeNone;
    setContactsReportMode(kReportModes);
    setLastContactsReportMode(kReportModes);
    useObjectsSheet(*this, kFrameName);
    setVisible(true);
    setGfxPreferredParent(kTLMGfxParentObjects);
    setSpriteUpdateMode(kSpriteFollowsBody);
    // A cut that would leave a degenerate polygon (a very flat plate) keeps the plain box.
    addSoftCornersToRectWithCount(4, kCornerCutX, kCornerCutYShare * getB2Height(), false);
    setB2Density(kDensity);
    setB2GravityScale(0.0f);
    // Runs after the corners are cut, so that it reaches the fixtures the body ends up with.
    for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr;
         fixture = fixture->GetNext()) {
        fixture->SetRestitution(0.0f);
    }
    setB2FilterDataWithCategoryBits(kTLMFilterDefault.categoryBits, kTLMFilterDefault.maskBits);
    body->SetType(b2_kinematicBody);
    // Sinking and popping out are both measured from this point, so repeated presses cannot make
    // the plate drift.
    restPosition = body->GetPosition();
    active = true;
    scheduleUpdateWithPriority(kUpdatePriority);
    targetGate = nullptr;
    return true;
}

void Button::setParameters(const engine::ValueMap& parameters) {
    // A missing "target" leaves the number as it was.
    targetGateNumber = static_cast<uint16_t>(parameterInt(parameters, "target", targetGateNumber));
    if (parameters.count("orientation") != 0) {
        orientation = static_cast<int16_t>(parameterInt(parameters, "orientation", 0));
        // Only the picture turns; the plate's body keeps its angle.
        setRotation(static_cast<float>(orientation) * 90.0f);
    }
}

void Button::activateButton() {
    pressed = true;
    if (body == nullptr) {
        return;
    }
    // The orientation picks the direction of sinking: down, left, up or right for 0 to 3. A floor
    // plate 0.5 m high sinks by 0.325 m. Other values leave it in place.
    const float depth = kSinkDepth * getB2Height();
    b2Vec2 offset(0.0f, 0.0f);
    switch (orientation) {
        case 0:
            offset.Set(0.0f, -depth);
            break;
        case 1:
            offset.Set(-depth, 0.0f);
            break;
        case 2:
            offset.Set(0.0f, depth);
            break;
        case 3:
            offset.Set(depth, 0.0f);
            break;
        default:
            break;
    }
    body->SetTransform(restPosition + offset, body->GetAngle());
}

void Button::desactivateButton() {
    pressed = false;
    if (body == nullptr) {
        return;
    }
    body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    body->SetTransform(restPosition, body->GetAngle());
}

// Takes the first gate that matches. With no match targetGate stays null, and sendOrder() searches
// again on the next frame.
void Button::setTargetGateNode() {
    if (gameNode == nullptr) {
        return;
    }
    for (const engine::RefPtr<TQB2Node>& node :
         gameNode->getBNArrayForObjectType(kTLMObjectTypeGate)) {
        auto* gate = dynamic_cast<Gate*>(node.get());
        if (gate != nullptr && (targetGateNumber == 0 || gate->getNumber() == targetGateNumber)) {
            targetGate = gate;
            return;
        }
    }
}

// Needs targetGate to be set, since it is used before any check; sendOrder() makes sure of that.
void Button::stopRidersOfGate(const b2Vec2& gatePosition) {
    b2Body* gateBody = targetGate->getB2Body();
    if (gameNode == nullptr || gateBody == nullptr) {
        return;
    }
    const float gateHeight = targetGate->getB2Height();
    const float gateWidth = targetGate->getB2Width();
    for (const engine::RefPtr<TQB2Node>& node :
         gameNode->getBNArrayForObjectType(kPressersMask, gatePosition, gateHeight + kRiderReach)) {
        b2Body* rider = node->getB2Body();
        if (rider == nullptr) {
            continue;
        }
        const b2Vec2 position = rider->GetPosition();
        // A rider has its centre above the gate's top edge and within its width. For a gate 4 m
        // high and 1 m wide centred at (5, 2), that means y of at least 6 - 2 = 4 and x from 4.5
        // to 5.5.
        if (position.y >= gatePosition.y + gateHeight * 0.5f &&
            std::fabs(position.x - gatePosition.x) <= gateWidth * 0.5f) {
            const b2Vec2 velocity = rider->GetLinearVelocity();
            // Only upward speed is removed; walking and falling go on.
            if (velocity.y > 0.0f) {
                rider->SetLinearVelocity(b2Vec2(velocity.x, 0.0f));
            }
        }
    }
}

void Button::sendOrder(bool back) {
    if (targetGate == nullptr) {
        setTargetGateNode();
    }
    if (targetGate == nullptr || targetGate->getB2Body() == nullptr) {
        return;
    }
    b2Body* gateBody = targetGate->getB2Body();
    const b2Vec2 g = gateBody->GetPosition();
    const b2Vec2 t = back ? targetGate->getOriginalPos() : targetGate->getTargetPos();
    if (b2Distance(g, t) > kGateArrivalDistance) {
        const float dx = std::fabs(g.x - t.x);
        const float dy = std::fabs(g.y - t.y);
        const float speed = back ? kGateBackSpeed : kGateOpenSpeed;
        b2Vec2 velocity(0.0f, 0.0f);
        // The gate moves along one axis, the one with the longer way to go. From (5, 2) to a
        // target at (5, 6) the velocity is (0, 7); on the way back it is (0, -3).
        if (g.x != t.x && dx > dy) {
            velocity.x = t.x > g.x ? speed : -speed;
        } else if (g.y != t.y && dy > dx) {
            velocity.y = t.y > g.y ? speed : -speed;
        }
        gateBody->SetLinearVelocity(velocity);
        if (velocity.y > 0.0f) {
            stopRidersOfGate(g);
        }
    } else if (gateBody->GetLinearVelocity().LengthSquared() > 0.0f) {
        // Reached while the gate is still moving, so the stop and the exact placement happen once
        // on arrival. Later frames find it at rest and do nothing.
        gateBody->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        gateBody->SetTransform(t, 0.0f);
        stopRidersOfGate(t);
    }
}

void Button::update(float dt) {
    TQB2NodeAdvanced::update(dt);
    if (body == nullptr || gameNode == nullptr ||
        gameNode->getGameState() != kTQGKGameStatePlaying) {
        return;
    }
    // The sunk plate may lose contact with its presser, so nearness to the rest position counts
    // too. Without it the button could flicker between pressed and free.
    const bool pressedNow = (contactObjectTypes & kPressersMask) != 0 ||
                            gameNode->getBNCountOfObjectType(kPressersMask, restPosition,
                                                             kPressReachX, kPressReachY) > 0;
    bool justPressed = false;
    bool justReleased = false;
    if (pressedNow) {
        if (!pressed) {
            activateButton();
            justPressed = true;
        }
        sendOrder(false);
    } else {
        if (pressed) {
            desactivateButton();
            justReleased = true;
        }
        sendOrder(true);
    }
    // Tested after sendOrder(), which may have found the gate in this same frame. A button without
    // a gate is silent.
    if (targetGate != nullptr && (justPressed || justReleased)) {
        playObjectEffect(*this, kButtonSound, justPressed ? kPressedPitch : kReleasedPitch,
                         kButtonSoundGain, kSoundMinGain, kButtonSoundMaxGain);
        playObjectEffect(*targetGate, justPressed ? kGateOnSound : kGateOffSound, kGatePitch,
                         kGateGain, kSoundMinGain, kGateSoundMaxGain);
    }
    // The plate is placed by SetTransform alone, so no velocity may be left to carry it away.
    body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
}
