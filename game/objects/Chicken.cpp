/*
 * Moves, animates and voices a chicken from its creation until it is saved at the door or lost
 * below the level. Physics callbacks, touches and the help mostly just change flags such as
 * running, dying, inDoor and helpStartFrame; the next update() turns them into velocity, picture
 * and sound. Wings take precedence over dying, and dying over walking, both in movement and in
 * animation. Within a playing frame the order is door check, movement, animation, sounds, and last
 * the copy of the contact flags that the next frame compares with. The particle emitter hangs on
 * the game node, so the chicken has to move and remove it itself.
 */
#include "game/objects/Chicken.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "TQGameKit/application/TQRandom.h"
#include "TQGameKit/physics/TQB2ContactListener.h"
#include "TQGameKit/physics/TQB2GameNode.h"
#include "TQGameKit/physics/TQGKHUD.h"
#include "TQGameKit/services/TQAudioEngine.h"
#include "TQGameKit/sprites/TQPRJAnimatedSprite.h"
#include "engine/actions/Actions.h"
#include "engine/particles/EmitterCache.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "game/objects/Box.h"
#include "game/objects/Door.h"
#include "game/objects/TLMCharacterAnimation.h"
#include "game/objects/TLMCollisionFilter.h"
#include "game/objects/TLMObjectLevel.h"
#include "game/objects/TLMObjectSupport.h"
#include "game/objects/TLMObjectTypes.h"
#include "game/objects/TLMSampleNames.h"
#include "game/objects/Wood.h"

namespace {

// Cut of the two lower corners, metres.
constexpr float kCornerCutX = 0.1f;
constexpr float kCornerCutY = 0.04f;

// Legs frames: 0-7 the walking cycle, 8 and 9 the flaps of a dying (8 also at the door and in
// flight). Body frames: 0 normal, 1 at the door, 2 dying. Arms: 0 normal, 1-2 dying flaps, 3-6
// wing beats.
constexpr uint16_t kLegsCycleFrames = 8;
constexpr uint16_t kLegsFlap = 8;
constexpr uint16_t kBodyDoor = 1;
constexpr uint16_t kBodyDying = 2;
constexpr uint16_t kArmsDoor = 1;
constexpr uint16_t kArmsFirstWingBeat = 3;

// The flight: towards this point below the door's centre, at 4 times the distance per second,
// never slower than kMinFlightSpeed on an axis.
constexpr float kFlightTargetDrop = 0.15f;
constexpr float kFlightGain = 4.0f;
// With a gain of 4 this minimum takes over closer than 0.03125 m to the target on an axis.
constexpr float kMinFlightSpeed = 0.125f;
// Frames of the take-off after the help, and the distance (points) from the door below which
// the chicken stops pointing at it.
constexpr uint32_t kTakeOffFrames = 150;
constexpr float kPointAtDoorMinDistance = 60.0f;

// Rotation of a walking chicken, degrees either way.
constexpr float kMaxWalkingRotation = 25.0f;

// The sweat emitter sits behind and above the chicken (points).
constexpr float kSweatOffsetX = 12.0f;
constexpr float kSweatOffsetY = 18.0f;

constexpr const char* kRunSound = "tlm_fx_chicken_run";
constexpr const char* kWingsSound = "tlm_fx_chicken_wings";
constexpr const char* kDoorVoice = "tlm_fx_chicken_v_00";

TQAudioEngine* audio() {
    return TQAudioEngine::sharedEngine();
}

}  // namespace

Chicken* Chicken::createWithBody(b2Body* body, TQB2GameNode* gameNode) {
    return engine::createAutoreleased(
        new Chicken(), [&](Chicken* chicken) { return chicken->initWithBody(body, gameNode); });
}

// The emitter is a child of the game node, so it would stay on the level after the chicken if it
// were not taken out here.
Chicken::~Chicken() {
    // Without a game scene (it went first) the emitter's parent is going too.
    if (emitter && gameNode != nullptr && emitter->getParent() != nullptr) {
        emitter->removeFromParentAndCleanup(true);
    }
}

