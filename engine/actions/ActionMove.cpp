/*
 * Moves a node along straight or hopping paths by setting its position from the fraction t.
 * Starting records where the node is, and updates compute from that start rather than adding up
 * small steps. MoveBy and the jumps also remember the position they last set, so that a shift made
 * by other code carries over into their start; MoveTo overwrites such shifts.
 */
#include "engine/actions/ActionMove.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createAutoreleased(new MoveBy(), [&](MoveBy* action) {
        action->initWithDuration(duration);
        action->delta = delta;
    });
}

void MoveBy::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    startPosition = node->getPosition();
    previousPosition = startPosition;
}

void MoveBy::update(float t) {
    // Whatever moved the target since our last update shifts our path along with it.
    startPosition += target->getPosition() - previousPosition;
    // With start x 0 and delta x 100, t = 0.25 sets 25. If other code then moves the node to 35,
    // the start becomes 10 and t = 0.5 sets 60.
    previousPosition = startPosition + delta * t;
    target->setPosition(previousPosition);
}

MoveBy* MoveBy::clone() const {
    return create(duration, delta);
}

MoveBy* MoveBy::reverse() const {
    return create(duration, -delta);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased(new MoveTo(), [&](MoveTo* action) {
        action->initWithDuration(duration);
        action->endPosition = position;
    });
}

void MoveTo::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    startPosition = node->getPosition();
}

void MoveTo::update(float t) {
    // Rounding in the interpolation could miss the end slightly, so t = 1 assigns it directly.
    target->setPosition(t == 1.0f ? endPosition
                                  : startPosition + (endPosition - startPosition) * t);
}

MoveTo* MoveTo::clone() const {
    return create(duration, endPosition);
}

bool JumpBy::initWithJump(float seconds, const Vec2& offset, float jumpHeight, unsigned jumpCount) {
    initWithDuration(seconds);
    delta = offset;
    height = jumpHeight;
    jumps = jumpCount;
    return true;
}

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, unsigned jumps) {
    return createAutoreleased(new JumpBy(), [&](JumpBy* action) {
        action->initWithJump(duration, delta, height, jumps);
    });
}

void JumpBy::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    startPosition = node->getPosition();
    previousPosition = startPosition;
}

void JumpBy::update(float t) {
    // Each hop is the parabola 4 h f (1 - f) over its own fraction f of the time.
    float hop = std::fmod(t * static_cast<float>(jumps), 1.0f);
    // With 2 jumps, t = 0.25 gives hop 0.5, the full height. At t = 1 hop wraps to 0, so the arc
    // adds nothing and delta.y alone remains.
    float y = height * 4.0f * hop * (1.0f - hop) + delta.y * t;
    startPosition += target->getPosition() - previousPosition;
    previousPosition = startPosition + Vec2(delta.x * t, y);
    target->setPosition(previousPosition);
}

JumpBy* JumpBy::clone() const {
    return create(duration, delta, height, jumps);
}

JumpBy* JumpBy::reverse() const {
    // The height keeps its sign, so the way back hops to the same side.
    return create(duration, -delta, height, jumps);
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, unsigned jumps) {
    return createAutoreleased(new JumpTo(), [&](JumpTo* action) {
        action->initWithJump(duration, Vec2(), height, jumps);
        action->endPosition = position;
    });
}

void JumpTo::startWithTarget(Node* node) {
    JumpBy::startWithTarget(node);
    // Taken anew at each start, so a clone started elsewhere heads for the same point. A shift by
    // other code during the jump still moves the landing, as in JumpBy.
    delta = endPosition - node->getPosition();
}

JumpTo* JumpTo::clone() const {
    return create(duration, endPosition, height, jumps);
}

}  // namespace engine
