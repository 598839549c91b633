// The chicken in real Box2D worlds read from small level fixtures: its creation, the walking
// rule on a floor and against walls, the hero and other chickens it passes through, taps and
// Rushers, the door entry, the kill height, the help's flight and the fade-out at the end.

#include "game/objects/Chicken.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <set>
#include <string>

#include "FlockTestSupport.h"
#include "engine/particles/ParticleSystem.h"
#include "game/objects/Box.h"
#include "game/objects/Door.h"
#include "game/objects/Rusher.h"
#include "game/objects/TLMCollisionFilter.h"
#include "game/objects/Wood.h"

namespace {

using flocktest::kChickenHalfHeight;
using flocktest::kChickenHalfWidth;
using flocktest::kFloorTop;

class ChickenTest : public flocktest::FlockTest {
  protected:
    // The one effect heard since the last clearCalls is the run sound with these values.
    void expectRunSound(float pitch, float gain) const {
        ASSERT_EQ(effects().size(), 1u);
        EXPECT_EQ(bareName(effects()[0].path), "tlm_fx_chicken_run");
        EXPECT_FLOAT_EQ(effects()[0].pitch, pitch);
        EXPECT_FLOAT_EQ(effects()[0].pan, 0.0f);
        EXPECT_FLOAT_EQ(effects()[0].gain, gain);
    }
};

TEST_F(ChickenTest, CreationMakesAWalkerWithTheChickensFilterAndItsPuppet) {
    loadLevel("pen_with_high_door.svg");
    b2Body* body = readerBox(b2Vec2(3.0f, 2.0f), 0.4f, 0.3f);
    Chicken* chicken = createObject<Chicken>(body, "obj=chicken,set=facingLeft:1");
    ASSERT_NE(chicken, nullptr);

    EXPECT_EQ(chicken->getObjectType(), 4);
    EXPECT_EQ(chicken->getContactsReportMode(), 7);
    EXPECT_EQ(chicken->getLastContactsReportMode(), 7);
    EXPECT_EQ(chicken->getSpriteUpdateMode(), 1);
    EXPECT_EQ(chicken->getGfxPreferredParent(), 4);
    EXPECT_TRUE(chicken->isActive());
    EXPECT_FALSE(chicken->needsUpdate());
    EXPECT_TRUE(chicken->isVisible());
    EXPECT_TRUE(chicken->isBnaRotationFromFloorAngle());
    EXPECT_TRUE(chicken->isSensorContactLogic());
    EXPECT_TRUE(chicken->isFacingLeft());
    EXPECT_TRUE(chicken->isFlippedX());
    EXPECT_EQ(engine::Texture2D::getDefaultPixelFormat(), engine::PixelFormat::RGBA4444);

    // A dynamic body of density 1 with fixed rotation and one polygon: the box with its two
    // lower corners cut by 0.1 m across and 0.04 m up, no friction, the chickens' filter.
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    EXPECT_TRUE(body->IsFixedRotation());
    ASSERT_EQ(b2test::fixtureCount(body), 1);
    const b2Fixture* fixture = body->GetFixtureList();
    EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.0f);
    EXPECT_FLOAT_EQ(fixture->GetRestitution(), 0.0f);
    EXPECT_FLOAT_EQ(fixture->GetDensity(), 1.0f);
    EXPECT_EQ(fixture->GetFilterData().categoryBits, kTLMFilterChicken.categoryBits);
    EXPECT_EQ(fixture->GetFilterData().maskBits, kTLMFilterChicken.maskBits);
    const auto* polygon = static_cast<const b2PolygonShape*>(fixture->GetShape());
    ASSERT_EQ(polygon->m_count, 6);
    const b2Vec2 expected[] = {{-0.4f, 0.3f}, {-0.4f, -0.26f}, {-0.3f, -0.3f},
                               {0.3f, -0.3f}, {0.4f, -0.26f},  {0.4f, 0.3f}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("vertex " + std::to_string(i));
        EXPECT_NEAR(polygon->m_vertices[i].x, expected[i].x, 1e-6f);
        EXPECT_NEAR(polygon->m_vertices[i].y, expected[i].y, 1e-6f);
    }

