// The hero in real Box2D worlds read from small level fixtures: its creation and the HUD's ring,
// the drag (speed cap, no vertical pull, walls), the release on a floor and in the air, the
// touch and release voices, the bubble, the kill height and the help.

#include "game/objects/Tolmo.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "FlockTestSupport.h"
#include "TQGameKit/physics/TQGKHUD.h"
#include "game/hud/TQPRJHUD.h"
#include "engine/scene/Sprite.h"
#include "game/objects/Box.h"
#include "game/objects/Magicbox.h"
#include "game/objects/Puzzle.h"
#include "game/objects/TLMCollisionFilter.h"

namespace {

using flocktest::kFloorTop;
using flocktest::kHeroHalfHeight;
using flocktest::kHeroHalfWidth;

class TolmoTest : public flocktest::FlockTest {
  protected:
    void SetUp() override {
        FlockTest::SetUp();
        hud = TQPRJHUD::createWithTarget(level);
        ASSERT_NE(hud, nullptr);
        level->setHUD(hud);
        scene->addChild(hud);
        loadLevel("pen_with_high_door.svg");
    }

    // Steps until the hero stands on the floor (at most a second).
    void settle(Tolmo* hero) {
        for (int i = 0; i < 60 && (hero->getContactFlags() & TQB2NodeAdvanced::kContactFloor) == 0;
             ++i) {
            host.step();
        }
        ASSERT_NE(hero->getContactFlags() & TQB2NodeAdvanced::kContactFloor, 0);
    }

    b2Vec2 velocity(const Tolmo* hero) const { return hero->getB2Body()->GetLinearVelocity(); }
    b2Vec2 position(const Tolmo* hero) const { return hero->getB2Body()->GetPosition(); }

    TQPRJHUD* hud = nullptr;
};

TEST_F(TolmoTest, CreationMakesTheHeroPuppetAndTheHUDsRing) {
    b2Body* body = readerBox(b2Vec2(3.0f, 2.0f), 0.5f, 0.75f);
    Tolmo* hero = createObject<Tolmo>(body, "obj=tolmo");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getObjectType(), 2);
    EXPECT_EQ(hero->getContactsReportMode(), 7);
    EXPECT_EQ(hero->getLastContactsReportMode(), 7);
    EXPECT_EQ(hero->getGfxPreferredParent(), 3);
    EXPECT_EQ(hero->getSpriteUpdateMode(), 1);
    EXPECT_TRUE(hero->isActive());
    EXPECT_TRUE(hero->isVisible());
    EXPECT_TRUE(hero->isSensorContactLogic());
    EXPECT_FALSE(hero->isNonSensorContactLogic());
    EXPECT_EQ(level->getActivationSource(), hero);

    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    EXPECT_FLOAT_EQ(body->GetGravityScale(), 3.0f);
    ASSERT_EQ(b2test::fixtureCount(body), 1);
    const b2Fixture* fixture = body->GetFixtureList();
    EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.2f);
    EXPECT_FLOAT_EQ(fixture->GetDensity(), 1.0f);
    EXPECT_EQ(fixture->GetFilterData().categoryBits, kTLMFilterTolmo.categoryBits);
    EXPECT_EQ(fixture->GetFilterData().maskBits, kTLMFilterTolmo.maskBits);
    const auto* polygon = static_cast<const b2PolygonShape*>(fixture->GetShape());
    ASSERT_EQ(polygon->m_count, 6);
    EXPECT_NEAR(polygon->m_vertices[1].y, -0.71f, 1e-6f);
    EXPECT_NEAR(polygon->m_vertices[2].x, -0.4f, 1e-6f);

    // Children in order: arm A, arm B (flipped), body, mouth, eyes, top, bubble; all centred.
    const auto& children = hero->getChildren();
    ASSERT_EQ(children.size(), 7u);
    EXPECT_EQ(children[0].get(), hero->getArmSpriteA());
    EXPECT_EQ(children[1].get(), hero->getArmSpriteB());
    EXPECT_EQ(children[2].get(), hero->getBodySprite());
    EXPECT_EQ(children[3].get(), hero->getMouthSprite());
    EXPECT_EQ(children[4].get(), hero->getEyesSprite());
    EXPECT_EQ(children[5].get(), hero->getTopSprite());
    EXPECT_EQ(children[6].get(), hero->getBubbleSprite());
    EXPECT_FALSE(hero->getArmSpriteA()->isFlippedX());
    EXPECT_TRUE(hero->getArmSpriteB()->isFlippedX());
    EXPECT_EQ(hero->getMouthSprite()->getPrefixId(), TQPRJAnimatedSprite::kPrefixTolmoMouth);
    EXPECT_EQ(hero->getEyesSprite()->getPrefixId(), TQPRJAnimatedSprite::kPrefixTolmoEyes);
    EXPECT_EQ(hero->getTopSprite()->getPrefixId(), TQPRJAnimatedSprite::kPrefixTolmoTop);
    EXPECT_EQ(hero->getBodySprite()->getTexture(), hero->getTexture());
    const engine::Size size = hero->getContentSize();
    EXPECT_GT(size.width, 0.0f);
    for (const auto& child : children) {
        EXPECT_FLOAT_EQ(child->getPosition().x, size.width / 2);
        EXPECT_FLOAT_EQ(child->getPosition().y, size.height / 2);
    }

    // The ring is the HUD's, behind its other contents, and turning.
    ASSERT_NE(hero->getSelectionSprite(), nullptr);
    EXPECT_EQ(hud->getSpriteTolmoSelection(), hero->getSelectionSprite());
    EXPECT_EQ(hero->getSelectionSprite()->getParent(), hud);
    EXPECT_EQ(hero->getSelectionSprite()->getLocalZOrder(), -200);
    EXPECT_EQ(hero->getSelectionSprite()->getNumberOfRunningActions(), 1u);
    // A second hero of the same HUD takes the same ring.
    Tolmo* second = createObject<Tolmo>(readerBox(b2Vec2(6.0f, 2.0f), 0.5f, 0.75f), "obj=Tolmo");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getSelectionSprite(), hero->getSelectionSprite());
}

