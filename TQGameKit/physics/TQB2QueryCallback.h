#pragma once

#include <box2d/b2_math.h>
#include <box2d/b2_world_callbacks.h>

// Finds the dynamic body under a point (a touch, in world metres): run it through an AABB query
// around the point, then read getFixture(). The query stops at the first fixture of a dynamic
// body that contains the point.
class TQB2QueryCallback : public b2QueryCallback {
  public:
    explicit TQB2QueryCallback(const b2Vec2& point) : point(point) {}

    bool ReportFixture(b2Fixture* fixture) override;

    // The fixture found, or null.
    b2Fixture* getFixture() const { return fixture; }
    const b2Vec2& getPoint() const { return point; }

  private:
    b2Vec2 point;
    b2Fixture* fixture = nullptr;
};