    // Legs (the chicken), body and arms on the characters' sheet, every child at the centre.
    EXPECT_EQ(chicken->getPrefixId(), TQPRJAnimatedSprite::kPrefixChickenLegs);
    ASSERT_NE(chicken->getBodySprite(), nullptr);
    ASSERT_NE(chicken->getArmsSprite(), nullptr);
    EXPECT_EQ(chicken->getBodySprite()->getPrefixId(), TQPRJAnimatedSprite::kPrefixChickenBody);
    EXPECT_EQ(chicken->getArmsSprite()->getPrefixId(), TQPRJAnimatedSprite::kPrefixChickenArms);
    EXPECT_EQ(chicken->getBodySprite()->getTexture(), chicken->getTexture());
    EXPECT_TRUE(chicken->getBodySprite()->isFlippedX());
    EXPECT_TRUE(chicken->getArmsSprite()->isFlippedX());
    const engine::Size size = chicken->getContentSize();
    EXPECT_GT(size.width, 0.0f);
    EXPECT_FLOAT_EQ(chicken->getArmsSprite()->getPosition().x, size.width / 2);
    EXPECT_FLOAT_EQ(chicken->getArmsSprite()->getPosition().y, size.height / 2);

    // The zzz emitter lives on the game layer, its particles left behind as it moves.
    ASSERT_NE(chicken->getEmitter(), nullptr);
    EXPECT_EQ(chicken->getEmitterType(), Chicken::kEmitterZzz);
    EXPECT_EQ(chicken->getEmitter()->getParent(), level);
    EXPECT_EQ(chicken->getEmitter()->getLocalZOrder(), 97);
    EXPECT_EQ(chicken->getEmitter()->getPositionType(), engine::ParticleSystem::PositionType::Free);
}

TEST_F(ChickenTest, FacingLeftIsReadAsABool) {
    loadLevel("pen_with_high_door.svg");
    struct Case {
        const char* gameData;
        bool left;
    };
    const Case kCases[] = {
        {"obj=Chicken", false},
        {"obj=Chicken,set=facingLeft:1", true},
        {"OBJ=chicken,set=facingLeft:true", true},
        {"obj=Chicken,set=facingLeft:0", false},
        {"obj=Chicken,set=facingLeft:false", false},
        {"obj=Chicken,set=facingleft:1", false},
        {"set=facingLeft:1,obj=Chicken", false},
    };
    float x = 2.0f;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.gameData);
        Chicken* chicken = createObject<Chicken>(readerBox(b2Vec2(x, 3.0f)), c.gameData);
        x += 1.0f;
        ASSERT_NE(chicken, nullptr);
        EXPECT_EQ(chicken->isFacingLeft(), c.left);
        EXPECT_EQ(chicken->isFlippedX(), c.left);
    }
}

TEST_F(ChickenTest, WalksOnAFloorTheWayItFacesAndStandsAtAWall) {
    loadLevel("pen_with_high_door.svg");
    struct Case {
        const char* name;
        float x;
        bool left;
        float speed;     // m/s once walking
        float wallFace;  // x of the wall face it walks into
    };
    const Case kCases[] = {
        {"facing right", 9.0f, false, 0.85f, 11.5f},
        {"facing left", 3.0f, true, -0.85f, 0.5f},
    };
    Chicken* chickens[2];
    for (int i = 0; i < 2; ++i) {
        chickens[i] = addChicken(kCases[i].x, kFloorTop, kCases[i].left);
        ASSERT_NE(chickens[i], nullptr);
    }
    startLevel();
    host.step(30);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(kCases[i].name);
        EXPECT_NEAR(chickens[i]->getB2Body()->GetLinearVelocity().x, kCases[i].speed, 1e-4f);
        EXPECT_FALSE(chickens[i]->isBlocked());
        EXPECT_EQ(chickens[i]->getPreviousAnimationState(), Chicken::kStateWalking);
        EXPECT_NE(chickens[i]->getContactFlags() & TQB2NodeAdvanced::kContactFloor, 0);
    }
    // 2.5 m at 0.85 m/s is about 3 s: the walls stop both.
    host.step(240);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(kCases[i].name);
        Chicken* chicken = chickens[i];
        EXPECT_TRUE(chicken->isBlocked());
        EXPECT_EQ(chicken->getPreviousAnimationState(), Chicken::kStateBlocked);
        EXPECT_EQ(chicken->getFileSuffixFrameNumber(), 0);
        EXPECT_EQ(chicken->getEmitterType(), Chicken::kEmitterZzz);
        const float x = chicken->getB2Body()->GetPosition().x;
        EXPECT_NEAR(std::fabs(x - kCases[i].wallFace), kChickenHalfWidth, 0.02f);
        // It stands: no more progress in another second.
        host.step(60);
        EXPECT_NEAR(chicken->getB2Body()->GetPosition().x, x, 0.01f);
        EXPECT_TRUE(chicken->isBlocked());
    }
}

