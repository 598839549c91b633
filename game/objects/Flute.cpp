/*
 * Carries bodies from one pipe to another. A body that touches the core below the mouth is noted
 * in preSolveContact(), and the next update() of a playing game hands it to the flute whose number
 * equals target; that flute's receiveBody() turns the velocity, clears the exit and places the
 * body. The work is split because Box2D forbids moving bodies while its world is stepping. Sprites
 * and fixtures are built upright in initWithBody(), and setParameters() turns them afterwards, so
 * it has to run second.
 */
#include "game/objects/Flute.h"

#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "TQGameKit/physics/TQB2GameNode.h"
#include "TQGameKit/physics/TQB2QueryCallback.h"
#include "TQGameKit/sprites/TQSpriteOpaque.h"
#include "engine/director/Director.h"
#include "game/objects/Chicken.h"
#include "game/objects/Magicbox.h"
#include "game/objects/TLMCollisionFilter.h"
#include "game/objects/TLMObjectSupport.h"
#include "game/objects/TLMObjectTypes.h"
#include "game/objects/Tolmo.h"

namespace {
// Marks the core fixture in its user data.
constexpr uintptr_t kCoreMarker = 0x466c7574;  // "Flut"
constexpr float kPi = 3.14159265358979f;
// Points by which the sprite sits off the level rectangle's centre: half its length minus this.
constexpr float kMouthRim = 20.0f;
constexpr float kSegmentScaleY = 1.025f;
// Deeper segments lose this much red and green each, so they turn bluer.
constexpr int kSegmentTint = 7;
constexpr int kInteriorZOrder = -100;
// The flute sound.
constexpr float kSoundPitchPerSpeed = 0.05f;
constexpr float kSoundPitch = 0.5f;
constexpr float kSoundGainPerSpeed = 0.2f;
constexpr float kSoundMinGain = 0.1f;
constexpr float kSoundMaxGain = 0.5f;
constexpr float kSoundMaxGainPerSpeed = 0.002f;
constexpr float kSoundMaxGainLimit = 0.3f;
// A body arriving from a downward flute at an upward one comes out this much higher.
constexpr float kFromDownLift = 0.5f;
// Pushing bodies out of the exit gives up after this many moves (a body wedged against another
// that the push cannot clear).
constexpr int kMaxPushes = 64;

// Width and height (metres) of a body's first fixture in the body's own frame (a polygon's
// skin, which Box2D adds around it, not counted).
b2Vec2 firstFixtureSize(const b2Body* body) {
    const b2Fixture* fixture = body != nullptr ? body->GetFixtureList() : nullptr;
    if (fixture == nullptr) {
        return b2Vec2(0.0f, 0.0f);
    }
    const b2Shape* shape = fixture->GetShape();
    b2AABB box;
    // The identity transform keeps the body's place and angle out of the result. A polygon's box
    // carries the skin radius on both sides, so twice the radius comes off; a circle's radius is
    // its real size and stays.
    b2Transform identity;
    identity.SetIdentity();
    shape->ComputeAABB(&box, identity, 0);
    b2Vec2 size = box.upperBound - box.lowerBound;
    if (shape->GetType() == b2Shape::e_polygon) {
        size -= b2Vec2(2 * shape->m_radius, 2 * shape->m_radius);
    }
    return size;
}
}  // namespace

Flute* Flute::createWithBody(b2Body* body, TQB2GameNode* gameNode) {
    return engine::createAutoreleased(
        new Flute(), [&](Flute* object) { return object->initWithBody(body, gameNode); });
}

// buildFixtures() relies on both limits being strict: at a width of exactly two walls the core
// would have no width, and at a length equal to the cup depth the core would have no height.
bool Flute::fitsBox(float width, float height) {
    // Too thin for walls, or too short for a cup below its mouth.
    return std::min(width, height) > 2.0f * kWallThickness && std::max(width, height) > kCupDepth;
}

Flute::~Flute() {
    // The interior picture is a child of the game node, not of the flute, so it would stay on
    // screen without this.
    if (interiorSprite) {
        interiorSprite->removeFromParentAndCleanup(true);
    }
}

