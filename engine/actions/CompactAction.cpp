#include "engine/actions/CompactAction.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <typeinfo>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionFade.h"
#include "engine/actions/ActionMove.h"
#include "engine/actions/ActionRotate.h"
#include "engine/actions/ActionScale.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Node.h"

namespace engine {

static_assert(offsetof(CompactAction, steps) == 64, "a frame's state fills the first line");

namespace {

constexpr double kEpsilon = Scheduler::kTimeEpsilon;

// Exactly one of the named eases: a class derived from the eased action may change its update.
bool isNamedEase(const Action& action) {
    const std::type_info& type = typeid(action);
    return type == typeid(EaseExponentialIn) || type == typeid(EaseExponentialOut) ||
           type == typeid(EaseExponentialInOut) || type == typeid(EaseSineIn) ||
           type == typeid(EaseSineOut) || type == typeid(EaseSineInOut) ||
           type == typeid(EaseElasticIn) || type == typeid(EaseElasticOut) ||
           type == typeid(EaseElasticInOut) || type == typeid(EaseIn) || type == typeid(EaseOut) ||
           type == typeid(EaseInOut);
}

}  // namespace

bool CompactAction::compileStep(FiniteTimeAction* action, CompactStep& out) {
    out = CompactStep();
    if (isNamedEase(*action)) {
        auto* ease = static_cast<ActionEase*>(action);
        out.eased = true;
        out.ease = ease->kind;
        out.easeParameter = ease->parameter;
        action = ease->inner.get();
    }
    // Exact types only: a class derived from a built-in action may change what it does.
    const std::type_info& type = typeid(*action);
    if (type == typeid(DelayTime)) {
        out.kind = CompactStep::Kind::Delay;
    } else if (type == typeid(MoveBy)) {
        out.kind = CompactStep::Kind::MoveBy;
        out.value = static_cast<MoveBy*>(action)->delta;
    } else if (type == typeid(MoveTo)) {
        out.kind = CompactStep::Kind::MoveTo;
        out.value = static_cast<MoveTo*>(action)->endPosition;
    } else if (type == typeid(ScaleTo)) {
        auto* scale = static_cast<ScaleTo*>(action);
        out.kind = CompactStep::Kind::ScaleTo;
        out.value = Vec2(scale->endScaleX, scale->endScaleY);
    } else if (type == typeid(ScaleBy)) {
        auto* scale = static_cast<ScaleBy*>(action);
        out.kind = CompactStep::Kind::ScaleBy;
        out.value = Vec2(scale->factorX, scale->factorY);
    } else if (type == typeid(RotateTo)) {
        out.kind = CompactStep::Kind::RotateTo;
        out.value.x = static_cast<RotateTo*>(action)->destination;
    } else if (type == typeid(RotateBy)) {
        out.kind = CompactStep::Kind::RotateBy;
        out.value.x = static_cast<RotateBy*>(action)->angle;
    } else if (type == typeid(FadeTo) || type == typeid(FadeIn) || type == typeid(FadeOut)) {
        out.kind = CompactStep::Kind::FadeTo;
        out.value.x = static_cast<FadeTo*>(action)->endOpacity;
    } else {
        return false;
    }
    return true;
}

namespace {

// The timing of a step from `begin` to `end` (seconds from the start of its sequence), as the
// sequence computes it.
void setStepTiming(CompactStep& s, double begin, double end) {
    s.begin = begin;
    s.endEarly = end - kEpsilon;
    const double length = end - begin;
    s.inverseLength = length > 0.0 ? 1.0 / length : 0.0;
}

}  // namespace

bool CompactAction::compile(Action* action, CompactAction& out) {
    out = CompactAction();
    if (typeid(*action) == typeid(RepeatForever)) {
        out.forever = true;
        action = static_cast<RepeatForever*>(action)->inner.get();
    }
    if (typeid(*action) == typeid(Sequence)) {
        auto* sequence = static_cast<Sequence*>(action);
        if (sequence->actions.empty() || sequence->actions.size() > kMaxSteps) {
            return false;
        }
        double begin = 0.0;
        for (const Sequence::Entry& entry : sequence->actions) {
            CompactStep& s = out.steps[out.stepCount++];
            if (!compileStep(entry.action.get(), s)) {
                return false;
            }
            out.fades = out.fades || s.kind == CompactStep::Kind::FadeTo;
            setStepTiming(s, begin, entry.end);
            begin = entry.end;
        }
        out.sequence = true;
        out.setDuration(sequence);
        return true;
    }
    auto* interval = dynamic_cast<ActionInterval*>(action);
    if (!interval || !compileStep(interval, out.steps[0])) {
        return false;
    }
    out.stepCount = 1;
    out.fades = out.steps[0].kind == CompactStep::Kind::FadeTo;
    out.setDuration(interval);
    setStepTiming(out.steps[0], 0.0, out.duration);
    return true;
}

void CompactAction::setDuration(ActionInterval* action) {
    timed = action;
    duration = action->getDuration();
    inverseDuration = 1.0 / duration;
    doneAt = duration - kEpsilon;
}

void CompactAction::start(Node* node) {
    target = node;
    startInner();
}

void CompactAction::startInner() {
    elapsed = 0.0;
    stepped = false;
    current = 0;
    currentStarted = false;
    if (!sequence) {
        startStep(steps[0]);
    }
    openWindow();
}

// Opened after a step (stepped is then set), closed by a restart. In the window the frame
// computes time = (double)(float)(elapsed / duration) * duration, and the step's own
// t = (float)((time - begin) / length):
// - In a sequence, time stays below elapsed * (1 + 1e-7) for elapsed >= 0 (three double
//   roundings and one float rounding) and at 0 below it: below windowEnd it is below the current
//   step's endEarly, so the step goes on, t is below 1 (t = 1 would put time at the end), and
//   the step's length is positive (only such steps open a window).
// - A single action's step spans the whole duration: float times float is exact in double, and
//   the reciprocal's roundings stay far below half a float's step, so the step's t is the
//   action's t to the bit. Below doneAt the action's t stays in [0, 1] once clamped below.
void CompactAction::openWindow() {
    windowEnd = -HUGE_VAL;
    if (!sequence) {
        if (stepped && steps[0].inverseLength > 0.0) {
            windowEnd = doneAt;
        }
        return;
    }
    if (!currentStarted || current >= stepCount) {
        return;
    }
    const CompactStep& s = steps[current];
    if (s.inverseLength > 0.0 && s.endEarly > 0.0) {
        windowEnd = std::min(doneAt, s.endEarly * (1.0 - 1e-6));
    }
}

// As ActionInterval::advance.
void CompactAction::advance(double dt) {
    elapsed += dt;
    stepped = true;
    float t = 1.0f;
    if (elapsed < doneAt) {
        t = std::clamp(static_cast<float>(elapsed * inverseDuration), 0.0f, 1.0f);
    }
    update(t);
}

// As Sequence::update.
void CompactAction::update(float t) {
    if (!sequence) {
        updateStep(steps[0], t);
        openWindow();
        return;
    }
    const double time = static_cast<double>(t) * duration;
    const bool atEnd = t >= 1.0f;
    while (current < stepCount) {
        CompactStep& s = steps[current];
        if (!currentStarted) {
            startStep(s);
            currentStarted = true;
        }
        if (!atEnd && time < s.endEarly) {
            updateStep(s, s.inverseLength > 0.0
                              ? static_cast<float>((time - s.begin) * s.inverseLength)
                              : 0.0f);
            openWindow();
            return;
        }
        updateStep(s, 1.0f);
        ++current;
        currentStarted = false;
    }
    openWindow();
}

void CompactAction::stepInTurns(double dt) {
    advance(dt);
    if (!forever) {
        return;
    }
    // As RepeatForever: the time beyond the end starts the next loop in the same frame.
    for (unsigned loops = 1; innerDone(); ++loops) {
        const double overrun = elapsed - duration;
        startInner();
        if (duration <= kEpsilon || loops >= RepeatForever::kMaxLoopsPerStep) {
            return;
        }
        advance(overrun);
    }
}

void CompactAction::startStep(CompactStep& s) {
    Node& node = *target;
    switch (s.kind) {
        case CompactStep::Kind::Delay:
            break;
        case CompactStep::Kind::MoveBy:
            s.start = node.getPosition();
            s.current = s.start;
            break;
        case CompactStep::Kind::MoveTo:
            s.start = node.getPosition();
            break;
        case CompactStep::Kind::ScaleTo:
            s.start = Vec2(node.getScaleX(), node.getScaleY());
            break;
        case CompactStep::Kind::ScaleBy:
            s.start = Vec2(node.getScaleX(), node.getScaleY());
            s.current = Vec2(s.start.x * s.value.x, s.start.y * s.value.y);
            break;
        case CompactStep::Kind::RotateTo: {
            s.start.x = std::fmod(node.getRotation(), 360.0f);
            float difference = s.value.x - s.start.x;
            if (difference > 180.0f) {
                difference -= 360.0f;
            } else if (difference < -180.0f) {
                difference += 360.0f;
            }
            s.current.x = difference;
            break;
        }
        case CompactStep::Kind::RotateBy:
            s.start.x = node.getRotation();
            break;
        case CompactStep::Kind::FadeTo:
            s.start.x = node.getOpacity();
            break;
    }
}

}  // namespace engine