bool Chicken::initWithBody(b2Body* newBody, TQB2GameNode* newGameNode) {
    if (!TQB2NodeAdvanced::initWithBody(newBody, newGameNode)) {
        return false;
    }
    objectType = kTLMObjectTypeChicken;
    // Pre-solve is included because preSolveContact() decides there what the chicken passes
    // through and what kills it.
    contactsReportMode = kReportBeginContact | kReportEndContact | kReportPreSolve;
    lastContactsReportMode = contactsReportMode;
    gfxPreferredParent = kGfxParentCharacters;
    spriteUpdateMode = kSpriteFollowsBody;
    // A static setting, not one of this chicken's own, made ahead of the texture load below.
    engine::Texture2D::setDefaultPixelFormat(engine::PixelFormat::RGBA4444);
    // Both emitters are read with the level, not when the chicken first runs.
    engine::EmitterCache::preload({kZzzEmitterFile, kSweatEmitterFile});

    setTexture(engine::TextureCache::getInstance()->addImage(kTextureFile));
    // The node itself draws the legs; body and arms are child sprites on the same texture. Each
    // gets its prefix here, and later frame changes pass 0 to keep it.
    setDisplayFrameWithPrefix(kPrefixChickenLegs, 0);
    setVisible(true);

    bodySprite = TQPRJAnimatedSprite::createWithTexture(getTexture());
    armsSprite = TQPRJAnimatedSprite::createWithTexture(getTexture());
    if (!bodySprite || !armsSprite) {
        return false;
    }
    bodySprite->setDisplayFrameWithPrefix(kPrefixChickenBody, 0);
    armsSprite->setDisplayFrameWithPrefix(kPrefixChickenArms, 0);
    addChild(bodySprite.get());
    addChild(armsSprite.get());
    const engine::Size size = getContentSize();
    for (const engine::RefPtr<engine::Node>& child : getChildren()) {
        // Child positions count from the parent's lower left corner, so half the size centres them
        // on the legs: (20, 30) for a 40 by 60 picture.
        child->setPosition(size.width * 0.5f, size.height * 0.5f);
    }

    setEmitterType(kEmitterZzz);
    // This marker keeps runSounds() quiet in the first playing frame, so a chicken that starts on
    // the floor makes no landing sound.
    previousContactFlags = kNoPreviousContactFlags;
    setBnaRotationFromFloorAngle(true);

    if (!addSoftCornersToRectWithCount(2, kCornerCutX, kCornerCutY, false)) {
        // A body too small for the cut keeps its own fixture.
        if (body->GetFixtureList() == nullptr) {
            return false;
        }
    }
    for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr;
         fixture = fixture->GetNext()) {
        // Walking sets the velocity directly, so friction would only work against it, and a bounce
        // would break the contact with the floor.
        fixture->SetFriction(0.0f);
        fixture->SetRestitution(0.0f);
    }
    setB2Density(1.0f);
    setB2FilterDataWithCategoryBits(kTLMFilterChicken.categoryBits, kTLMFilterChicken.maskBits);
    // The body stays upright; tilting, spinning and pointing at the door happen on the sprite
    // alone.
    body->SetFixedRotation(true);

    updateNeeded = false;
    active = true;
    scheduleUpdateWithPriority(kUpdatePriority);
    sensorContactLogic = true;
    return true;
}

void Chicken::setParameters(const engine::ValueMap& parameters) {
    // A missing or false value changes nothing. The sprites are flipped at once, so the first
    // picture already faces the right way.
    if (parameterBool(parameters, "facingLeft", false)) {
        facingLeft = true;
        setFlipped(true);
    }
}

TLMObjectLevel* Chicken::level() const {
    return TLMObjectLevel::of(gameNode);
}

// Null when there is no level or the level has no door, so callers test the result each time.
Door* Chicken::door() const {
    const TLMObjectLevel* scene = level();
    return scene != nullptr ? scene->getDoor() : nullptr;
}

void Chicken::hideHudElements() const {
    if (gameNode != nullptr && gameNode->getHUD() != nullptr) {
        gameNode->getHUD()->hideInGameHudElements();
    }
}

// Flipping a sprite does not flip its children, so body and arms have to be turned along with the
// legs.
void Chicken::setFlipped(bool left) {
    setFlippedX(left);
    for (const engine::RefPtr<engine::Node>& child : getChildren()) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child.get())) {
            sprite->setFlippedX(left);
        }
    }
}

// --- Frame
// ----------------------------------------------------------------------------------------

void Chicken::update(float dt) {
    // touched() gave the body an upward speed; taking it away at the next update makes the hop a
    // short lift instead of a jump. The sideways speed is kept.
    if (hopPending && body != nullptr) {
        hopPending = false;
        body->SetLinearVelocity(b2Vec2(body->GetLinearVelocity().x, 0.0f));
    }
    TQB2NodeAdvanced::update(dt);
    const uint32_t state = gameNode != nullptr ? gameNode->getGameState() : 0;

    if (state == kTQGKGameStatePlaying) {
        // A chicken that has left the level (saved or lost) waits for the scene to remove it.
        if (body != nullptr && active) {
            playingStep();
        }
    } else if (state == kTQGKGameStateGameOver || state == kTQGKGameStateWon) {
        fadeOut();
    } else if (hasWings() && body != nullptr) {
        // The flight's animation goes on while the level is paused for the help.
        ++frameCounter;
        runAnimation();
        runSounds();
    }
    // Done in every game state, because the emitter does not follow the chicken by itself.
    updateEmitterPosition();
}

