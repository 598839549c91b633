/*
 * Counts how often the hero passes a stone, cracks it step by step and at last bursts it, which
 * wakes the geyser standing there. update does the watching: it compares the hero's side of the
 * stone with the last one and calls countCrossing on a change, and that shows the cracks, throws
 * rocks and finally calls activateGeyserSource. Shaking and its sound are linked through state,
 * not calls: the shake code sets a flag, and update starts or stops the earthquake loop from it.
 * Once the source is activated, crossings are no longer counted.
 */
#include "game/objects/Geysersource.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "TQGameKit/application/TQRandom.h"
#include "TQGameKit/physics/TQB2GameNode.h"
#include "TQGameKit/services/TQAudioEngine.h"
#include "TQGameKit/ui/ShakeAction.h"
#include "engine/actions/Actions.h"
#include "engine/particles/EmitterCache.h"
#include "engine/particles/ParticleSystem.h"
#include "game/objects/Geyser.h"
#include "game/objects/TLMObjectSupport.h"
#include "game/objects/TLMObjectTypes.h"

namespace {
// Frames of the stone: 0 intact, 1 to 3 cracks, 4 to 7 the burst stone (looping).
constexpr uint16_t kBurstFirstFrame = 4;
constexpr int kBurstFrames = 4;
constexpr float kBurstFramesPerFrame = 0.3275f;
// A stone's bottom may lie this far (metres) below its geyser's bottom.
constexpr float kGeyserBottomTolerance = 0.05f;
// Shakes: strengths in points.
constexpr float kCrackShakeX = 1.25f;
constexpr float kCrackShakeY = 0.2f;
constexpr float kBurstShake = 0.2f;
constexpr float kRumbleDelay = 1.0f;
constexpr float kRumbleSeconds = 2.0f;
constexpr float kRumbleX = 1.0f;
constexpr float kRumbleY = 0.2f;
constexpr float kShakeSeconds = 1.0f;
// The earthquake sound.
constexpr float kEarthquakePitch = 0.9f;
constexpr float kEarthquakeGain = 0.05f;
constexpr float kEarthquakeGainPerCrossing = 0.025f;
// The rocks: from this crossing on.
constexpr uint16_t kFirstRocksCrossing = 3;
// The burst boost of the stone's own emitter.
constexpr float kBoostTangentialAccelVar = 50.0f;
constexpr float kBoostStartSize = 4.0f;
constexpr float kBoostEndSize = 8.0f;
constexpr float kBoostVariance = 3.0f;
constexpr float kBoostSpeed = 0.725f;
}  // namespace

Geysersource* Geysersource::createWithBody(b2Body* body, TQB2GameNode* gameNode) {
    return engine::createAutoreleased(new Geysersource(), [&](Geysersource* object) {
        return object->initWithBody(body, gameNode);
    });
}

Geysersource::~Geysersource() {
    // Ends the looping earthquake sound and the shake action, whose callbacks hold a plain pointer
    // to this object.
    setShakingOff();
}

bool Geysersource::initWithBody(b2Body* newBody, TQB2GameNode* newGameNode) {
    if (!TQB2Node::initWithBody(newBody, newGameNode)) {
        return false;
    }
    objectType = kTLMObjectTypeGeysersource;
    useObjectsTexture(*this);
    setDisplayFrameWithPrefix(kPrefixGeyserSource, 0);
    setVisible(true);
    setGfxPreferredParent(kTLMGfxParentObjects);
    setSpriteUpdateMode(0);
    body->SetType(b2_staticBody);
    // As sensors the fixtures block nobody, so the hero can move through the stone. Crossings are
    // found by distance in update, not by contacts.
    for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr;
         fixture = fixture->GetNext()) {
        fixture->SetSensor(true);
    }
    setScaleX(getB2Width() * kPointsPerMetre / kPictureWidth);
    active = true;
    scheduleUpdateWithPriority(kUpdatePriority);

    // The sprite moves while it shakes, so the geyser search and the crossing test measure from
    // this fixed point.
    sourcePosition = body->GetPosition();
    // The rocks are read with the level, not at the third crossing.
    engine::EmitterCache::preload({kRocksEmitterFile});
    sourceEmitter = engine::ParticleSystem::create(kSourceEmitterFile);
    if (sourceEmitter && gameNode != nullptr) {
        sourceEmitter->setPosition(getPosition());
        // The emitter is a child of the game node and not of the stone, so it doesn't shake with
        // it.
        gameNode->addChild(sourceEmitter.get(), kEmitterZOrder);
    }
    return true;
}

