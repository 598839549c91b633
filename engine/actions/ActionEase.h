#pragma once

#include <cstdint>

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace engine {

// The easing curves: progress t in [0, 1] to eased progress, exactly 0 at 0 and 1 at 1. Elastic
// curves swing outside [0, 1] in between. `period` is a fraction of the duration; `rate` an
// exponent.
namespace easing {

float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);
float easeIn(float t, float rate);
float easeOut(float t, float rate);
float easeInOut(float t, float rate);

}  // namespace easing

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

namespace easing {

// `parameter` is the period of the elastic curves and the rate of the power curves; the others
// ignore it.
float apply(EaseKind kind, float t, float parameter);
// The curve that runs this one backwards (in and out swap).
EaseKind mirrored(EaseKind kind);
// The parameter a creator falls back to when it is given none or an unusable one.
float defaultParameter(EaseKind kind);

}  // namespace easing

// Runs an interval action with its progress reshaped by a curve of the table; the duration is
// the inner action's. The reverse of an ease is the mirrored ease (in and out swap) of the
// reversed action, null when the action has no reverse. Creators return null when the action is
// missing.
class ActionEase : public ActionInterval {
  public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionEase* clone() const override;
    ActionEase* reverse() const override;
    ActionInterval* getInnerAction() const { return inner.get(); }
    EaseKind getKind() const { return kind; }
    float getParameter() const { return parameter; }

    // An eased action of any kind, as the named creators below make it.
    static ActionEase* create(EaseKind kind, ActionInterval* action, float parameter);

  protected:
    explicit ActionEase(EaseKind value) : kind(value) {}
    bool initWithAction(ActionInterval* action, float value);

    RefPtr<ActionInterval> inner;
    EaseKind kind;
    float parameter = 0.0f;
};

// An elastic ease: the target overshoots and oscillates with `period` (fraction of the
// duration) before settling.
class EaseElastic : public ActionEase {
  public:
    static constexpr float kDefaultPeriod = 0.3f;
    float getPeriod() const { return parameter; }

  protected:
    using ActionEase::ActionEase;
};

// A power ease: progress raised to `rate` (rate 1 is linear).
class EaseRateAction : public ActionEase {
  public:
    float getRate() const { return parameter; }

  protected:
    using ActionEase::ActionEase;
};

// The named eases: one type per curve, so that a reverse can be told apart, all running the one
// eased action above.
template <EaseKind Kind, typename Base = ActionEase>
class NamedEase : public Base {
  public:
    static NamedEase* create(ActionInterval* action,
                             float parameter = easing::defaultParameter(Kind)) {
        if (!action) {
            return nullptr;
        }
        return createAutoreleased(new NamedEase(), [&](NamedEase* ease) {
            return ease->initWithAction(action, parameter);
        });
    }

  private:
    NamedEase() : Base(Kind) {}
};

// Starts slowly, then rushes: 2^(10 (t - 1)).
using EaseExponentialIn = NamedEase<EaseKind::ExponentialIn>;
// Rushes, then settles: 1 - 2^(-10 t).
using EaseExponentialOut = NamedEase<EaseKind::ExponentialOut>;
// Slow, fast, slow: the exponential in over the first half, out over the second.
using EaseExponentialInOut = NamedEase<EaseKind::ExponentialInOut>;
// Gentle start: 1 - cos(t pi / 2).
using EaseSineIn = NamedEase<EaseKind::SineIn>;
// Gentle end: sin(t pi / 2).
using EaseSineOut = NamedEase<EaseKind::SineOut>;
// Gentle both ends: (1 - cos(t pi)) / 2.
using EaseSineInOut = NamedEase<EaseKind::SineInOut>;
// Winds up with growing swings, then goes.
using EaseElasticIn = NamedEase<EaseKind::ElasticIn, EaseElastic>;
// Shoots past the end and swings back to it.
using EaseElasticOut = NamedEase<EaseKind::ElasticOut, EaseElastic>;
// Elastic in over the first half, out over the second.
using EaseElasticInOut = NamedEase<EaseKind::ElasticInOut, EaseElastic>;
// Accelerates: t^rate.
using EaseIn = NamedEase<EaseKind::In, EaseRateAction>;
// Decelerates: 1 - (1 - t)^rate.
using EaseOut = NamedEase<EaseKind::Out, EaseRateAction>;
// Accelerates over the first half, decelerates over the second.
using EaseInOut = NamedEase<EaseKind::InOut, EaseRateAction>;

}  // namespace engine
