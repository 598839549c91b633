#pragma once

#include "TQGameKit/physics/TQB2Node.h"

// An invisible static wall, usually on the level's borders, that stops everything except what
// falls through the level (dying chickens, broken wood).
class Borderblocker : public TQB2Node {
  public:
    static Borderblocker* createWithBody(b2Body* body, TQB2GameNode* gameNode);
    // No object type; hidden; a static body with the blocker's filter, moved by the game
    // layer's horizontal offset when it lies left of the origin; active.
    bool initWithBody(b2Body* body, TQB2GameNode* gameNode) override;

  protected:
    Borderblocker() = default;
    ~Borderblocker() override = default;
};
