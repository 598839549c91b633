#pragma once

#include <box2d/b2_world_callbacks.h>

// Installed in the game scene's world. Box2D calls it for joints and fixtures destroyed
// implicitly with their body; the game keeps no links to either that would need clearing
// (contact records are cleared by the game scene before it destroys a body), so both calls
// do nothing.
class TQB2DestructionListener : public b2DestructionListener {
  public:
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture* fixture) override;
};
