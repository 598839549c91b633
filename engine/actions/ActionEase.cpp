#include "engine/actions/ActionEase.h"

#include <cmath>

namespace engine {

namespace easing {

namespace {
constexpr float kPi = 3.14159265358979f;
}  // namespace

// Every curve returns its ends exactly, so that t = 1 (the end of an action) stays 1.

// t == 0 ? 0 : 2^(10 (t - 1))
float exponentialIn(float t) {
    return t == 0.0f || t == 1.0f ? t : std::exp2(10.0f * (t - 1.0f));
}

// t == 1 ? 1 : 1 - 2^(-10 t)
float exponentialOut(float t) {
    return t == 0.0f || t == 1.0f ? t : 1.0f - std::exp2(-10.0f * t);
}

// t < 0.5 ? 2^(20 t - 10) / 2 : 1 - 2^(10 - 20 t) / 2
float exponentialInOut(float t) {
    if (t == 0.0f || t == 1.0f) {
        return t;
    }
    return t < 0.5f ? 0.5f * std::exp2(20.0f * t - 10.0f)
                    : 1.0f - 0.5f * std::exp2(10.0f - 20.0f * t);
}

// 1 - cos(t pi / 2)
float sineIn(float t) {
    return t == 0.0f || t == 1.0f ? t : 1.0f - std::cos(t * kPi * 0.5f);
}

// sin(t pi / 2)
float sineOut(float t) {
    return t == 0.0f || t == 1.0f ? t : std::sin(t * kPi * 0.5f);
}

// (1 - cos(t pi)) / 2
float sineInOut(float t) {
    return t == 0.0f || t == 1.0f ? t : 0.5f * (1.0f - std::cos(t * kPi));
}

// -2^(10 (t - 1)) sin((t - 1 - p / 4) 2 pi / p)
float elasticIn(float t, float period) {
    if (t == 0.0f || t == 1.0f) {
        return t;
    }
    float u = t - 1.0f;
    return -std::exp2(10.0f * u) * std::sin((u - period * 0.25f) * 2.0f * kPi / period);
}

// 2^(-10 t) sin((t - p / 4) 2 pi / p) + 1
float elasticOut(float t, float period) {
    if (t == 0.0f || t == 1.0f) {
        return t;
    }
    return std::exp2(-10.0f * t) * std::sin((t - period * 0.25f) * 2.0f * kPi / period) + 1.0f;
}

// u = 2 t - 1; u < 0 ? -2^(10 u) sin((u - p / 4) 2 pi / p) / 2
//                    : 2^(-10 u) sin((u - p / 4) 2 pi / p) / 2 + 1
float elasticInOut(float t, float period) {
    if (t == 0.0f || t == 1.0f) {
        return t;
    }
    float u = 2.0f * t - 1.0f;
    float wave = std::sin((u - period * 0.25f) * 2.0f * kPi / period);
    return u < 0.0f ? -0.5f * std::exp2(10.0f * u) * wave
                    : 0.5f * std::exp2(-10.0f * u) * wave + 1.0f;
}

// t^rate
float easeIn(float t, float rate) {
    return t == 0.0f || t == 1.0f ? t : std::pow(t, rate);
}

// 1 - (1 - t)^rate
float easeOut(float t, float rate) {
    return t == 0.0f || t == 1.0f ? t : 1.0f - std::pow(1.0f - t, rate);
}

// u = 2 t; u < 1 ? u^rate / 2 : 1 - (2 - u)^rate / 2
float easeInOut(float t, float rate) {
    if (t == 0.0f || t == 1.0f) {
        return t;
    }
    float u = 2.0f * t;
    return u < 1.0f ? 0.5f * std::pow(u, rate) : 1.0f - 0.5f * std::pow(2.0f - u, rate);
}

}  // namespace easing

bool ActionEase::initWithAction(ActionInterval* action) {
    inner = action;
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    inner->startWithTarget(node);
}

void ActionEase::stop() {
    if (target) {
        inner->stop();
    }
    ActionInterval::stop();
}

bool EaseElastic::initWithAction(ActionInterval* action, float value) {
    // A period must be positive: the wave divides by it.
    period = std::isfinite(value) && value > 0.0f ? value : kDefaultPeriod;
    return ActionEase::initWithAction(action);
}

bool EaseRateAction::initWithAction(ActionInterval* action, float value) {
    rate = std::isfinite(value) && value > 0.0f ? value : 1.0f;
    return ActionEase::initWithAction(action);
}

EaseExponentialIn* EaseExponentialIn::create(ActionInterval* action) {
    if (!action) {
        return nullptr;
    }
    return createAutoreleased(new EaseExponentialIn(),
                              [&](EaseExponentialIn* ease) { ease->initWithAction(action); });
}

void EaseExponentialIn::update(float t) {
    inner->update(easing::exponentialIn(t));
}

EaseExponentialIn* EaseExponentialIn::clone() const {
    return create(inner->clone());
}

ActionEase* EaseExponentialIn::reverse() const {
    return EaseExponentialOut::create(inner->reverse());
}

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* action) {
    if (!action) {
        return nullptr;
    }
    return createAutoreleased(new EaseExponentialOut(),
                              [&](EaseExponentialOut* ease) { ease->initWithAction(action); });
}

void EaseExponentialOut::update(float t) {
    inner->update(easing::exponentialOut(t));
}

EaseExponentialOut* EaseExponentialOut::clone() const {
    return create(inner->clone());
}

