#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/actions/Easing.h"
#include "engine/base/RefPtr.h"

namespace engine {

struct CompactAction;

// Runs an interval action with its progress reshaped by a curve of the table; the duration is
// the inner action's. The reverse of an ease is the mirrored ease (in and out swap) of the
// reversed action, null when the action has no reverse. Creators return null when the action is
// missing.
class ActionEase : public ActionInterval {
  public:
    // The action manager runs it as a compact record, reading its description.
    friend struct CompactAction;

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
    static constexpr float kDefaultPeriod = kDefaultElasticPeriod;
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
