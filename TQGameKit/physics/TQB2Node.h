#pragma once

#include <cstdint>

#include "TQGameKit/physics/BNContactPoint.h"
#include "TQGameKit/physics/TQB2Units.h"
#include "TQGameKit/sprites/TQPRJAnimatedSprite.h"
#include "engine/base/Value.h"

class TQB2GameNode;
class b2Body;
class b2Contact;
class b2World;
struct b2ContactImpulse;

// The base of every game object of a level: a sprite bound to one Box2D body made by the level
// reader. It holds the settings by which the game scene treats it (distance activation, which
// contact events it hears, whether the sprite follows the body and where the sprite is
// attached), a record of the bodies it currently touches, and operations to reshape its body.
//
// The body belongs to the world; its user data points back to this node, which is how contacts
// and queries find the node. The game scene's registry retains the node. Units: body values in
// metres and radians counter-clockwise; the sprite in points (40 per metre) and degrees
// clockwise.
class TQB2Node : public TQPRJAnimatedSprite {
  public:
    static constexpr float kPointsPerMetre = tqb2::kPointsPerMetre;
    // Sprite rotation (degrees clockwise) = -body angle (radians) * this.
    static constexpr float kDegreesPerRadian = tqb2::kDegreesPerRadian;
    static constexpr int kMaxContactPoints = 128;
    // Objects of this type take part in no contact record (no class of the game uses it).
    static constexpr uint16_t kUnrecordedObjectType = 1;
    // Collision filter every object starts with.
    static constexpr uint16_t kDefaultCategoryBits = 0x1000;
    static constexpr uint16_t kDefaultMaskBits = 0x2777;

    // Shape kinds of the body's first fixture (Box2D's shape type numbers).
    static constexpr uint16_t kShapeCircle = 0;
    static constexpr uint16_t kShapeEdge = 1;
    static constexpr uint16_t kShapePolygon = 2;
    static constexpr uint16_t kShapeChain = 3;

    // Contacts report mode bits.
    static constexpr uint16_t kReportBeginContact = 1;
    static constexpr uint16_t kReportEndContact = 2;
    static constexpr uint16_t kReportPreSolve = 4;
    static constexpr uint16_t kReportPostSolve = 8;
    // Sprite update mode bit: the sprite follows the body every frame.
    static constexpr uint16_t kSpriteFollowsBody = 1;
    // Preferred graphics parents: the game scene's hidden container, or the game layer itself.
    static constexpr uint16_t kGfxParentContainer = 0;
    static constexpr uint16_t kGfxParentGameLayer = 1;
    // Activation distance measured from the body origin (0, 1) or the nearest box corner (2).
    static constexpr uint16_t kActivationFromOrigin = 0;
    static constexpr uint16_t kActivationFromCorner = 2;

    // A new, autoreleased base object on `body`; null when it cannot be made (no body).
    static TQB2Node* createWithBody(b2Body* body, TQB2GameNode* gameNode);
    // Binds the node to `body` and sets every field to its starting value; subclasses call it
    // first and then change what they need. False for a null body. `gameNode` may be null (the
    // object then never counts frames and cannot remove itself).
    virtual bool initWithBody(b2Body* body, TQB2GameNode* gameNode);
    // The level's parameters for this object (texts by name); the base reads none.
    virtual void setParameters(const engine::ValueMap& parameters);

    // --- Plain accessors ------------------------------------------------------------------------
    b2Body* getB2Body() const { return body; }
    // Only the link; the body's user data is left as it is.
    void setB2Body(b2Body* value) { body = value; }
    b2World* getB2World() const { return world; }
    TQB2GameNode* getGameNode() const { return gameNode; }
    // Forgets the game scene (it calls this when it goes away before the node).
    void clearGameNode() {
        gameNode = nullptr;
        world = nullptr;
    }
    uint16_t getObjectType() const { return objectType; }
    void setObjectType(uint16_t value) { objectType = value; }
    bool isActive() const { return active; }
    void setActive(bool value) { active = value; }
    // Metres.
    float getActivationRadius() const { return activationRadius; }
    void setActivationRadius(float metres) { activationRadius = metres; }
    uint16_t getActivationMode() const { return activationMode; }
    void setActivationMode(uint16_t value) { activationMode = value; }
    // Whether the game scene activates and deactivates the node by distance.
    bool needsUpdate() const { return updateNeeded; }
    void setNeedsUpdate(bool value) { updateNeeded = value; }
    // Which game-state changes reach reportGameState: 1 loading or playing, 2 paused, lost or
    // won, 3 all.
    uint16_t getGameStatesReportMode() const { return gameStatesReportMode; }
    void setGameStatesReportMode(uint16_t value) { gameStatesReportMode = value; }
    uint16_t getContactsReportMode() const { return contactsReportMode; }
    void setContactsReportMode(uint16_t value) { contactsReportMode = value; }
    // The mode restored when the node becomes active again.
    uint16_t getLastContactsReportMode() const { return lastContactsReportMode; }
    void setLastContactsReportMode(uint16_t value) { lastContactsReportMode = value; }
    uint16_t getSpriteUpdateMode() const { return spriteUpdateMode; }
    void setSpriteUpdateMode(uint16_t value) { spriteUpdateMode = value; }
    uint16_t getGfxPreferredParent() const { return gfxPreferredParent; }
    void setGfxPreferredParent(uint16_t value) { gfxPreferredParent = value; }
    uint16_t getShapeKind() const { return shapeKind; }
    // Frames passed while the game was loading or playing.
    int32_t getFrameCounter() const { return frameCounter; }

