/*
 * Turns the contact records gathered during the world step into per-frame flags, a floor angle and
 * a mask of touched object types, and acts on them. update drives it all: after the base step it
 * tests the kill height, then bnaRecordContacts rebuilds the summary from contactPoints, and only
 * then can applyBnaRotationFromFloorAngle ease the sprite, since it reads the angle just found.
 * While the game stands still the summary keeps its last values and the node's actions are paused.
 */
#include "TQGameKit/physics/TQB2NodeAdvanced.h"

#include <box2d/b2_body.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>

#include <cmath>

#include "TQGameKit/physics/TQB2ContactListener.h"
#include "TQGameKit/physics/TQB2Units.h"
#include "engine/actions/ActionManager.h"

namespace {

constexpr float kRadiansToDegrees = tqb2::kDegreesPerRadian;
// A contact normal whose y lies in this range (inclusive) comes from a floor.
constexpr float kFloorMinNormalY = 0.5f;
// For a unit normal, y is the cosine of the slope, so 0.5 admits slopes up to 60 degrees and 1 is
// level ground.
constexpr float kFloorMaxNormalY = 1.0f;

}  // namespace

TQB2NodeAdvanced* TQB2NodeAdvanced::createWithBody(b2Body* body, TQB2GameNode* gameNode) {
    return createAutoreleased(new TQB2NodeAdvanced(), [&](TQB2NodeAdvanced* node) {
        return node->initWithBody(body, gameNode);
    });
}

bool TQB2NodeAdvanced::initWithBody(b2Body* newBody, TQB2GameNode* newGameNode) {
    if (!TQB2Node::initWithBody(newBody, newGameNode)) {
        return false;
    }
    contactFlags = 0;
    contactObjectTypes = 0;
    rotationFromFloorAngle = false;
    floorAngle = 0.0f;
    nonSensorContactLogic = false;
    sensorContactLogic = false;
    killHeight = kKillHeight;
    actionsPaused = false;
    return true;
}

void TQB2NodeAdvanced::bnaRecordContacts() {
    // Cleared before the early return, so a node touching nothing reports no flags and angle 0.
    contactFlags = 0;
    contactObjectTypes = 0;
    floorAngle = 0.0f;
    if (contactsCount == 0 || body == nullptr) {
        return;
    }
    const b2Vec2& position = body->GetPosition();
    // A floor contact must lie below this line: with the body at y 3 and height 2 it is 2, so a
    // point at 1.99 counts and one at 2.1 gives no flag.
    const float bottom = position.y - getB2Height() / 2.0f;
    const bool turnsToFloor = rotationFromFloorAngle && !rotationManagedByB2;
    int seen = 0;
    for (BNContactPoint& record : contactPoints) {
        // Freed slots leave gaps in the array, so null fixtures are passed over and the scan ends
        // once contactsCount live records were seen.
        if (seen >= contactsCount) {
            break;
        }
        if (record.fixture == nullptr) {
            continue;
        }
        ++seen;
        const b2Fixture* other = record.fixture;
        const b2Vec2& normal = record.normal;
        if (!other->IsSensor()) {
            if (normal.y >= kFloorMinNormalY && normal.y <= kFloorMaxNormalY &&
                record.point.y < bottom) {
                contactFlags |= kContactFloor;
                const float length = normal.Length();
                if (turnsToFloor && length > 0.0f) {
                    // A normal of (0.5, 0.866) gives 30 degrees clockwise. The clamp keeps
                    // rounding from pushing the ratio outside asin's domain; with several floor
                    // contacts the last one sets the angle.
                    floorAngle =
                        std::asin(b2Clamp(normal.x / length, -1.0f, 1.0f)) * kRadiansToDegrees;
                }
            } else if (normal.y == 0.0f && bnaWallContactConditionWithContactPoint(&record)) {
                // An edge carries its place in its own vertices, so its body's origin alone need
                // not tell the side it is on. Equal x counts as the right.
                float otherX = other->GetBody()->GetPosition().x;
                if (other->GetType() == b2Shape::e_edge) {
                    otherX += static_cast<const b2EdgeShape*>(other->GetShape())->m_vertex1.x;
                }
                contactFlags |= otherX < position.x ? kContactWallLeft : kContactWallRight;
            } else if (normal.y < 0.0f) {
                contactFlags |= kContactAbove;
                // Only exactly -1 is a level ceiling; a normal of (0.6, -0.8) sets both bits,
                // giving 3.
                if (normal.y != -1.0f) {
                    contactFlags |= kContactSlopedCeiling;
                }
            }
            if (nonSensorContactLogic) {
                bnaNonSensorContactLogic(&record);
            }
        } else if (sensorContactLogic) {
            bnaSensorContactLogic(&record);
        }
        // The hooks above may have freed the record.
        if (record.fixture != nullptr) {
            if (const TQB2Node* node = TQB2ContactListener::nodeOfBody(record.fixture->GetBody())) {
                contactObjectTypes |= node->getObjectType();
            }
        }
    }
}

bool TQB2NodeAdvanced::bnaWallContactConditionWithContactPoint(BNContactPoint* /*record*/) {
    return true;
}

void TQB2NodeAdvanced::bnaNonSensorContactLogic(BNContactPoint* /*record*/) {}

void TQB2NodeAdvanced::bnaSensorContactLogic(BNContactPoint* /*record*/) {}

void TQB2NodeAdvanced::bnaKillYLogic() {}

void TQB2NodeAdvanced::setBnaRotationFromFloorAngle(bool on) {
    // Only one source may turn the sprite, so switching this on takes rotation from the body and
    // switching it off gives it back.
    rotationFromFloorAngle = on;
    setRotationManagedByB2(!on);
}

void TQB2NodeAdvanced::applyBnaRotationFromFloorAngle() {
    const float rotation = getRotation();
    if (rotation != floorAngle) {
        // From 0 towards 20 the sprite goes to 5, 8.75, 11.56 and so on. Without a floor the
        // target is 0, which brings it upright again.
        setRotation(rotation - (rotation - floorAngle) * kFloorAngleEasing);
    }
}

void TQB2NodeAdvanced::update(float dt) {
    TQB2Node::update(dt);
    if (isGameRunning()) {
        if (body != nullptr && body->GetPosition().y <= killHeight) {
            bnaKillYLogic();
            // The contact flags keep the previous frame's values here.
            return;
        }
        bnaRecordContacts();
        if (rotationFromFloorAngle && !rotationManagedByB2) {
            applyBnaRotationFromFloorAngle();
        }
        // The flag makes pausing and resuming happen once per change of state, not once per frame.
        if (actionsPaused) {
            actionsPaused = false;
            setOwnActionsPaused(false);
        }
    } else if (!actionsPaused) {
        actionsPaused = true;
        setOwnActionsPaused(true);
    }
}

void TQB2NodeAdvanced::setOwnActionsPaused(bool paused) {
    engine::ActionManager* actions = getActionManager();
    if (!actions) {
        // Not placed yet: nothing runs to pause.
        return;
    }
    if (paused) {
        actions->pauseTarget(this);
    } else {
        actions->resumeTarget(this);
    }
    // Direct children only; deeper descendants are not reached.
    for (const engine::RefPtr<engine::Node>& child : getChildren()) {
        if (paused) {
            actions->pauseTarget(child.get());
        } else {
            actions->resumeTarget(child.get());
        }
    }
}