TEST_F(ChickenTest, InTheAirOnlyAWallBehindItUnblocksIt) {
    loadLevel("pen_with_high_door.svg");
    // Both fall along the left wall's face, facing it: blocked.
    Chicken* turned = addChicken(0.5f + kChickenHalfWidth, 4.0f, true);
    ASSERT_NE(turned, nullptr);
    startLevel();
    host.step(3);
    ASSERT_EQ(turned->getContactFlags(), TQB2NodeAdvanced::kContactWallLeft);
    ASSERT_TRUE(turned->isBlocked());
    EXPECT_FLOAT_EQ(turned->getB2Body()->GetLinearVelocity().x, 0.0f);

    // Still facing the wall: it stays blocked in the air, drifting with it.
    host.step(5);
    EXPECT_TRUE(turned->isBlocked());
    EXPECT_FLOAT_EQ(turned->getB2Body()->GetLinearVelocity().x, 0.0f);
    ASSERT_GT(turned->getB2Body()->GetPosition().y, 2.0f);

    // Turned away from it (as a flute does), the wall behind it is no obstacle: it walks off in
    // the air, and its sprites follow the turn in the same frame.
    turned->setFacingLeft(false);
    host.step();
    EXPECT_FALSE(turned->isBlocked());
    EXPECT_FLOAT_EQ(turned->getB2Body()->GetLinearVelocity().x, 0.85f);
    EXPECT_FALSE(turned->isFlippedX());
    EXPECT_GT(turned->getB2Body()->GetPosition().y, 2.0f);
}

TEST_F(ChickenTest, AFacingLeftChickenInTheAirStaysBlockedUntilItLands) {
    loadLevel("pen_with_high_door.svg");
    Chicken* chicken = addChicken(0.5f + kChickenHalfWidth, 2.0f, true);
    ASSERT_NE(chicken, nullptr);
    startLevel();
    int framesInAir = 0;
    while (chicken->getB2Body()->GetPosition().y > kFloorTop + kChickenHalfHeight + 0.05f &&
           framesInAir < 120) {
        host.step();
        ++framesInAir;
        if (framesInAir > 2) {
            ASSERT_TRUE(chicken->isBlocked()) << "frame " << framesInAir;
        }
    }
    EXPECT_GT(framesInAir, 10);
    host.step(10);
    // On the floor against the wall it faces, it is blocked again at once.
    EXPECT_TRUE(chicken->isBlocked());
    EXPECT_NEAR(chicken->getB2Body()->GetPosition().x, 0.5f + kChickenHalfWidth, 0.02f);
}

TEST_F(ChickenTest, TwoChickensPassThroughEachOther) {
    loadLevel("pen_with_high_door.svg");
    Chicken* right = addChicken(4.0f, kFloorTop, false);
    Chicken* left = addChicken(6.0f, kFloorTop, true);
    ASSERT_NE(right, nullptr);
    ASSERT_NE(left, nullptr);
    startLevel();
    host.step(120);  // 1.7 m each: they met after about 0.6 m
    EXPECT_GT(right->getB2Body()->GetPosition().x, 5.5f);
    EXPECT_LT(left->getB2Body()->GetPosition().x, 4.5f);
    EXPECT_FALSE(right->isBlocked());
    EXPECT_FALSE(left->isBlocked());
}

TEST_F(ChickenTest, TheHeroPassesThroughAChickenUnlessItStandsOnItsHead) {
    loadLevel("pen_with_high_door.svg");
    Chicken* walker = addChicken(6.0f, kFloorTop, true);
    Tolmo* hero = addHero(3.0f, kFloorTop);
    // Dropped onto the hero's head.
    Chicken* rider = addChicken(3.0f, kFloorTop + 2.0f * flocktest::kHeroHalfHeight + 0.3f, false);
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(rider, nullptr);
    startLevel();
    host.step(40);
    const float heroTop = hero->getB2Body()->GetPosition().y + flocktest::kHeroHalfHeight;
    EXPECT_NEAR(rider->getB2Body()->GetPosition().y - kChickenHalfHeight, heroTop, 0.03f);

    // The walking chicken meets the standing hero: neither stops the other (4 m in 4.7 s).
    host.step(280);
    EXPECT_LT(walker->getB2Body()->GetPosition().x, 2.5f);
    EXPECT_FALSE(walker->isBlocked());
    EXPECT_NEAR(hero->getB2Body()->GetPosition().x, 3.0f, 0.01f);
    // The rider walked off the head in the meantime (it faces right and the hero is no wall).
    EXPECT_GT(rider->getB2Body()->GetPosition().x, 3.0f + flocktest::kHeroHalfWidth);
}

