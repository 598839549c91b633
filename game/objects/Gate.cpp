/*
 * Turns a level rectangle into a kinematic slab and records both ends of its travel: initWithBody
 * stores the start, which setParameters needs to work out the target.
 */
#include "game/objects/Gate.h"

#include <box2d/b2_body.h>

#include "game/objects/TLMCollisionFilter.h"
#include "game/objects/TLMObjectSupport.h"
#include "game/objects/TLMObjectTypes.h"

Gate* Gate::createWithBody(b2Body* body, TQB2GameNode* gameNode) {
    return engine::createAutoreleased(
        new Gate(), [&](Gate* object) { return object->initWithBody(body, gameNode); });
}

bool Gate::initWithBody(b2Body* newBody, TQB2GameNode* newGameNode) {
    if (!TQB2Node::initWithBody(newBody, newGameNode)) {
        return false;
    }
    objectType = kTLMObjectTypeGate;
    useObjectsSheet(*this, kFrameName);
    setVisible(true);
    setGfxPreferredParent(kTLMGfxParentObjects);
    setSpriteUpdateMode(kSpriteFollowsBody);
    startPos = body->GetPosition();
    targetPos = startPos;
    // The picture is 1 m (40 points) square: scaled by the body's size in metres.
    setScaleX(getB2Width());
    setScaleY(getB2Height());
    setB2Density(kDensity);
    setB2GravityScale(0.0f);
    // A kinematic body is not moved by forces or collisions, so nothing that lands on the slab can
    // push it.
    body->SetType(b2_kinematicBody);
    setB2FilterDataWithCategoryBits(kTLMFilterDefault.categoryBits, kTLMFilterDefault.maskBits);
    active = true;
    return true;
}

void Gate::setParameters(const engine::ValueMap& parameters) {
    number = static_cast<uint16_t>(parameterInt(parameters, "number", number));
    // The offset is added to the start, not to the previous target, so repeated calls do not add
    // up: start 3 with tX 2 gives 5 each time.
    if (parameters.count("tX") != 0) {
        targetPos.x = startPos.x + parameterFloat(parameters, "tX", 0.0f);
    }
    if (parameters.count("tY") != 0) {
        targetPos.y = startPos.y + parameterFloat(parameters, "tY", 0.0f);
    }
}
