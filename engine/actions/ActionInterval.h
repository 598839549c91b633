#pragma once

#include "engine/actions/Action.h"

namespace engine {

class ActionManager;

// An action with a known duration in seconds (0 for instant actions).
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration; }
    void setDuration(float seconds) { duration = seconds; }

    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

  protected:
    FiniteTimeAction() = default;

    float duration = 0.0f;
};

// An action spread over its duration: each step adds the frame time to the elapsed time and
// calls `update(t)` with t = min(1, elapsed / duration). The end counts as reached a hair early
// (Scheduler::kTimeEpsilon), so that frames of 1/60 s end a 0.5 s action in frame 30; then
// t = 1 exactly. A zero duration completes with update(1) on the first step.
class ActionInterval : public FiniteTimeAction {
  public:
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    // Seconds since the start, counted by the steps (not by update calls of a container).
    float getElapsed() const;
    // Seconds of the last step beyond the end: what a container hands on to the next action.
    // A hair negative when the end was reached early.
    double getOverrun() const { return elapsed - duration; }
    // The step in double precision, for containers that carry time between actions.
    void advance(double dt);

    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

    // While the action manager runs this action as a compact record, the record keeps its
    // running time: `isDone` and `getElapsed` read it from there, and it comes back to the
    // object when the record is dropped.
    void beginCompactRun(const ActionManager* manager) { compactRunner = manager; }
    void endCompactRun(double finalElapsed, bool finalStepped);

  protected:
    ActionInterval() = default;
    bool initWithDuration(float seconds);

    double elapsed = 0.0;
    bool stepped = false;

  private:
    // The running time, from the compact record while one runs the action.
    void readTime(double& time, bool& hasStepped) const;

    const ActionManager* compactRunner = nullptr;
};

// Waits: an interval that changes nothing.
class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float seconds);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
};

}  // namespace engine
