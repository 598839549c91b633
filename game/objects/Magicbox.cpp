/*
 * Runs the cycle of a crate that floats for a while after a touch. A touch only records a wish and
 * its frame number; update compares the wish with magicActivated and starts, continues or stops
 * the magic. While it lasts, update lifts and shakes the body and swaps in the countdown pictures.
 * When the time is up, update withdraws the wish itself, and the next playing update ends the
 * magic.
 */
#include "game/objects/Magicbox.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "TQGameKit/application/TQRandom.h"
#include "TQGameKit/physics/TQB2GameNode.h"
#include "TQGameKit/services/TQAudioEngine.h"
#include "game/objects/TLMCrate.h"
#include "game/objects/TLMObjectSupport.h"
#include "game/objects/TLMObjectTypes.h"

namespace {
constexpr engine::Color3B kRestColor{255, 255, 255};
constexpr engine::Color3B kMagicColor{24, 240, 146};
constexpr float kSoundPitch = 2.0f;
constexpr float kSoundGain = 0.5f;
// Upward push when the magic starts, and the fall speed when it ends (m/s).
constexpr float kStartImpulse = 1.0f;
constexpr float kStopFallSpeed = -1.0f;
// The float: an upward force of this many times the mass (the body has no gravity meanwhile).
constexpr float kLiftForcePerMass = 10.0f;
constexpr float kMaxAngularSpeed = 1.0f;
constexpr float kAngularDamping = 0.33f;
constexpr float kWobbleChance = 0.33f;
constexpr float kWobbleX = 0.004f;
constexpr float kWobbleY = 2.0f;
constexpr float kWobbleMinY = -0.85f;
// Frames at the start of the magic during which a downward wobble becomes an upward one.
constexpr int kEarlyFrames = 60;
constexpr float kEarlyWobbleY = 0.5f;
}  // namespace

Magicbox* Magicbox::createWithBody(b2Body* body, TQB2GameNode* gameNode) {
    return engine::createAutoreleased(
        new Magicbox(), [&](Magicbox* object) { return object->initWithBody(body, gameNode); });
}

bool Magicbox::initWithBody(b2Body* newBody, TQB2GameNode* newGameNode) {
    if (!TQB2Node::initWithBody(newBody, newGameNode)) {
        return false;
    }
    objectType = kTLMObjectTypeMagicbox;
    magicActivated = false;
    // setUpCrate rebuilds the box, so density and friction are set after it, on the final
    // fixtures.
    setUpCrate(*this, kRestFrameName, kCornerCut, kCornerCut, kGravityScale);
    setColor(kRestColor);
    setB2Density(kDensity);
    for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr;
         fixture = fixture->GetNext()) {
        fixture->SetFriction(kFriction);
    }
    active = true;
    scheduleUpdateWithPriority(kUpdatePriority);
    return true;
}

// Acts only on a change of the wish: repeated touches during the magic leave magicStartFrame alone
// and so do not prolong it.
void Magicbox::wantsMagic(bool on) {
    if (on && !wantsMagicFlag) {
        wantsMagicFlag = true;
        magicStartFrame = static_cast<uint32_t>(frameCounter);
    } else if (!on && wantsMagicFlag) {
        wantsMagicFlag = false;
    }
}

void Magicbox::startMagic() {
    setB2GravityScale(0.0f);
    if (body != nullptr) {
        body->ApplyLinearImpulse(b2Vec2(0.0f, kStartImpulse), body->GetWorldCenter(), true);
    }
    showMagic(true);
}

void Magicbox::stopMagic() {
    setB2GravityScale(kGravityScale);
    if (body != nullptr) {
        // Replaces whatever vertical speed the lift has built up, but keeps the sideways speed.
        body->SetLinearVelocity(b2Vec2(body->GetLinearVelocity().x, kStopFallSpeed));
    }
    showMagic(false);
}

void Magicbox::showMagic(bool on) {
    magicActivated = on;
    showFrame(*this, on ? kMagicFrameName : kRestFrameName);
    // 0 matches none of the digits 3, 2 and 1, so the next countdown starts afresh.
    frameNumber = 0;
    setColor(on ? kMagicColor : kRestColor);
    playSound(on ? kMagicOnSound : kMagicOffSound);
}