// Takes the first geyser that fits. When none does, the target stays null and update searches
// again in the next playing step.
void Geysersource::setTargetGeyser() {
    if (gameNode == nullptr) {
        return;
    }
    const float bottom = sourcePosition.y - getB2Height() * 0.5f;
    for (const engine::RefPtr<TQB2Node>& node :
         gameNode->getBNArrayForObjectType(kTLMObjectTypeGeyser)) {
        auto* geyser = dynamic_cast<Geyser*>(node.get());
        if (geyser == nullptr || geyser->getB2Body() == nullptr) {
            continue;
        }
        const b2Vec2 g = geyser->getB2Body()->GetPosition();
        const float geyserBottom = g.y - geyser->getB2Height() * 0.5f;
        // For a geyser bottom at y = 3, a stone bottom at 2.96 fits and one at 2.9 doesn't.
        // Sideways the centres may be a whole geyser width apart, not just half.
        if (bottom >= geyserBottom - kGeyserBottomTolerance &&
            std::fabs(sourcePosition.x - g.x) <= geyser->getB2Width()) {
            targetGeyser = geyser;
            if (geyser->getParent() != nullptr) {
                // One step below the stone's own order, so that the water is drawn behind the
                // stone.
                geyser->getParent()->reorderChild(geyser, getLocalZOrder() - 1);
            }
            return;
        }
    }
}

void Geysersource::showStoneFrame(uint16_t frame) {
    if (frame != getFileSuffixFrameNumber()) {
        setDisplayFrameWithPrefix(0, frame);
    }
}

// Call setShakingOff first: this replaces the stored action, and an older one still running could
// then no longer be stopped. The shake repeats until setShakingOff, and while it is held update
// starts no idle rumble.
void Geysersource::startShake(float duration, float strengthX, float strengthY) {
    setShakingOn();
    shakeAction =
        engine::RepeatForever::create(ShakeAction::create(duration, strengthX, strengthY));
    runAction(shakeAction.get());
}

// Only raises the flag; update starts the sound when it sees it.
void Geysersource::setShakingOn() {
    shaking = true;
}

void Geysersource::setShakingOff() {
    shaking = false;
    if (shakeAction) {
        stopAction(shakeAction.get());
        // The empty handle is what lets update begin the next idle rumble.
        shakeAction = nullptr;
    }
    stopEarthquakeSound();
}

void Geysersource::stopEarthquakeSound() {
    if (earthquakeEffectId != 0) {
        TQAudioEngine::sharedEngine()->stopEffect(earthquakeEffectId);
        earthquakeEffectId = 0;
    }
}

void Geysersource::activateGeyserSource() {
    if (targetGeyser == nullptr) {
        setTargetGeyser();
    }
    // Without a geyser the source stays unactivated, so crossings go on counting and the next one
    // tries again.
    if (targetGeyser != nullptr && !sourceActivated) {
        targetGeyser->activateGeyser();
        if (heroBody != nullptr) {
            // The hero loses his sideways speed but keeps his rise or fall.
            heroBody->SetLinearVelocity(b2Vec2(0.0f, heroBody->GetLinearVelocity().y));
        }
        sourceActivated = true;
        showFrame(*this, kBurstFrameName);
        frameNumber = kBurstFirstFrame;
    }
    if (sourceEmitter) {
        engine::ParticleSystem& e = *sourceEmitter;
        e.setTangentialAccelVar(kBoostTangentialAccelVar);
        // These are factors on the values the emitter file gave: a start size of 10 becomes 40.
        // The particles grow much larger but fly slower, at 0.725 of their speed.
        e.setStartSize(e.getStartSize() * kBoostStartSize);
        e.setEndSize(e.getEndSize() * kBoostEndSize);
        e.setPosVar(e.getPosVar() * kBoostVariance);
        e.setAngleVar(e.getAngleVar() * kBoostVariance);
        e.setSpeed(e.getSpeed() * kBoostSpeed);
    }
    // With the handle dropped, update stops moving the rocks along with the hero; those on the
    // layer end where they are.
    rocksEmitter = nullptr;
}

