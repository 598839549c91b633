#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace engine {

struct CompactAction;

// Runs actions one after the other; its duration is the sum of theirs. Time is exact across
// the joins: an action ends in the frame its time is reached, the rest of that frame goes to
// the next one, and instant actions happen in the frame their turn comes (a 0.5 s move then a
// call-back calls back in the frame where 0.5 s is reached). The sequence only moves forward:
// an ease that swings t back keeps the current action, it does not replay earlier ones.
class Sequence : public ActionInterval {
  public:
    // The action manager runs it as a compact record, reading its description.
    friend struct CompactAction;

    // Null when an action is missing (for instance a reverse that does not exist).
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Sequence* clone() const override;
    // The reversed actions in reverse order; null when one has no reverse.
    Sequence* reverse() const override;

    size_t getActionCount() const { return actions.size(); }

  private:
    bool initWithActions(const std::vector<FiniteTimeAction*>& list);

    struct Entry {
        RefPtr<FiniteTimeAction> action;
        // Where the action ends, in seconds from the start of the sequence.
        double end = 0.0;
    };
    // One block for actions and ends: a step touches both.
    std::vector<Entry> actions;
    size_t current = 0;
    bool currentStarted = false;
};

}  // namespace engine