TEST_F(ChickenTest, ATapMakesItRunAndASecondTapCalmsIt) {
    loadLevel("pen_with_high_door.svg");
    Chicken* chicken = addChicken(2.0f, kFloorTop);
    ASSERT_NE(chicken, nullptr);
    startLevel();
    host.step(10);
    ASSERT_NEAR(chicken->getB2Body()->GetLinearVelocity().x, 0.85f, 1e-4f);

    audio->clearCalls();
    chicken->touched();
    expectRunSound(1.0f, 0.8f);
    EXPECT_TRUE(chicken->isRunning());
    EXPECT_TRUE(chicken->isHopPending());
    EXPECT_FLOAT_EQ(chicken->getB2Body()->GetLinearVelocity().y, 7.5f);
    EXPECT_FLOAT_EQ(chicken->getScaleX(), 1.25f);
    audio->clearCalls();
    host.step();
    // The hop lifted it for one physics step; the next frame takes the upward speed away.
    EXPECT_FALSE(chicken->isHopPending());
    EXPECT_LE(chicken->getB2Body()->GetLinearVelocity().y, 0.0f);
    host.step(30);
    EXPECT_NEAR(chicken->getB2Body()->GetLinearVelocity().x, 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(chicken->getScaleX(), 1.0f);
    EXPECT_EQ(chicken->getEmitterType(), Chicken::kEmitterSweat);
    EXPECT_EQ(chicken->getEmitter()->getLocalZOrder(), 99);

    audio->clearCalls();
    chicken->touched();
    expectRunSound(0.8f, 0.7f);
    EXPECT_FALSE(chicken->isRunning());
    EXPECT_FALSE(chicken->isHopPending());
    EXPECT_FLOAT_EQ(chicken->getScaleX(), 1.2f);
    host.step(30);
    EXPECT_NEAR(chicken->getB2Body()->GetLinearVelocity().x, 0.85f, 1e-4f);
    EXPECT_EQ(chicken->getEmitterType(), Chicken::kEmitterZzz);
}

TEST_F(ChickenTest, ARusherMakesItRunOnceOnly) {
    loadLevel("pen_with_high_door.svg");
    Rusher* first = createObject<Rusher>(readerBox(b2Vec2(3.0f, 0.8f), 0.5f, 0.3f), "obj=Rusher");
    Rusher* second = createObject<Rusher>(readerBox(b2Vec2(7.0f, 0.8f), 0.5f, 0.3f), "obj=Rusher");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Chicken* chicken = addChicken(1.5f, kFloorTop);
    ASSERT_NE(chicken, nullptr);
    startLevel();
    host.step(30);
    EXPECT_FALSE(chicken->isRunning());
    // It reaches the first sensor after about 1 m.
    host.step(60);
    EXPECT_TRUE(chicken->isRunning());
    EXPECT_TRUE(chicken->isRusherTriggered());
    // A rusher makes no sound.
    EXPECT_EQ(countEffects("tlm_fx_chicken_run"), 0);
    chicken->touched();
    EXPECT_FALSE(chicken->isRunning());
    // Through the rest of the first sensor and the whole second one: walking.
    for (int frame = 0; frame < 300; ++frame) {
        host.step();
        ASSERT_FALSE(chicken->isRunning()) << "frame " << frame;
    }
    EXPECT_GT(chicken->getB2Body()->GetPosition().x, 7.6f);
}

TEST_F(ChickenTest, ADoorEntryStartsWithinHalfAMetreAndCountsBeforeTheRemoval) {
    loadLevel("pen_with_high_door.svg");
    const Door* door = level->getDoor();
    ASSERT_NE(door, nullptr);
    const b2Vec2 doorCentre = door->getB2Body()->GetPosition();
    struct Case {
        const char* name;
        b2Vec2 offset;  // of the chicken's centre from the door's, metres
        bool enters;
    };
    // All in the air (the door hangs high): the entry does not need a floor.
    const Case kCases[] = {
        {"0.45 m to the left", {-0.45f, 0.0f}, true},
        {"0.4 m below", {0.0f, -0.4f}, true},
        // Facing away, so that it does not walk in later.
        {"0.7 m to the left", {-0.7f, 0.3f}, false},
    };
    std::vector<Chicken*> chickens;
    for (const Case& c : kCases) {
        const b2Vec2 centre = doorCentre + c.offset;
        chickens.push_back(addChicken(centre.x, centre.y - kChickenHalfHeight, !c.enters));
        ASSERT_NE(chickens.back(), nullptr);
        // Held in place for the first frame, so that the distance is the one given.
        chickens.back()->getB2Body()->SetGravityScale(0.0f);
    }
    startLevel();
    host.step();
    for (size_t i = 0; i < chickens.size(); ++i) {
        SCOPED_TRACE(kCases[i].name);
        EXPECT_EQ(chickens[i]->isInDoor(), kCases[i].enters);
    }
    // Counted as saved at the moment of the entry.
    EXPECT_EQ(level->getSavedChickensCount(), 2);
    // Held: the scene lets the chicken go once it is removed.
    const engine::RefPtr<Chicken> entering = chickens[0];
    const engine::RefPtr<Chicken> second = chickens[1];
    EXPECT_EQ(entering->getSpriteUpdateMode(), 0);
    EXPECT_FLOAT_EQ(entering->getB2Body()->GetLinearVelocity().Length(), 0.0f);
    EXPECT_TRUE(inRegistry(entering.get()));

    // 0.2 s in, the entry's moment: the door is asked to open; 0.32 s later the chicken goes.
    host.step(11);
    EXPECT_FALSE(entering->isDoorAnimationStarted());
    host.step();
    EXPECT_TRUE(entering->isDoorAnimationStarted());
    // Body and arms at the door (the legs go on with their cycle).
    EXPECT_EQ(entering->getBodySprite()->getFileSuffixFrameNumber(), 1);
    EXPECT_EQ(entering->getArmsSprite()->getFileSuffixFrameNumber(), 1);
    EXPECT_EQ(entering->getEmitterType(), Chicken::kEmitterNone);
    EXPECT_EQ(door->getChickensNeedingDoorOpen(), 2);
    EXPECT_EQ(countEffects("tlm_fx_chicken_v_00"), 2);
    host.step(18);
    EXPECT_FALSE(entering->isSaved());
    EXPECT_TRUE(inRegistry(entering.get()));
    host.step(3);
    EXPECT_TRUE(entering->isSaved());
    host.step();
    EXPECT_FALSE(inRegistry(entering.get()));
    EXPECT_FALSE(inRegistry(second.get()));
    EXPECT_EQ(entering->getB2Body(), nullptr);
    EXPECT_TRUE(inRegistry(chickens[2]));
    EXPECT_EQ(door->getChickensNeedingDoorOpen(), 0);
    EXPECT_EQ(level->getSavedChickensCount(), 2);
}

TEST_F(ChickenTest, BelowTheKillHeightItIsLostUnlessItFlies) {
    loadLevel("pen_with_high_door.svg");
    Chicken* falling = addChicken(20.0f, -3.0f);
    Chicken* flying = addChicken(22.0f, -3.0f);
    Chicken* safe = addChicken(3.0f, kFloorTop);
    ASSERT_NE(falling, nullptr);
    ASSERT_NE(flying, nullptr);
    ASSERT_NE(safe, nullptr);
    startLevel();
    ASSERT_EQ(level->getChickensCount(), 3);
    flying->playerHasUsedHelp();
    // The flight heads for the door; hold it below the kill height to see it is not lost.
    flying->getB2Body()->SetTransform(b2Vec2(22.0f, -5.0f), 0.0f);
    falling->getB2Body()->SetTransform(b2Vec2(20.0f, -4.5f), 0.0f);
    host.step();
    EXPECT_EQ(level->getLostChickensCount(), 1);
    host.step(2);
    EXPECT_EQ(level->getLostChickensCount(), 1);
    EXPECT_FALSE(inRegistry(falling));
    EXPECT_TRUE(inRegistry(flying));
    EXPECT_EQ(level->getGameState(), kTQGKGameStatePlaying);
}

TEST_F(ChickenTest, WithWingsItFliesToTheDoorThroughEverything) {
    loadLevel("pen_with_high_door.svg");
    // Held: it is removed once through the door.
    const engine::RefPtr<Chicken> chicken = addChicken(3.0f, kFloorTop);
    ASSERT_NE(chicken, nullptr);
    startLevel();
    host.step(20);
    chicken->playerHasUsedHelp();
    EXPECT_TRUE(chicken->hasWings());
    EXPECT_EQ(chicken->getHelpStartFrame(), static_cast<uint32_t>(chicken->getFrameCounter()));
    EXPECT_EQ(chicken->getParent(), level);
    EXPECT_EQ(chicken->getLocalZOrder(), 104);
    EXPECT_EQ(chicken->getGfxPreferredParent(), 6);
    // A tap on a winged chicken does nothing.
    chicken->touched();
    EXPECT_FALSE(chicken->isRunning());

    host.step();
    const b2Vec2 v = chicken->getB2Body()->GetLinearVelocity();
    const b2Vec2 p = chicken->getB2Body()->GetPosition();
    const b2Vec2 target = level->getDoor()->getB2Body()->GetPosition() + b2Vec2(0.0f, -0.15f);
    EXPECT_NEAR(v.x, 4.0f * (target.x - p.x), 0.5f);
    EXPECT_GT(v.y, 0.0f);
    EXPECT_EQ(chicken->getPreviousAnimationState(), Chicken::kStateFlying);
    EXPECT_GE(chicken->getArmsSprite()->getFileSuffixFrameNumber(), 3);
    EXPECT_LE(chicken->getArmsSprite()->getFileSuffixFrameNumber(), 6);
    // The floor no longer holds it; it reaches the door and enters.
    host.step(240);
    EXPECT_TRUE(chicken->isInDoor());
    EXPECT_EQ(level->getSavedChickensCount(), 1);
    EXPECT_GT(chicken->getWingFlapCount(), 0);
}

TEST_F(ChickenTest, WhenTheLevelEndsItFadesOutInSevenFrames) {
    loadLevel("pen_with_high_door.svg");
    Chicken* chicken = addChicken(3.0f, kFloorTop);
    ASSERT_NE(chicken, nullptr);
    startLevel();
    host.step(5);
    level->gameOver();
    const int kExpected[] = {215, 175, 135, 95, 55, 15, 0};
    for (int frame = 0; frame < 7; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame + 1));
        host.step();
        EXPECT_EQ(chicken->getOpacity(), kExpected[frame]);
        EXPECT_EQ(chicken->getBodySprite()->getOpacity(), kExpected[frame]);
        EXPECT_EQ(chicken->isVisible(), frame < 6);
        EXPECT_FALSE(chicken->getEmitter()->isActive());
    }
}

