#include "game/objects/Borderblocker.h"

#include "game/objects/TLMBlockerSetUp.h"
#include "game/objects/TLMCollisionFilter.h"

Borderblocker* Borderblocker::createWithBody(b2Body* body, TQB2GameNode* gameNode) {
    auto* blocker = new Borderblocker();
    if (!blocker->initWithBody(body, gameNode)) {
        blocker->release();
        return nullptr;
    }
    blocker->autorelease();
    return blocker;
}

bool Borderblocker::initWithBody(b2Body* newBody, TQB2GameNode* newGameNode) {
    if (!TQB2Node::initWithBody(newBody, newGameNode)) {
        return false;
    }
    setUpBlocker(*this, kTLMFilterAllCategories);
    return true;
}
