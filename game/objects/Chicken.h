#pragma once

#include <box2d/b2_math.h>

#include <cstdint>

#include "TQGameKit/physics/TQB2NodeAdvanced.h"
#include "engine/base/RefPtr.h"

class Door;
class TLMObjectLevel;

namespace engine {
class ParticleSystem;
}

// One member of the flock the player leads to the door. It walks on its own the way it faces and
// never turns by itself: when something blocks its way it stands until the way is free. A tap
// makes it run (twice as fast) and a second tap calms it; a Rusher's sensor makes it run once.
// Breakable wood and a fast falling box kill it, the kill height loses it, and within 0.5 m of
// the door it enters with a short scripted animation and counts as saved. With the player's help
// it grows wings and flies to the door through everything.
//
// The chicken itself shows the legs; its body and arms are child sprites. A zzz or sweat emitter
// floats on the game layer beside it. Body values in metres and m/s, sprites in points.
class Chicken : public TQB2NodeAdvanced {
  public:
    // Animation states (previousAnimationState).
    static constexpr int16_t kStateBlocked = 0;
    static constexpr int16_t kStateWalking = 1;
    static constexpr int16_t kStateRunning = 2;
    static constexpr int16_t kStateDying = 3;
    static constexpr int16_t kStateSaved = 4;
    static constexpr int16_t kStateFlying = 5;
    // emitterType values.
    static constexpr uint16_t kEmitterNone = 0;
    static constexpr uint16_t kEmitterZzz = 1;
    static constexpr uint16_t kEmitterSweat = 2;
    // previousContactFlags before the first frame has run.
    static constexpr int16_t kNoPreviousContactFlags = 999;

    // Horizontal speeds, m/s.
    static constexpr float kWalkSpeed = 0.85f;
    static constexpr float kRunSpeed = 2.0f;
    // The door entry starts when the body's centre is this close to the door's (metres).
    static constexpr float kDoorEntryDistance = 0.5f;
    // Upward speed of a tap's hop, m/s (taken away again in the next frame).
    static constexpr float kHopSpeed = 7.5f;
    // A box falling faster than this (m/s, downwards) onto a chicken crushes it.
    static constexpr float kCrushingBoxSpeed = -7.0f;

    static constexpr int kUpdatePriority = 2;
    // Preferred graphics parents: the characters' sheet batch, and in front of everything.
    static constexpr uint16_t kGfxParentCharacters = 4;
    static constexpr uint16_t kGfxParentFront = 6;
    // z-orders on the game layer.
    static constexpr int kFrontZOrder = 104;
    static constexpr int kZzzZOrder = 97;
    static constexpr int kSweatZOrder = 99;

    static constexpr const char* kTextureFile = "tlm_ais.pvr.ccz";
    static constexpr const char* kZzzEmitterFile = "tlm_em_zzz.plist";
    static constexpr const char* kSweatEmitterFile = "tlm_em_sweat.plist";

    static Chicken* createWithBody(b2Body* body, TQB2GameNode* gameNode);
    // Object type 4; legs, body and arms on the characters' sheet; the zzz emitter; a dynamic
    // box with its lower corners cut, no friction, fixed rotation, the chickens' filter; always
    // active; its own per-frame step at priority 2.
    bool initWithBody(b2Body* body, TQB2GameNode* gameNode) override;
    // "facingLeft" (a bool text): the chicken and its children are flipped to face left.
    void setParameters(const engine::ValueMap& parameters) override;

    // The frame: door entry, flight or walking while playing; fade-out once the level has ended;
    // a winged chicken keeps animating while paused.
    void update(float dt) override;

    // Contact rules by the other object (hero, door, wood, box); every contact is disabled once
    // the chicken has wings.
    void preSolveContact(b2Contact* contact) override;
    // The hero, boxes, geyser sources and geysers are never walls for a chicken.
    bool bnaWallContactConditionWithContactPoint(BNContactPoint* record) override;
    // A Rusher's sensor makes a walking chicken run (once per chicken).
    void bnaSensorContactLogic(BNContactPoint* record) override;
    // Below the kill height: lost (counted by the level) and removed, unless it has wings.
    void bnaKillYLogic() override;

