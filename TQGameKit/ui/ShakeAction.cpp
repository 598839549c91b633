/*
 * Puts a node at a new random offset on every update and back at its saved position on stop. The
 * offsets are taken from that saved position, not from the current one, so they never add up to a
 * drift.
 */
#include "TQGameKit/ui/ShakeAction.h"

#include "TQGameKit/application/TQRandom.h"
#include "engine/scene/Node.h"

namespace {
// A uniform number in [low, high).
float randomBetween(float low, float high) {
    // A unit value of 0.75 between -4 and 4 gives -4 + 8 * 0.75 = 2.
    return low + (high - low) * TQRandomUnit();
}
}  // namespace

ShakeAction* ShakeAction::create(float duration, float strength) {
    return create(duration, strength, strength);
}

ShakeAction* ShakeAction::create(float duration, float strengthX, float strengthY) {
    return engine::createAutoreleased(new ShakeAction(), [&](ShakeAction* action) {
        action->strengthX = strengthX;
        action->strengthY = strengthY;
        return action->initWithDuration(duration);
    });
}

void ShakeAction::startWithTarget(engine::Node* node) {
    ActionInterval::startWithTarget(node);
    startPosition = node->getPosition();
}

void ShakeAction::update(float /*t*/) {
    if (target == nullptr) {
        return;
    }
    const float dx = randomBetween(-strengthX, strengthX);
    const float dy = randomBetween(-strengthY, strengthY);
    target->setPosition(startPosition.x + dx, startPosition.y + dy);
}

void ShakeAction::stop() {
    if (target != nullptr) {
        target->setPosition(startPosition);
    }
    ActionInterval::stop();
}

ShakeAction* ShakeAction::clone() const {
    // Copies the settings only; the copy saves its own start position when it starts.
    return create(duration, strengthX, strengthY);
}