void Chicken::playingStep() {
    const b2Vec2 position = body->GetPosition();
    const Door* exit = door();
    if (inDoor) {
        // Repeated each frame, since gravity would otherwise build up speed again while the door
        // animation runs.
        body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    } else if (!dying && exit != nullptr && exit->getB2Body() != nullptr &&
               b2Distance(position, exit->getB2Body()->GetPosition()) <= kDoorEntryDistance) {
        enteringDoor();
    }
    if (hasWings()) {
        if (exit != nullptr && exit->getB2Body() != nullptr) {
            flightRule(position, exit->getB2Body()->GetPosition());
        }
    } else if (!dying && !inDoor) {
        walkingRule();
    } else if (dying) {
        // Sideways motion is stopped, while the vertical speed is left to gravity so the chicken
        // drops out of the level.
        body->SetLinearVelocity(b2Vec2(0.0f, body->GetLinearVelocity().y));
    }
    runAnimation();
    runSounds();
    // Must follow runSounds(), which recognises a landing by the floor flag being set now and
    // clear in the previous frame.
    previousContactFlags = static_cast<int16_t>(contactFlags);
}

// Decides anew on the floor in each frame whether the way is free. With a wall on the right and
// the chicken facing right, the first test clears blocked and the second sets it again in the same
// call. In the air a blocked chicken stays blocked, unless the left wall is its sole contact and
// it faces right.
void Chicken::walkingRule() {
    const uint16_t flags = contactFlags;
    if ((flags & kContactFloor) != 0 || (flags == kContactWallLeft && !facingLeft)) {
        blocked = false;
    }
    if (blocked) {
        return;
    }
    if ((flags & kContactSlopedCeiling) != 0 || (facingLeft && (flags & kContactWallLeft) != 0) ||
        (!facingLeft && (flags & kContactWallRight) != 0)) {
        blocked = true;
        return;
    }
    const float target = (running ? kRunSpeed : kWalkSpeed) * (facingLeft ? -1.0f : 1.0f);
    const b2Vec2 velocity = body->GetLinearVelocity();
    const float current = velocity.x;
    // On the floor the walking speed is set outright. In the air it is also set when the chicken
    // hangs still or drifts against its direction. The vertical speed is passed through so falling
    // is not disturbed.
    if ((flags & kContactFloor) != 0 || (target < 0.0f && current >= 0.0f) ||
        (target > 0.0f && current <= 0.0f) || std::fabs(current) <= target) {
        body->SetLinearVelocity(b2Vec2(target, velocity.y));
    }
}

// Steers by distance, so the chicken slows down as it arrives: 2 m to the left of the target gives
// 8 m/s to the right, 0.5 m gives 2 m/s. It sets facingLeft, and runAnimation() then turns the
// sprites to match.
void Chicken::flightRule(const b2Vec2& position, const b2Vec2& doorPosition) {
    const b2Vec2 target = doorPosition + b2Vec2(0.0f, -kFlightTargetDrop);
    const bool towardsRight = position.x < target.x;
    float vx = kFlightGain * std::fabs(position.x - target.x) * (towardsRight ? 1.0f : -1.0f);
    facingLeft = !towardsRight;
    float vy =
        kFlightGain * std::fabs(position.y - target.y) * (position.y < target.y ? 1.0f : -1.0f);
    auto atLeastMinimum = [](float v) {
        if (std::fabs(v) > kMinFlightSpeed) {
            return v;
        }
        // Zero falls on the negative side, so the speed on an axis is at least 0.125 m/s in size
        // even exactly at the target.
        return v > 0.0f ? kMinFlightSpeed : -kMinFlightSpeed;
    };
    vx = atLeastMinimum(vx);
    vy = atLeastMinimum(vy);
    body->SetLinearVelocity(b2Vec2(vx, vy));
}

void Chicken::fadeOut() {
    TLMFadeOutStep(this);
    // The emitter is not part of this node, so it is stopped separately.
    if (emitter) {
        emitter->stopSystem();
    }
}

// --- Contacts
// -------------------------------------------------------------------------------------