// Expects crossingCount to include the present crossing already. The rocks come first because the
// burst drops their handle and the scrape sound depends on them.
void Geysersource::countCrossing() {
    bool rocksCreated = false;
    if (crossingCount >= kFirstRocksCrossing && gameNode != nullptr) {
        // The old emitter stays on the layer until it ends.
        rocksEmitter = engine::ParticleSystem::create(kRocksEmitterFile);
        if (rocksEmitter) {
            rocksEmitter->setEndSize(rocksEmitter->getEndSize() +
                                     static_cast<float>(crossingCount) * 2.0f);
            // Few rocks at first, more with each crossing: from a file total of 30, the third
            // crossing gives 30 + 12 - 24 = 18 and the sixth the full 30. The clamp below keeps a
            // small total from going negative.
            const int total = static_cast<int>(rocksEmitter->getTotalParticles()) +
                              4 * static_cast<int>(crossingCount) - 24;
            rocksEmitter->setTotalParticles(std::max(total, 0));
            rocksEmitter->setAutoRemoveOnFinish(true);
            // Only a starting place: at the end of the same step update moves the emitter to the
            // hero.
            rocksEmitter->setPosition(getPosition());
            gameNode->addChild(rocksEmitter.get(), kRocksZOrder);
            rocksCreated = true;
        }
    }
    if (crossingCount == kFirstCrackCrossing) {
        crackStage = 1;
        showStoneFrame(1);
        stageFrameShown = true;
    } else if (crossingCount == kSecondCrackCrossing) {
        crackStage = 2;
        showStoneFrame(2);
        // Ends the idle rumble before the new shake takes its place. It also stops the earthquake
        // sound, which update starts again in the same step with the louder gain of the present
        // count.
        setShakingOff();
        startShake(kShakeSeconds, kCrackShakeX, kCrackShakeY);
        stageFrameShown = true;
    } else if (crossingCount == kThirdCrackCrossing) {
        crackStage = 3;
        showStoneFrame(3);
        stageFrameShown = true;
    }
    TQAudioEngine* audio = TQAudioEngine::sharedEngine();
    // At or above, not equal, so that a burst that found no geyser is tried again at the next
    // crossing.
    if (crossingCount >= kBurstCrossing) {
        setShakingOff();
        startShake(kShakeSeconds, kBurstShake, kBurstShake);
        activateGeyserSource();
        audio->playEffect(kBurstSound);
        stageFrameShown = true;
    } else if (rocksCreated) {
        const float r = TQRandomUnit();
        // Five sounds with an equal fifth of the range each: a draw of 0.5 picks number 1, and 0.8
        // or more picks number 4.
        const int index = r < 0.2f ? 3 : r < 0.4f ? 2 : r < 0.6f ? 1 : r < 0.8f ? 0 : 4;
        char name[32];
        std::snprintf(name, sizeof name, "tlm_fx_scrape_%02d", index);
        const float pitch = 0.9f - 0.25f * TQRandomUnit();
        const float heroSpeed =
            heroBody != nullptr ? std::fabs(heroBody->GetLinearVelocity().x) : 0.0f;
        // Ranges from 0.125 to 0.5. A hero at 5 m/s or slower, or none at all, gives the lowest
        // gain, 10 m/s gives 0.25, and from 20 m/s on it is the highest.
        const float gain = std::clamp(0.05f * heroSpeed, 0.25f, 1.0f) * 0.5f;
        audio->playEffect(name, pitch, 0.0f, gain);
    }
}

