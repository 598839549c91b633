/*
 * Takes over a level body as a wall: once the base set-up succeeds, the shared blocker set-up
 * configures it with the all-category filter.
 */
#include "game/objects/Borderblocker.h"

#include "game/objects/TLMBlockerSetUp.h"
#include "game/objects/TLMCollisionFilter.h"

Borderblocker* Borderblocker::createWithBody(b2Body* body, TQB2GameNode* gameNode) {
    return createAutoreleased(new Borderblocker(), [&](Borderblocker* blocker) {
        return blocker->initWithBody(body, gameNode);
    });
}

bool Borderblocker::initWithBody(b2Body* newBody, TQB2GameNode* newGameNode) {
    if (!TQB2Node::initWithBody(newBody, newGameNode)) {
        return false;
    }
    setUpBlocker(*this, kTLMFilterAllCategories);
    return true;
}