bool Flute::initWithBody(b2Body* newBody, TQB2GameNode* newGameNode) {
    if (!TQB2Node::initWithBody(newBody, newGameNode)) {
        return false;
    }
    objectType = kTLMObjectTypeFlute;
    setContactsReportMode(kReportPreSolve);
    setLastContactsReportMode(kReportPreSolve);
    levelWidth = getB2Width();
    levelHeight = getB2Height();
    pipeWidth = std::min(levelWidth, levelHeight);
    pipeLength = std::max(levelWidth, levelHeight);
    if (!fitsBox(levelWidth, levelHeight)) {
        return false;
    }

    useObjectsSheet(*this, kPipeFrameName);
    setVisible(true);
    setGfxPreferredParent(kGfxParentFrontObjects);
    // Kept because setParameters() derives the sprite's place from it; starting from the current
    // position would add the offset again on a second call.
    levelPosition = getPosition();
    buildSegments();
    buildFixtures();
    mouthOffset = pipeLength / 2 - kCupDepth;
    setScaleX(pipeWidth * kPointsPerMetre / kPictureWidth);
    setB2GravityScale(0.0f);
    // Filters belong to fixtures in Box2D, so this follows buildFixtures(), which replaces them.
    setB2FilterDataWithCategoryBits(kTLMFilterAllCategories.categoryBits,
                                    kTLMFilterAllCategories.maskBits);
    active = true;
    scheduleUpdateWithPriority(kUpdatePriority);
    targetFlute = nullptr;
    pendingNode = nullptr;
    pendingBody = nullptr;
    return true;
}

void Flute::buildSegments() {
    for (int i = 0; static_cast<float>(i) < pipeLength; ++i) {
        engine::Sprite* segment = engine::Sprite::createWithTexture(getTexture());
        showFrame(*segment, i == 0 ? kFirstSegmentFrameName : kSegmentFrameName);
        segment->setPosition(getContentSize().width * 0.5f,
                             kMouthRim - static_cast<float>(i) * segment->getContentSize().height);
        segment->setScaleY(kSegmentScaleY);
        // Red and green run 255, 248, 241 and so on. The mask keeps the value in a byte: i = 36
        // gives 3 and i = 37 wraps to 252.
        const auto shade = static_cast<uint8_t>((255 - kSegmentTint * i) & 0xFF);
        segment->setColor(engine::Color3B{shade, shade, 255});
        addChild(segment);
    }
}

// Cross-section in the body's own frame, mouth towards +y. Each wall reaches l on its outer side
// but only cup on its inner side, so the sloped top leads bodies inwards; the core fills the space
// between the walls from the cup's bottom to the far end. The core alone is marked, which lets
// preSolveContact() keep the walls solid.
void Flute::buildFixtures() {
    destroyAllFixturesFromBody();
    const float w = pipeWidth / 2;
    const float l = pipeLength / 2;
    const float t = kWallThickness;
    const float cup = l - kCupDepth;
    const b2Vec2 leftWall[] = {{-w, l}, {-w, -l}, {-w + t, -l}, {-w + t, cup}};
    const b2Vec2 rightWall[] = {{w - t, cup}, {w - t, -l}, {w, -l}, {w, l}};
    const b2Vec2 core[] = {{-w + t, cup}, {-w + t, -l}, {w - t, -l}, {w - t, cup}};
    const auto add = [this](const b2Vec2* vertices, bool isCore) {
        b2PolygonShape shape;
        shape.Set(vertices, 4);
        b2FixtureDef definition;
        definition.shape = &shape;
        if (isCore) {
            definition.userData.pointer = kCoreMarker;
        }
        return body->CreateFixture(&definition);
    };
    add(leftWall, false);
    add(rightWall, false);
    coreFixture = add(core, true);
}

