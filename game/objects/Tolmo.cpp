/*
 * Steers, animates and voices one Box2D body that the player drags sideways. Each frame update
 * first sets the velocity from the touch state, then runs the sounds, then the animation, and last
 * stores the contact flags and vertical speed that the next frame compares with. The sounds run
 * before the animation, so they see the animation state of the frame before. Touch calls from
 * outside only set flags, the ring, gravity and a voice; the movement itself waits for the next
 * update. Voices and mouth meet through shared frame stamps: a voice notes its start frame and
 * mouth window, and the animation opens the mouth from these.
 */
#include "game/objects/Tolmo.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "TQGameKit/application/TQRandom.h"
#include "TQGameKit/physics/TQB2ContactListener.h"
#include "TQGameKit/physics/TQB2GameNode.h"
#include "TQGameKit/physics/TQGKHUD.h"
#include "TQGameKit/services/TQAudioEngine.h"
#include "TQGameKit/sprites/TQPRJAnimatedSprite.h"
#include "engine/actions/Actions.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "game/objects/Magicbox.h"
#include "game/objects/Puzzle.h"
#include "game/objects/TLMCharacterAnimation.h"
#include "game/objects/TLMCollisionFilter.h"
#include "game/objects/TLMObjectLevel.h"
#include "game/objects/TLMObjectTypes.h"
#include "game/objects/TLMSampleNames.h"

namespace {

// Cut of the two lower corners, metres.
constexpr float kCornerCutX = 0.1f;
constexpr float kCornerCutY = 0.04f;
// The ring turns once every this many seconds.
constexpr float kSelectionTurnSeconds = 2.0f;
// The bubble's blink: hidden, then shown, this long each.
constexpr float kBubbleBlinkSeconds = 0.5f;

// Frames: before this, an untouched hero waves; after this long idle it may wave (2.5 % per
// frame) for kWaveFrames.
constexpr uint32_t kOpeningWaveFrames = 60;
constexpr uint32_t kIdleBeforeWave = 360;
constexpr uint32_t kWaveFrames = 60;
constexpr float kWaveChance = 0.975f;
// Lean while dragged, degrees either way.
constexpr float kMaxLean = 45.0f;
// Eyes frames: 0 open, 1 closed, 2 the dragged look.
constexpr uint16_t kEyesDragged = 2;
constexpr uint32_t kBlinkCheckFrames = 10;
// A draw at or above this closes the eyes, so 17.5 % of the checks do. They stay closed until a
// later check draws lower, which is at least kBlinkCheckFrames away.
constexpr float kBlinkChance = 0.825f;
// Speed (m/s) above which a dragged hero on a floor slides.
constexpr float kSlideSpeed = 0.2f;
// Frames a slide loop outlasts the last slide.
constexpr uint32_t kSlideTail = 15;
// Frames between a touch or release voice and the next.
constexpr uint32_t kTouchVoiceSpacing = 5;

constexpr const char* kBlinkSound = "tlm_fx_tolmo_blink";
constexpr const char* kSlideSound = "tlm_fx_tolmo_slide";
constexpr const char* kReleasedVoice = "tlm_fx_tolmo_v_released";

// The bla voices: the upper bound of r3, and the mouth window (frames after the voice starts).
struct VoiceWindow {
    // The tables are searched from the top and the first row with r3 <= upTo wins, so the bounds
    // must ascend. The last row's 2.0 lies above any draw from 0 to 1 and catches the rest.
    float upTo;
    uint16_t start;
    uint16_t end;
};
// The row number is the sample number: r3 = 0.5 passes the first six rows and stops at 0.539,
// which is sample 6 with the mouth window 2 to 47.
constexpr VoiceWindow kBlaVoices[] = {
    {0.077f, 6, 46}, {0.154f, 1, 44}, {0.231f, 4, 39}, {0.308f, 4, 29},
    {0.385f, 4, 35}, {0.462f, 3, 44}, {0.539f, 2, 47}, {0.616f, 6, 47},
    {0.693f, 3, 49}, {0.77f, 2, 25},  {0.847f, 7, 39}, {2.0f, 4, 71},
};
constexpr uint16_t kLastBlaVoice = 11;
constexpr VoiceWindow kRollVoices[] = {
    // Index 1, 2, 3 by quarters of r3, index 0 above.
    {0.25f, 7, 21},
    {0.5f, 3, 35},
    {0.75f, 13, 34},
    {2.0f, 5, 26},
};
// Runs parallel to kRollVoices, row for row: r3 = 0.6 stops at row 2 (0.75) and so plays sample 3.
// A change to one table needs the same change in the other.
constexpr uint16_t kRollVoiceIndex[] = {1, 2, 3, 0};
// The waving voice is bla 9.
constexpr uint16_t kWavingVoice = 9;

TQAudioEngine* audio() {
    return TQAudioEngine::sharedEngine();
}

// 0, 1, ..., 6, 6, 5, ..., 1 over 13 frames; 0 ... 7, 7 ... 1 over 15.
uint16_t tri13(uint32_t n) {
    const auto m = static_cast<uint16_t>(static_cast<uint16_t>(n) % 13);
    // The second half counts back down: m = 7 gives 6 and m = 12 gives 1, so the step to the next
    // round's 0 is one frame as well.
    return m > 6 ? static_cast<uint16_t>(13 - m) : m;
}

uint16_t tri15(uint32_t n) {
    const auto m = static_cast<uint16_t>(static_cast<uint16_t>(n) % 15);
    return m > 7 ? static_cast<uint16_t>(15 - m) : m;
}

// Shows `frame` when it is not the one shown.
void showFrame(TQPRJAnimatedSprite* sprite, uint16_t frame) {
    // Skips sprites that are null or already on the frame, so callers may ask for the same frame
    // again on each update.
    if (sprite != nullptr && sprite->getFileSuffixFrameNumber() != frame) {
        sprite->setDisplayFrameWithPrefix(0, frame);
    }
}

}  // namespace