    // --- What the level and other objects call -------------------------------------------------
    // A tap: toggles running, with a sound, a scale pulse and (from a floor) a small hop.
    void touched();
    void touchedRusher();
    // The player's help: wings, in front of everything; a dying chicken is rescued.
    void playerHasUsedHelp();
    // Starts falling out of the level through everything.
    void death();
    // The scripted entry: counted as saved at once, removed 0.32 s after its jump.
    void enteringDoor();
    void enteringDoorAnimationBlock01();
    void save();
    void stopAnimationAndPhysics();
    // Whether the chicken may stand on the hero whose body is at `position` with `height`
    // (metres): its centre must be higher than the hero's top minus 0.1 m.
    bool tolmoCollisionConditionForPosition(const b2Vec2& position, float height) const;

    void runAnimation();
    void runSounds();
    void playWalkSound();
    // Re-parents the chicken onto the game layer in front of all level graphics.
    void moveToFront();
    // Replaces the emitter on the game layer (0 none, 1 zzz, 2 sweat).
    void setEmitterType(uint16_t type);
    void updateEmitterPosition();

    bool isFacingLeft() const { return facingLeft; }
    // Does not flip the sprites: the next frame's animation does.
    void setFacingLeft(bool value) { facingLeft = value; }
    bool isInDoor() const { return inDoor; }
    bool isDying() const { return dying; }
    bool isRunning() const { return running; }
    bool isSaved() const { return saved; }
    bool isBlocked() const { return blocked; }
    bool isRusherTriggered() const { return rusherTriggered; }
    bool isHopPending() const { return hopPending; }
    bool isDoorAnimationStarted() const { return doorAnimationStarted; }
    bool hasWings() const { return helpStartFrame != 0; }
    uint32_t getHelpStartFrame() const { return helpStartFrame; }
    int16_t getPreviousAnimationState() const { return previousAnimationState; }
    int16_t getLastWalkSample() const { return lastWalkSample; }
    uint16_t getWingFlapCount() const { return wingFlapCount; }
    uint16_t getEmitterType() const { return emitterType; }
    engine::ParticleSystem* getEmitter() const { return emitter.get(); }
    TQPRJAnimatedSprite* getBodySprite() const { return bodySprite.get(); }
    TQPRJAnimatedSprite* getArmsSprite() const { return armsSprite.get(); }

  protected:
    Chicken() = default;
    // Takes the emitter off the game layer.
    ~Chicken() override;

  private:
    TLMObjectLevel* level() const;
    Door* door() const;
    void hideHudElements() const;
    // Door entry, flight or walking, animation and sounds of a playing frame.
    void playingStep();
    void walkingRule();
    void flightRule(const b2Vec2& position, const b2Vec2& doorPosition);
    void fadeOut();
    // Flips the chicken and its children.
    void setFlipped(bool left);
    void setBobAnchor(bool on);

    bool facingLeft = false;
    bool dying = false;
    bool running = false;
    bool inDoor = false;
    bool doorAnimationStarted = false;
    bool saved = false;
    bool blocked = false;
    bool rusherTriggered = false;
    bool hopPending = false;
    uint32_t helpStartFrame = 0;
    engine::RefPtr<TQPRJAnimatedSprite> bodySprite;
    engine::RefPtr<TQPRJAnimatedSprite> armsSprite;
    engine::RefPtr<engine::ParticleSystem> emitter;
    uint16_t emitterType = kEmitterNone;
    int16_t previousContactFlags = kNoPreviousContactFlags;
    uint32_t lastLandSoundFrame = 0;
    int16_t previousAnimationState = 0;
    int16_t lastWalkSample = 0;
    uint16_t wingFlapCount = 0;
};