// Absent keys keep the current value, except flip, which falls back to false. The sprite turns
// clockwise in degrees and the body counterclockwise in radians, so mouth right is 90 for the one
// and -kPi / 2 for the other. Mouth up sets neither.
void Flute::setParameters(const engine::ValueMap& parameters) {
    number = static_cast<uint16_t>(parameterInt(parameters, "number", number));
    target = static_cast<uint16_t>(parameterInt(parameters, "target", target));
    orientation = static_cast<int16_t>(parameterInt(parameters, "orientation", orientation));
    const bool flip = parameterBool(parameters, "flip", false);
    canFlipChicken = parameterBool(parameters, "canFlipChicken", canFlipChicken);
    minimumVelocity.x = parameterFloat(parameters, "miniVelX", minimumVelocity.x);
    minimumVelocity.y = 0.0f;

    bool flipped = flip;
    float angle = body->GetAngle();
    switch (orientation) {
        case kMouthRight:
            setRotation(90.0f);
            setPosition(levelPosition.x + kMouthRim * levelWidth - kMouthRim, levelPosition.y);
            angle = -kPi / 2;
            break;
        case kMouthDown:
            setRotation(180.0f);
            setPosition(levelPosition.x, levelPosition.y - kMouthRim * levelHeight + kMouthRim);
            angle = kPi;
            // A half turn also swaps the picture's left and right, so the flag is inverted here.
            flipped = !flip;
            break;
        case kMouthLeft:
            setRotation(270.0f);
            setPosition(levelPosition.x - kMouthRim * levelWidth + kMouthRim, levelPosition.y);
            angle = kPi / 2;
            flipped = true;
            break;
        default:
            setPosition(levelPosition.x, levelPosition.y + kMouthRim * levelHeight - kMouthRim);
            break;
    }
    // Box2D accepts no transform change while the world is stepping; in that case only the sprites
    // turn.
    if (!body->GetWorld()->IsLocked()) {
        body->SetTransform(body->GetPosition(), angle);
    }
    setFlippedX(flipped);
    for (const engine::RefPtr<engine::Node>& child : getChildren()) {
        if (auto* segment = dynamic_cast<engine::Sprite*>(child.get())) {
            segment->setFlippedX(flipped);
        }
    }

    if (interiorSprite) {
        interiorSprite->removeFromParentAndCleanup(true);
    }
    interiorSprite = TQSpriteOpaque::createWithSpriteFrameName(kInteriorFrameName);
    if (interiorSprite) {
        interiorSprite->setPosition(getPosition());
        interiorSprite->setRotation(getRotation());
        interiorSprite->setScaleX(getScaleX());
        interiorSprite->setScaleY(getScaleY());
        interiorSprite->setFlippedX(flipped);
        if (gameNode != nullptr) {
            gameNode->addChild(interiorSprite.get(), kInteriorZOrder);
        }
    }
    trimSegments();
}

// Removes the segments outside the window for the layer's present position. It needs the flute's
// final position and orientation, hence its place at the end of setParameters(). Removed segments
// are not rebuilt, so a later scroll does not bring them back.
void Flute::trimSegments() {
    const engine::Vec2 layer = gameNode != nullptr ? gameNode->getPosition() : engine::Vec2();
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const engine::Rect visible(-layer.x, -layer.y, window.width, window.height);
    const float px = getPositionX();
    const float py = getPositionY();
    std::vector<engine::Node*> hidden;
    for (const engine::RefPtr<engine::Node>& child : getChildren()) {
        const engine::Rect box = child->getBoundingBox();
        const float bx = box.origin.x;
        const float by = box.origin.y;
        const float bw = box.size.width;
        const float bh = box.size.height;
        engine::Rect rect;
        // Converts the segment's box from the flute's coordinates to the layer's. The local y axis
        // points out of the mouth, so it becomes layer x for the side mouths, added for right and
        // subtracted for left.
        switch (orientation) {
            case kMouthRight:
                rect = engine::Rect(std::floor(px + by - kMouthRim), py + bx, bw, bh);
                break;
            case kMouthDown:
                rect = engine::Rect(px + bx, std::ceil(py - by - kMouthRim), bw, bh);
                break;
            case kMouthLeft:
                rect = engine::Rect(std::ceil(px - by - kMouthRim), py + bx, bw, bh);
                break;
            default:
                rect = engine::Rect(px + bx, std::floor(py + by - kMouthRim), bw, bh);
                break;
        }
        const bool touchesFromOutside =
            (orientation == kMouthUp && rect.getMaxY() == visible.getMinY()) ||
            (orientation == kMouthRight && rect.getMaxX() == visible.getMinX());
        if (!rect.intersectsRect(visible) || touchesFromOutside) {
            hidden.push_back(child.get());
        }
    }
    for (engine::Node* child : hidden) {
        removeChild(child, true);
    }
}