Tolmo* Tolmo::createWithBody(b2Body* body, TQB2GameNode* gameNode) {
    return engine::createAutoreleased(
        new Tolmo(), [&](Tolmo* tolmo) { return tolmo->initWithBody(body, gameNode); });
}

Tolmo::~Tolmo() {
    // The slide sound is a loop whose id is kept in this object; once the object is gone, nothing
    // in this class could stop it.
    stopSlideSound();
}

bool Tolmo::initWithBody(b2Body* newBody, TQB2GameNode* newGameNode) {
    if (!TQB2NodeAdvanced::initWithBody(newBody, newGameNode)) {
        return false;
    }
    objectType = kTLMObjectTypeTolmo;
    // Pre-solve reports are needed for preSolveContact, which switches off or alters contacts
    // before Box2D resolves them.
    contactsReportMode = kReportBeginContact | kReportEndContact | kReportPreSolve;
    lastContactsReportMode = contactsReportMode;
    engine::Texture2D::setDefaultPixelFormat(engine::PixelFormat::RGBA4444);
    gfxPreferredParent = kGfxParentHero;
    spriteUpdateMode = kSpriteFollowsBody;

    setTexture(engine::TextureCache::getInstance()->addImage(kTextureFile));
    setDisplayFrameWithPrefix(kPrefixTolmoLegs, 0);
    setVisible(true);

    // All parts of the puppet use the texture of the hero itself.
    engine::Texture2D* sheet = getTexture();
    armSpriteA = TQPRJAnimatedSprite::createWithTexture(sheet);
    armSpriteB = TQPRJAnimatedSprite::createWithTexture(sheet);
    mouthSprite = TQPRJAnimatedSprite::createWithTexture(sheet);
    eyesSprite = TQPRJAnimatedSprite::createWithTexture(sheet);
    topSprite = TQPRJAnimatedSprite::createWithTexture(sheet);
    bodySprite = engine::Sprite::createWithTexture(sheet);
    bubbleSprite = engine::Sprite::createWithTexture(sheet);
    if (!armSpriteA || !armSpriteB || !mouthSprite || !eyesSprite || !topSprite || !bodySprite ||
        !bubbleSprite) {
        return false;
    }
    armSpriteA->setDisplayFrameWithPrefix(kPrefixTolmoArm, 0);
    armSpriteB->setDisplayFrameWithPrefix(kPrefixTolmoArm, 0);
    // One set of arm frames serves both arms; the second is mirrored.
    armSpriteB->setFlippedX(true);
    // The body and the bubble have one frame each, on the same sheet.
    bodySprite->setSpriteFrame(kBodyFrameName);
    bubbleSprite->setSpriteFrame(kBubbleFrameName);
    mouthSprite->setDisplayFrameWithPrefix(kPrefixTolmoMouth, 0);
    eyesSprite->setDisplayFrameWithPrefix(kPrefixTolmoEyes, 0);
    topSprite->setDisplayFrameWithPrefix(kPrefixTolmoTop, 0);
    // The casts give the list a single element type, which a braced list in a range-for needs.
    for (engine::Sprite* child :
         {static_cast<engine::Sprite*>(armSpriteA.get()),
          static_cast<engine::Sprite*>(armSpriteB.get()), bodySprite.get(),
          static_cast<engine::Sprite*>(mouthSprite.get()),
          static_cast<engine::Sprite*>(eyesSprite.get()),
          static_cast<engine::Sprite*>(topSprite.get()), bubbleSprite.get()}) {
        addChild(child);
    }

    // The ring belongs to the level's HUD; the first hero of the level makes it.
    TLMObjectLevel* level = TLMObjectLevel::of(gameNode);
    // A ring that the level already holds is reused as it is, with its turning action already
    // running. Without a level the hero makes a ring of its own.
    selectionSprite = level != nullptr ? level->getHeroSelectionRing() : nullptr;
    if (!selectionSprite) {
        selectionSprite = engine::Sprite::createWithSpriteFrameName(kSelectionFrameName);
        if (!selectionSprite) {
            // An empty sprite stands in when the ring's frame can't be found, so the code below
            // still has a ring to move and hide.
            selectionSprite = engine::Sprite::create();
        }
        if (selectionSprite) {
            selectionSprite->runAction(engine::RepeatForever::create(
                engine::RotateBy::create(kSelectionTurnSeconds, 360.0f)));
            if (level != nullptr) {
                level->setHeroSelectionRing(selectionSprite.get());
            }
        }
    }
    // One blink round takes a second: half a second hidden, half a second shown. The action goes
    // away with the bubble at the first touch.
    bubbleSprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::Hide::create(), engine::DelayTime::create(kBubbleBlinkSeconds),
         engine::Show::create(), engine::DelayTime::create(kBubbleBlinkSeconds)})));

    const engine::Size size = getContentSize();
    for (const engine::RefPtr<engine::Node>& child : getChildren()) {
        // Every part sits at the centre of the legs' frame and keeps that position; the bob later
        // shifts the anchor points instead.
        child->setPosition(size.width * 0.5f, size.height * 0.5f);
    }
    // A value that marks "no earlier frame": landingSound stays silent while it is set, so a hero
    // that starts on the floor makes no landing sound.
    previousContactFlags = kNoPreviousContactFlags;

    // Fails only if no shape could be added and the body has none either; a body that came with a
    // fixture is accepted.
    if (!addSoftCornersToRectWithCount(2, kCornerCutX, kCornerCutY, false) &&
        body->GetFixtureList() == nullptr) {
        return false;
    }
    // In Box2D density and filter belong to the fixtures, so these calls come after the shape has
    // been made.
    setB2Density(1.0f);
    setB2GravityScale(kGravityScale);
    setB2FilterDataWithCategoryBits(kTLMFilterTolmo.categoryBits, kTLMFilterTolmo.maskBits);

    sensorContactLogic = true;
    active = true;
    scheduleUpdateWithPriority(kUpdatePriority);
    if (gameNode != nullptr) {
        gameNode->setActivationSource(this);
    }
    return true;
}