void Geysersource::update(float dt) {
    if (heroBody == nullptr && gameNode != nullptr) {
        heroBody = firstBodyOfType(*gameNode, kTLMObjectTypeTolmo);
    }
    TQB2Node::update(dt);
    if (gameNode == nullptr) {
        return;
    }
    const uint32_t state = gameNode->getGameState();
    // Cleared in each step and set again by countCrossing, so that a step which shows a new stage
    // doesn't also start an idle rumble.
    stageFrameShown = false;
    if (state == kTQGKGameStatePlaying) {
        if (sourceActivated) {
            // Loops through pictures 4 to 7: frame 7 gives 2.29 and so picture 6, and frame 13
            // gives 4.26, which wraps to picture 4.
            const auto frame = static_cast<uint16_t>(
                kBurstFirstFrame +
                static_cast<int>(static_cast<float>(frameCounter) * kBurstFramesPerFrame) %
                    kBurstFrames);
            showStoneFrame(frame);
        } else {
            if (targetGeyser == nullptr) {
                setTargetGeyser();
            }
            if (heroBody != nullptr) {
                const b2Vec2 hero = heroBody->GetPosition();
                const float d = b2Distance(sourcePosition, hero);
                // The side is read only inside this ring, so a hero wavering right above the stone
                // adds nothing. He is counted once he is far enough out on the other side.
                if (d >= kCrossingMinDistance && d <= kCrossingMaxDistance) {
                    const bool left = hero.x <= sourcePosition.x;
                    // The first approach counts from either side. A hero who comes from the left,
                    // passes to the right and returns makes three crossings.
                    if (left != heroWasLeft || crossingCount == 0) {
                        crossingCount = static_cast<uint16_t>(crossingCount + 1);
                        heroWasLeft = left;
                        countCrossing();
                    }
                }
            }
        }
    }
    if ((state & kTQGKGameStatesRunning) != 0) {
        if (!stageFrameShown && !shakeAction) {
            // The idle rumble: 2 s of shaking every 3 s. setShakingOff ends the repetition, so
            // the next step starts a new one.
            const engine::Vec2 rest = getPosition();
            // During the delay the flag is still down, so the sound starts only with the shaking.
            // The position was read before the shake, and Place puts the sprite back there.
            shakeAction = engine::RepeatForever::create(engine::Sequence::create(
                {engine::DelayTime::create(kRumbleDelay),
                 engine::CallFunc::create([this]() { setShakingOn(); }),
                 ShakeAction::create(kRumbleSeconds, kRumbleX, kRumbleY),
                 engine::Place::create(rest),
                 engine::CallFunc::create([this]() { setShakingOff(); })}));
            runAction(shakeAction.get());
        }
        // After the burst the stone keeps shaking, but without the earthquake sound.
        if (sourceActivated) {
            stopEarthquakeSound();
        } else if (shaking && earthquakeEffectId == 0) {
            earthquakeStartFrame = static_cast<uint32_t>(frameCounter);
            // The gain is fixed when the loop starts: with four crossings it is 0.05 + 0.1 = 0.15.
            // Later crossings are heard only after a restart.
            earthquakeEffectId = TQAudioEngine::sharedEngine()->playEffect(
                kEarthquakeSound, kEarthquakePitch, 0.0f,
                kEarthquakeGain + kEarthquakeGainPerCrossing * static_cast<float>(crossingCount),
                true);
        }
    } else if (shaking) {
        setShakingOff();
    }
    // While the handle is held, the rocks follow the hero, with his position turned from metres
    // into points.
    if (rocksEmitter && heroBody != nullptr) {
        rocksEmitter->setPosition(heroBody->GetPosition().x * kPointsPerMetre,
                                  heroBody->GetPosition().y * kPointsPerMetre);
    }
}