void Flute::preSolveContact(b2Contact* contact) {
    b2Fixture* mine = contact->GetFixtureA();
    b2Fixture* other = contact->GetFixtureB();
    if (mine->GetBody() != body) {
        std::swap(mine, other);
    }
    if (mine != coreFixture || mine->GetUserData().pointer != kCoreMarker) {
        return;
    }
    b2Body* otherBody = other->GetBody();
    const float x = body->GetPosition().x;
    const float otherX = otherBody->GetPosition().x;
    // The other body's centre must lie strictly within half the level rectangle's width: for a
    // flute at x = 5 with width 2, between 4 and 6. Bodies touching the core from further out
    // simply collide.
    if (otherX > x - levelWidth / 2 && otherX < x + levelWidth / 2) {
        // Disabling lasts for this step only; the move itself waits for update(). There is one
        // slot, so when several bodies touch the core in a step, the last one reported is sent.
        contact->SetEnabled(false);
        pendingBody = otherBody;
        pendingNode = nodeOfBody(otherBody);
        if (auto* hero = dynamic_cast<Tolmo*>(pendingNode.get()); hero && hero->isTouched()) {
            // Remembered because the touch is stopped at once, while the receiving flute needs to
            // know of it later.
            heroWasDragged = true;
            hero->stopTouch();
        }
    }
}

void Flute::update(float dt) {
    // The flute counts its frames in every state (its sounds are spaced by them).
    (void)dt;
    ++frameCounter;
    if (gameNode != nullptr && gameNode->getGameState() == kTQGKGameStatePlaying &&
        pendingBody != nullptr) {
        // Resolved before the fields are cleared, since getPendingBody() reads both. A body that
        // is gone by now is dropped; while the game is not playing, the noted one waits.
        b2Body* sent = getPendingBody();
        pendingNode = nullptr;
        pendingBody = nullptr;
        if (sent != nullptr) {
            sendToTargetThisBody(sent);
        }
        heroWasDragged = false;
    }
}

// Checks that the noted body still exists. With a node, the node's present body is compared;
// without one, the pointer is looked up by address in the world's list, so a destroyed body is not
// dereferenced.
b2Body* Flute::getPendingBody() const {
    if (pendingNode) {
        return pendingNode->getB2Body() == pendingBody ? pendingBody : nullptr;
    }
    if (pendingBody == nullptr || body == nullptr) {
        return nullptr;
    }
    for (b2Body* b = body->GetWorld()->GetBodyList(); b != nullptr; b = b->GetNext()) {
        if (b == pendingBody) {
            return pendingBody;
        }
    }
    return nullptr;
}

// The target is looked up at the first send, not at creation, when other flutes may still be
// missing, and is then kept. With duplicate numbers the first match wins; with none the body stays
// put and the next send searches again.
void Flute::sendToTargetThisBody(b2Body* sent) {
    if (targetFlute == nullptr && gameNode != nullptr) {
        for (const engine::RefPtr<TQB2Node>& node :
             gameNode->getBNArrayForObjectType(kTLMObjectTypeFlute)) {
            auto* flute = dynamic_cast<Flute*>(node.get());
            if (flute != nullptr && flute->getNumber() == target) {
                targetFlute = flute;
                break;
            }
        }
    }
    if (targetFlute != nullptr) {
        targetFlute->receiveBody(sent, static_cast<uint16_t>(orientation), heroWasDragged);
    }
}