void Magicbox::playSound(const char* name) {
    TQAudioEngine::sharedEngine()->playEffect(name, kSoundPitch, 0.0f, kSoundGain);
}

// update calls this in every frame of a digit's span; the suffix check keeps the sound from
// restarting each time.
void Magicbox::showDigit(uint16_t digit, const char* sound) {
    if (getFileSuffixFrameNumber() == digit) {
        return;
    }
    char name[64];
    std::snprintf(name, sizeof name, "tlm_objs_magic_box_e%04d.png", digit);
    showFrame(*this, name);
    frameNumber = digit;
    playSound(sound);
}

void Magicbox::update(float dt) {
    TQB2Node::update(dt);
    if (body == nullptr || gameNode == nullptr ||
        gameNode->getGameState() != kTQGKGameStatePlaying) {
        return;
    }
    b2Vec2 velocity = body->GetLinearVelocity();
    if (std::fabs(velocity.x) > kMaxSpeedX) {
        velocity.x *= 0.5f;
        body->SetLinearVelocity(velocity);
    }

    // A frame that starts or stops the magic does only that; lift, wobble and digits wait for a
    // later update.
    if (wantsMagicFlag && !magicActivated) {
        startMagic();
    } else if (magicActivated && !wantsMagicFlag) {
        stopMagic();
    } else if (magicActivated && wantsMagicFlag) {
        const int64_t elapsed = static_cast<int64_t>(frameCounter) - magicStartFrame;
        if (elapsed < kMagicFrames) {
            const float mass = body->GetMass();
            body->ApplyForce(b2Vec2(0.0f, kLiftForcePerMass * mass), body->GetWorldCenter(), true);
            if (std::fabs(body->GetAngularVelocity()) > kMaxAngularSpeed) {
                body->SetAngularVelocity(body->GetAngularVelocity() * kAngularDamping);
            }
            if (TQRandomUnit() <= kWobbleChance) {
                // One draw a statement: the order of the draws is the game's (y first), not
                // the compiler's.
                const float offsetY = TQRandomSigned();
                const float offsetX = TQRandomSigned();
                const b2Vec2 offset(offsetX, offsetY);
                const float x = kWobbleX * TQRandomSigned();
                float y = std::max(kWobbleY * TQRandomSigned(), kWobbleMinY);
                // The wobble never pushes down: a draw of 0.4 gives 0.8 upward, while -0.3 gives
                // -0.6, which becomes 0.5 before frame 60 and 0 from then on.
                if (y < 0.0f) {
                    y = elapsed < kEarlyFrames ? kEarlyWobbleY : 0.0f;
                }
                body->ApplyLinearImpulse(b2Vec2(x, y), body->GetWorldCenter() + offset, true);
            }
            // Latest threshold first: at frame 200 all three conditions hold, and the digit must
            // be 1.
            if (elapsed >= kDigit1Frame) {
                showDigit(1, kTockSound);
            } else if (elapsed >= kDigit2Frame) {
                showDigit(2, kTickSound);
            } else if (elapsed >= kDigit3Frame) {
                showDigit(3, kTockSound);
            }
        } else {
            // With a wish made at frame 1000, this is reached at frame 1240.
            wantsMagicFlag = false;
        }
    }

    // Runs with or without magic, because it compares with the previous frame's contacts and
    // velocity.
    const float s = landing.update(frameCounter, contactsCount, body->GetLinearVelocity());
    if (s > 0.0f) {
        // Bigger crates sound lower and louder. At scale 1, k is 0: pitch around 2, gain 0.15 for
        // a 2 m/s hit. At scale 2, k is 0.5: pitch around 1, gain 0.65 for the same hit.
        const float k = (getScale() - 1.0f) * 0.5f;
        const float pitch = 2.0f * (1.0f + 0.33f * TQRandomSigned() - k);
        playObjectEffect(*this, kLandSound, pitch, 0.075f * s + k, 0.0f, k + 0.3f);
    }
}
