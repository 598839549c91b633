#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Blinks the target `times` times over the duration: each blink is hidden for the first half of
// its slice and shown for the second. The visibility the target had is restored when it stops.
class Blink : public ActionInterval {
  public:
    static Blink* create(float duration, unsigned times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Blink* clone() const override;
    Blink* reverse() const override;

  private:
    unsigned times = 1;
    bool originalVisible = true;
};

}  // namespace engine