TEST_F(ChickenTest, WalkingSamplesNeverRepeat) {
    loadLevel("pen_with_high_door.svg");
    Chicken* chicken = addChicken(2.0f, kFloorTop);
    ASSERT_NE(chicken, nullptr);
    startLevel();
    host.step(600);
    std::vector<std::string> steps;
    for (const engine::AudioCall& call : effects()) {
        const std::string name = bareName(call.path);
        if (name.rfind("tlm_fx_chicken_walk_0", 0) == 0) {
            steps.push_back(name);
            EXPECT_GE(call.pitch, 1.0f);
            EXPECT_LT(call.pitch, 1.75f);
        }
    }
    // A footstep every 8 frames (legs frames 0 and 4 of a cycle of 16) until the wall.
    EXPECT_GT(steps.size(), 40u);
    std::set<std::string> kinds;
    for (size_t i = 0; i < steps.size(); ++i) {
        kinds.insert(steps[i]);
        if (i > 0) {
            EXPECT_NE(steps[i], steps[i - 1]) << "step " << i;
        }
    }
    EXPECT_GT(kinds.size(), 5u);
}

}  // namespace

namespace {

class ChickenDeathTest : public flocktest::FlockTest {};

TEST_F(ChickenDeathTest, WalkingIntoWoodKillsItAndTellsTheWoodWhereItWas) {
    loadLevel("pen_with_high_door.svg");
    Wood* wood = createObject<Wood>(readerBox(b2Vec2(5.0f, 1.0f), 0.1f, 0.5f), "obj=Wood");
    ASSERT_NE(wood, nullptr);
    attachObjects();
    // Held: the scene lets it go once it is lost.
    const engine::RefPtr<Chicken> chicken = addChicken(3.0f, kFloorTop);
    ASSERT_NE(chicken, nullptr);
    startLevel();
    float lastX = 0.0f;
    int frames = 0;
    while (!chicken->isDying() && frames < 300) {
        lastX = chicken->getB2Body()->GetPosition().x;
        host.step();
        ++frames;
    }
    ASSERT_TRUE(chicken->isDying());
    EXPECT_TRUE(wood->isBroken());
    EXPECT_NEAR(wood->getBreakerX(), lastX, 0.05f);
    EXPECT_NEAR(wood->getBreakerX(), 5.0f - 0.1f - kChickenHalfWidth, 0.05f);
    // In front of everything, falling through everything, with its cry.
    EXPECT_EQ(chicken->getParent(), level);
    EXPECT_EQ(chicken->getLocalZOrder(), 104);
    const b2Filter& filter = chicken->getB2Body()->GetFixtureList()->GetFilterData();
    EXPECT_EQ(filter.categoryBits, kTLMFilterFallThrough.categoryBits);
    EXPECT_EQ(filter.maskBits, kTLMFilterFallThrough.maskBits);
    int cries = 0;
    for (const char* cry : {"tlm_fx_chicken_v_00", "tlm_fx_chicken_v_01", "tlm_fx_chicken_v_02"}) {
        cries += countEffects(cry);
    }
    EXPECT_EQ(cries, 1);
    host.step();
    EXPECT_EQ(chicken->getPreviousAnimationState(), Chicken::kStateDying);
    EXPECT_EQ(chicken->getBodySprite()->getFileSuffixFrameNumber(), 2);
    EXPECT_FLOAT_EQ(chicken->getB2GravityScale(), 2.0f);

    // It falls out of the level: the last chicken lost ends the level.
    for (int i = 0; i < 1200 && level->getLostChickensCount() == 0; ++i) {
        host.step();
    }
    EXPECT_EQ(level->getLostChickensCount(), 1);
    EXPECT_EQ(level->getGameState(), kTQGKGameStateGameOver);
}

TEST_F(ChickenDeathTest, ABoxFallingFasterThanSevenMetresPerSecondCrushesIt) {
    loadLevel("pen_with_high_door.svg");
    struct Case {
        const char* name;
        float x;
        bool facingLeft;
        float dropHeight;  // of the box's bottom above the chicken's top, metres
        bool crushed;
    };
    // Both stand blocked against a wall, so that the box lands on them.
    const Case kCases[] = {
        {"dropped from 3 m (about 15 m/s)", 0.5f + kChickenHalfWidth, true, 3.0f, true},
        {"dropped from 0.2 m (about 4 m/s)", 11.5f - kChickenHalfWidth, false, 0.2f, false},
    };
    std::vector<engine::RefPtr<Chicken>> chickens;
    for (const Case& c : kCases) {
        chickens.emplace_back(addChicken(c.x, kFloorTop, c.facingLeft));
        ASSERT_NE(chickens.back(), nullptr);
    }
    startLevel();
    host.step(10);
    std::vector<engine::RefPtr<Box>> boxes;
    for (size_t i = 0; i < std::size(kCases); ++i) {
        ASSERT_TRUE(chickens[i]->isBlocked());
        const float top = kFloorTop + 2.0f * kChickenHalfHeight;
        boxes.emplace_back(createObject<Box>(
            readerBox(b2Vec2(kCases[i].x, top + kCases[i].dropHeight + 0.2f), 0.2f, 0.2f),
            "obj=Box"));
        ASSERT_NE(boxes.back(), nullptr);
    }
    attachObjects();
    host.step(60);
    for (size_t i = 0; i < std::size(kCases); ++i) {
        SCOPED_TRACE(kCases[i].name);
        EXPECT_EQ(chickens[i]->isDying(), kCases[i].crushed);
        EXPECT_EQ(inRegistry(boxes[i].get()), !kCases[i].crushed);
    }
}

}  // namespace

