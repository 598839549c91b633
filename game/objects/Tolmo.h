#pragma once

#include <box2d/b2_math.h>

#include <cstdint>

#include "TQGameKit/physics/TQB2NodeAdvanced.h"
#include "engine/base/RefPtr.h"

namespace engine {
class Sprite;
}

// The hero, the one object the player moves. A finger on or near it drags it horizontally with a
// speed proportional to the distance while a heavy gravity keeps it on the ground; it cannot
// jump. Released on a floor it stops at once. It collects puzzle pieces, switches magic boxes on,
// lets chickens stand on its head, and loses the level when it falls below the kill height. It is
// the scene's activation source, so the listener of every positional sound.
//
// A puppet of sprites animated from the frame counter: the hero itself shows the legs; two arms,
// body, mouth, eyes, top and (until the first touch) a blinking bubble are its children. The
// rotating selection ring lives in the HUD. Voices go with touching, releasing, dragging and
// idling, with the mouth in step. Body values in metres and m/s, sprites in points.
class Tolmo : public TQB2NodeAdvanced {
  public:
    // Animation states (previousAnimationState).
    static constexpr int16_t kStateIdle = 0;
    static constexpr int16_t kStateWaving = 1;
    static constexpr int16_t kStateDragged = 2;
    static constexpr int16_t kNoPreviousContactFlags = 999;

    // Gravity scales: while dragged, and otherwise.
    static constexpr float kDraggedGravityScale = 30.0f;
    static constexpr float kGravityScale = 3.0f;
    // Drag speed: this many m/s per metre between the finger and the body, at most kMaxDragSpeed.
    static constexpr float kDragGain = 20.0f;
    static constexpr float kMaxDragSpeed = 30.0f;
    // Share of the horizontal speed kept each frame while released in the air.
    static constexpr float kAirDrag = 0.98f;

    static constexpr int kUpdatePriority = 1;
    // The hero's sheet batch.
    static constexpr uint16_t kGfxParentHero = 3;

    static constexpr const char* kTextureFile = "tlm_tolmo.pvr.ccz";
    static constexpr const char* kBodyFrameName = "tlm_tolmo_body_e0000.png";
    static constexpr const char* kBubbleFrameName = "tlm_tolmo_bubble_e0000.png";
    static constexpr const char* kSelectionFrameName = "tlm_ui_tolmo_selection_e0000.png";

    static Tolmo* createWithBody(b2Body* body, TQB2GameNode* gameNode);
    // Object type 2; the puppet on the hero's sheet and the HUD's selection ring; a dynamic box
    // with its lower corners cut, gravity scale 3, the hero's filter; active; its own per-frame
    // step at priority 1; the scene's activation source.
    bool initWithBody(b2Body* body, TQB2GameNode* gameNode) override;

    // The frame: the ring follows; while loading or playing the drag, stop and air rules, sounds
    // and animation; once the level has ended a fade-out. The slide loop stops whenever the game
    // is neither loading nor playing.
    void update(float dt) override;

    // Door and geyser contacts are disabled; no friction on a box it stands on; touching a magic
    // box asks for its magic.
    void preSolveContact(b2Contact* contact) override;
    // Chickens, boxes, magic boxes and geysers are never walls for the hero, so it pushes them.
    bool bnaWallContactConditionWithContactPoint(BNContactPoint* record) override;
    // A puzzle piece's sensor collects the piece.
    void bnaSensorContactLogic(BNContactPoint* record) override;
    // Below the kill height the level is lost and the hero removed (not after the help).
    void bnaKillYLogic() override;

    // --- What the level scene calls ------------------------------------------------------------
    // A drag on the hero begins: the ring hides, a touch voice.
    void startTouch();
    // The finger's position, world metres.
    void setTouchDestination(const b2Vec2& destination) { touchDestination = destination; }
    // The drag ends: the ring shows, normal gravity, a release voice.
    void stopTouch();
    // The help: the hero is frozen from now on.
    void playerHasUsedHelp();