// --- Frame
// ----------------------------------------------------------------------------------------

void Tolmo::update(float dt) {
    TQB2NodeAdvanced::update(dt);
    if (selectionSprite && gameNode != nullptr) {
        // The ring isn't a child of the scene's node, so that node's own offset has to be added to
        // keep the ring on the hero when the scene is moved.
        selectionSprite->setPosition(getPosition() + gameNode->getPosition());
    }
    const uint32_t state = gameNode != nullptr ? gameNode->getGameState() : 0;
    if ((state & kTQGKGameStatesRunning) != 0 && body != nullptr) {
        // After the help none of the velocity rules below apply, but sounds and animation go on.
        if (!helpUsed) {
            const bool onFloor = (contactFlags & kContactFloor) != 0;
            const b2Vec2 velocity = body->GetLinearVelocity();
            if (touched) {
                dragRule();
            } else if (onFloor) {
                // Drops the sideways speed at once and leaves the vertical speed to the physics.
                body->SetLinearVelocity(b2Vec2(0.0f, velocity.y));
            } else {
                // The loss builds up per frame: 10 m/s becomes 9.8 after one frame and about 3
                // after 60.
                body->SetLinearVelocity(b2Vec2(velocity.x * kAirDrag, velocity.y));
            }
        }
        runSounds();
        runAnimation();
        // Stored after the sounds, which compare with the frame before, and not while loading. The
        // first playing frame therefore still finds the marker value and plays no landing sound.
        if (state == kTQGKGameStatePlaying) {
            previousContactFlags = static_cast<int16_t>(contactFlags);
            previousVerticalVelocity = body->GetLinearVelocity().y;
        }
        return;
    }
    if (state == kTQGKGameStateGameOver || state == kTQGKGameStateWon) {
        TLMFadeOutStep(this);
    }
    // Reached when the game isn't running or the body is gone. A loop started during a drag would
    // otherwise play on, as slideSound no longer runs.
    stopSlideSound();
}

