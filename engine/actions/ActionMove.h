#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace engine {

struct CompactAction;

// Moves the target by an offset (points). Moves add up: when something else moves the target
// meanwhile (another MoveBy, a jump, game code), this one goes on from where the target is.
class MoveBy : public ActionInterval {
  public:
    // The action manager runs it as a compact record, reading its description.
    friend struct CompactAction;

    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

  private:
    Vec2 delta;
    Vec2 startPosition;
    Vec2 previousPosition;
};

// Moves the target to a position (points, parent space), ending exactly on it.
class MoveTo : public ActionInterval {
  public:
    // The action manager runs it as a compact record, reading its description.
    friend struct CompactAction;

    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override;

  private:
    Vec2 endPosition;
    Vec2 startPosition;
};

// Moves the target by an offset along `jumps` parabolic hops of `height` points. Jumps add up
// with other moves, as MoveBy does.
class JumpBy : public ActionInterval {
  public:
    static JumpBy* create(float duration, const Vec2& delta, float height, unsigned jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* clone() const override;
    JumpBy* reverse() const override;

  protected:
    bool initWithJump(float duration, const Vec2& delta, float height, unsigned jumps);

    Vec2 delta;
    float height = 0.0f;
    unsigned jumps = 1;
    Vec2 startPosition;
    Vec2 previousPosition;
};

// Jumps to a position (points, parent space): the offset is taken when the action starts.
class JumpTo : public JumpBy {
  public:
    static JumpTo* create(float duration, const Vec2& position, float height, unsigned jumps);
    void startWithTarget(Node* target) override;
    JumpTo* clone() const override;
    JumpTo* reverse() const override { return nullptr; }

  private:
    Vec2 endPosition;
};

}  // namespace engine
