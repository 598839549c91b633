#pragma once

#include <cstdint>

#include "TQGameKit/physics/TQB2NodeAdvanced.h"
#include "engine/base/RefPtr.h"

class TQPRJAnimatedSprite;

// A column of water standing above a Geysersource. Dormant (invisible, never updated) until its
// source bursts; then an animated column that lifts every body in it and splashes as bodies
// enter and leave. Nothing stands on or bumps into it: its contacts are always disabled.
class Geyser : public TQB2NodeAdvanced {
  public:
    static constexpr int kUpdatePriority = 9;
    // Bodies rising faster than this (m/s) are not pushed further, and falls are braked to it.
    static constexpr float kMaxLiftSpeed = 8.0f;
    // A box almost at rest in the water is thrown up at this speed (m/s).
    static constexpr float kBoxThrowSpeed = 5.0f;
    // Frames between two surf sounds and two splash sounds (more than).
    static constexpr int kSurfSoundInterval = 10;
    static constexpr int kSplashSoundInterval = 16;
    // Frames of the looping stream sound before it is restarted.
    static constexpr int kStreamFrames = 39;

    static constexpr const char* kTopFrameName = "tlm_objs_geyser_top_e0000.png";
    // Whether a column of this height (metres) holds a tile of the geyser's picture, without
    // which no geyser is made: more than 1 m. The level tool asks the same.
    static bool isTallEnough(float height) { return height > 1.0f; }
    static constexpr const char* kSplashFile = "tlm_em_splash.plist";
    static constexpr const char* kStreamSound = "tlm_fx_stream";
    static constexpr const char* kSurfSound = "tlm_fx_surf";

    static Geyser* createWithBody(b2Body* body, TQB2GameNode* gameNode);
    // Object type 4096; hidden; its column of tiles and the foaming top; static, no gravity,
    // the all-category filter; contacts recorded and pre-solved. Fails for a column of 1 m or
    // less.
    bool initWithBody(b2Body* body, TQB2GameNode* gameNode) override;

    // Wakes the geyser (once): visible, and its per-frame step starts.
    void activateGeyser();
    bool isGeyserActivated() const { return geyserActivated; }
    TQPRJAnimatedSprite* getTopSprite() const { return topSprite.get(); }

    // Disables every contact; while active, lifts the other body and brakes its fall.
    void preSolveContact(b2Contact* contact) override;
    // A splash where a body enters or leaves the water, with its sound.
    void bnaNonSensorContactLogic(BNContactPoint* record) override;
    // While active: the column's animation and the stream sound.
    void update(float dt) override;

  protected:
    Geyser() = default;
    // Stops the stream sound.
    ~Geyser() override;

  private:
    void stopStreamSound();

    engine::RefPtr<TQPRJAnimatedSprite> topSprite;
    bool geyserActivated = false;
    unsigned streamEffectId = 0;
    uint32_t streamStartFrame = 0;
    uint32_t lastSurfSoundFrame = 0;
    uint32_t lastSplashSoundFrame = 0;
    b2Body* listenerBody = nullptr;
    // The column's height and width (metres) as the level drew it.
    float columnHeight = 0.0f;
    float columnWidth = 0.0f;
};