void Tolmo::dragRule() {
    // The strong gravity is left out on a floor while a magic box is touched, and at any contact
    // with a geyser; there the normal scale of 3 applies instead of 30.
    const bool heavy = !(((contactObjectTypes & kTLMObjectTypeMagicbox) != 0 &&
                          (contactFlags & kContactFloor) != 0) ||
                         (contactObjectTypes & kTLMObjectTypeGeyser) != 0);
    const float scale = heavy ? kDraggedGravityScale : kGravityScale;
    if (gravityScale != scale) {
        setB2GravityScale(scale);
    }
    const b2Vec2 velocity = body->GetLinearVelocity();
    // With the finger 0.5 m to the right this gives 10 m/s; at 2 m it gives 40, which is cut to 30
    // below.
    const float v = kDragGain * (touchDestination.x - body->GetPosition().x);
    // Towards a wall the velocity is left alone, so the hero isn't pressed into it; away from the
    // wall the drag still works.
    if ((v < 0.0f && (contactFlags & kContactWallLeft) == 0) ||
        (v > 0.0f && (contactFlags & kContactWallRight) == 0)) {
        body->SetLinearVelocity(b2Vec2(std::clamp(v, -kMaxDragSpeed, kMaxDragSpeed), velocity.y));
    }
}

// --- Contacts
// -------------------------------------------------------------------------------------

void Tolmo::preSolveContact(b2Contact* contact) {
    if (body == nullptr) {
        return;
    }
    b2Body* bodyA = contact->GetFixtureA()->GetBody();
    // Box2D doesn't promise which of the two fixtures is the hero's, so the other body has to be
    // picked by comparison.
    b2Body* other = bodyA == body ? contact->GetFixtureB()->GetBody() : bodyA;
    TQB2Node* node = TQB2ContactListener::nodeOfBody(other);
    if (node == nullptr) {
        return;
    }
    switch (node->getObjectType()) {
        case kTLMObjectTypeDoor:
        case kTLMObjectTypeGeyser:
            // Box2D enables a contact again at each step, so this must be repeated in every
            // pre-solve. The touch itself is still a contact, and dragRule relies on that for
            // geysers.
            contact->SetEnabled(false);
            break;
        case kTLMObjectTypeBox:
            // Only a box whose centre is lower than the hero's loses its friction; one pushed from
            // the side keeps it. Box2D keeps the changed friction for as long as the contact
            // lasts.
            if (other->GetPosition().y < body->GetPosition().y) {
                contact->SetFriction(0.0f);
            }
            break;
        case kTLMObjectTypeMagicbox:
            if (auto* box = dynamic_cast<Magicbox*>(node);
                box != nullptr && !box->isMagicActivated()) {
                box->wantsMagic(true);
            }
            break;
        default:
            break;
    }
}

bool Tolmo::bnaWallContactConditionWithContactPoint(BNContactPoint* record) {
    const TQB2Node* node = TQB2ContactListener::nodeOfBody(record->fixture->GetBody());
    if (node == nullptr) {
        return true;
    }
    // If these counted as walls, their contact would set a wall flag and dragRule would stop
    // driving the hero towards them. A body without a node, or a node of type 0, still counts as a
    // wall.
    constexpr uint16_t kPushed =
        kTLMObjectTypeChicken | kTLMObjectTypeBox | kTLMObjectTypeMagicbox | kTLMObjectTypeGeyser;
    return (node->getObjectType() & kPushed) == 0;
}

void Tolmo::bnaSensorContactLogic(BNContactPoint* record) {
    TQB2Node* node = TQB2ContactListener::nodeOfBody(record->fixture->GetBody());
    if (node != nullptr && node->getObjectType() == kTLMObjectTypePuzzle) {
        if (auto* puzzle = dynamic_cast<Puzzle*>(node)) {
            puzzle->touchedByTolmo();
        }
    }
}

void Tolmo::bnaKillYLogic() {
    if (helpUsed || gameNode == nullptr) {
        return;
    }
    gameNode->gameOver();
    deleteB2Node();
}

