#pragma once

#include <box2d/b2_world_callbacks.h>

class TQB2Node;
class b2Body;

// Forwards the world's contact events to the game objects of the two bodies (found through the
// bodies' user data), body A's object first. Each object hears only the events its contacts
// report mode asks for: 1 begin, 2 end, 4 pre-solve, 8 post-solve. Runs inside the world step,
// so the objects' handlers must not destroy bodies (they mark them for the game scene).
class TQB2ContactListener : public b2ContactListener {
  public:
    static constexpr unsigned kReportBegin = 1;
    static constexpr unsigned kReportEnd = 2;
    static constexpr unsigned kReportPreSolve = 4;
    static constexpr unsigned kReportPostSolve = 8;

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

    // The game object whose body this is, or null.
    static TQB2Node* nodeOfBody(const b2Body* body);
};