TEST_F(TolmoTest, TheDragFollowsTheFingerHorizontallyUpToThirtyMetresPerSecond) {
    Tolmo* hero = addHero(3.0f, kFloorTop);
    ASSERT_NE(hero, nullptr);
    startLevel();
    settle(hero);
    struct Case {
        const char* name;
        b2Vec2 offset;  // of the finger from the hero's centre, metres
    };
    const Case kCases[] = {
        {"0.1 m to the right", {0.1f, 0.0f}},
        {"0.2 m to the left, far above", {-0.2f, 5.0f}},
        {"far to the right", {40.0f, 0.0f}},
        {"far to the left, below", {-40.0f, -3.0f}},
    };
    hero->startTouch();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Back to the middle of the pen, standing.
        hero->getB2Body()->SetTransform(b2Vec2(6.0f, position(hero).y), 0.0f);
        hero->getB2Body()->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        host.step(2);
        const float y = position(hero).y;
        hero->setTouchDestination(position(hero) + c.offset);
        host.step();
        const float x = position(hero).x;
        // 20 m/s per metre of the distance left after the step, held to 30 m/s.
        const float expected =
            std::clamp(20.0f * (hero->getTouchDestination().x - x), -30.0f, 30.0f);
        EXPECT_NEAR(velocity(hero).x, expected, 1e-3f);
        // The finger never lifts or lowers the hero.
        EXPECT_NEAR(position(hero).y, y, 0.02f);
        EXPECT_LE(std::fabs(velocity(hero).x), 30.0f);
    }
    // The cap, read in the frame it is set.
    hero->getB2Body()->SetTransform(b2Vec2(6.0f, position(hero).y), 0.0f);
    hero->setTouchDestination(b2Vec2(100.0f, 9.0f));
    host.step();
    EXPECT_FLOAT_EQ(velocity(hero).x, 30.0f);
    EXPECT_FLOAT_EQ(hero->getB2GravityScale(), 30.0f);
    EXPECT_LE(velocity(hero).y, 0.1f);
}

