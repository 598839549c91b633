#pragma once

#include <box2d/b2_world_callbacks.h>

// A contact filter that lets every pair of fixtures collide and every ray hit. The game does not
// install it (Box2D's default filter with the fixtures' category and mask bits does the work);
// it is there for projects that want a filter to start from.
class TQB2ContactFilter : public b2ContactFilter {
  public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
    // Whether a ray cast may hit `fixture`; `userData` is the caller's.
    virtual bool RayCollide(void* userData, b2Fixture* fixture);
};