void Chicken::preSolveContact(b2Contact* contact) {
    if (body == nullptr) {
        return;
    }
    b2Body* bodyA = contact->GetFixtureA()->GetBody();
    b2Body* other = bodyA == body ? contact->GetFixtureB()->GetBody() : bodyA;
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    // Box2D's normal points from A to B; n points from the other body towards the chicken.
    const float n = bodyA == body ? -manifold.normal.y : manifold.normal.y;

    // Tested before the node lookup, so a flying chicken also passes through bodies that have no
    // node.
    if (hasWings()) {
        contact->SetEnabled(false);
        return;
    }
    TQB2Node* node = TQB2ContactListener::nodeOfBody(other);
    if (node == nullptr) {
        return;
    }
    switch (node->getObjectType()) {
        case kTLMObjectTypeTolmo: {
            contact->SetRestitution(0.0f);
            contact->SetFriction(0.0f);
            // The hero carries a chicken that comes from above: the normal must lie within 60
            // degrees of straight up and the chicken's centre near or over his top. In other
            // positions the two pass through each other.
            const bool standsOnHero =
                n >= 0.5f && n <= 1.0f &&
                tolmoCollisionConditionForPosition(other->GetPosition(), node->getB2Height());
            contact->SetEnabled(standsOnHero);
            break;
        }
        case kTLMObjectTypeDoor:
            // The chicken has to get close to the door's centre before playingStep() lets it in,
            // so the door must not stop it.
            contact->SetEnabled(false);
            break;
        case kTLMObjectTypeWood:
            if (dying) {
                contact->SetEnabled(false);
            } else {
                if (auto* wood = dynamic_cast<Wood*>(node)) {
                    wood->touchedByChickenFromXPosition(body->GetPosition().x);
                }
                // The wood is told first where it was hit. After death() sets dying, further wood
                // contacts take the branch above and are ignored.
                death();
            }
            break;
        case kTLMObjectTypeBox: {
            if (dying) {
                contact->SetEnabled(false);
                break;
            }
            contact->SetFriction(0.0f);
            const b2Vec2 boxVelocity = other->GetLinearVelocity();
            const float boxY = other->GetPosition().y;
            const float y = body->GetPosition().y;
            // Both conditions are needed: the box falls fast enough and its centre is not below
            // the chicken's. A fast box underneath does no harm. The contact is switched off
            // afterwards so the breaking box does not push the dying chicken.
            if (boxVelocity.y < kCrushingBoxSpeed && boxY >= y) {
                if (auto* box = dynamic_cast<Box*>(node)) {
                    box->crashedOnChicken();
                }
                death();
                // The chicken's centre must be over the box's top: a box at y = 5 and 2 m high
                // needs more than 6. A nearly level normal then means that it hangs on the edge.
                contact->SetEnabled(false);
            } else if (y > boxY + node->getB2Height() / 2.0f) {
                // Standing still at the box's edge: a nudge up onto it.
                const bool boxStill =
                    std::fabs(boxVelocity.x) <= 0.1f || std::fabs(boxVelocity.y) <= 0.1f;
                if (boxStill && std::fabs(n) > 0.001f && std::fabs(n) <= 0.25f) {
                    body->ApplyLinearImpulse(b2Vec2(0.0f, 0.25f), body->GetWorldCenter(), true);
                }
            }
            break;
        }
        default:
            break;
    }
}

bool Chicken::tolmoCollisionConditionForPosition(const b2Vec2& position, float height) const {
    // For a position of y = 3 and a height of 1.8, the chicken's centre has to be above 4.7. A
    // chicken in the door does not stand on the hero.
    return !inDoor && body != nullptr && body->GetPosition().y > position.y + height - 0.1f;
}

// Returning false keeps an object from counting as a wall, so walkingRule() is not blocked by the
// hero, boxes or geysers. Object types are single bits, which lets one mask test all four. A body
// without a node counts as a wall.
bool Chicken::bnaWallContactConditionWithContactPoint(BNContactPoint* record) {
    const TQB2Node* node = TQB2ContactListener::nodeOfBody(record->fixture->GetBody());
    if (node == nullptr) {
        return true;
    }
    constexpr uint16_t kNeverWalls =
        kTLMObjectTypeTolmo | kTLMObjectTypeBox | kTLMObjectTypeGeysersource | kTLMObjectTypeGeyser;
    return (node->getObjectType() & kNeverWalls) == 0;
}

void Chicken::bnaSensorContactLogic(BNContactPoint* record) {
    const TQB2Node* node = TQB2ContactListener::nodeOfBody(record->fixture->GetBody());
    if (node != nullptr && node->getObjectType() == kTLMObjectTypeRusher && !running) {
        touchedRusher();
    }
}

// Chickens are counted as lost here and not in death(), so a dying one is counted when it has
// fallen out, and one rescued by wings on the way down is not.
void Chicken::bnaKillYLogic() {
    // Counted once: the body is removed at the scene's next step.
    if (hasWings() || !active) {
        return;
    }
    if (TLMObjectLevel* scene = level()) {
        scene->increaseLostChickensCount(1);
    }
    deleteB2Node();
}

// --- Player and level
// -----------------------------------------------------------------------------

