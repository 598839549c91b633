/*
 * Turns a node by reading its rotation once at the start and writing that angle plus a share of
 * the turn at each update. Steps therefore build up no error, and a rotation set by other code
 * meanwhile is overwritten.
 */
#include "engine/actions/ActionRotate.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

RotateTo* RotateTo::create(float duration, float degrees) {
    return createAutoreleased(new RotateTo(), [&](RotateTo* action) {
        action->initWithDuration(duration);
        action->destination = degrees;
    });
}

void RotateTo::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    startAngle = std::fmod(node->getRotation(), 360.0f);
    // From -450 with destination 180, the start is -90 and the difference 270 folds to -90, so the
    // node ends at -180, the same heading.
    difference = destination - startAngle;
    if (difference > 180.0f) {
        difference -= 360.0f;
    } else if (difference < -180.0f) {
        difference += 360.0f;
    }
}

void RotateTo::update(float t) {
    target->setRotation(startAngle + difference * t);
}

RotateTo* RotateTo::clone() const {
    return create(duration, destination);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return createAutoreleased(new RotateBy(), [&](RotateBy* action) {
        action->initWithDuration(duration);
        action->angle = degrees;
    });
}

void RotateBy::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    startAngle = node->getRotation();
}

void RotateBy::update(float t) {
    target->setRotation(startAngle + angle * t);
}

// Copies the description only; the start angle is read anew when the copy starts.
RotateBy* RotateBy::clone() const {
    return create(duration, angle);
}

RotateBy* RotateBy::reverse() const {
    return create(duration, -angle);
}

}  // namespace engine
