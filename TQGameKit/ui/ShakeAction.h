#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"

// Shakes a node around the position it had when the action started: every step puts it at a
// random offset of at most the strengths (points) on each axis; when the action stops it is put
// back exactly where it started.
class ShakeAction : public engine::ActionInterval {
  public:
    // The same strength on both axes.
    static ShakeAction* create(float duration, float strength);
    static ShakeAction* create(float duration, float strengthX, float strengthY);

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    void stop() override;
    ShakeAction* clone() const override;

    float getStrengthX() const { return strengthX; }
    float getStrengthY() const { return strengthY; }
    const engine::Vec2& getStartPosition() const { return startPosition; }

  protected:
    ShakeAction() = default;

  private:
    float strengthX = 0.0f;
    float strengthY = 0.0f;
    engine::Vec2 startPosition;
};