void Flute::receiveBody(b2Body* arriving, uint16_t senderOrientation, bool heroWasDraggedIn) {
    if (arriving == nullptr || body == nullptr) {
        return;
    }
    const b2Vec2 v = arriving->GetLinearVelocity();
    // Spaces this flute's sounds by frames, with the sum in 64 bits so that it cannot wrap. At 10
    // m/s the pitch is 0.05 * 10 + 0.5 = 1 and the gain 2, while the upper limit, 0.5 - 0.02, is
    // clamped to 0.3; it starts to fall only above 100 m/s.
    if (frameCounter > static_cast<int64_t>(lastSoundFrame) + kSoundInterval) {
        lastSoundFrame = static_cast<uint32_t>(frameCounter);
        const float m = std::max(std::fabs(v.x), std::fabs(v.y));
        const float maxGain =
            std::clamp(kSoundMaxGain - kSoundMaxGainPerSpeed * m, 0.0f, kSoundMaxGainLimit);
        playObjectEffect(*this, kSound, kSoundPitchPerSpeed * m + kSoundPitch,
                         kSoundGainPerSpeed * m, kSoundMinGain, maxGain);
    }

    const b2Vec2 at = body->GetPosition();
    // Measured in the body's own frame, so its angle does not count. The exit lies beyond the
    // core's top, which is mouthOffset from the centre, by kExitSizes times the body's size.
    const b2Vec2 size = firstFixtureSize(arriving);
    const float w = size.x;
    const float h = size.y;
    const int s = senderOrientation;
    b2Vec2 exit = at;
    // Side mouths keep this velocity for the pairs they do not name: a body that went into a left
    // mouth moving right leaves a right mouth still moving right.
    b2Vec2 turned = v;
    switch (orientation) {
        case kMouthDown:
            exit.Set(at.x, at.y - mouthOffset - kExitSizes * h);
            turned.Set(0.5f * v.x, v.y);
            break;
        case kMouthRight:
            exit.Set(at.x + mouthOffset + kExitSizes * w, at.y);
            if (s == kMouthUp) {
                // The fall becomes speed out of the mouth: v = (0.5, -6) turns into (6, 1).
                turned.Set(-v.y, 1.0f);
            } else if (s == kMouthRight || s == kMouthDown) {
                turned.Set(-v.x, 0.5f * v.y);
            }
            break;
        case kMouthLeft:
            exit.Set(at.x - mouthOffset - kExitSizes * w, at.y);
            if (s == kMouthUp) {
                turned.Set(v.y, 1.0f);
            } else if (s == kMouthDown || s == kMouthLeft) {
                turned.Set(-v.x, 0.5f * v.y);
            }
            break;
        default:
            exit.Set(at.x, at.y + mouthOffset + kExitSizes * h +
                               (s == kMouthDown ? kFromDownLift : 0.0f));
            // The fall is turned upwards: v = (2, -6) leaves as (1, 6).
            turned.Set(0.5f * v.x, -v.y);
            break;
    }
    const float m = minimumVelocity.x;
    // Raises the horizontal speed to the minimum and keeps its sign, with zero counted as
    // rightward. For m = 2, -0.5 becomes -2, 0 becomes 2 and 3 stays.
    if (m > 0.0f) {
        if (turned.x > -m && turned.x < 0.0f) {
            turned.x = -m;
        } else if (turned.x >= 0.0f && turned.x < m) {
            turned.x = m;
        }
    }

    TQB2Node* node = nodeOfBody(arriving);
    if (node == nullptr) {
        return;
    }
    // A magic box is only placed: the turned velocity is not applied to it. An upward mouth takes
    // it while its magic is on, a downward one while it is off, and the side mouths in both cases;
    // otherwise it stays where it was.
    if (node->getObjectType() == kTLMObjectTypeMagicbox) {
        const auto* box = dynamic_cast<const Magicbox*>(node);
        const bool magic = box != nullptr && box->isMagicActivated();
        bool moved = false;
        b2Vec2 place = exit;
        switch (orientation) {
            case kMouthUp:
                moved = magic;
                place = exit - b2Vec2(0.0f, kMagicboxOffset);
                break;
            case kMouthDown:
                moved = !magic;
                place = exit - b2Vec2(0.0f, kMagicboxOffset);
                break;
            case kMouthRight:
                moved = true;
                place = exit + b2Vec2(kMagicboxOffset, 0.0f);
                break;
            case kMouthLeft:
                moved = true;
                place = exit - b2Vec2(kMagicboxOffset, 0.0f);
                break;
            default:
                break;
        }
        if (moved) {
            moveBodiesWhenReceivingNode(node, place);
            arriving->SetTransform(place, arriving->GetAngle());
        }
        return;
    }

    arriving->SetLinearVelocity(turned);
    if (node->getObjectType() == kTLMObjectTypeTolmo) {
        // The cap is for a hero dragged in by touch; one who fell in keeps the full turned speed.
        if (heroWasDraggedIn && orientation == kMouthUp && turned.y > kMaxDraggedHeroUpSpeed) {
            arriving->SetLinearVelocity(b2Vec2(turned.x, kMaxDraggedHeroUpSpeed));
        }
    } else if (auto* chicken = dynamic_cast<Chicken*>(node)) {
        // A chicken walks the way it faces, so one facing against the exit direction would head
        // back into the mouth.
        if (canFlipChicken && ((chicken->isFacingLeft() && orientation == kMouthRight) ||
                               (!chicken->isFacingLeft() && orientation == kMouthLeft))) {
            chicken->setFacingLeft(!chicken->isFacingLeft());
        }
        if (orientation == kMouthUp && gameNode != nullptr) {
            // A chicken riding a floating magic box comes out on it.
            auto* box = dynamic_cast<Magicbox*>(gameNode->getClosestBNOfObjectType(
                kTLMObjectTypeMagicbox, arriving->GetPosition(), kRiderReach));
            if (box != nullptr && box->isMagicActivated() && box->getB2Body() != nullptr) {
                // The box is sent out first and the chicken is placed this much higher. The search
                // above relies on the chicken still being at the sender, so it must precede the
                // SetTransform() below. The recursion goes one level deep, as the branch for boxes
                // returns before reaching here.
                exit.y += kRiderLift;
                receiveBody(box->getB2Body(), senderOrientation, false);
            }
        }
    }
    moveBodiesWhenReceivingNode(node, exit);
    arriving->SetTransform(exit, arriving->GetAngle());
    const b2Vec2 out = arriving->GetLinearVelocity();
    if (out.y < -kMaxFallSpeed) {
        arriving->SetLinearVelocity(b2Vec2(out.x, -kMaxFallSpeed));
    }
}

