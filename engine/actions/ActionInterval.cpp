/*
 * Keeps the clock of timed actions and turns elapsed seconds into the fraction given to update().
 * Starting resets the clock, advance() adds to it and calls update(), and isDone() compares it
 * with the duration. While a manager runs the action as a compact record, the clock is read from
 * there, until endCompactRun() copies it back.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionManager.h"
#include "engine/base/Scheduler.h"

namespace engine {

bool ActionInterval::initWithDuration(float seconds) {
    // NaN, infinite and negative lengths become 0, so the action completes on its first step.
    duration = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
    return true;
}

bool ActionInterval::isDone() const {
    double time = elapsed;
    bool hasStepped = stepped;
    readTime(time, hasStepped);
    // Without the stepped flag, a zero-length action would count as done before its update(1) had
    // run.
    return hasStepped && time >= duration - Scheduler::kTimeEpsilon;
}

float ActionInterval::getElapsed() const {
    double time = elapsed;
    bool hasStepped = stepped;
    readTime(time, hasStepped);
    return static_cast<float>(time);
}

void ActionInterval::readTime(double& time, bool& hasStepped) const {
    if (compactRunner) {
        compactRunner->readCompactTime(*this, time, hasStepped);
    }
}

void ActionInterval::endCompactRun(double finalElapsed, bool finalStepped) {
    compactRunner = nullptr;
    elapsed = finalElapsed;
    stepped = finalStepped;
}

void ActionInterval::startWithTarget(Node* node) {
    FiniteTimeAction::startWithTarget(node);
    elapsed = 0.0;
    stepped = false;
}

void ActionInterval::step(float dt) {
    advance(dt);
}

void ActionInterval::advance(double dt) {
    elapsed += dt;
    stepped = true;
    float t = 1.0f;
    // A zero duration fails this test, so the division is skipped and t stays 1.
    if (elapsed < duration - Scheduler::kTimeEpsilon) {
        // A multiply by the reciprocal, as the action manager's compact records step.
        t = std::clamp(static_cast<float>(elapsed * (1.0 / duration)), 0.0f, 1.0f);
    }
    update(t);
}

DelayTime* DelayTime::create(float seconds) {
    return createAutoreleased(new DelayTime(),
                              [&](DelayTime* action) { action->initWithDuration(seconds); });
}

DelayTime* DelayTime::clone() const {
    return create(duration);
}

DelayTime* DelayTime::reverse() const {
    return create(duration);
}

}  // namespace engine
