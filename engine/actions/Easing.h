#pragma once

// The easing curves, inline so that the eased action and the action manager's compact path
// compute them without a call.

#include <cmath>
#include <cstdint>

namespace engine {

// The curves by kind, one table for the eased action and the action manager's compact path.
enum class EaseKind : uint8_t {
    ExponentialIn,
    ExponentialOut,
    ExponentialInOut,
    SineIn,
    SineOut,
    SineInOut,
    ElasticIn,
    ElasticOut,
    ElasticInOut,
    In,
    Out,
    InOut,
};

// The period an elastic curve falls back to, a fraction of the duration.
constexpr float kDefaultElasticPeriod = 0.3f;

// The easing curves: progress t in [0, 1] to eased progress, exactly 0 at 0 and 1 at 1. Elastic
// curves swing outside [0, 1] in between. `period` is a fraction of the duration; `rate` an
// exponent.
namespace easing {

inline constexpr float kPi = 3.14159265358979f;

// Every curve returns its ends exactly, so that t = 1 (the end of an action) stays 1.

// t == 0 ? 0 : 2^(10 (t - 1))
inline float exponentialIn(float t) {
    return t == 0.0f || t == 1.0f ? t : std::exp2(10.0f * (t - 1.0f));
}

// t == 1 ? 1 : 1 - 2^(-10 t)
inline float exponentialOut(float t) {
    return t == 0.0f || t == 1.0f ? t : 1.0f - std::exp2(-10.0f * t);
}

// t < 0.5 ? 2^(20 t - 10) / 2 : 1 - 2^(10 - 20 t) / 2
inline float exponentialInOut(float t) {
    if (t == 0.0f || t == 1.0f) {
        return t;
    }
    return t < 0.5f ? 0.5f * std::exp2(20.0f * t - 10.0f)
                    : 1.0f - 0.5f * std::exp2(10.0f - 20.0f * t);
}

// 1 - cos(t pi / 2)
inline float sineIn(float t) {
    return t == 0.0f || t == 1.0f ? t : 1.0f - std::cos(t * kPi * 0.5f);
}

// sin(t pi / 2)
inline float sineOut(float t) {
    return t == 0.0f || t == 1.0f ? t : std::sin(t * kPi * 0.5f);
}

// (1 - cos(t pi)) / 2
inline float sineInOut(float t) {
    return t == 0.0f || t == 1.0f ? t : 0.5f * (1.0f - std::cos(t * kPi));
}

// -2^(10 (t - 1)) sin((t - 1 - p / 4) 2 pi / p)
inline float elasticIn(float t, float period) {
    if (t == 0.0f || t == 1.0f) {
        return t;
    }
    float u = t - 1.0f;
    return -std::exp2(10.0f * u) * std::sin((u - period * 0.25f) * 2.0f * kPi / period);
}

// 2^(-10 t) sin((t - p / 4) 2 pi / p) + 1
inline float elasticOut(float t, float period) {
    if (t == 0.0f || t == 1.0f) {
        return t;
    }
    return std::exp2(-10.0f * t) * std::sin((t - period * 0.25f) * 2.0f * kPi / period) + 1.0f;
}

// u = 2 t - 1; u < 0 ? -2^(10 u) sin((u - p / 4) 2 pi / p) / 2
//                    : 2^(-10 u) sin((u - p / 4) 2 pi / p) / 2 + 1
inline float elasticInOut(float t, float period) {
    if (t == 0.0f || t == 1.0f) {
        return t;
    }
    float u = 2.0f * t - 1.0f;
    float wave = std::sin((u - period * 0.25f) * 2.0f * kPi / period);
    return u < 0.0f ? -0.5f * std::exp2(10.0f * u) * wave
                    : 0.5f * std::exp2(-10.0f * u) * wave + 1.0f;
}

// t^rate
inline float easeIn(float t, float rate) {
    return t == 0.0f || t == 1.0f ? t : std::pow(t, rate);
}

// 1 - (1 - t)^rate
inline float easeOut(float t, float rate) {
    return t == 0.0f || t == 1.0f ? t : 1.0f - std::pow(1.0f - t, rate);
}

// u = 2 t; u < 1 ? u^rate / 2 : 1 - (2 - u)^rate / 2
inline float easeInOut(float t, float rate) {
    if (t == 0.0f || t == 1.0f) {
        return t;
    }
    float u = 2.0f * t;
    return u < 1.0f ? 0.5f * std::pow(u, rate) : 1.0f - 0.5f * std::pow(2.0f - u, rate);
}

// The curve of `kind`; `parameter` is the period of the elastic curves and the rate of the power
// curves, the others ignore it. Always inlined: the action manager's compact records call it
// once per node and frame.
[[gnu::always_inline]] inline float apply(EaseKind kind, float t, float parameter) {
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

// The curve that runs this one backwards (in and out swap).
inline EaseKind mirrored(EaseKind kind) {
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

// The parameter a creator falls back to when it is given none or an unusable one.
inline float defaultParameter(EaseKind kind) {
    switch (kind) {
        case EaseKind::ElasticIn:
        case EaseKind::ElasticOut:
        case EaseKind::ElasticInOut:
            return kDefaultElasticPeriod;
        default:
            return 1.0f;
    }
}

}  // namespace easing

}  // namespace engine