    void runAnimation();
    void runSounds();

    bool isTouched() const { return touched; }
    bool isHelpUsed() const { return helpUsed; }
    bool isTouchedOnce() const { return touchedOnce; }
    const b2Vec2& getTouchDestination() const { return touchDestination; }
    int16_t getPreviousAnimationState() const { return previousAnimationState; }
    uint32_t getAnimationStateStartFrame() const { return animationStateStartFrame; }
    unsigned getSlideEffectId() const { return slideEffectId; }
    uint32_t getLastChatterFrame() const { return lastChatterFrame; }
    uint32_t getLastTouchVoiceFrame() const { return lastTouchVoiceFrame; }
    bool isWaveVoicePlayed() const { return waveVoicePlayed; }
    TQPRJAnimatedSprite* getArmSpriteA() const { return armSpriteA.get(); }
    TQPRJAnimatedSprite* getArmSpriteB() const { return armSpriteB.get(); }
    engine::Sprite* getBodySprite() const { return bodySprite.get(); }
    TQPRJAnimatedSprite* getMouthSprite() const { return mouthSprite.get(); }
    TQPRJAnimatedSprite* getEyesSprite() const { return eyesSprite.get(); }
    TQPRJAnimatedSprite* getTopSprite() const { return topSprite.get(); }
    engine::Sprite* getSelectionSprite() const { return selectionSprite.get(); }
    // Null once the hero has been touched.
    engine::Sprite* getBubbleSprite() const { return bubbleSprite.get(); }

  protected:
    Tolmo() = default;
    // Stops the slide loop.
    ~Tolmo() override;

  private:
    void dragRule();
    void stopSlideSound();
    void setSelectionVisible(bool visible);
    // The puppet's parts that bob and lean.
    void setBobAnchor(bool on);
    void idleVoice();
    void talkMouth();
    void showMouth(uint16_t frame);
    void landingSound();
    void slideSound();
    void chatter();
    void wavingVoice();

    bool touched = false;
    bool helpUsed = false;
    bool touchedOnce = false;
    b2Vec2 touchDestination{0.0f, 0.0f};
    engine::RefPtr<TQPRJAnimatedSprite> armSpriteA;
    engine::RefPtr<TQPRJAnimatedSprite> armSpriteB;
    engine::RefPtr<engine::Sprite> bodySprite;
    engine::RefPtr<TQPRJAnimatedSprite> mouthSprite;
    engine::RefPtr<TQPRJAnimatedSprite> eyesSprite;
    engine::RefPtr<TQPRJAnimatedSprite> topSprite;
    // The HUD owns it; kept here too so that a scene without a HUD still has one.
    engine::RefPtr<engine::Sprite> selectionSprite;
    engine::RefPtr<engine::Sprite> bubbleSprite;
    int16_t previousContactFlags = kNoPreviousContactFlags;
    float previousVerticalVelocity = 0.0f;
    int16_t previousAnimationState = 0;
    uint32_t animationStateStartFrame = 0;
    uint32_t lastBlinkCheckFrame = 0;
    uint32_t lastHappyVoiceFrame = 0;
    uint32_t lastLandSoundFrame = 0;
    unsigned slideEffectId = 0;
    uint32_t lastSlideFrame = 0;
    uint32_t lastTouchVoiceFrame = 0;
    uint32_t lastChatterFrame = 0;
    uint16_t chatterMouthStart = 0;
    uint16_t chatterMouthEnd = 0;
    uint16_t happyMouthStart = 0;
    uint16_t happyMouthEnd = 0;
    bool lastChatterWasRoll = false;
    bool waveVoicePlayed = false;
    uint16_t lastChatterIndex = 0;
    uint16_t lastHappyIndex = 0;
    uint16_t lastTouchVoiceIndex = 0;
    bool releasePitchToggle = false;
    // Per-state switches of this frame's animation (set by runAnimation's state table).
    bool idleVoiceOn = false;
    bool talkMouthOn = false;
};