// --- Touches and help
// -----------------------------------------------------------------------------

void Tolmo::setSelectionVisible(bool visible) {
    if (selectionSprite) {
        selectionSprite->setVisible(visible);
    }
}

void Tolmo::startTouch() {
    if (helpUsed) {
        return;
    }
    // Ends the opening wave and makes runAnimation remove the bubble on its next run.
    touchedOnce = true;
    touched = true;
    setSelectionVisible(false);
    const auto counter = static_cast<uint32_t>(frameCounter);
    // The stamp is shared with stopTouch: after a touch voice at frame 100 a release stays silent
    // up to frame 105, so a quick tap gives one voice.
    if (counter > lastTouchVoiceFrame + kTouchVoiceSpacing) {
        lastTouchVoiceFrame = counter;
        const float r = TQRandomUnit();
        auto i = static_cast<uint16_t>(TLMThreeSampleIndex(r));
        // A repeated draw moves on to the next sample, 0 to 1, 1 to 2 and 2 to 0, so the same
        // touch voice isn't heard twice running.
        if (i == lastTouchVoiceIndex) {
            i = i == 2 ? 0 : static_cast<uint16_t>(i + 1);
        }
        lastTouchVoiceIndex = i;
        // The draw that picked the sample sets the loudness too: from 0.15 at r = 0 down to 0.05
        // at r = 1.
        audio()->playEffect(TLMSampleName("tlm_fx_tolmo_v_touched_0%i", i), 1.0f, 0.0f,
                            0.15f - 0.1f * r);
    }
}

void Tolmo::stopTouch() {
    if (helpUsed) {
        return;
    }
    touched = false;
    setSelectionVisible(true);
    // dragRule runs only while touched, so the heavy scale it may have set has to be taken back
    // here.
    setB2GravityScale(kGravityScale);
    const auto counter = static_cast<uint32_t>(frameCounter);
    if (counter > lastTouchVoiceFrame + kTouchVoiceSpacing) {
        lastTouchVoiceFrame = counter;
        releasePitchToggle = !releasePitchToggle;
        const float r = TQRandomUnit();
        // Releases that are voiced alternate in pitch: the first plays at 1.0, the next at 1.25.
        audio()->playEffect(kReleasedVoice, releasePitchToggle ? 1.0f : 1.25f, 0.0f,
                            0.15f - 0.1f * r);
    }
}

void Tolmo::playerHasUsedHelp() {
    if (helpUsed) {
        return;
    }
    // Not reset in this class. From here on touches, the velocity rules and the kill height are
    // ignored.
    helpUsed = true;
    touchedOnce = true;
    setSelectionVisible(false);
}

// --- Animation
// ------------------------------------------------------------------------------------

void Tolmo::setBobAnchor(bool on) {
    // Moving the anchor shifts the drawn parts against their fixed positions while the legs, which
    // are this node, stay put. Without the bob the anchor returns to the centre.
    const engine::Vec2 anchor = on ? TLMBobAnchor(frameCounter) : engine::Vec2(0.5f, 0.5f);
    for (engine::Sprite* part : {static_cast<engine::Sprite*>(armSpriteB.get()),
                                 static_cast<engine::Sprite*>(armSpriteA.get()), bodySprite.get(),
                                 static_cast<engine::Sprite*>(mouthSprite.get()),
                                 static_cast<engine::Sprite*>(eyesSprite.get()),
                                 static_cast<engine::Sprite*>(topSprite.get())}) {
        part->setAnchorPoint(anchor);
    }
}

void Tolmo::showMouth(uint16_t frame) {
    showFrame(mouthSprite.get(), frame);
}

