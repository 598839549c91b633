/*
 * Stacks the exit's two pictures on a sensor body, then runs an open and close cycle that depends
 * on one count of chickens. Requests only change the count and start the per-frame step; later
 * state changes happen in update(), which also picks the panel frame from the frame counter. The
 * level learns of the door in initWithBody() and is told to forget it by the destructor.
 */
#include "game/objects/Door.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include "TQGameKit/services/TQAudioEngine.h"
#include "TQGameKit/sprites/TQPRJAnimatedSprite.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/objects/TLMObjectLevel.h"
#include "game/objects/TLMObjectTypes.h"

Door* Door::createWithBody(b2Body* body, TQB2GameNode* gameNode) {
    return createAutoreleased(new Door(),
                              [&](Door* door) { return door->initWithBody(body, gameNode); });
}

Door::~Door() {
    if (TLMObjectLevel* level = TLMObjectLevel::of(gameNode)) {
        // Clears the link only while it still points here, so a door registered in the meantime is
        // not lost.
        if (level->getDoor() == this) {
            level->setDoor(nullptr);
        }
    }
}

bool Door::initWithBody(b2Body* newBody, TQB2GameNode* newGameNode) {
    if (!TQB2Node::initWithBody(newBody, newGameNode)) {
        return false;
    }
    objectType = kTLMObjectTypeDoor;

    engine::Texture2D::setDefaultPixelFormat(engine::PixelFormat::RGBA4444);
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(kTextureFile);
    setTexture(texture);
    if (engine::SpriteFrame* back =
            engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(kBackFrameName)) {
        setSpriteFrame(back);
    }
    setVisible(true);

    // The panel's frames lie on the door's own sheet.
    frontSprite = TQPRJAnimatedSprite::createWithTexture(getTexture());
    if (frontSprite) {
        frontSprite->setDisplayFrameWithPrefix(TQPRJAnimatedSprite::kPrefixDoorFront, 0);
        addChild(frontSprite.get());
    }
    // Children sit in the parent's coordinates, so the back frame has to be set before this: its
    // content size gives the centre.
    const engine::Size size = getContentSize();
    for (const engine::RefPtr<engine::Node>& child : getChildren()) {
        child->setPosition(size.width * 0.5f, size.height * 0.5f);
    }

    setGfxPreferredParent(kGfxParentObjects);
    for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr;
         fixture = fixture->GetNext()) {
        fixture->SetSensor(true);
    }
    doorState = kStateClosed;
    chickensNeedingDoorOpen = 0;
    if (TLMObjectLevel* level = TLMObjectLevel::of(gameNode)) {
        level->setDoor(this);
    }
    active = true;
    return true;
}

void Door::increaseChickenNeedingDoorOpenCount(int16_t delta) {
    // A decrement that would pass zero is dropped whole, not clamped: with a count of 1, a delta
    // of -3 leaves 1.
    if (delta < 0 && chickensNeedingDoorOpen + delta < 0) {
        return;
    }
    chickensNeedingDoorOpen = static_cast<int16_t>(chickensNeedingDoorOpen + delta);
    if (!updateScheduled) {
        scheduleUpdateWithPriority(kUpdatePriority);
        updateScheduled = true;
    }
}

// Counts 0 and 1 give frame 0, 2 and 3 give 1, and 12 gives 6. At 14 it would wrap to 0, but
// update() leaves the moving states at 6.
uint16_t Door::panelStep() const {
    const auto step =
        static_cast<uint16_t>(static_cast<int>(frameCounter * kPanelFramesPerGameFrame));
    return static_cast<uint16_t>(step % kPanelFrames);
}

void Door::showFrontFrame(uint16_t frame) {
    if (frontSprite && frontSprite->getFileSuffixFrameNumber() != frame) {
        frontSprite->setDisplayFrameWithPrefix(TQPRJAnimatedSprite::kPrefixDoorFront, frame);
    }
}

void Door::update(float dt) {
    TQB2Node::update(dt);

    // The switch below runs in the same frame as a state change, so the counter is reset here and
    // the new sequence starts at step 0. A count that drops to zero during opening takes effect
    // only once the panel is open.
    if (doorState == kStateClosed && chickensNeedingDoorOpen > 0) {
        frameCounter = 0;
        doorState = kStateOpening;
        TQAudioEngine::sharedEngine()->playEffect(kOpenSound, kSoundPitch, 0.0f, 1.0f);
    } else if (doorState == kStateOpen && chickensNeedingDoorOpen == 0) {
        frameCounter = 0;
        doorState = kStateClosing;
    }

    switch (doorState) {
        case kStateClosed:
        case kStateOpen:
            frameCounter = 0;
            break;
        case kStateOpening: {
            const uint16_t frame = panelStep();
            showFrontFrame(frame);
            if (frame == kOpenFrame) {
                doorState = kStateOpen;
                TQAudioEngine::sharedEngine()->playEffect(kSendSound, kSoundPitch, 0.0f, 1.0f);
            }
            break;
        }
        case kStateClosing: {
            // Plays the steps backwards: step 0 shows frame 6, step 6 shows frame 0.
            const auto frame = static_cast<uint16_t>(kOpenFrame - panelStep());
            showFrontFrame(frame);
            if (frame == 0) {
                // Set before the level is told, so closeDoor() finds the door closed. A chicken
                // that asked during closing makes the next update open it again.
                doorState = kStateClosed;
                if (TLMObjectLevel* level = TLMObjectLevel::of(gameNode)) {
                    level->closeDoor();
                }
            }
            break;
        }
        default:
            break;
    }
}
