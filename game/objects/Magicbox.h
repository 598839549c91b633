#pragma once

#include <cstdint>

#include "TQGameKit/physics/TQB2Node.h"
#include "game/objects/TLMCrate.h"

// A crate that the hero switches on by touching it: it floats up with a magic tint for 4
// seconds (240 frames), counting down 3, 2, 1 on its face, then drops back. A touch while the
// magic runs does nothing; a touch after it starts a new cycle.
class Magicbox : public TQB2Node {
  public:
    static constexpr int kUpdatePriority = 6;
    static constexpr float kGravityScale = 4.0f;
    static constexpr float kDensity = 6.0f;
    static constexpr float kFriction = 0.05f;
    static constexpr float kCornerCut = 0.12f;
    // Frames of magic, and the frames at which the digits 3, 2 and 1 appear.
    static constexpr int kMagicFrames = 240;
    static constexpr int kDigit3Frame = 60;
    static constexpr int kDigit2Frame = 120;
    static constexpr int kDigit1Frame = 180;
    // Sideways speed (m/s) above which the horizontal velocity is halved every frame.
    static constexpr float kMaxSpeedX = 0.75f;

    static constexpr const char* kRestFrameName = "tlm_objs_magic_box_e0000.png";
    static constexpr const char* kMagicFrameName = "tlm_objs_magic_box_e0004.png";
    static constexpr const char* kMagicOnSound = "tlm_fx_objs_mb_on";
    static constexpr const char* kMagicOffSound = "tlm_fx_objs_mb_off";
    static constexpr const char* kTockSound = "tlm_fx_objs_mb_tock";
    static constexpr const char* kTickSound = "tlm_fx_objs_mb_tick";
    static constexpr const char* kLandSound = "tlm_fx_objs_box_land";

    static Magicbox* createWithBody(b2Body* body, TQB2GameNode* gameNode);
    // Object type 128; white; scale = body height; corners cut by 0.12 m; dynamic, density 6,
    // gravity scale 4, friction 0.05, the all-category filter; per-frame step priority 6.
    bool initWithBody(b2Body* body, TQB2GameNode* gameNode) override;

    // The hero's touch (true) asks for the magic, from this frame on; false withdraws the wish.
    void wantsMagic(bool on);
    bool isMagicActivated() const { return magicActivated; }
    bool isMagicWanted() const { return wantsMagicFlag; }
    uint32_t getMagicStartFrame() const { return magicStartFrame; }
    // No gravity, the magic picture and tint, a small push up and its sound.
    void startMagic();
    // Full gravity again, falling at 1 m/s, the resting picture and colour, and its sound.
    void stopMagic();

    // While playing: the sideways brake, the magic's float, wobble and countdown, the landing
    // sound.
    void update(float dt) override;

  protected:
    Magicbox() = default;
    ~Magicbox() override = default;

  private:
    // Shows countdown digit `digit` (3, 2 or 1) with its sound, once.
    void showDigit(uint16_t digit, const char* sound);
    // The magic's state as the player sees and hears it: the magic or resting picture and
    // colour, the countdown reset, the switching sound.
    void showMagic(bool on);
    // Every sound of the box, at its pitch and gain.
    static void playSound(const char* name);

    bool wantsMagicFlag = false;
    bool magicActivated = false;
    uint32_t magicStartFrame = 0;
    // The first contacts after creation may sound.
    TLMCrateLanding landing{0};
};