void Tolmo::runAnimation() {
    // Works in three steps: choose the state from the last one and the touch, let the switch set
    // frames and the flags for this frame, then carry out blink, top, mouth and bob from those
    // flags.
    const auto counter = static_cast<uint32_t>(frameCounter);
    const bool loading = gameNode != nullptr && gameNode->getGameState() == kTQGKGameStateLoading;
    int16_t s = previousAnimationState;
    if (loading || (counter <= kOpeningWaveFrames && !touchedOnce)) {
        s = kStateWaving;
        // Renewed on each opening frame, so the wave's 60 frames count from the last of them: an
        // untouched hero that has finished loading by frame 60 waves until frame 120.
        animationStateStartFrame = counter;
    } else {
        if (touchedOnce && bubbleSprite) {
            bubbleSprite->removeFromParentAndCleanup(true);
            // Clearing the pointer keeps the removal to one time.
            bubbleSprite = nullptr;
        }
        if (touched) {
            s = kStateDragged;
            // Renewed throughout the drag, so the long idle time before a wave is counted from the
            // release.
            animationStateStartFrame = counter;
            const float vx = body != nullptr ? body->GetLinearVelocity().x : 0.0f;
            if (vx > 0.0f || vx < -1.0f) {
                // The lean goes against the motion, one degree per m/s: 12 m/s to the right gives
                // -12 degrees.
                setRotation(std::clamp(-vx, -kMaxLean, kMaxLean));
            } else if (getRotation() != 0.0f) {
                setRotation(std::floor(getRotation() * 0.98f));
            }
        } else {
            // Once the wait is over, a 2.5 % draw per frame means a wave comes about 40 frames
            // later on average.
            if (previousAnimationState != kStateWaving &&
                counter >= animationStateStartFrame + kIdleBeforeWave) {
                if (TQRandomUnit() >= kWaveChance) {
                    s = kStateWaving;
                    animationStateStartFrame = counter;
                }
            } else if ((previousAnimationState == kStateWaving &&
                        counter >= animationStateStartFrame + kWaveFrames) ||
                       previousAnimationState == kStateDragged) {
                s = kStateIdle;
                animationStateStartFrame = counter;
            }
            setRotation(0.0f);
        }
    }

    const bool entering = s != previousAnimationState;
    bool blink = false;
    bool top = false;
    bool bob = false;
    idleVoiceOn = false;
    talkMouthOn = false;
    switch (s) {
        case kStateIdle:
            if (entering) {
                showFrame(this, 0);
                showFrame(armSpriteA.get(), 0);
                showFrame(armSpriteB.get(), 0);
                showMouth(0);
                waveVoicePlayed = false;
            }
            blink = true;
            // Held back on the first idle frame, which has just closed the mouth.
            idleVoiceOn = !entering;
            bob = true;
            break;
        case kStateWaving: {
            if (getFileSuffixFrameNumber() != 0) {
                showFrame(this, 0);
                showFrame(armSpriteB.get(), 0);
            }
            const uint16_t arm = tri13(counter);
            if (arm != armSpriteA->getFileSuffixFrameNumber()) {
                armSpriteA->setDisplayFrameWithPrefix(0, arm);
                // The arm reaches 0 and 6 once per round of 13 frames, so the swing makes a sound
                // at both ends. It is softer while the game isn't yet playing.
                if (arm == 0 || arm == 6) {
                    const bool playing =
                        gameNode != nullptr && gameNode->getGameState() == kTQGKGameStatePlaying;
                    audio()->playEffect(kBlinkSound, 3.0f, 0.0f, playing ? 0.045f : 0.02f);
                }
            }
            blink = true;
            talkMouthOn = true;
            bob = true;
            break;
        }
        case kStateDragged: {
            const auto m = static_cast<uint16_t>(counter % 13);
            // The legs run one frame ahead of the arms: m = 0 shows 1, m = 5 and 6 show 6, m = 12
            // shows 0.
            showFrame(this,
                      m + 1 <= 6 ? static_cast<uint16_t>(m + 1) : static_cast<uint16_t>(12 - m));
            const uint16_t arm = tri13(counter);
            if (arm != armSpriteB->getFileSuffixFrameNumber()) {
                armSpriteB->setDisplayFrameWithPrefix(0, arm);
                // The arms swing against each other: with one at frame 2 the other shows 4.
                showFrame(armSpriteA.get(), static_cast<uint16_t>(6 - arm));
            }
            showFrame(eyesSprite.get(), kEyesDragged);
            waveVoicePlayed = false;
            top = true;
            talkMouthOn = true;
            break;
        }
        default:
            break;
    }

    if (blink) {
        if (counter >= lastBlinkCheckFrame + kBlinkCheckFrames) {
            const uint16_t v = TQRandomUnit() >= kBlinkChance ? 1 : 0;
            if (eyesSprite->getFileSuffixFrameNumber() != v) {
                eyesSprite->setDisplayFrameWithPrefix(0, v);
                if (v == 1) {
                    audio()->playEffect(kBlinkSound, 1.25f, 0.0f, 0.05f);
                }
            }
            lastBlinkCheckFrame = counter;
        }
    } else {
        // Keeps the check time moving during a drag. After a drag that ends at frame 200 the
        // dragged look stays until the first check at 210, which then shows open or closed eyes.
        lastBlinkCheckFrame = counter;
    }
    if (top) {
        showFrame(topSprite.get(), tri15(counter));
    }
    if (idleVoiceOn) {
        idleVoice();
    } else if (talkMouthOn) {
        talkMouth();
    }
    setBobAnchor(bob);
    // Must come last: the test for entering a state above, and wavingVoice in the next frame, need
    // the state of the previous run.
    previousAnimationState = s;
}

