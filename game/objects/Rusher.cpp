/*
 * Creates an object whose fixtures all become sensors, so Box2D reports what overlaps it without
 * pushing anything; it marks an area by its type and leaves the reaction to whoever reads the
 * contact.
 */
#include "game/objects/Rusher.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include "game/objects/TLMObjectTypes.h"

Rusher* Rusher::createWithBody(b2Body* body, TQB2GameNode* gameNode) {
    return createAutoreleased(new Rusher(),
                              [&](Rusher* rusher) { return rusher->initWithBody(body, gameNode); });
}

bool Rusher::initWithBody(b2Body* newBody, TQB2GameNode* newGameNode) {
    if (!TQB2Node::initWithBody(newBody, newGameNode)) {
        return false;
    }
    objectType = kTLMObjectTypeRusher;
    for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr;
         fixture = fixture->GetNext()) {
        fixture->SetSensor(true);
    }
    return true;
}
