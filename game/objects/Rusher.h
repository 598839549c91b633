#pragma once

#include "TQGameKit/physics/TQB2Node.h"

// An invisible sensor area: a chicken whose body touches it starts running (once per chicken;
// the chicken reads the contact). It has no picture and no per-frame step.
class Rusher : public TQB2Node {
  public:
    static Rusher* createWithBody(b2Body* body, TQB2GameNode* gameNode);
    // Object type 8; the body's fixtures become sensors.
    bool initWithBody(b2Body* body, TQB2GameNode* gameNode) override;

  protected:
    Rusher() = default;
    ~Rusher() override = default;
};