void Tolmo::idleVoice() {
    const auto counter = static_cast<uint32_t>(frameCounter);
    if (counter <= lastHappyVoiceFrame + 80) {
        // A voice started at frame 500 with the window 4 to 19 opens the mouth from 504 to 519. No
        // new voice is drawn until 80 frames have passed.
        const bool open = counter >= lastHappyVoiceFrame + happyMouthStart &&
                          counter <= lastHappyVoiceFrame + happyMouthEnd;
        showMouth(open ? 1 : 0);
        return;
    }
    const float r = TQRandomUnit();
    // One frame in twenty gets past this, so a voice follows about 20 frames after the pause on
    // average.
    if (r < 0.95f) {
        return;
    }
    const float r2 = TQRandomUnit();
    uint16_t i = 0;
    uint16_t start = 4;
    uint16_t end = 19;
    if (r2 <= 0.33f) {
        i = 1;
        end = 21;
    } else if (r2 <= 0.66f) {
        i = 2;
        start = 5;
        end = 17;
    }
    if (i == lastHappyIndex) {
        if (i == 2) {
            i = 0;
            start = 4;
            end = 19;
        } else {
            ++i;
        }
    }
    lastHappyIndex = i;
    happyMouthStart = start;
    happyMouthEnd = end;
    audio()->playEffect(TLMSampleName("tlm_fx_tolmo_v_happy_0%i", i), 1.0f, 0.0f,
                        0.15f - 0.05f * r);
    lastHappyVoiceFrame = counter;
}

void Tolmo::talkMouth() {
    const auto counter = static_cast<uint32_t>(frameCounter);
    // A touch voice has the mouth first, open for 10 frames, whatever chatter window may be
    // running.
    if (counter <= lastTouchVoiceFrame + 10) {
        showMouth(1);
        return;
    }
    const bool inside = counter >= lastChatterFrame + chatterMouthStart &&
                        counter <= lastChatterFrame + chatterMouthEnd;
    if (lastChatterWasRoll) {
        showMouth(inside ? 1 : 0);
    } else if (inside) {
        const float r = TQRandomUnit();
        const uint16_t m = r <= 0.25f ? 2 : (r <= 0.5f ? 3 : (r <= 0.75f ? 4 : 1));
        // The mouth changes on 42 % of the frames and otherwise holds its shape, which gives
        // uneven talking instead of a flicker on each frame.
        if (TQRandomUnit() < 0.42f) {
            showMouth(m);
        }
    } else {
        showMouth(0);
    }
}

// --- Sounds
// ---------------------------------------------------------------------------------------

void Tolmo::runSounds() {
    // Must run before slideSound: a hero landing in a fast drag would have this frame stamped as a
    // slide there, and the landing sound would be suppressed.
    landingSound();
    slideSound();
    chatter();
    wavingVoice();
}

void Tolmo::landingSound() {
    const auto counter = static_cast<uint32_t>(frameCounter);
    // A landing is a floor contact that the previous frame didn't have. It counts only without
    // upward speed, away from flutes, more than 7 frames after the last landing sound and more
    // than 10 after the last slide.
    if (counter <= lastLandSoundFrame + 7 || counter <= lastSlideFrame + 10 ||
        previousContactFlags == kNoPreviousContactFlags || (contactFlags & kContactFloor) == 0 ||
        (previousContactFlags & kContactFloor) != 0 ||
        (contactObjectTypes & kTLMObjectTypeFlute) != 0 || body == nullptr ||
        !(body->GetLinearVelocity().y < 0.0000001f)) {
        return;
    }
    lastLandSoundFrame = counter;
    const float r = TQRandomUnit();
    const int i = TLMThreeSampleIndex(r);
    // Uses the speed of the frame before, since the impact has already stopped the body: a fall at
    // 5 m/s gives 1.0, and from 7.5 m/s on it stays at 1.5.
    const float loudness = std::clamp(0.2f * std::fabs(previousVerticalVelocity), 0.0f, 1.5f);
    audio()->playEffect(TLMSampleName("tlm_fx_tolmo_land_0%i", i), 1.0f, 0.0f,
                        loudness - 0.05f * TQRandomUnit());
}