    // --- Body operations (false when there is no body, the world is inside its step, or a value
    // would make the body invalid; nothing changes then) ----------------------------------------
    float getB2GravityScale() const { return gravityScale; }
    bool setB2GravityScale(float scale);
    // The computed size, metres (see calculB2Size).
    float getB2Width();
    float getB2Height();
    // Density of the first fixture (kg/m²); 0 without one.
    float getB2Density() const;
    // A non-zero density makes a static body dynamic, 0 makes the body static; the mass is
    // recomputed. Negative or non-finite densities are refused.
    bool setB2Density(float density);
    bool isRotationManagedByB2() const { return rotationManagedByB2; }
    // Whether the sprite takes its rotation from the body; a body whose rotation is not shown
    // gets a fixed rotation.
    virtual void setRotationManagedByB2(bool managed);
    bool destroyAllFixturesFromBody();
    // Leaves a single tiny edge (0, 0)-(0.01, 0.01), default fixture values.
    bool destroyAllFixturesFromBodyAndReplaceWithPoint();
    bool setB2FilterDataWithCategoryBits(uint16_t categoryBits, uint16_t maskBits);
    // addSoftCornersToRectWithCount(4, 0.2, 0.2, false).
    bool addSoftCornersToRect();
    // Replaces the body's box (of the computed size) by one polygon with cut corners: count 2
    // cuts the lower corners, 4 all of them, by dx across and dy up or down (metres). Default
    // fixture values; callers set friction and filter again. Other counts, and cuts that would
    // leave no proper convex polygon, leave the body unchanged (false). `flag` has no effect.
    bool addSoftCornersToRectWithCount(int count, float dx, float dy, bool flag);
    // From the first fixture: a circle gives its radius as width and height, a polygon the full
    // size of a box (vertices (-w/2,-h/2), (w/2,-h/2), (w/2,h/2), (-w/2,h/2)); edges and chains 0.
    void calculB2Size();
    bool isSizeComputed() const { return sizeComputed == 1; }
    // Leaves the game: inactive, and the game scene destroys the body and removes the node after
    // its next step.
    void deleteB2Node();
    // Hidden, body stopped and asleep, no contact reports, per-frame step stopped.
    void setInactive();
    // A change of game state, as filtered by the game-states report mode. Objects read the state
    // themselves in their step; this only keeps the last state reported (0 before any).
    void reportGameState(uint32_t state) { reportedGameState = state; }
    uint32_t getReportedGameState() const { return reportedGameState; }

    // --- Contacts (from the contact listener, inside the world step) --------------------------
    // Records the other body's fixture and the normal pointing towards this node.
    void beginContact(b2Contact* contact);
    // Frees the first record of the other body's fixture.
    void endContact(b2Contact* contact);
    virtual void preSolveContact(b2Contact* contact);
    virtual void postSolveContact(b2Contact* contact, const b2ContactImpulse* impulse);
    const BNContactPoint* getContactPoints() const { return contactPoints; }
    uint16_t getContactsCount() const { return contactsCount; }
    // Frees every record of `fixture` (the game scene calls it before the fixture is destroyed,
    // so that no record outlives its fixture).
    void forgetContactsWithFixture(const b2Fixture* fixture);

    // Per-frame step (scheduled by the game scene on activation, priority 100): counts frames
    // while the game is loading or playing.
    void update(float dt) override;

  protected:
    TQB2Node() = default;
    // Clears the body's link back to this node.
    ~TQB2Node() override;

    // Whether the game scene is loading or playing (false without one).
    bool isGameRunning() const;

    TQB2GameNode* gameNode = nullptr;
    int32_t frameCounter = 0;
    b2World* world = nullptr;
    uint32_t sizeComputed = 0;
    BNContactPoint contactPoints[kMaxContactPoints];
    uint16_t contactsCount = 0;
    uint16_t objectType = 0;
    bool active = false;
    float activationRadius = 0.0f;
    uint16_t activationMode = kActivationFromOrigin;
    bool updateNeeded = false;
    uint16_t gameStatesReportMode = 0;
    b2Body* body = nullptr;
    uint16_t shapeKind = kShapeCircle;
    float gravityScale = 1.0f;
    float height = 0.0f;
    float width = 0.0f;
    bool rotationManagedByB2 = false;
    uint16_t contactsReportMode = 0;
    uint16_t lastContactsReportMode = 0;
    uint16_t spriteUpdateMode = 0;
    uint16_t gfxPreferredParent = kGfxParentContainer;

  private:
    // Whether the world may be changed now (a body and a world outside its step).
    bool canChangeBody() const;
    uint32_t reportedGameState = 0;
};
