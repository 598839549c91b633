#pragma once

#include "TQGameKit/physics/TQB2Node.h"
#include "engine/base/RefPtr.h"

namespace engine {
class Sprite;
}

// A floating, spinning puzzle piece. The hero collects it by touching it: the level scene
// counts it (which decides the level's stars), and it swells, fades and disappears with a chime
// that rises with each further piece of the level.
class Puzzle : public TQB2Node {
  public:
    // Degrees per second of the piece (its front turns the other way).
    static constexpr float kSpinDegreesPerSecond = 180.0f;
    // The float: to this many points above and below the start, each move this long.
    static constexpr float kBobPoints = 2.0f;
    static constexpr float kBobSeconds = 1.25f;
    static constexpr float kCollectSeconds = 2.0f;

    static constexpr const char* kBackFrameName = "tlm_objs_puzzle_back_e0000.png";
    static constexpr const char* kFrontFrameName = "tlm_objs_puzzle_front_e0000.png";
    static constexpr const char* kChimeSound = "tlm_fx_objs_puzzle";

    static Puzzle* createWithBody(b2Body* body, TQB2GameNode* gameNode);
    // Object type 512; back picture with the front at its centre; endless spin and float; a
    // sensor; active.
    bool initWithBody(b2Body* body, TQB2GameNode* gameNode) override;

    // The hero took the piece (once): the level counts it, the piece swells and fades over 2 s
    // with a chime and is then removed (killPuzzle).
    void touchedByTolmo();
    // Removes the piece from the level.
    void killPuzzle();

    bool isCollected() const { return collected; }
    engine::Sprite* getFrontSprite() const { return frontSprite.get(); }

  protected:
    Puzzle() = default;
    // Stops the actions of the piece and of its front.
    ~Puzzle() override;

  private:
    bool collected = false;
    engine::RefPtr<engine::Sprite> frontSprite;
};