TEST_F(TolmoTest, AWallOnTheSideOfTheFingerHoldsTheHeroAndTheOtherWayIsFree) {
    // Standing against the right wall.
    Tolmo* hero = addHero(11.5f - kHeroHalfWidth, kFloorTop);
    ASSERT_NE(hero, nullptr);
    startLevel();
    settle(hero);
    host.step(2);
    ASSERT_NE(hero->getContactFlags() & TQB2NodeAdvanced::kContactWallRight, 0);
    hero->startTouch();
    hero->getB2Body()->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    hero->setTouchDestination(position(hero) + b2Vec2(3.0f, 0.0f));
    host.step(5);
    EXPECT_NEAR(velocity(hero).x, 0.0f, 0.01f);
    EXPECT_NEAR(position(hero).x, 11.5f - kHeroHalfWidth, 0.02f);
    hero->setTouchDestination(position(hero) + b2Vec2(-3.0f, 0.0f));
    host.step();
    EXPECT_FLOAT_EQ(velocity(hero).x, -30.0f);
}

TEST_F(TolmoTest, ReleasedOnAFloorItStopsAndInTheAirItKeepsFalling) {
    Tolmo* walker = addHero(3.0f, kFloorTop);
    Tolmo* jumper = addHero(8.0f, 5.0f);
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(jumper, nullptr);
    startLevel();
    settle(walker);
    walker->startTouch();
    walker->setTouchDestination(b2Vec2(10.0f, 1.0f));
    host.step(3);
    ASSERT_GT(velocity(walker).x, 1.0f);
    walker->stopTouch();
    EXPECT_FLOAT_EQ(walker->getB2GravityScale(), 3.0f);
    host.step();
    EXPECT_FLOAT_EQ(velocity(walker).x, 0.0f);
    const float x = position(walker).x;
    host.step(10);
    EXPECT_NEAR(position(walker).x, x, 1e-4f);

    // In the air: 2 % of the horizontal speed goes each frame, and it falls on.
    jumper->getB2Body()->SetLinearVelocity(b2Vec2(2.0f, 0.0f));
    host.step();
    const float vx = velocity(jumper).x;
    const float vy = velocity(jumper).y;
    host.step();
    EXPECT_NEAR(velocity(jumper).x, vx * 0.98f, 1e-4f);
    EXPECT_LT(velocity(jumper).y, vy);
}

TEST_F(TolmoTest, TouchAndReleaseVoicesKeepTheirSpacingAndTheReleaseAlternatesItsPitch) {
    Tolmo* hero = addHero(3.0f, kFloorTop);
    ASSERT_NE(hero, nullptr);
    startLevel();
    host.step(10);
    audio->clearCalls();
    // The touch and release voices heard since the last clearCalls (blinks and idle voices
    // left out).
    auto voices = [this] {
        std::vector<engine::AudioCall> heard;
        for (const engine::AudioCall& call : effects()) {
            const std::string name = bareName(call.path);
            if (name.rfind("tlm_fx_tolmo_v_touched_0", 0) == 0 ||
                name == "tlm_fx_tolmo_v_released") {
                heard.push_back(call);
            }
        }
        return heard;
    };
    hero->startTouch();
    ASSERT_EQ(voices().size(), 1u);
    const std::string first = bareName(voices()[0].path);
    EXPECT_NE(first, "tlm_fx_tolmo_v_released");
    // Within five frames: silent.
    host.step(5);
    hero->stopTouch();
    EXPECT_EQ(voices().size(), 1u);
    hero->startTouch();
    host.step();
    hero->stopTouch();
    ASSERT_EQ(voices().size(), 2u);
    EXPECT_EQ(bareName(voices()[1].path), "tlm_fx_tolmo_v_released");
    EXPECT_FLOAT_EQ(voices()[1].pitch, 1.0f);
    EXPECT_GE(voices()[1].gain, 0.05f - 1e-6f);
    EXPECT_LE(voices()[1].gain, 0.15f);
    host.step(6);
    hero->startTouch();
    // The touch voice never repeats the last one.
    ASSERT_EQ(voices().size(), 3u);
    EXPECT_NE(bareName(voices()[2].path), first);
    host.step(6);
    hero->stopTouch();
    ASSERT_EQ(voices().size(), 4u);
    EXPECT_FLOAT_EQ(voices()[3].pitch, 1.25f);
}

