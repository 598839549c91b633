/*
 * Scales a node linearly on each axis between the scale found at the start and an end scale. The
 * relative action works out its end scale when it starts and then runs on the inherited update, so
 * the two differ only in where the end comes from.
 */
#include "engine/actions/ActionScale.h"

#include "engine/scene/Node.h"

namespace engine {

bool ScaleTo::initWithScale(float seconds, float scaleX, float scaleY) {
    initWithDuration(seconds);
    endScaleX = scaleX;
    endScaleY = scaleY;
    return true;
}

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased(
        new ScaleTo(), [&](ScaleTo* action) { action->initWithScale(duration, scaleX, scaleY); });
}

void ScaleTo::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    startScaleX = node->getScaleX();
    startScaleY = node->getScaleY();
}

void ScaleTo::update(float t) {
    // In float, start + (end - start) can miss the end by a rounding, so the last step writes the
    // stored end itself.
    if (t == 1.0f) {
        target->setScaleX(endScaleX);
        target->setScaleY(endScaleY);
        return;
    }
    target->setScaleX(startScaleX + (endScaleX - startScaleX) * t);
    target->setScaleY(startScaleY + (endScaleY - startScaleY) * t);
}

ScaleTo* ScaleTo::clone() const {
    return create(duration, endScaleX, endScaleY);
}

ScaleBy* ScaleBy::create(float duration, float factor) {
    return create(duration, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return createAutoreleased(new ScaleBy(), [&](ScaleBy* action) {
        action->initWithDuration(duration);
        action->factorX = factorX;
        action->factorY = factorY;
    });
}

void ScaleBy::startWithTarget(Node* node) {
    // The base call must come first, as it reads the start scales multiplied below: a start of 2
    // with factor 1.5 ends at 3.
    ScaleTo::startWithTarget(node);
    endScaleX = startScaleX * factorX;
    endScaleY = startScaleY * factorY;
}

ScaleBy* ScaleBy::clone() const {
    return create(duration, factorX, factorY);
}

ScaleBy* ScaleBy::reverse() const {
    // One zero factor is enough to rule out a reverse, since its reciprocal is not finite; callers
    // must check for null. Factors 2 and 0.5 reverse to 0.5 and 2.
    if (factorX == 0.0f || factorY == 0.0f) {
        return nullptr;
    }
    return create(duration, 1.0f / factorX, 1.0f / factorY);
}

}  // namespace engine
