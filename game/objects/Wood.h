#pragma once

#include "TQGameKit/physics/TQB2Node.h"

// A breakable wooden plank. It stays put until a chicken walks into it; then the chicken dies,
// and this plank and every other plank within 2 m break loose, spin off and fall out of the
// level. The "style" parameter makes it a background plank that nothing touches (it still
// breaks with its neighbours).
class Wood : public TQB2Node {
  public:
    // Planks whose bodies lie within this distance (metres) of a touched plank break with it.
    static constexpr float kChainBreakRadius = 2.0f;
    static constexpr int kUpdatePriority = 4;
    static constexpr float kBrokenGravityScale = 3.0f;
    static constexpr float kBrokenDensity = 1.0f;
    // A fallen plank below this height (metres) is removed.
    static constexpr float kRemovalHeight = -4.0f;
    static constexpr float kBreakImpulse = 5.0f;

    static constexpr const char* kFrameName = "tlm_objs_wood_e0000.png";
    static constexpr const char* kBackgroundFrameName = "tlm_objs_wood_e0001.png";

    static Wood* createWithBody(b2Body* body, TQB2GameNode* gameNode);
    // Object type 32; the plank's picture in the objects batch; default filter; active.
    bool initWithBody(b2Body* body, TQB2GameNode* gameNode) override;
    // "style": a non-zero integer makes it a background plank (its own picture, the
    // fall-through filter).
    void setParameters(const engine::ValueMap& parameters) override;

    // A chicken at body x `x` (metres) walked into the plank: a breaking sound, every plank
    // within 2 m is told to break (applyBreak, through the game scene's actions) and this one
    // breaks, spinning away from the chicken. Ignored once broken.
    void touchedByChickenFromXPosition(float x);
    // Breaks without a sound, spinning in a random direction. Ignored once broken.
    void applyBreak();

    bool isBroken() const { return broken; }
    bool hasFallen() const { return fallen; }
    float getBreakerX() const { return breakerX; }
    bool isBackground() const { return background; }

    // Once broken: the next frame turns the plank into a spinning dynamic body falling through
    // everything; below -4 m it is removed.
    void update(float dt) override;

  protected:
    Wood() = default;
    ~Wood() override = default;

  private:
    void scheduleBreakStep();

    bool broken = false;
    bool fallen = false;
    float breakerX = 0.0f;
    bool background = false;
    bool stepScheduled = false;
};
