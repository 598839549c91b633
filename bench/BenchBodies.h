#pragma once

// Bodies the frame benchmarks build the same way in the game's scene and in the bare world they
// are measured against.

#include <box2d/box2d.h>

namespace bench {

// A box as the level reader leaves it (metres): static, the reader's fixture values (density 1,
// friction 1).
inline b2Body* makeReaderBox(b2World& world, const b2Vec2& position, float halfWidth,
                             float halfHeight) {
    b2BodyDef definition;
    definition.position = position;
    b2Body* body = world.CreateBody(&definition);
    b2PolygonShape box;
    box.SetAsBox(halfWidth, halfHeight);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.density = 1.0f;
    fixture.friction = 1.0f;
    body->CreateFixture(&fixture);
    return body;
}

}  // namespace bench
