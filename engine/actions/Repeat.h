#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace engine {

struct CompactAction;

// Runs an action `times` times in a row (restarted from where the target is at each turn);
// its duration is that many times the action's.
class Repeat : public ActionInterval {
  public:
    // Null when the action is missing.
    static Repeat* create(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Repeat* clone() const override;
    Repeat* reverse() const override;

    FiniteTimeAction* getInnerAction() const { return inner.get(); }

  private:
    RefPtr<FiniteTimeAction> inner;
    unsigned times = 1;
    unsigned loopsDone = 0;
};

// Runs an interval action again and again until stopped. The time a loop overshoots its end
// goes into the next loop, so the loops keep in step with the clock however the frames fall;
// a loop of zero duration runs once per frame.
class RepeatForever : public ActionInterval {
  public:
    // The action manager runs it as a compact record, reading its description.
    friend struct CompactAction;

    // Null when the action is missing.
    static RepeatForever* create(ActionInterval* action);

    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;

    ActionInterval* getInnerAction() const { return inner.get(); }

    // Loops one step may run; beyond, the remaining time of an absurdly long frame is dropped.
    static constexpr unsigned kMaxLoopsPerStep = 1000;

  private:
    RefPtr<ActionInterval> inner;
};

}  // namespace engine
