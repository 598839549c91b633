/*
 * Runs the base initialisation first and, only if that succeeds, passes the node and its collision
 * filter to setUpBlocker for the rest of the set-up.
 */
#include "game/objects/Tolmoblocker.h"

#include "game/objects/TLMBlockerSetUp.h"
#include "game/objects/TLMCollisionFilter.h"

Tolmoblocker* Tolmoblocker::createWithBody(b2Body* body, TQB2GameNode* gameNode) {
    return createAutoreleased(new Tolmoblocker(), [&](Tolmoblocker* blocker) {
        return blocker->initWithBody(body, gameNode);
    });
}

bool Tolmoblocker::initWithBody(b2Body* newBody, TQB2GameNode* newGameNode) {
    if (!TQB2Node::initWithBody(newBody, newGameNode)) {
        return false;
    }
    setUpBlocker(*this, kTLMFilterTolmoblocker);
    return true;
}
