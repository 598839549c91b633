#pragma once

#include <box2d/b2_math.h>

#include <cstdint>

#include "TQGameKit/physics/TQB2Node.h"
#include "engine/base/RefPtr.h"

class b2Fixture;
namespace engine {
class Sprite;
}

// A pipe that teleports bodies. Its open end, the mouth, is a cup 1.5 m deep; a dynamic body
// that drops (or is pushed) into the cup vanishes there and comes out of the mouth of the flute
// whose number is this flute's target, with its velocity turned by the two flutes'
// orientations. The physics step takes the body (its contact with the cup's floor is
// disabled); the next frame sends it.
class Flute : public TQB2Node {
  public:
    // Orientation: where the mouth points.
    static constexpr int16_t kMouthUp = 0;
    static constexpr int16_t kMouthRight = 1;
    static constexpr int16_t kMouthDown = 2;
    static constexpr int16_t kMouthLeft = 3;
    // Depth of the cup (metres) and thickness of the walls.
    static constexpr float kCupDepth = 1.5f;
    static constexpr float kWallThickness = 0.01f;
    // Whether a flute can be made of a box of this size (metres): wide enough for its two walls
    // and longer than its cup. The level tool asks the same before the game refuses one.
    static bool fitsBox(float width, float height);
    static constexpr int kUpdatePriority = 3;
    // The level scene's front objects batch.
    static constexpr uint16_t kGfxParentFrontObjects = 8;
    // The pipe picture's width in points at scale 1.
    static constexpr float kPictureWidth = 57.5f;
    // Frames between two flute sounds of one receiving flute (at least).
    static constexpr int kSoundInterval = 15;
    // The exit is this many of the travelling body's sizes beyond the cup's floor.
    static constexpr float kExitSizes = 1.25f;
    // Fastest exits: a dragged hero upwards, any body downwards (m/s).
    static constexpr float kMaxDraggedHeroUpSpeed = 14.0f;
    static constexpr float kMaxFallSpeed = 27.5f;
    // A magic box is placed this far (metres) off the exit; a chicken's rider box is looked
    // for within kRiderReach and lifts the chicken's exit by kRiderLift.
    static constexpr float kMagicboxOffset = 0.75f;
    static constexpr float kRiderReach = 1.5f;
    static constexpr float kRiderLift = 0.75f;

    static constexpr const char* kPipeFrameName = "tlm_objs_flute_e0003.png";
    static constexpr const char* kFirstSegmentFrameName = "tlm_objs_flute_e0000.png";
    static constexpr const char* kInteriorFrameName = "tlm_objs_flute_e0001.png";
    static constexpr const char* kSegmentFrameName = "tlm_objs_flute_e0002.png";
    static constexpr const char* kSound = "tlm_fx_objs_flute";

    static Flute* createWithBody(b2Body* body, TQB2GameNode* gameNode);
    // Object type 256; the pipe's segments; the walls and the cup's floor as fixtures; no
    // gravity, the all-category filter, pre-solve contacts; per-frame step priority 3.
    bool initWithBody(b2Body* body, TQB2GameNode* gameNode) override;
    // "number", "target", "orientation" (integers), "flip", "canFlipChicken" (bools), "miniVelX"
    // (float, m/s); turns the flute to its orientation, adds its opaque interior behind the
    // level and removes the segments that lie off screen.
    void setParameters(const engine::ValueMap& parameters) override;

    // Takes a body that touches the cup's floor inside the mouth (the contact is disabled).
    void preSolveContact(b2Contact* contact) override;
    // Hands the body to the target flute (found once and kept); nothing without one.
    void sendToTargetThisBody(b2Body* body);
    // Places `body` at this flute's exit with its velocity turned from the sender's orientation
    // `senderOrientation`; `heroWasDragged` limits a dragged hero's upward speed.
    void receiveBody(b2Body* body, uint16_t senderOrientation, bool heroWasDragged);
    // Pushes the bodies at `exit` out of the way of `node`, along the mouth's direction.
    void moveBodiesWhenReceivingNode(TQB2Node* node, const b2Vec2& exit);

    uint16_t getNumber() const { return number; }
    uint16_t getTarget() const { return target; }
    int16_t getOrientation() const { return orientation; }
    bool getCanFlipChicken() const { return canFlipChicken; }
    const b2Vec2& getMinimumVelocity() const { return minimumVelocity; }
    float getMouthOffset() const { return mouthOffset; }
    // The flute bodies are sent to; null until found (or when none matches).
    Flute* getTargetFlute() const { return targetFlute; }
    // The body taken in the last step and not sent yet; null once the scene destroyed it (the
    // bodies of deleted objects go after the step, before the flute's own step).
    b2Body* getPendingBody() const;
    // The fixture whose contacts take bodies (the cup's floor and the pipe's inside).
    b2Fixture* getCoreFixture() const { return coreFixture; }
    engine::Sprite* getInteriorSprite() const { return interiorSprite.get(); }
    // Pipe diameter and length (metres) as the level drew them.
    float getPipeWidth() const { return pipeWidth; }
    float getPipeLength() const { return pipeLength; }

    // Counts frames in every state; while playing, sends the body taken in the last step.
    void update(float dt) override;

  protected:
    Flute() = default;
    // Takes the interior out of the level.
    ~Flute() override;

  private:
    void buildFixtures();
    void buildSegments();
    void trimSegments();

    b2Vec2 minimumVelocity{0.0f, 0.0f};
    bool canFlipChicken = false;
    bool heroWasDragged = false;
    uint16_t number = 0;
    uint16_t target = 0;
    int16_t orientation = kMouthUp;
    // Not owned: flutes stay in the registry for the whole level.
    Flute* targetFlute = nullptr;
    // The body taken, held by its object when it has one: the scene unlinks a destroyed body
    // from its objects, so the object then names none. A body without an object is looked up
    // in the world before it is used (see getPendingBody).
    engine::RefPtr<TQB2Node> pendingNode;
    b2Body* pendingBody = nullptr;
    float mouthOffset = 0.0f;
    engine::Vec2 levelPosition;
    uint32_t lastSoundFrame = 0;
    float pipeWidth = 0.0f;
    float pipeLength = 0.0f;
    // The level rectangle's width and height (metres) as read, before any turn.
    float levelWidth = 0.0f;
    float levelHeight = 0.0f;
    b2Fixture* coreFixture = nullptr;
    engine::RefPtr<engine::Sprite> interiorSprite;
};
