#pragma once

#include <cstdint>

#include "TQGameKit/physics/TQB2Node.h"
#include "game/objects/TLMCrate.h"

// A heavy dynamic crate, scaled to its body size. Chickens can climb it, but one that falls
// fast onto a chicken crushes it (the chicken's contact rule calls crashedOnChicken) and bursts
// into splinters. It sounds when it lands.
class Box : public TQB2Node {
  public:
    static constexpr int kUpdatePriority = 6;
    static constexpr float kGravityScale = 4.0f;
    // Corners cut by this much across and up or down (metres).
    static constexpr float kCornerCutX = 0.1f;
    static constexpr float kCornerCutY = 0.04f;
    // Boxes taller than this (metres) moving sideways faster than kGiantMaxSpeedX are braked.
    static constexpr float kGiantHeight = 20.0f;
    static constexpr float kGiantMaxSpeedX = 3.0f;
    // The particles' z-order on the game layer.
    static constexpr int kExplosionZOrder = 96;

    static constexpr const char* kFrameName = "tlm_objs_box_e0000.png";
    static constexpr const char* kExplosionFile = "tlm_em_box_explosion.plist";
    static constexpr const char* kLandSound = "tlm_fx_objs_box_land";

    static Box* createWithBody(b2Body* body, TQB2GameNode* gameNode);
    // Object type 64; scale = body height; corners cut; dynamic with density = scale, gravity
    // scale 4, the all-category filter; the sprite and its rotation follow the body; begin and
    // end contacts recorded; per-frame step priority 6.
    bool initWithBody(b2Body* body, TQB2GameNode* gameNode) override;

    // The box fell onto a chicken: an explosion scaled to the box on the game layer, a breaking
    // sound, and the box is removed. A second crash (two chickens in one step) does nothing.
    void crashedOnChicken();
    bool hasCrashed() const { return crashed; }

    uint16_t getPreviousContactCount() const { return landing.getPreviousContactCount(); }
    uint32_t getLastLandSoundFrame() const { return landing.getLastSoundFrame(); }

    // While playing: brakes giant boxes and plays the landing sound.
    void update(float dt) override;

  protected:
    Box() = default;
    ~Box() override = default;

  private:
    // The first frame never sounds.
    TLMCrateLanding landing{999};
    bool crashed = false;
};
