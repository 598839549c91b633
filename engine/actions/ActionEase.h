#pragma once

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

// Runs an interval action with its progress reshaped by a curve; the duration is the inner
// action's. The reverse of an ease is the mirrored ease (in and out swap) of the reversed
// action, null when the action has no reverse. Creators return null when the action is missing.
class ActionEase : public ActionInterval {
  public:
    void startWithTarget(Node* target) override;
    void stop() override;
    ActionEase* clone() const override = 0;
    ActionEase* reverse() const override = 0;
    ActionInterval* getInnerAction() const { return inner.get(); }

  protected:
    bool initWithAction(ActionInterval* action);

    RefPtr<ActionInterval> inner;
};

// Starts slowly, then rushes: 2^(10 (t - 1)).
class EaseExponentialIn : public ActionEase {
  public:
    static EaseExponentialIn* create(ActionInterval* action);
    void update(float t) override;
    EaseExponentialIn* clone() const override;
    ActionEase* reverse() const override;
};

// Rushes, then settles: 1 - 2^(-10 t).
class EaseExponentialOut : public ActionEase {
  public:
    static EaseExponentialOut* create(ActionInterval* action);
    void update(float t) override;
    EaseExponentialOut* clone() const override;
    ActionEase* reverse() const override;
};

// Slow, fast, slow: the exponential in over the first half, out over the second.
class EaseExponentialInOut : public ActionEase {
  public:
    static EaseExponentialInOut* create(ActionInterval* action);
    void update(float t) override;
    EaseExponentialInOut* clone() const override;
    ActionEase* reverse() const override;
};

// Gentle start: 1 - cos(t pi / 2).
class EaseSineIn : public ActionEase {
  public:
    static EaseSineIn* create(ActionInterval* action);
    void update(float t) override;
    EaseSineIn* clone() const override;
    ActionEase* reverse() const override;
};

// Gentle end: sin(t pi / 2).
class EaseSineOut : public ActionEase {
  public:
    static EaseSineOut* create(ActionInterval* action);
    void update(float t) override;
    EaseSineOut* clone() const override;
    ActionEase* reverse() const override;
};

// Gentle both ends: (1 - cos(t pi)) / 2.
class EaseSineInOut : public ActionEase {
  public:
    static EaseSineInOut* create(ActionInterval* action);
    void update(float t) override;
    EaseSineInOut* clone() const override;
    ActionEase* reverse() const override;
};

// An elastic ease: the target overshoots and oscillates with `period` (fraction of the
// duration) before settling.
class EaseElastic : public ActionEase {
  public:
    static constexpr float kDefaultPeriod = 0.3f;
    float getPeriod() const { return period; }

  protected:
    bool initWithAction(ActionInterval* action, float value);

    float period = kDefaultPeriod;
};

// Winds up with growing swings, then goes.
class EaseElasticIn : public EaseElastic {
  public:
    static EaseElasticIn* create(ActionInterval* action, float period = kDefaultPeriod);
    void update(float t) override;
    EaseElasticIn* clone() const override;
    ActionEase* reverse() const override;
};

// Shoots past the end and swings back to it.
class EaseElasticOut : public EaseElastic {
  public:
    static EaseElasticOut* create(ActionInterval* action, float period = kDefaultPeriod);
    void update(float t) override;
    EaseElasticOut* clone() const override;
    ActionEase* reverse() const override;
};

// Elastic in over the first half, out over the second.
class EaseElasticInOut : public EaseElastic {
  public:
    static EaseElasticInOut* create(ActionInterval* action, float period = kDefaultPeriod);
    void update(float t) override;
    EaseElasticInOut* clone() const override;
    ActionEase* reverse() const override;
};

// A power ease: progress raised to `rate` (rate 1 is linear).
class EaseRateAction : public ActionEase {
  public:
    float getRate() const { return rate; }

  protected:
    bool initWithAction(ActionInterval* action, float value);

    float rate = 1.0f;
};

// Accelerates: t^rate.
class EaseIn : public EaseRateAction {
  public:
    static EaseIn* create(ActionInterval* action, float rate);
    void update(float t) override;
    EaseIn* clone() const override;
    ActionEase* reverse() const override;
};

// Decelerates: 1 - (1 - t)^rate.
class EaseOut : public EaseRateAction {
  public:
    static EaseOut* create(ActionInterval* action, float rate);
    void update(float t) override;
    EaseOut* clone() const override;
    ActionEase* reverse() const override;
};

// Accelerates over the first half, decelerates over the second.
class EaseInOut : public EaseRateAction {
  public:
    static EaseInOut* create(ActionInterval* action, float rate);
    void update(float t) override;
    EaseInOut* clone() const override;
    ActionEase* reverse() const override;
};

}  // namespace engine