namespace {

class ChickenSoundsTest : public flocktest::FlockTest {
  protected:
    int landings() const {
        return countEffects("tlm_fx_chicken_land_00") + countEffects("tlm_fx_chicken_land_01");
    }
};

TEST_F(ChickenSoundsTest, ALandingSoundsOnceAndNeverOnTheFirstFrameOrOnTheHero) {
    loadLevel("pen_with_high_door.svg");
    // One stands on the floor from the start, one drops 1 m onto it, one drops onto the hero.
    Chicken* standing = addChicken(2.0f, kFloorTop, true);
    Chicken* dropped = addChicken(6.0f, kFloorTop + 1.0f, true);
    Tolmo* hero = addHero(9.0f, kFloorTop);
    Chicken* rider = addChicken(9.0f, kFloorTop + 2.0f * flocktest::kHeroHalfHeight + 1.0f, true);
    ASSERT_NE(standing, nullptr);
    ASSERT_NE(dropped, nullptr);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(rider, nullptr);
    startLevel();
    host.step();
    EXPECT_EQ(landings(), 0);
    int landedAt = 0;
    bool riderOnHero = false;
    for (int frame = 2; frame <= 60; ++frame) {
        const int before = landings();
        host.step();
        riderOnHero |= (rider->getContactObjectTypes() & 2) != 0;
        if (landings() > before) {
            EXPECT_EQ(landedAt, 0) << "a second landing at frame " << frame;
            landedAt = frame;
            for (const engine::AudioCall& call : effects()) {
                if (bareName(call.path).rfind("tlm_fx_chicken_land_0", 0) == 0) {
                    EXPECT_FLOAT_EQ(call.pitch, 1.0f);
                    EXPECT_FALSE(call.loop);
                }
            }
        }
    }
    // The dropped one, after its fall of about 0.45 s.
    EXPECT_GT(landedAt, 20);
    EXPECT_LT(landedAt, 40);
    EXPECT_EQ(landings(), 1);
    // The rider landed on the hero's head, silently.
    EXPECT_TRUE(riderOnHero);
}

TEST_F(ChickenSoundsTest, ADyingChickenIsRescuedByTheHelp) {
    loadLevel("pen_with_high_door.svg");
    Wood* wood = createObject<Wood>(readerBox(b2Vec2(3.0f, 1.0f), 0.1f, 0.5f), "obj=Wood");
    ASSERT_NE(wood, nullptr);
    const engine::RefPtr<Chicken> chicken = addChicken(2.2f, kFloorTop);
    ASSERT_NE(chicken, nullptr);
    startLevel();
    for (int i = 0; i < 120 && !chicken->isDying(); ++i) {
        host.step();
    }
    ASSERT_TRUE(chicken->isDying());
    host.step(5);
    chicken->playerHasUsedHelp();
    EXPECT_FALSE(chicken->isDying());
    EXPECT_TRUE(chicken->hasWings());
    // It flies to the door instead of falling out; a second help changes nothing.
    const uint32_t start = chicken->getHelpStartFrame();
    host.step();
    chicken->playerHasUsedHelp();
    EXPECT_EQ(chicken->getHelpStartFrame(), start);
    for (int i = 0; i < 600 && !chicken->isInDoor(); ++i) {
        host.step();
    }
    EXPECT_TRUE(chicken->isInDoor());
    EXPECT_EQ(level->getLostChickensCount(), 0);
}

}  // namespace

