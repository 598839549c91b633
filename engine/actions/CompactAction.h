#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/actions/Easing.h"
#include "engine/actions/Repeat.h"
#include "engine/base/Geometry.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Node.h"

namespace engine {

class Action;
class ActionInterval;
class FiniteTimeAction;

// One built-in interval action (possibly eased) inside a compact record: one cache line.
struct alignas(64) CompactStep {
    enum class Kind : uint8_t {
        Delay,
        MoveBy,
        MoveTo,
        ScaleTo,
        ScaleBy,
        RotateTo,
        RotateBy,
        FadeTo
    };

    // Taken from the node when the step starts.
    Vec2 start;
    // MoveBy's last written position, ScaleBy's end scale, RotateTo's folded difference (x).
    Vec2 current;
    // Seconds from the start of the sequence: where the step begins, where it counts as ended
    // (its end less the scheduler's epsilon), and 1 / its length (0 for a zero length).
    double begin = 0.0;
    double endEarly = 0.0;
    double inverseLength = 0.0;
    // The description: MoveBy's delta, MoveTo's and ScaleTo's end, ScaleBy's factors; x alone
    // for the angle of RotateTo and RotateBy (degrees) and FadeTo's opacity.
    Vec2 value;
    float easeParameter = 0.0f;
    Kind kind = Kind::Delay;
    EaseKind ease = EaseKind::SineInOut;
    bool eased = false;
};
static_assert(sizeof(CompactStep) == 64, "a compact step fills 64 bytes");

// The action manager's fast path. An action made only of built-in interval actions and eases
// (one of them, a sequence of up to kMaxSteps, either repeated forever) runs as this plain
// record, kept in its slot and stepped in its turn with a switch on the step's kind and ease,
// writing the node's transform directly. Its timing is the object path's to the bit: the same
// operations in the same order (tests run both). The action object stays the caller's handle
// (tag, clone, reverse, stop); it reads its running time from the record while the record runs
// and gets it back when the record is dropped.
struct CompactAction {
    static constexpr unsigned kMaxSteps = 4;
    static constexpr uint64_t kNotDue = UINT64_MAX;

    // Fills `out` and returns true when `action` can run compact; false leaves it to the object
    // path (custom actions, call-backs, instant actions, nested containers).
    static bool compile(Action* action, CompactAction& out);

    // As the action's startWithTarget: time 0, the first step started when it is a single one.
    void start(Node* node);
    // As the action's step: `dt` seconds more. Inline for the frames in the middle of a step
    // (the manager's pass runs them without a call); the turns at the end of a step or of a
    // loop go out of line. True after a turn: the caller looks at isDone.
    inline bool step(double dt);
    bool isDone() const { return !forever && innerDone(); }

    // The first cache line: what a frame inside a step reads, with the manager's mark.
    Node* target = nullptr;
    double elapsed = 0.0;
    // 1 / duration, and the duration less the scheduler's epsilon (where the end counts as
    // reached), as the object path computes them.
    double inverseDuration = 0.0;
    double doneAt = 0.0;
    // Below this elapsed time the frame stays inside the current step, whatever the roundings
    // on the way (see openWindow): the frame then skips the turns' tests. -infinity while no
    // window is open (before the first step, at a turn).
    double windowEnd = -HUGE_VAL;
    // Of the single step or the sequence (seconds; the action's float, held in a double).
    double duration = 0.0;
    uint8_t stepCount = 0;
    uint8_t current = 0;
    bool sequence = false;
    bool forever = false;
    bool stepped = false;
    bool currentStarted = false;
    // Whether a step writes opacity. The node's opacity setter is virtual and may do anything,
    // even run actions that move this record in memory, so the manager steps such a record on
    // a copy.
    bool fades = false;
    // The action manager's: the pass after which its loop steps this record itself (kNotDue
    // while it does not), so that one comparison finds the common case.
    uint64_t dueAfterPass = kNotDue;

    // A line each.
    CompactStep steps[kMaxSteps];
    // The action object whose running time this record keeps: the caller's action, or the
    // inner action of a RepeatForever.
    ActionInterval* timed = nullptr;

  private:
    bool innerDone() const { return stepped && elapsed >= doneAt; }
    void startInner();
    void openWindow();
    // The whole of a step with every turn, as the objects run it.
    void stepInTurns(double dt);
    void advance(double dt);
    void update(float t);
    void startStep(CompactStep& s);
    inline void updateStep(CompactStep& s, float t);
    void setDuration(ActionInterval* action);
    static bool compileStep(FiniteTimeAction* action, CompactStep& out);
};

[[gnu::always_inline]] inline void CompactAction::updateStep(CompactStep& s, float t) {
    if (s.eased) {
        t = easing::apply(s.ease, t, s.easeParameter);
    }
    Node& node = *target;
    switch (s.kind) {
        case CompactStep::Kind::Delay:
            break;
        case CompactStep::Kind::MoveBy:
            // Whatever moved the node since the last update shifts the path along with it.
            s.start += node.getPosition() - s.current;
            s.current = s.start + s.value * t;
            node.setPosition(s.current);
            break;
        case CompactStep::Kind::MoveTo:
            node.setPosition(t == 1.0f ? s.value : s.start + (s.value - s.start) * t);
            break;
        case CompactStep::Kind::ScaleTo:
        case CompactStep::Kind::ScaleBy: {
            const Vec2& end = s.kind == CompactStep::Kind::ScaleTo ? s.value : s.current;
            if (t == 1.0f) {
                node.setScaleX(end.x);
                node.setScaleY(end.y);
            } else {
                node.setScaleX(s.start.x + (end.x - s.start.x) * t);
                node.setScaleY(s.start.y + (end.y - s.start.y) * t);
            }
            break;
        }
        case CompactStep::Kind::RotateTo:
            node.setRotation(s.start.x + s.current.x * t);
            break;
        case CompactStep::Kind::RotateBy:
            node.setRotation(s.start.x + s.value.x * t);
            break;
        case CompactStep::Kind::FadeTo: {
            // Rounded, and clamped for eases that overshoot.
            const float value = s.start.x + (s.value.x - s.start.x) * t;
            node.setOpacity(static_cast<uint8_t>(std::clamp(std::round(value), 0.0f, 255.0f)));
            break;
        }
    }
}

// `dt` is the frame's float seconds, widened as the object path widens them.
[[gnu::always_inline]] inline bool CompactAction::step(double dt) {
    // The common frame, inside the current step's window: what stepInTurns does then, without
    // the tests for the turns (they would all fail). A single action is a sequence of one step
    // here: its t goes through time and back to the same float (see openWindow).
    const double now = elapsed + dt;
    if (now < windowEnd) {
        const float t = std::max(static_cast<float>(now * inverseDuration), 0.0f);
        elapsed = now;
        CompactStep& s = steps[current];
        const double time = static_cast<double>(t) * duration;
        updateStep(s, static_cast<float>((time - s.begin) * s.inverseLength));
        return false;
    }
    stepInTurns(dt);
    return true;
}

}  // namespace engine