void Chicken::touched() {
    // Switches between walking and running; walkingRule() picks up the new speed in the next
    // playing frame. The scale jumps up and shrinks back to 1 in 0.2 seconds as an answer to the
    // touch.
    if (hasWings()) {
        return;
    }
    if (!running) {
        running = true;
        audio()->playEffect(kRunSound, 1.0f, 0.0f, 0.8f);
        setScale(1.25f);
        runAction(engine::ScaleTo::create(0.2f, 1.0f));
        // The hop needs floor contact, so repeated touches cannot lift a chicken that is already
        // in the air.
        if ((contactFlags & kContactFloor) != 0 && body != nullptr) {
            hopPending = true;
            body->SetLinearVelocity(b2Vec2(body->GetLinearVelocity().x, kHopSpeed));
        }
    } else {
        running = false;
        audio()->playEffect(kRunSound, 0.8f, 0.0f, 0.7f);
        setScale(1.2f);
        runAction(engine::ScaleTo::create(0.2f, 1.0f));
    }
}

// Works once per chicken: if the player stops it afterwards, rusherTriggered keeps the next rusher
// from starting it again.
void Chicken::touchedRusher() {
    if (!hasWings() && !rusherTriggered && !running) {
        running = true;
        rusherTriggered = true;
    }
}

void Chicken::playerHasUsedHelp() {
    if (hasWings()) {
        return;
    }
    // Non-zero marks the wings (a help in the very first frame counts as frame 1).
    helpStartFrame = static_cast<uint32_t>(std::max(frameCounter, 1));
    rotationFromFloorAngle = false;
    setRotationManagedByB2(false);
    // The kit's base leaves the floor rotation alone; the chicken turns it back on.
    rotationFromFloorAngle = true;
    moveToFront();
    // A chicken already falling is rescued. The fall-through filter from death() stays, which does
    // not matter to the flight because preSolveContact() disables its contacts anyway.
    dying = false;
}

// Several contacts in one step may call this; the dying flag lets the first one through. The
// upward kick and the stronger gravity follow in runAnimation(), on the first frame of the dying
// state.
void Chicken::death() {
    if (dying || hasWings()) {
        return;
    }
    dying = true;
    // Only the flags: this runs inside the world step, and the body keeps its fixed rotation.
    rotationManagedByB2 = false;
    rotationFromFloorAngle = false;
    const float r = TQRandomUnit();
    const int i = TLMThreeSampleIndex(r);
    audio()->playEffect(TLMSampleName("tlm_fx_chicken_v_0%i", i), 1.0f, 0.0f, 0.75f);
    moveToFront();
    setB2FilterDataWithCategoryBits(kTLMFilterFallThrough.categoryBits,
                                    kTLMFilterFallThrough.maskBits);
    hideHudElements();
}

void Chicken::moveToFront() {
    gfxPreferredParent = kGfxParentFront;
    if (gameNode == nullptr) {
        return;
    }
    // Leaving the parent may drop the last reference, so this one keeps the chicken alive until
    // addChild() takes it again. Removal without cleanup keeps its actions and scheduled update.
    const engine::RefPtr<Chicken> keep(this);
    if (getParent() != nullptr) {
        removeFromParentAndCleanup(false);
    }
    gameNode->addChild(this, kFrontZOrder);
}

void Chicken::enteringDoor() {
    if (inDoor || body == nullptr) {
        return;
    }
    inDoor = true;
    hideHudElements();
    // From here on the actions move the sprite; if it still followed the body, its position would
    // be overwritten.
    spriteUpdateMode = 0;

    const b2Vec2 v = body->GetLinearVelocity();
    // The walk to the door's middle takes 0.3 s at 2.4 m/s, and stays at 0.2 s below 1.6 and at
    // 0.4 s above 3.2.
    const float d = std::clamp(0.125f * std::max(v.x, v.y), 0.2f, 0.4f);
    const Door* exit = door();
    const float doorX = exit != nullptr ? exit->getPosition().x : getPosition().x;
    using namespace engine;
    runAction(MoveTo::create(d, Vec2(doorX, getPosition().y)));
    runAction(Sequence::create(
        {DelayTime::create(d), CallFunc::create([this] { enteringDoorAnimationBlock01(); })}));
    // With d = 0.3, the hop, turn and shrinking run from 0.37 to 0.62 s, and save() is due at 0.62
    // s, when the chicken has shrunk to nothing. The darkening ends just before, at 0.61 s.
    runAction(Sequence::create(
        {DelayTime::create(d + 0.07f), JumpBy::create(0.25f, Vec2(0.0f, 0.0f), 30.0f, 1)}));
    runAction(Sequence::create(
        {DelayTime::create(d + 0.07f), RotateBy::create(0.25f, facingLeft ? 45.0f : -45.0f)}));
    runAction(Sequence::create({DelayTime::create(d + 0.07f), ScaleTo::create(0.25f, 0.0f)}));
    runAction(
        Sequence::create({DelayTime::create(d + 0.32f), CallFunc::create([this] { save(); })}));
    // The tint is run on each of the three sprites so that legs, body and arms darken together.
    for (Node* node : {static_cast<Node*>(this), static_cast<Node*>(bodySprite.get()),
                       static_cast<Node*>(armsSprite.get())}) {
        node->runAction(Sequence::create(
            {DelayTime::create(d + 0.09f), TintTo::create(0.22f, Color3B::black())}));
    }

    stopAnimationAndPhysics();
    if (TLMObjectLevel* scene = level()) {
        // Counted on entry and not in save(), so the chicken is already saved while its animation
        // runs. The inDoor test at the top keeps it from being counted twice.
        scene->increaseSavedChickensCount(1);
    }
}