TEST_F(TolmoTest, TheBubbleGoesAfterTheFirstTouchAndTheRingHidesWhileDragged) {
    Tolmo* hero = addHero(3.0f, kFloorTop);
    ASSERT_NE(hero, nullptr);
    startLevel();
    host.step(90);
    ASSERT_NE(hero->getBubbleSprite(), nullptr);
    EXPECT_EQ(hero->getBubbleSprite()->getParent(), hero);
    const engine::RefPtr<engine::Sprite> bubble = hero->getBubbleSprite();
    engine::Sprite* ring = hero->getSelectionSprite();
    EXPECT_TRUE(ring->isVisible());
    // The ring follows the hero (plus the layer's offset).
    EXPECT_FLOAT_EQ(ring->getPosition().x, hero->getPosition().x + level->getPosition().x);

    hero->startTouch();
    EXPECT_FALSE(ring->isVisible());
    host.step();
    EXPECT_EQ(hero->getBubbleSprite(), nullptr);
    EXPECT_EQ(bubble->getParent(), nullptr);
    EXPECT_EQ(hero->getPreviousAnimationState(), Tolmo::kStateDragged);
    EXPECT_EQ(hero->getEyesSprite()->getFileSuffixFrameNumber(), 2);
    hero->stopTouch();
    EXPECT_TRUE(ring->isVisible());
    host.step(120);
    EXPECT_EQ(hero->getBubbleSprite(), nullptr);
    EXPECT_EQ(hero->getChildren().size(), 6u);
}

TEST_F(TolmoTest, BelowTheKillHeightTheLevelIsLostUnlessTheHelpWasUsed) {
    Tolmo* hero = addHero(20.0f, -3.0f);
    ASSERT_NE(hero, nullptr);
    startLevel();
    hero->getB2Body()->SetTransform(b2Vec2(20.0f, -4.0f), 0.0f);
    host.step();
    EXPECT_EQ(level->gameOverCalls, 1);
    EXPECT_EQ(level->getGameState(), kTQGKGameStateGameOver);
    // The level has ended: the hero fades out.
    host.step(7);
    EXPECT_EQ(hero->getOpacity(), 0);
}

TEST_F(TolmoTest, AfterTheHelpTheHeroIsFrozenAndCannotLoseTheLevel) {
    Tolmo* hero = addHero(3.0f, kFloorTop);
    ASSERT_NE(hero, nullptr);
    startLevel();
    settle(hero);
    hero->playerHasUsedHelp();
    EXPECT_FALSE(hero->getSelectionSprite()->isVisible());
    hero->startTouch();
    EXPECT_FALSE(hero->isTouched());
    hero->setTouchDestination(b2Vec2(9.0f, 1.0f));
    host.step(10);
    EXPECT_NEAR(velocity(hero).x, 0.0f, 1e-4f);
    hero->getB2Body()->SetTransform(b2Vec2(20.0f, -5.0f), 0.0f);
    host.step(3);
    EXPECT_EQ(level->gameOverCalls, 0);
    EXPECT_EQ(level->getGameState(), kTQGKGameStatePlaying);
}