void Flute::moveBodiesWhenReceivingNode(TQB2Node* node, const b2Vec2& exit) {
    if (world == nullptr || node == nullptr) {
        return;
    }
    const b2Vec2 size = firstFixtureSize(node->getB2Body());
    const b2Vec2 e(size.x / 2, size.y / 2);
    b2AABB area;
    area.lowerBound = exit - e;
    area.upperBound = exit + e;
    // Each pass finds one blocker, moves it out of the mouth's way by half the arriving body's
    // size and asks again, since it may still overlap or another may lie behind it. From an upward
    // mouth, a body 0.8 m high pushes by 0.4 m a pass.
    for (int push = 0; push < kMaxPushes; ++push) {
        TQB2QueryCallback query(exit);
        world->QueryAABB(&query, area);
        b2Fixture* found = query.getFixture();
        if (found == nullptr) {
            return;
        }
        b2Body* blocker = found->GetBody();
        if (blocker == node->getB2Body()) {
            return;
        }
        // The hero and a chicken stay where they are unless the chicken would stand on the hero.
        TQB2Node* other = nodeOfBody(blocker);
        // Either one may be the arriving body, so the pair is tried both ways. The test uses the
        // hero's position of this moment, which for an arriving hero is still the one before the
        // move. The return below also leaves further blockers unpushed.
        Tolmo* hero = dynamic_cast<Tolmo*>(node);
        Chicken* chicken = dynamic_cast<Chicken*>(other);
        if (hero == nullptr) {
            hero = dynamic_cast<Tolmo*>(other);
            chicken = dynamic_cast<Chicken*>(node);
        }
        if (hero != nullptr && chicken != nullptr && hero->getB2Body() != nullptr &&
            !chicken->tolmoCollisionConditionForPosition(hero->getB2Body()->GetPosition(),
                                                         hero->getB2Height())) {
            return;
        }
        b2Vec2 step(0.0f, 0.0f);
        switch (orientation) {
            case kMouthRight:
                step.Set(e.x, 0.0f);
                break;
            case kMouthDown:
                step.Set(0.0f, -e.y);
                break;
            case kMouthLeft:
                step.Set(-e.x, 0.0f);
                break;
            default:
                step.Set(0.0f, e.y);
                break;
        }
        // A body without fixtures has size zero, and the loop would then run to its limit without
        // moving anything.
        if (step.LengthSquared() == 0.0f) {
            return;
        }
        blocker->SetTransform(blocker->GetPosition() + step, blocker->GetAngle());
    }
}