void Tolmo::stopSlideSound() {
    // An id of 0 means that no loop is running, so calling this again does no harm.
    if (slideEffectId != 0) {
        audio()->stopEffect(slideEffectId);
        slideEffectId = 0;
    }
}

void Tolmo::slideSound() {
    const auto counter = static_cast<uint32_t>(frameCounter);
    const bool onFloor = (contactFlags & kContactFloor) != 0;
    if (touched && onFloor && body != nullptr) {
        const b2Vec2 v = body->GetLinearVelocity();
        // Vertical speed counts too, so a dragged hero carried up or down by its floor also makes
        // the sound.
        if (std::fabs(v.x) > kSlideSpeed || std::fabs(v.y) > kSlideSpeed) {
            lastSlideFrame = counter;
            if (slideEffectId == 0) {
                slideEffectId = audio()->playEffect(kSlideSound, 1.0f, 0.0f, 0.05f, true);
            }
        } else if (counter > lastSlideFrame + kSlideTail) {
            // A short slowdown or hop doesn't break the loop: with the last slide at frame 100 it
            // runs on to 115 and stops at 116. A release stops it at once.
            stopSlideSound();
        }
    } else if (counter > lastSlideFrame + kSlideTail || !touched) {
        stopSlideSound();
    }
}

void Tolmo::chatter() {
    const auto counter = static_cast<uint32_t>(frameCounter);
    if (!touched || counter <= lastTouchVoiceFrame + 60 || counter <= lastChatterFrame + 90) {
        return;
    }
    // Four frames in five pass this, so the pauses above, 60 frames after a touch voice and 90
    // after the last chatter, set the real rhythm.
    if (TQRandomUnit() >= 0.8f) {
        return;
    }
    lastChatterFrame = counter;
    const bool roll = TQRandomUnit() < 0.35f;
    const float r3 = TQRandomUnit();
    uint16_t i = 0;
    VoiceWindow window{};
    std::string name;
    if (roll) {
        for (size_t k = 0; k < std::size(kRollVoices); ++k) {
            if (r3 <= kRollVoices[k].upTo) {
                i = kRollVoiceIndex[k];
                window = kRollVoices[k];
                break;
            }
        }
        if (lastChatterWasRoll && i == lastChatterIndex) {
            ++i;
        }
        // Changed only after the repeat test, which needs the kind of the previous voice: both
        // kinds number their samples from 0, so an index alone doesn't tell them apart.
        lastChatterWasRoll = true;
        name = TLMSampleName("tlm_fx_tolmo_v_roll_0%i", i);
    } else {
        for (size_t k = 0; k < std::size(kBlaVoices); ++k) {
            if (r3 <= kBlaVoices[k].upTo) {
                i = static_cast<uint16_t>(k);
                window = kBlaVoices[k];
                break;
            }
        }
        if (!lastChatterWasRoll && i == lastChatterIndex) {
            if (i == kLastBlaVoice) {
                i = 0;
                window = kBlaVoices[0];
            } else {
                ++i;
            }
        }
        lastChatterWasRoll = false;
        name = TLMSampleName("tlm_fx_tolmo_v_bla_%02d", i);
    }
    lastChatterIndex = i;
    // talkMouth reads this window relative to lastChatterFrame.
    chatterMouthStart = window.start;
    chatterMouthEnd = window.end;
    audio()->playEffect(name, 1.0f, 0.0f, 0.15f - 0.05f * TQRandomUnit());
}

void Tolmo::wavingVoice() {
    const auto counter = static_cast<uint32_t>(frameCounter);
    // runAnimation stamps the start after the sounds have run, so a wave that begins at frame 400
    // is voiced at 401. waveVoicePlayed is cleared by idling or a drag, which allows the next wave
    // its voice.
    if (counter < 120 || waveVoicePlayed || animationStateStartFrame + 1 != counter ||
        previousAnimationState != kStateWaving) {
        return;
    }
    // Filled in as for a chatter voice, so that talkMouth moves the mouth: a voice at frame 401
    // has its window from 403 to 426.
    lastChatterFrame = counter;
    lastChatterWasRoll = false;
    chatterMouthStart = kBlaVoices[kWavingVoice].start;
    chatterMouthEnd = kBlaVoices[kWavingVoice].end;
    lastChatterIndex = kWavingVoice;
    audio()->playEffect(TLMSampleName("tlm_fx_tolmo_v_bla_%02d", kWavingVoice), 1.0f, 0.0f,
                        0.15f - 0.05f * TQRandomUnit());
    waveVoicePlayed = true;
}
