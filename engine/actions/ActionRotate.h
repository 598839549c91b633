#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

struct CompactAction;

// Turns the target to an angle (degrees, clockwise) the short way: the start angle is taken
// within one turn (sign kept) and the difference to the destination is folded once by a turn
// when it exceeds half a turn. A destination within a turn of the start is therefore reached by
// at most 180 degrees, ending on an equivalent angle (0 to 270 turns -90 and ends at -90), while
// a destination several turns away still spins the target (0 to -1440 makes three turns).
class RotateTo : public ActionInterval {
  public:
    // The action manager runs it as a compact record, reading its description.
    friend struct CompactAction;

    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;

  private:
    float destination = 0.0f;
    float startAngle = 0.0f;
    float difference = 0.0f;
};

// Turns the target by an angle (degrees, clockwise).
class RotateBy : public ActionInterval {
  public:
    // The action manager runs it as a compact record, reading its description.
    friend struct CompactAction;

    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

  private:
    float angle = 0.0f;
    float startAngle = 0.0f;
};

}  // namespace engine
