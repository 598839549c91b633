#pragma once

#include <cstdint>

#include "engine/actions/ActionEase.h"
#include "engine/base/Geometry.h"
#include "engine/base/Scheduler.h"

namespace engine {

class Action;
class FiniteTimeAction;
class Node;

// One built-in interval action (possibly eased) inside a compact record.
struct CompactStep {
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

    Kind kind = Kind::Delay;
    bool eased = false;
    EaseKind ease = EaseKind::SineInOut;
    float easeParameter = 0.0f;
    // Where the step ends, in seconds from the start of its sequence.
    double end = 0.0;
    // The description: MoveBy's delta, MoveTo's and ScaleTo's end, ScaleBy's factors; x alone
    // for the angle of RotateTo and RotateBy (degrees) and FadeTo's opacity.
    Vec2 value;
    // Taken from the node when the step starts.
    Vec2 start;
    // MoveBy's last written position, ScaleBy's end scale, RotateTo's folded difference (x).
    Vec2 current;
};

// The action manager's fast path. An action made only of built-in interval actions and eases
// (one of them, a sequence of up to kMaxSteps, either repeated forever) runs as this plain
// record, stepped from a dense array in its slot's turn with a switch on the step's kind and ease,
// writing the node's transform directly. Its timing is the object path's to the bit: the same
// operations in the same order (tests run both). The action object stays the caller's handle (tag,
// clone, reverse, stop); its own running state is left untouched.
struct CompactAction {
    static constexpr unsigned kMaxSteps = 4;

    // Fills `out` and returns true when `action` can run compact; false leaves it to the object
    // path (custom actions, call-backs, instant actions, nested containers).
    static bool compile(Action* action, CompactAction& out);

    // As the action's startWithTarget: time 0, the first step started when it is a single one.
    void start(Node* node);
    // As the action's step: `dt` seconds more. Everything it calls is inlined into it (one
    // call per record and frame).
    void step(float dt);
    bool isDone() const { return !forever && innerDone(); }

    Node* target = nullptr;
    // The caller's action; null once it has been removed (the record is dropped after the pass).
    Action* action = nullptr;
    double elapsed = 0.0;
    // Of the single step or the sequence (seconds).
    float duration = 0.0f;
    uint8_t stepCount = 0;
    uint8_t current = 0;
    bool sequence = false;
    bool forever = false;
    bool stepped = false;
    bool currentStarted = false;
    CompactStep steps[kMaxSteps];

  private:
    bool innerDone() const { return stepped && elapsed >= duration - Scheduler::kTimeEpsilon; }
    void startInner();
    void advance(double dt);
    void update(float t);
    void startStep(CompactStep& s);
    void updateStep(CompactStep& s, float t);
    static bool compileStep(FiniteTimeAction* action, CompactStep& out);
};

}  // namespace engine