TEST_F(TolmoTest, TheSlideLoopPlaysWhileDraggedOnAFloorAndStopsWhenPaused) {
    Tolmo* hero = addHero(3.0f, kFloorTop);
    ASSERT_NE(hero, nullptr);
    startLevel();
    settle(hero);
    hero->startTouch();
    hero->setTouchDestination(b2Vec2(10.0f, 1.0f));
    host.step(3);
    ASSERT_NE(hero->getSlideEffectId(), 0u);
    EXPECT_EQ(countEffects("tlm_fx_tolmo_slide"), 1);
    host.step(10);
    EXPECT_EQ(countEffects("tlm_fx_tolmo_slide"), 1) << "one loop, not one per frame";
    const unsigned id = hero->getSlideEffectId();
    level->togglePause();
    host.step();
    EXPECT_EQ(hero->getSlideEffectId(), 0u);
    bool stopped = false;
    for (const engine::AudioCall& call : audio->getCalls()) {
        stopped |= call.type == engine::AudioCall::Type::StopEffect && call.id == id;
    }
    EXPECT_TRUE(stopped);
}

}  // namespace

namespace {

class TolmoSoundsTest : public TolmoTest {};

TEST_F(TolmoSoundsTest, ALandingIsLouderTheFasterTheHeroFell) {
    Tolmo* hero = addHero(3.0f, kFloorTop);
    ASSERT_NE(hero, nullptr);
    startLevel();
    settle(hero);
    // The gain of the landing after a drop of `height` metres from standing; 0 when silent.
    auto landingGain = [&](float height) {
        host.step(20);
        const b2Vec2 standing = position(hero);
        hero->getB2Body()->SetTransform(standing + b2Vec2(0.0f, height), 0.0f);
        hero->getB2Body()->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        // A hero standing still falls asleep; moving it by hand does not wake it.
        hero->getB2Body()->SetAwake(true);
        audio->clearCalls();
        host.step(60);
        float gain = 0.0f;
        for (const engine::AudioCall& call : effects()) {
            if (bareName(call.path).rfind("tlm_fx_tolmo_land_0", 0) == 0) {
                EXPECT_EQ(gain, 0.0f) << "one landing";
                gain = call.gain;
            }
        }
        return gain;
    };
    // Speeds at the floor of about 1.7, 4.2 and 13 m/s under the hero's gravity (30 m/s²).
    const float low = landingGain(0.05f);
    const float high = landingGain(0.3f);
    const float highest = landingGain(3.0f);
    EXPECT_GT(low, 0.0f);
    EXPECT_GT(high, low + 0.2f);
    // Held to 1.5 (less the small random part).
    EXPECT_LE(highest, 1.5f);
    EXPECT_GT(highest, 1.44f);
}

TEST_F(TolmoSoundsTest, ChatterWhileDraggedKeepsItsSpacingAndTheMouthItsWindow) {
    Tolmo* hero = addHero(3.0f, kFloorTop);
    ASSERT_NE(hero, nullptr);
    startLevel();
    settle(hero);
    host.step(10);
    hero->startTouch();
    std::vector<int> chatterFrames;
    for (int frame = 0; frame < 1200; ++frame) {
        hero->setTouchDestination(b2Vec2((frame / 90) % 2 == 0 ? 8.0f : 3.0f, 1.0f));
        audio->clearCalls();
        host.step();
        for (const engine::AudioCall& call : effects()) {
            const std::string name = bareName(call.path);
            if (name.rfind("tlm_fx_tolmo_v_bla_", 0) == 0 ||
                name.rfind("tlm_fx_tolmo_v_roll_0", 0) == 0) {
                chatterFrames.push_back(hero->getFrameCounter());
                EXPECT_EQ(hero->getLastChatterFrame(),
                          static_cast<uint32_t>(hero->getFrameCounter()));
            }
        }
        // The mouth shows only its frames 0 to 4.
        ASSERT_LE(hero->getMouthSprite()->getFileSuffixFrameNumber(), 4);
    }
    // 20 s of dragging: voices, never closer than 91 frames, the first more than 60 frames
    // after the touch voice.
    ASSERT_GT(chatterFrames.size(), 3u);
    EXPECT_GT(chatterFrames[0], static_cast<int>(hero->getLastTouchVoiceFrame()) + 60);
    for (size_t i = 1; i < chatterFrames.size(); ++i) {
        EXPECT_GT(chatterFrames[i] - chatterFrames[i - 1], 90) << "voice " << i;
    }
}

TEST_F(TolmoSoundsTest, AnUntouchedHeroWavesAndSaysItOncePerWave) {
    Tolmo* hero = addHero(3.0f, kFloorTop);
    ASSERT_NE(hero, nullptr);
    startLevel();
    int waves = 0;
    int voices = 0;
    int16_t previous = hero->getPreviousAnimationState();
    for (int frame = 0; frame < 3000; ++frame) {
        audio->clearCalls();
        host.step();
        voices += countEffects("tlm_fx_tolmo_v_bla_09");
        const int16_t state = hero->getPreviousAnimationState();
        waves += state == Tolmo::kStateWaving && previous != Tolmo::kStateWaving;
        previous = state;
    }
    // The opening wave (the first 2 s) is silent while playing; after 6 s idle a wave comes at
    // 2.5 % a frame, and each says it once.
    EXPECT_GT(waves, 2);
    EXPECT_EQ(voices, waves - 1);
}

}  // namespace