void Chicken::enteringDoorAnimationBlock01() {
    // Makes runAnimation() return early for a winged chicken, so the wing beats do not replace the
    // door pose set here.
    doorAnimationStarted = true;
    setDisplayFrameWithPrefix(0, kLegsFlap);
    bodySprite->setDisplayFrameWithPrefix(0, kBodyDoor);
    armsSprite->setDisplayFrameWithPrefix(0, kArmsDoor);
    if (Door* exit = door()) {
        // Matched by the -1 in save(); the two must stay paired or the door's count would not
        // return to its old value.
        exit->increaseChickenNeedingDoorOpenCount(1);
    }
    rotationFromFloorAngle = false;
    setRotationManagedByB2(false);
    setEmitterType(kEmitterNone);
    audio()->playEffect(kDoorVoice, 1.15f, 0.0f, 0.75f);
}

void Chicken::save() {
    if (saved) {
        return;
    }
    saved = true;
    if (Door* exit = door()) {
        exit->increaseChickenNeedingDoorOpenCount(-1);
    }
    deleteB2Node();
}

void Chicken::stopAnimationAndPhysics() {
    if (body != nullptr) {
        body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    }
}

// --- Animation and sounds
// -------------------------------------------------------------------------

void Chicken::setBobAnchor(bool on) {
    const engine::Vec2 anchor = on ? TLMBobAnchor(frameCounter) : engine::Vec2(0.5f, 0.5f);
    bodySprite->setAnchorPoint(anchor);
    armsSprite->setAnchorPoint(anchor);
}

