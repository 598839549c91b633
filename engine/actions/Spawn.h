#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Runs actions side by side; its duration is the longest of theirs. Each action ends (update(1)
// and stop) in the frame its own duration is reached.
class Spawn : public ActionInterval {
  public:
    // Null when an action is missing.
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Spawn* clone() const override;
    // The reversed actions; null when one has no reverse.
    Spawn* reverse() const override;

  private:
    bool initWithActions(const std::vector<FiniteTimeAction*>& list);

    std::vector<RefPtr<FiniteTimeAction>> actions;
    // Per action: it has ended (kept as bytes, not a bit vector, for plain indexing).
    std::vector<uint8_t> finished;
};

}  // namespace engine