namespace {

class TolmoContactsTest : public TolmoTest {};

// The hero dragged right along the floor meets one object; what it does to it.
TEST_F(TolmoContactsTest, DraggedIntoObjectsItPushesCratesSwitchesMagicAndCollectsPieces) {
    struct Case {
        const char* name;
        const char* gameData;
        b2Vec2 halfSize;
        float lift;  // of the object's centre above the floor's top plus its half-height
    };
    const Case kCases[] = {
        {"a box is pushed, not a wall", "obj=Box", {0.3f, 0.3f}, 0.0f},
        {"a magic box gets its magic", "obj=Magicbox", {0.3f, 0.3f}, 0.0f},
        {"a puzzle piece is collected", "obj=Puzzle", {0.3f, 0.3f}, 0.1f},
        {"a chicken is no wall either", "obj=Chicken", {0.25f, 0.3f}, 0.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        level = makeGameNode<gametest::ProbeLevel>();
        world = level->getB2World();
        loadLevel("pen_with_high_door.svg");
        Tolmo* hero = addHero(3.0f, kFloorTop);
        const float startX = 5.0f;
        b2Body* body = readerBox(b2Vec2(startX, kFloorTop + c.halfSize.y + c.lift), c.halfSize.x,
                                 c.halfSize.y);
        const engine::RefPtr<TQB2Node> object = createFromGameData(body, c.gameData).at(0);
        attachObjects();
        level->prjLoadedWorldLogic();
        level->startLevel();
        runScene();
        host.step();
        ASSERT_EQ(level->getGameState(), kTQGKGameStatePlaying);
        hero->startTouch();
        for (int frame = 0; frame < 120; ++frame) {
            hero->setTouchDestination(b2Vec2(9.0f, 1.0f));
            host.step();
        }
        // The hero got past the object's start, so nothing stopped it.
        EXPECT_GT(position(hero).x, startX);
        if (auto* box = dynamic_cast<Box*>(object.get())) {
            EXPECT_GT(box->getB2Body()->GetPosition().x, startX + 0.5f);
        } else if (auto* magic = dynamic_cast<Magicbox*>(object.get())) {
            EXPECT_TRUE(magic->isMagicActivated() || magic->getMagicStartFrame() > 0);
        } else if (auto* piece = dynamic_cast<Puzzle*>(object.get())) {
            EXPECT_TRUE(piece->isCollected());
            EXPECT_EQ(level->getPuzzleCount(), 1);
        } else if (auto* chicken = dynamic_cast<Chicken*>(object.get())) {
            EXPECT_FALSE(chicken->isDying());
        }
    }
}

}  // namespace