namespace {

class ChickenAnimationTest : public flocktest::FlockTest {};

TEST_F(ChickenAnimationTest, BodyAndArmsBobWhileItWalksAndStopWithWings) {
    loadLevel("pen_with_high_door.svg");
    Chicken* chicken = addChicken(3.0f, kFloorTop);
    ASSERT_NE(chicken, nullptr);
    startLevel();
    std::set<int> depths;
    for (int frame = 0; frame < 40; ++frame) {
        host.step();
        const int k = static_cast<int>(static_cast<float>(chicken->getFrameCounter()) * 0.55f) % 20;
        const int depth = k <= 9 ? k : 19 - k;
        depths.insert(depth);
        SCOPED_TRACE("counter " + std::to_string(chicken->getFrameCounter()));
        EXPECT_FLOAT_EQ(chicken->getBodySprite()->getAnchorPoint().y, 0.5f - 0.00125f * depth);
        EXPECT_FLOAT_EQ(chicken->getArmsSprite()->getAnchorPoint().y, 0.5f - 0.00125f * depth);
        EXPECT_FLOAT_EQ(chicken->getBodySprite()->getAnchorPoint().x, 0.5f);
    }
    // Down to 9 steps and back up within 40 frames.
    EXPECT_EQ(depths.size(), 10u);
    // The walking cycle: legs frames 0 to 7, one every two frames.
    const int legs = chicken->getFileSuffixFrameNumber();
    EXPECT_EQ(legs, static_cast<int>(chicken->getFrameCounter() * 0.5f) % 8);
    EXPECT_LE(std::fabs(chicken->getRotation()), 25.0f);

    chicken->playerHasUsedHelp();
    host.step();
    EXPECT_FLOAT_EQ(chicken->getBodySprite()->getAnchorPoint().y, 0.5f);
    EXPECT_EQ(chicken->getFileSuffixFrameNumber(), 8);
    // No emitter in flight.
    EXPECT_FALSE(chicken->getEmitter() != nullptr && chicken->getEmitter()->isVisible());
}

}  // namespace