// Chooses one state by priority, then changes frames only when the wanted one differs from the one
// shown, so sounds and tilts come once per frame change. A state's one-time set-up hangs on
// entering.
void Chicken::runAnimation() {
    const float a = getRotation();
    int16_t state;
    if (hasWings()) {
        if (doorAnimationStarted) {
            return;
        }
        state = kStateFlying;
    } else if (dying) {
        state = kStateDying;
    } else if (inDoor) {
        state = saved ? kStateSaved : (running ? kStateRunning : kStateWalking);
    } else {
        state = running ? kStateRunning : (blocked ? kStateBlocked : kStateWalking);
    }
    const bool entering = state != previousAnimationState;
    const float count = static_cast<float>(frameCounter);
    const uint16_t legs = getFileSuffixFrameNumber();
    uint16_t wantedEmitter = kEmitterNone;
    bool bob = false;

    switch (state) {
        case kStateBlocked:
            if (entering) {
                setDisplayFrameWithPrefix(0, 0);
            }
            bob = true;
            wantedEmitter = kEmitterZzz;
            break;
        case kStateWalking: {
            // Each legs frame lasts two updates: a count of 10 shows frame 5, and the cycle
            // repeats after 16. Frame 3 tilts by -1.5 degrees, frame 5 by 2.5; frames 0 and 4 are
            // the footfalls.
            const auto f = static_cast<uint16_t>(static_cast<int>(count * 0.5f) % kLegsCycleFrames);
            if (f != legs) {
                setRotation(f < 4 ? a - 0.5f * f : a + 0.5f * f);
                setDisplayFrameWithPrefix(0, f);
                if (f == 0 || f == 4) {
                    playWalkSound();
                }
            }
            bob = true;
            wantedEmitter = kEmitterZzz;
            break;
        }
        case kStateRunning: {
            // The two halves add up to the full count, so the legs change in every update, twice
            // as fast as when walking.
            const auto f = static_cast<uint16_t>(static_cast<int>(0.5f * count + 0.5f * count) %
                                                 kLegsCycleFrames);
            if (f != legs) {
                setRotation(f < 2 ? a - 2.0f * f : a + 2.0f * f);
                setDisplayFrameWithPrefix(0, f);
                if (f == 0 || f == 4) {
                    playWalkSound();
                }
            }
            bob = true;
            wantedEmitter = kEmitterSweat;
            break;
        }
        case kStateDying: {
            if (entering) {
                // death() runs inside the world step, so the physical side of dying waits for this
                // first frame after it.
                setB2GravityScale(2.0f);
                bodySprite->setDisplayFrameWithPrefix(0, kBodyDying);
                body->ApplyLinearImpulse(b2Vec2(0.0f, 12.0f), body->GetWorldCenter(), true);
            }
            const int k = static_cast<int>(count * 0.4f);
            // Legs alternate between frames 8 and 9, and subtracting 7 gives the matching arms 1
            // and 2.
            const auto flap = static_cast<uint16_t>(kLegsFlap + k % 2);
            if (flap != legs) {
                setDisplayFrameWithPrefix(0, flap);
                armsSprite->setDisplayFrameWithPrefix(0, static_cast<uint16_t>(flap - 7));
                const float y = getPosition().y;
                if (flap == kLegsFlap && y > 0.0f) {
                    // Fades as the chicken drops: at 500 points the pitch is 1.2 and the gain 0.2,
                    // and below 0 it is silent.
                    audio()->playEffect(kWingsSound, 0.9f + 0.0006f * y, 0.0f, 0.0004f * y);
                }
            }
            setRotation(getRotation() + (facingLeft ? -2.0f : 2.0f));
            setScale(getScaleX() + 0.01f);
            break;
        }
        case kStateSaved:
            break;
        case kStateFlying: {
            if (entering) {
                bodySprite->setDisplayFrameWithPrefix(0, 0);
                setDisplayFrameWithPrefix(0, kLegsFlap);
            }
            const double start = static_cast<double>(helpStartFrame);
            // Grows with the square of the count, so the beats speed up. Help at frame 600 gives
            // 78.75 at once, hence 78 % 4 = 2 and arms frame 5; the pace has doubled by frame
            // 1200.
            const auto k =
                static_cast<int64_t>(static_cast<double>(count) *
                                     (static_cast<double>(count) * 1.05 / start * 0.125)) %
                4;
            const auto arms = static_cast<uint16_t>(kArmsFirstWingBeat + k);
            if (arms != armsSprite->getFileSuffixFrameNumber()) {
                armsSprite->setDisplayFrameWithPrefix(0, arms);
                if (arms == kArmsFirstWingBeat) {
                    audio()->playEffect(kWingsSound, 0.75f + 0.05f * wingFlapCount, 0.0f, 0.25f);
                    ++wingFlapCount;
                }
            }
            if (getScaleX() > 1.0f) {
                // Takes back the growth from dying in steps: 1.2, 1.14, 1.083, 1.029, then exactly
                // 1. The limit of 1.07 keeps a step from going below 1.
                setScale(getScaleX() >= 1.07f ? getScaleX() * 0.95f : 1.0f);
            }
            const auto counter = static_cast<uint32_t>(frameCounter);
            // The turn per update shrinks from at most 0.375 degrees to 0.0025, so the tilt eases
            // out over the 150 frames.
            if (counter < helpStartFrame + kTakeOffFrames) {
                setPositionY(getPosition().y + 0.125f);
                const float turn =
                    static_cast<float>(helpStartFrame + kTakeOffFrames - counter) * 0.0025f;
                setRotation(getRotation() + (facingLeft ? -turn : turn));
            } else if (const Door* exit = door()) {
                const engine::Vec2 to = exit->getPosition() - getPosition();
                // Nearer than this, small moves would swing the angle widely, so the last one is
                // kept. The minus sign is there because node rotation runs clockwise while atan2
                // runs the other way: a door straight above gives -90.
                if (std::sqrt(to.x * to.x + to.y * to.y) >= kPointAtDoorMinDistance) {
                    setRotation(-std::atan2(to.y, to.x) * kDegreesPerRadian);
                }
            }
            break;
        }
        default:
            break;
    }

    setBobAnchor(bob);

    // In the door the emitter is left to enteringDoorAnimationBlock01(), which removes it.
    if (!inDoor) {
        const bool playing =
            gameNode != nullptr && gameNode->getGameState() == kTQGKGameStatePlaying;
        if (wantedEmitter != kEmitterNone && playing) {
            if (!emitter || !emitter->isVisible() || emitterType != wantedEmitter) {
                // An emitter of the right type that was merely hidden is restarted; otherwise
                // setEmitterType() replaces it.
                if (emitterType == wantedEmitter && emitter) {
                    emitter->setVisible(true);
                    emitter->resetSystem();
                } else {
                    setEmitterType(wantedEmitter);
                }
            }
        } else if (emitter && emitter->isVisible()) {
            emitter->setVisible(false);
            emitter->stopSystem();
        }
    }

    if (!hasWings() && !dying) {
        // The tilts are added to the current rotation, so they are limited here: 24 + 2.5 becomes
        // 25. Flying and dying chickens may turn freely.
        setRotation(std::clamp(getRotation(), -kMaxWalkingRotation, kMaxWalkingRotation));
    }

    // facingLeft leads and the sprites follow. The sweat's sideways pull is mirrored with them.
    if (!saved && !dying && !inDoor && isFlippedX() != facingLeft) {
        setFlipped(facingLeft);
        if (emitter && emitterType == kEmitterSweat) {
            emitter->setGravity(engine::Vec2(-emitter->getGravity().x, 0.0f));
        }
    }
    // Stored last, because entering compares against it at the start of the next call.
    previousAnimationState = state;
}

