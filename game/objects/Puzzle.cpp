/*
 * Builds a collectable piece from two stacked pictures and animates it entirely with actions, so
 * it needs no per-frame step of its own. The first touch marks it collected, reports it to the
 * level and starts the swell and fade, whose last step removes the node. The spin and float are
 * not stopped meanwhile.
 */
#include "game/objects/Puzzle.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include "TQGameKit/services/TQAudioEngine.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"
#include "game/objects/TLMObjectLevel.h"
#include "game/objects/TLMObjectSupport.h"
#include "game/objects/TLMObjectTypes.h"

namespace {
constexpr float kBobEaseRate = 1.0f;
constexpr float kCollectedScale = 2.0f;
constexpr float kCollectedFrontScale = 1.5f;
// The chime: the first piece at this pitch, each further one of the level this much higher.
constexpr float kChimePitch = 1.25f;
constexpr float kChimePitchStep = 0.25f;
constexpr float kChimeGain = 0.75f;
}  // namespace

Puzzle* Puzzle::createWithBody(b2Body* body, TQB2GameNode* gameNode) {
    return engine::createAutoreleased(
        new Puzzle(), [&](Puzzle* object) { return object->initWithBody(body, gameNode); });
}

Puzzle::~Puzzle() {
    // The collecting sequence holds a plain pointer to this piece, so it must not outlive it.
    stopAllActions();
    if (frontSprite) {
        frontSprite->stopAllActions();
    }
}

bool Puzzle::initWithBody(b2Body* newBody, TQB2GameNode* newGameNode) {
    if (!TQB2Node::initWithBody(newBody, newGameNode)) {
        return false;
    }
    objectType = kTLMObjectTypePuzzle;
    useObjectsSheet(*this, kBackFrameName);
    setVisible(true);
    setGfxPreferredParent(kTLMGfxParentObjects);

    frontSprite = engine::Sprite::createWithTexture(getTexture());
    if (frontSprite) {
        showFrame(*frontSprite, kFrontFrameName);
        // Uses the size of the back picture, so that picture has to be set first.
        frontSprite->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
        addChild(frontSprite.get());
        // As a child, the front also inherits the piece's turn: +180 and -180 degrees per second
        // cancel, and it stays upright while the back spins.
        frontSprite->runAction(
            engine::RepeatForever::create(engine::RotateBy::create(1.0f, -kSpinDegreesPerSecond)));
    }
    runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, kSpinDegreesPerSecond)));
    // Both moves aim at fixed heights around this start, so the float cannot drift however long it
    // repeats.
    const engine::Vec2 start = getPosition();
    runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::EaseInOut::create(
             engine::MoveTo::create(kBobSeconds, engine::Vec2(start.x, start.y + kBobPoints)),
             kBobEaseRate),
         engine::EaseInOut::create(
             engine::MoveTo::create(kBobSeconds, engine::Vec2(start.x, start.y - kBobPoints)),
             kBobEaseRate)})));

    for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr;
         fixture = fixture->GetNext()) {
        // Sensors report the hero's touch without blocking the way.
        fixture->SetSensor(true);
    }
    active = true;
    collected = false;
    return true;
}

void Puzzle::touchedByTolmo() {
    if (collected) {
        return;
    }
    // Set before anything else, since the piece stays in the level for two more seconds and
    // further touches must not count again.
    collected = true;
    int count = 1;
    if (TLMObjectLevel* level = TLMObjectLevel::of(gameNode)) {
        // Counted before the count is read, so the first piece gives 1, as does a game node that
        // is not a level.
        level->increasePuzzleCount();
        count = level->getPuzzleCount();
    }
    runAction(engine::Sequence::create(
        {engine::Spawn::create(
             {engine::EaseExponentialOut::create(
                  engine::ScaleTo::create(kCollectSeconds, kCollectedScale)),
              engine::EaseExponentialOut::create(engine::FadeOut::create(kCollectSeconds))}),
         engine::CallFunc::create([this]() { killPuzzle(); })}));
    if (frontSprite) {
        frontSprite->runAction(
            engine::EaseExponentialOut::create(engine::FadeOut::create(kCollectSeconds)));
        // The front's scale multiplies with the piece's: it ends at 1.5 × 2 = 3 times its size,
        // outgrowing the back.
        frontSprite->runAction(engine::EaseExponentialOut::create(
            engine::ScaleTo::create(kCollectSeconds, kCollectedFrontScale)));
    }
    // The third piece, for example, sounds at 1.25 + 0.25 × 2 = 1.75.
    const float pitch = kChimePitch + kChimePitchStep * static_cast<float>(count - 1);
    TQAudioEngine::sharedEngine()->playEffect(kChimeSound, pitch, 0.0f, kChimeGain);
}

void Puzzle::killPuzzle() {
    deleteB2Node();
}