ActionEase* EaseExponentialOut::reverse() const {
    return EaseExponentialIn::create(inner->reverse());
}

EaseExponentialInOut* EaseExponentialInOut::create(ActionInterval* action) {
    if (!action) {
        return nullptr;
    }
    return createAutoreleased(new EaseExponentialInOut(),
                              [&](EaseExponentialInOut* ease) { ease->initWithAction(action); });
}

void EaseExponentialInOut::update(float t) {
    inner->update(easing::exponentialInOut(t));
}

EaseExponentialInOut* EaseExponentialInOut::clone() const {
    return create(inner->clone());
}

ActionEase* EaseExponentialInOut::reverse() const {
    return EaseExponentialInOut::create(inner->reverse());
}

EaseSineIn* EaseSineIn::create(ActionInterval* action) {
    if (!action) {
        return nullptr;
    }
    return createAutoreleased(new EaseSineIn(),
                              [&](EaseSineIn* ease) { ease->initWithAction(action); });
}

void EaseSineIn::update(float t) {
    inner->update(easing::sineIn(t));
}

EaseSineIn* EaseSineIn::clone() const {
    return create(inner->clone());
}

ActionEase* EaseSineIn::reverse() const {
    return EaseSineOut::create(inner->reverse());
}

EaseSineOut* EaseSineOut::create(ActionInterval* action) {
    if (!action) {
        return nullptr;
    }
    return createAutoreleased(new EaseSineOut(),
                              [&](EaseSineOut* ease) { ease->initWithAction(action); });
}

void EaseSineOut::update(float t) {
    inner->update(easing::sineOut(t));
}

EaseSineOut* EaseSineOut::clone() const {
    return create(inner->clone());
}

ActionEase* EaseSineOut::reverse() const {
    return EaseSineIn::create(inner->reverse());
}

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) {
    if (!action) {
        return nullptr;
    }
    return createAutoreleased(new EaseSineInOut(),
                              [&](EaseSineInOut* ease) { ease->initWithAction(action); });
}

void EaseSineInOut::update(float t) {
    inner->update(easing::sineInOut(t));
}

EaseSineInOut* EaseSineInOut::clone() const {
    return create(inner->clone());
}

ActionEase* EaseSineInOut::reverse() const {
    return EaseSineInOut::create(inner->reverse());
}

EaseElasticIn* EaseElasticIn::create(ActionInterval* action, float period) {
    if (!action) {
        return nullptr;
    }
    return createAutoreleased(new EaseElasticIn(),
                              [&](EaseElasticIn* ease) { ease->initWithAction(action, period); });
}

void EaseElasticIn::update(float t) {
    inner->update(easing::elasticIn(t, period));
}

EaseElasticIn* EaseElasticIn::clone() const {
    return create(inner->clone(), period);
}

ActionEase* EaseElasticIn::reverse() const {
    return EaseElasticOut::create(inner->reverse(), period);
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    if (!action) {
        return nullptr;
    }
    return createAutoreleased(new EaseElasticOut(),
                              [&](EaseElasticOut* ease) { ease->initWithAction(action, period); });
}

void EaseElasticOut::update(float t) {
    inner->update(easing::elasticOut(t, period));
}

EaseElasticOut* EaseElasticOut::clone() const {
    return create(inner->clone(), period);
}

ActionEase* EaseElasticOut::reverse() const {
    return EaseElasticIn::create(inner->reverse(), period);
}

EaseElasticInOut* EaseElasticInOut::create(ActionInterval* action, float period) {
    if (!action) {
        return nullptr;
    }
    return createAutoreleased(new EaseElasticInOut(), [&](EaseElasticInOut* ease) {
        ease->initWithAction(action, period);
    });
}

void EaseElasticInOut::update(float t) {
    inner->update(easing::elasticInOut(t, period));
}

EaseElasticInOut* EaseElasticInOut::clone() const {
    return create(inner->clone(), period);
}

ActionEase* EaseElasticInOut::reverse() const {
    return EaseElasticInOut::create(inner->reverse(), period);
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    if (!action) {
        return nullptr;
    }
    return createAutoreleased(new EaseIn(),
                              [&](EaseIn* ease) { ease->initWithAction(action, rate); });
}

void EaseIn::update(float t) {
    inner->update(easing::easeIn(t, rate));
}

EaseIn* EaseIn::clone() const {
    return create(inner->clone(), rate);
}

ActionEase* EaseIn::reverse() const {
    return EaseOut::create(inner->reverse(), rate);
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    if (!action) {
        return nullptr;
    }
    return createAutoreleased(new EaseOut(),
                              [&](EaseOut* ease) { ease->initWithAction(action, rate); });
}

void EaseOut::update(float t) {
    inner->update(easing::easeOut(t, rate));
}

EaseOut* EaseOut::clone() const {
    return create(inner->clone(), rate);
}

ActionEase* EaseOut::reverse() const {
    return EaseIn::create(inner->reverse(), rate);
}

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    if (!action) {
        return nullptr;
    }
    return createAutoreleased(new EaseInOut(),
                              [&](EaseInOut* ease) { ease->initWithAction(action, rate); });
}

void EaseInOut::update(float t) {
    inner->update(easing::easeInOut(t, rate));
}

EaseInOut* EaseInOut::clone() const {
    return create(inner->clone(), rate);
}

ActionEase* EaseInOut::reverse() const {
    return EaseInOut::create(inner->reverse(), rate);
}

}  // namespace engine