void Chicken::runSounds() {
    // A landing needs the floor now but not in the previous frame, no contact with the hero and no
    // upward motion. After a sound in frame 100, the next can come in frame 111 at the earliest.
    if (previousContactFlags == kNoPreviousContactFlags ||
        frameCounter <= static_cast<int32_t>(lastLandSoundFrame) + 10 ||
        (contactFlags & kContactFloor) == 0 || (previousContactFlags & kContactFloor) != 0 ||
        (contactObjectTypes & kTLMObjectTypeTolmo) != 0 || body == nullptr ||
        !(body->GetLinearVelocity().y < 0.0000001f)) {
        return;
    }
    lastLandSoundFrame = static_cast<uint32_t>(frameCounter);
    const int i = TQRandomUnit() <= 0.5f ? 1 : 0;
    playObjectEffect(*this, TLMSampleName("tlm_fx_chicken_land_0%i", i), 1.0f, 0.09f, 0.0f, 0.5f);
}

void Chicken::playWalkSound() {
    // Samples 1 to 9 by bands of r; 0 stands in for a repeat.
    static constexpr float kBands[] = {0.89f, 0.78f, 0.67f, 0.56f, 0.45f, 0.34f, 0.23f, 0.12f};
    const float r = TQRandomUnit();
    int16_t sample = 9;
    for (int i = 0; i < 8; ++i) {
        // The first band below r wins: 0.9 gives sample 1, 0.5 gives 5, and 0.12 or less leaves 9.
        if (r > kBands[i]) {
            sample = static_cast<int16_t>(i + 1);
            break;
        }
    }
    if (sample == lastWalkSample) {
        sample = 0;
    }
    // Stores 0 after a repeat, so the same sample can be drawn again on the following step but is
    // not heard twice in a row.
    lastWalkSample = sample;
    const float pitch = 1.0f + TQRandomUnit() * (running ? 1.0f : 0.75f);
    // Named once: every chicken steps several times a second.
    static const std::vector<std::string> kWalkSamples = [] {
        std::vector<std::string> names;
        for (int i = 0; i <= 9; ++i) {
            names.push_back(TLMSampleName("tlm_fx_chicken_walk_0%i", i));
        }
        return names;
    }();
    playObjectEffect(*this, kWalkSamples[static_cast<size_t>(sample)], pitch, 0.25f, 0.0f,
                     running ? 0.5f : 0.25f);
}

// --- Emitter
// --------------------------------------------------------------------------------------

void Chicken::setEmitterType(uint16_t type) {
    if (type == emitterType) {
        return;
    }
    // Recorded even if no emitter can be made, so a later call with the same type returns early
    // and does not try again each frame.
    emitterType = type;
    if (emitter) {
        emitter->stopSystem();
        emitter->removeFromParentAndCleanup(true);
        emitter = nullptr;
    }
    if (gameNode == nullptr || type == kEmitterNone) {
        return;
    }
    const bool zzz = type == kEmitterZzz;
    emitter = engine::ParticleSystem::create(zzz ? kZzzEmitterFile : kSweatEmitterFile);
    if (emitter) {
        // Particles already emitted stay where they are while the chicken moves on.
        emitter->setPositionType(engine::ParticleSystem::PositionType::Free);
        gameNode->addChild(emitter.get(), zzz ? kZzzZOrder : kSweatZOrder);
        // Placed at once, so that the first particles do not appear at the layer's origin.
        updateEmitterPosition();
    }
}

void Chicken::updateEmitterPosition() {
    if (!emitter) {
        return;
    }
    if (emitterType == kEmitterSweat) {
        emitter->setPosition(
            getPosition() +
            engine::Vec2(facingLeft ? kSweatOffsetX : -kSweatOffsetX, kSweatOffsetY));
    } else {
        emitter->setPosition(getPosition());
    }
}
