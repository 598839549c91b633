#pragma once

#include <box2d/b2_math.h>

class b2Fixture;

// One contact a game object records while it touches another body (see TQB2Node::beginContact).
struct BNContactPoint {
    // The other body's fixture, not owned; null marks a free record.
    b2Fixture* fixture = nullptr;
    // Contact normal (unit, world frame), pointing from the other body towards the recording
    // object.
    b2Vec2 normal{0.0f, 0.0f};
    // Always (0, 0): kept for the floor test of walking objects, which compares its y with the
    // body's bottom (metres).
    b2Vec2 point{0.0f, 0.0f};
};
