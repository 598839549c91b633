#pragma once

#include <box2d/b2_math.h>

#include <cstdint>

#include "TQGameKit/physics/TQB2Node.h"

// A kinematic slab that its Button slides in a straight line between two positions: where the
// level put it and that position moved by the parameters ("tX", "tY", metres).
class Gate : public TQB2Node {
  public:
    static constexpr const char* kFrameName = "tlm_objs_gate_e0000.png";
    // The density the level's kinematic bodies are given (no effect on their motion).
    static constexpr float kDensity = 131078.0f;

    static Gate* createWithBody(b2Body* body, TQB2GameNode* gameNode);
    // Object type 1024; the gate picture scaled to the body (metres); kinematic, no gravity;
    // default filter; the sprite follows the body; active.
    bool initWithBody(b2Body* body, TQB2GameNode* gameNode) override;
    // "number" (integer), "tX" and "tY" (floats, metres from the start position). Missing keys
    // leave the target equal to the start on that axis.
    void setParameters(const engine::ValueMap& parameters) override;

    const b2Vec2& getOriginalPos() const { return startPos; }
    const b2Vec2& getTargetPos() const { return targetPos; }
    uint16_t getNumber() const { return number; }

  protected:
    Gate() = default;
    ~Gate() override = default;

  private:
    b2Vec2 startPos{0.0f, 0.0f};
    b2Vec2 targetPos{0.0f, 0.0f};
    uint16_t number = 0;
};
