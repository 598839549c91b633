#pragma once

#include "TQGameKit/physics/TQB2Node.h"

// An invisible static wall that stops the hero and the all-category objects (crates, flutes,
// geysers) but lets chickens pass.
class Tolmoblocker : public TQB2Node {
  public:
    static Tolmoblocker* createWithBody(b2Body* body, TQB2GameNode* gameNode);
    // No object type; hidden; a static body with the blocker's filter, moved by the game
    // layer's horizontal offset when it lies left of the origin; active.
    bool initWithBody(b2Body* body, TQB2GameNode* gameNode) override;

  protected:
    Tolmoblocker() = default;
    ~Tolmoblocker() override = default;
};
