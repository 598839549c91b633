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

float apply(EaseKind kind, float t, float parameter) {
    switch (kind) {
        case EaseKind::ExponentialIn:
            return exponentialIn(t);
        case EaseKind::ExponentialOut:
            return exponentialOut(t);
        case EaseKind::ExponentialInOut:
            return exponentialInOut(t);
        case EaseKind::SineIn:
            return sineIn(t);
        case EaseKind::SineOut:
            return sineOut(t);
        case EaseKind::SineInOut:
            return sineInOut(t);
        case EaseKind::ElasticIn:
            return elasticIn(t, parameter);
        case EaseKind::ElasticOut:
            return elasticOut(t, parameter);
        case EaseKind::ElasticInOut:
            return elasticInOut(t, parameter);
        case EaseKind::In:
            return easeIn(t, parameter);
        case EaseKind::Out:
            return easeOut(t, parameter);
        case EaseKind::InOut:
            return easeInOut(t, parameter);
    }
    return t;
}

EaseKind mirrored(EaseKind kind) {
    switch (kind) {
        case EaseKind::ExponentialIn:
            return EaseKind::ExponentialOut;
        case EaseKind::ExponentialOut:
            return EaseKind::ExponentialIn;
        case EaseKind::SineIn:
            return EaseKind::SineOut;
        case EaseKind::SineOut:
            return EaseKind::SineIn;
        case EaseKind::ElasticIn:
            return EaseKind::ElasticOut;
        case EaseKind::ElasticOut:
            return EaseKind::ElasticIn;
        case EaseKind::In:
            return EaseKind::Out;
        case EaseKind::Out:
            return EaseKind::In;
        default:
            return kind;  // the in-out curves are their own mirror
    }
}

float defaultParameter(EaseKind kind) {
    switch (kind) {
        case EaseKind::ElasticIn:
        case EaseKind::ElasticOut:
        case EaseKind::ElasticInOut:
            return EaseElastic::kDefaultPeriod;
        default:
            return 1.0f;
    }
}

}  // namespace easing

namespace {

// A period or a rate must be positive (the elastic wave divides by its period).
bool usesParameter(EaseKind kind) {
    return kind >= EaseKind::ElasticIn;
}

}  // namespace

bool ActionEase::initWithAction(ActionInterval* action, float value) {
    inner = action;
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
    if (target) {
        inner->stop();
    }
    ActionInterval::stop();
}

void ActionEase::update(float t) {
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
