/*
 * Runs an inner interval action on a reshaped clock. Start and stop are passed on to the inner
 * action, and each update sends it the progress that the curve for this kind gives. Copies and
 * reverses go through the create switch, so they get the named type that matches their kind.
 */
#include "engine/actions/ActionEase.h"

#include <cmath>

namespace engine {

namespace {

// A period or a rate must be positive (the elastic wave divides by its period).
bool usesParameter(EaseKind kind) {
    // Relies on the enum order: kinds from ElasticIn onwards count as taking a parameter.
    return kind >= EaseKind::ElasticIn;
}

}  // namespace

// The action must not be null, since its duration is read here; NamedEase::create checks that
// first.
bool ActionEase::initWithAction(ActionInterval* action, float value) {
    inner = action;
    // A sine ease stores 0 whatever is passed; an elastic or rate ease given 0, a negative value
    // or NaN gets its kind's default.
    parameter = !usesParameter(kind)                   ? 0.0f
                : std::isfinite(value) && value > 0.0f ? value
                                                       : easing::defaultParameter(kind);
    return initWithDuration(action->getDuration());
}

ActionEase* ActionEase::create(EaseKind kind, ActionInterval* action, float parameter) {
    switch (kind) {
        case EaseKind::ExponentialIn:
            return EaseExponentialIn::create(action);
        case EaseKind::ExponentialOut:
            return EaseExponentialOut::create(action);
        case EaseKind::ExponentialInOut:
            return EaseExponentialInOut::create(action);
        case EaseKind::SineIn:
            return EaseSineIn::create(action);
        case EaseKind::SineOut:
            return EaseSineOut::create(action);
        case EaseKind::SineInOut:
            return EaseSineInOut::create(action);
        case EaseKind::ElasticIn:
            return EaseElasticIn::create(action, parameter);
        case EaseKind::ElasticOut:
            return EaseElasticOut::create(action, parameter);
        case EaseKind::ElasticInOut:
            return EaseElasticInOut::create(action, parameter);
        case EaseKind::In:
            return EaseIn::create(action, parameter);
        case EaseKind::Out:
            return EaseOut::create(action, parameter);
        case EaseKind::InOut:
            return EaseInOut::create(action, parameter);
    }
    return nullptr;
}

void ActionEase::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    inner->startWithTarget(node);
}

void ActionEase::stop() {
    // The target is null before a start and after a stop, so the inner action is stopped only if
    // it was started.
    if (target) {
        inner->stop();
    }
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // Elastic curves overshoot, so the inner action must cope with progress outside 0 to 1.
    inner->update(easing::apply(kind, t, parameter));
}

ActionEase* ActionEase::clone() const {
    return create(kind, inner->clone(), parameter);
}

ActionEase* ActionEase::reverse() const {
    ActionInterval* back = inner->reverse();
    return back ? create(easing::mirrored(kind), back, parameter) : nullptr;
}

}  // namespace engine
