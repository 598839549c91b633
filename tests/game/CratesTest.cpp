// The crates in a real world: breaking wood and its chain within 2 m, the box (its build, its
// crash on a chicken, its landing sound and the brake of giant boxes), and the magic box's float
// with its countdown.

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "LevelObjectsTestSupport.h"
#include "engine/particles/ParticleSystem.h"
#include "game/objects/Box.h"
#include "game/objects/Magicbox.h"
#include "game/objects/Wood.h"

namespace {

using engine::AudioCall;

// Shared helpers for scenes that the tests build by hand. A test makes its objects first, calls
// play(), then acts on them directly and steps the host. Effects of a call may show only in later
// steps, so the step counts below belong to what is checked.
class CratesTest : public gametest::LevelObjectsTest {
  protected:
    // A static ground slab whose top is at y = 0.
    void ground(float halfWidth = 20.0f) { readerBox(b2Vec2(0.0f, -0.5f), halfWidth, 0.5f); }

    // Compares addresses only and never reads through node, so it can be asked about an object
    // that the level has already removed. A null node gives false unless the registry itself holds
    // a null entry.
    bool isRegistered(const TQB2Node* node) const {
        for (const engine::RefPtr<TQB2Node>& entry : level->getRegistry()) {
            if (entry.get() == node) {
                return true;
            }
        }
        return false;
    }

    // Reads the first fixture in the body's list and returns a copy of its filter. The node must
    // still have its body and at least one fixture, so call it only while the object is in the
    // level.
    static b2Filter filterOf(const TQB2Node* node) {
        return node->getB2Body()->GetFixtureList()->GetFilterData();
    }
};

// --- Wood ---------------------------------------------------------------------------------------

TEST_F(CratesTest, AChickenBreaksThePlankAndEveryPlankWithin2MetresButNoFurther) {
    // Index 0 must stay the touched plank, because the touch and the checks of the breaker's x
    // address it by position. The planks at 2.5 and 2.95 lie 1.5 m and 1.95 m from the broken one
    // at 1.0, so both would break if a neighbour passed the break on.
    struct Case {
        const char* what;
        float x;
        const char* gameData;
        bool breaks;
    };
    const Case cases[] = {
        {"the plank the chicken touched", 0.0f, "obj=wood", true},
        {"a neighbour 1 m away", 1.0f, "obj=wood", true},
        {"a neighbour just inside 2 m", -1.95f, "obj=wood", true},
        {"a background plank 1.5 m away", 0.0f, "obj=wood,set=style:1", true},
        {"a plank 2.5 m away", 2.5f, "obj=wood", false},
        // Only the touched plank passes the break on: its neighbours break no further planks.
        {"a plank 1.5 m beyond a broken neighbour", 2.95f, "obj=wood", false},
    };
    std::vector<Wood*> planks;
    for (const Case& c : cases) {
        // The background plank shares x = 0 with the touched one, so it is raised to y = 1.5. That
        // makes its distance exactly 1.5 m, measured straight up, and shows that height counts
        // towards the 2 m as well as x.
        const float y = std::string(c.gameData).find("style") != std::string::npos ? 1.5f : 0.0f;
        planks.push_back(make<Wood>(c.gameData, b2Vec2(c.x, y), 0.4f, 1.6f));
        ASSERT_NE(planks.back(), nullptr) << c.what;
    }
    play();

    // The plank is told of the touch directly, with no chicken in the world. Only the x passed in
    // says where the chicken was.
    planks[0]->touchedByChickenFromXPosition(-0.6f);
    // The calls to the neighbours arrive as actions, the fall in the planks' next steps, the spin
    // in the world step after that.
    host.step(3);
    for (size_t i = 0; i < planks.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        Wood* plank = planks[i];
        EXPECT_EQ(plank->isBroken(), cases[i].breaks);
        EXPECT_EQ(plank->hasFallen(), cases[i].breaks);
        const b2Body* body = plank->getB2Body();
        if (cases[i].breaks) {
            EXPECT_EQ(body->GetType(), b2_dynamicBody);
            EXPECT_FLOAT_EQ(body->GetGravityScale(), Wood::kBrokenGravityScale);
            // 0x8888 shares no bit with the mask 0x2777 of an unbroken plank or the mask 0x7777 of
            // a box, so Box2D makes no contact between them and a broken plank. A background plank
            // has this category from its creation, so for that one the line shows only that
            // breaking leaves it unchanged.
            EXPECT_EQ(filterOf(plank).categoryBits, 0x8888);
            EXPECT_EQ(filterOf(plank).maskBits, 0x8888);
            EXPECT_TRUE(plank->isRotationManagedByB2());
            EXPECT_EQ(plank->getSpriteUpdateMode(), TQB2Node::kSpriteFollowsBody);
            EXPECT_NE(body->GetAngularVelocity(), 0.0f);
        } else {
            // Both planks that survive are plain ones, which is why 0x1000 can be expected here
            // without looking at the style. A surviving background plank added to the table would
            // have 0x8888 instead.
            EXPECT_EQ(body->GetType(), b2_staticBody);
            EXPECT_EQ(filterOf(plank).categoryBits, 0x1000);
        }
    }
    EXPECT_FLOAT_EQ(planks[0]->getBreakerX(), -0.6f);
    // The neighbour does not receive the chicken's x: it reports 0, not the -0.6 given to the
    // touched plank.
    EXPECT_FLOAT_EQ(planks[1]->getBreakerX(), 0.0f);
    // One breaking sound: the touched plank's.
    const std::vector<AudioCall> sounds = effects("tlm_fx_objs_wooden_objs_destroy_0");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_FLOAT_EQ(sounds[0].pitch, 0.75f);

    // The broken planks fall through the ground and everything; below -4 m they are removed.
    ground();
    host.step(90);
    for (size_t i = 0; i < planks.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        // The broken planks are gone by now, so their pointers may only be compared, not followed.
        // The two unbroken ones are static and stay registered.
        EXPECT_EQ(isRegistered(planks[i]), !cases[i].breaks);
    }
}

TEST_F(CratesTest, TheTouchedPlankSpinsByTheChickensSide) {
    struct Case {
        float plankX;
        float chickenX;
        bool counterClockwise;
    };
    // +1 (counter-clockwise) when r x 40 x (the chicken's x) is below the plank's x: always for
    // a chicken left of the origin and a plank right of it, never the other way round.
    // The planks lie more than 2 m apart, so that each breaks alone.
    const Case cases[] = {{5.0f, -4.0f, true}, {-5.0f, 4.0f, false}, {30.0f, -10.0f, true}};
    // The signs make the outcome independent of the random r, so no seed is needed. With the
    // chicken at -4 the product r x 160 x -1 is zero or less, below the plank's 5; with the
    // chicken at 4 it is zero or more, above the plank's -5.
    std::vector<Wood*> planks;
    for (const Case& c : cases) {
        planks.push_back(make<Wood>("obj=wood", b2Vec2(c.plankX, 0), 0.4f, 1.6f));
    }
    // Without gravity the broken planks turn where they are, so the fall plays no part in the spin
    // that is read below.
    world->SetGravity(b2Vec2(0, 0));
    play();
    for (size_t i = 0; i < std::size(cases); ++i) {
        planks[i]->touchedByChickenFromXPosition(cases[i].chickenX);
    }
    host.step(3);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const float spin = planks[i]->getB2Body()->GetAngularVelocity();
        EXPECT_EQ(spin > 0.0f, cases[i].counterClockwise) << spin;
        // A spin of zero would pass the comparison above in the clockwise case, so it is ruled out
        // separately.
        EXPECT_NE(spin, 0.0f);
    }
}

TEST_F(CratesTest, ABrokenPlankIgnoresFurtherTouches) {
    Wood* plank = make<Wood>("obj=wood", b2Vec2(0, 0), 0.4f, 1.6f);
    Wood* far = make<Wood>("obj=wood", b2Vec2(8, 0), 0.4f, 1.6f);
    play();
    plank->touchedByChickenFromXPosition(1.0f);
    // This x lies 1 m from the far plank, while the touched plank is 8 m from it. The far plank
    // would break if a second touch were accepted and the range were measured from the chicken.
    plank->touchedByChickenFromXPosition(7.0f);
    plank->applyBreak();
    host.step(2);
    EXPECT_FLOAT_EQ(plank->getBreakerX(), 1.0f);
    EXPECT_EQ(effects("tlm_fx_objs_wooden_objs_destroy_0").size(), 1u);
    EXPECT_FALSE(far->isBroken());
}

TEST_F(CratesTest, PlanksShowTheirStyleAndABackgroundPlankTouchesNothing) {
    Wood* plain = make<Wood>("obj=wood", b2Vec2(0, 0), 0.4f, 1.6f);
    Wood* back = make<Wood>("obj=wood,set=style:1", b2Vec2(3, 0), 0.4f, 1.6f);
    Wood* zero = make<Wood>("obj=wood,set=style:0", b2Vec2(6, 0), 0.4f, 1.6f);
    EXPECT_EQ(plain->getObjectType(), 32);
    EXPECT_EQ(shownFrame(plain), 0);
    EXPECT_EQ(shownFrame(back), 1);
    EXPECT_EQ(shownFrame(zero), 0);
    EXPECT_EQ(filterOf(plain).categoryBits, 0x1000);
    EXPECT_EQ(filterOf(plain).maskBits, 0x2777);
    EXPECT_EQ(filterOf(back).categoryBits, 0x8888);
    EXPECT_TRUE(back->isBackground());
    EXPECT_FALSE(zero->isBackground());
    EXPECT_TRUE(plain->isVisible());
    EXPECT_EQ(plain->getGfxPreferredParent(), 5);
    EXPECT_EQ(plain->getB2Body()->GetType(), b2_staticBody);

    // A dynamic body of a chicken's filter dropped onto each: the plain plank holds it, the
    // background one lets it fall through.
    play();
    auto* onPlain = character(4, b2Vec2(0, 1.3f), 0.2f, 0.2f);
    auto* onBack = character(4, b2Vec2(3, 1.3f), 0.2f, 0.2f);
    for (TQB2Node* node : {static_cast<TQB2Node*>(onPlain), static_cast<TQB2Node*>(onBack)}) {
        // Box2D's default rule needs each fixture's category to meet the other's mask. Against the
        // plain plank, 0x3677 & 0x1000 and 0x2777 & 0x0100 are both nonzero, so they collide.
        // Against the background plank, 0x3677 & 0x8888 is zero, so the body falls through.
        node->setB2FilterDataWithCategoryBits(0x0100, 0x3677);
    }
    host.step(60);
    // The plank is 1.6 m high and centred at 0, so its top is at 0.8; the body's half height of
    // 0.2 puts its centre at 1.0 when it rests there.
    EXPECT_NEAR(onPlain->getB2Body()->GetPosition().y, 1.0f, 0.05f);
    EXPECT_LT(onBack->getB2Body()->GetPosition().y, -1.0f);
}

// --- Box ----------------------------------------------------------------------------------------

TEST_F(CratesTest, ABoxIsAHeavyDynamicCrateScaledToItsHeight) {
    Box* box = make<Box>("obj=box", b2Vec2(0, 3), 1.5f, 1.5f);
    ASSERT_NE(box, nullptr);
    const b2Body* body = box->getB2Body();
    EXPECT_EQ(box->getObjectType(), 64);
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    EXPECT_FLOAT_EQ(box->getScale(), 1.5f);
    EXPECT_FLOAT_EQ(box->getB2Density(), 1.5f);
    EXPECT_FLOAT_EQ(body->GetGravityScale(), 4.0f);
    EXPECT_EQ(filterOf(box).categoryBits, 0xFFFF);
    EXPECT_EQ(filterOf(box).maskBits, 0x7777);
    EXPECT_TRUE(box->isRotationManagedByB2());
    EXPECT_EQ(box->getSpriteUpdateMode(), TQB2Node::kSpriteFollowsBody);
    EXPECT_EQ(box->getContactsReportMode(), 3);
    EXPECT_EQ(box->getLastContactsReportMode(), 3);
    EXPECT_EQ(box->getPreviousContactCount(), 999);
    // All four corners cut: 8 vertices, 0.1 m across and 0.04 m up or down.
    const auto* shape = static_cast<const b2PolygonShape*>(body->GetFixtureList()->GetShape());
    ASSERT_EQ(shape->m_count, 8);
    // The lower end of the left edge is found by search, so the order in which the shape lists its
    // vertices does not matter. Both starting values of 10 lie outside the box. For a box of 1.5 m
    // the edge is at -0.75, and the cut lifts its lower end from -0.75 to -0.71.
    float minX = 10.0f;
    float minYAtLeft = 10.0f;
    for (int i = 0; i < shape->m_count; ++i) {
        minX = std::min(minX, shape->m_vertices[i].x);
    }
    for (int i = 0; i < shape->m_count; ++i) {
        if (shape->m_vertices[i].x == minX) {
            minYAtLeft = std::min(minYAtLeft, shape->m_vertices[i].y);
        }
    }
    EXPECT_FLOAT_EQ(minX, -0.75f);
    EXPECT_NEAR(minYAtLeft, -0.71f, 1e-5f);
    EXPECT_FLOAT_EQ(body->GetFixtureList()->GetFriction(), 0.2f);
}

TEST_F(CratesTest, ABoxCrashingOnAChickenBurstsIntoAnExplosionScaledToItAndLeaves) {
    Box* box = make<Box>("obj=box", b2Vec2(2, 3), 2.0f, 2.0f);
    play();
    // Taken before the crash, because the box leaves the level in the next step.
    const engine::Vec2 where = box->getPosition();
    box->crashedOnChicken();
    box->crashedOnChicken();  // a second chicken in the same step

    std::vector<engine::ParticleSystem*> bursts = layerChildren<engine::ParticleSystem>();
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0]->getLocalZOrder(), 96);
    EXPECT_FLOAT_EQ(bursts[0]->getPosition().x, where.x);
    EXPECT_FLOAT_EQ(bursts[0]->getPosition().y, where.y);
    // The fixture's sizes are 8 and 2 points.
    EXPECT_FLOAT_EQ(bursts[0]->getStartSize(), 16.0f);
    EXPECT_FLOAT_EQ(bursts[0]->getEndSize(), 4.0f);
    const std::vector<AudioCall> sounds = effects("tlm_fx_objs_wooden_objs_destroy_0");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_FLOAT_EQ(sounds[0].pitch, 1.0f);

    host.step();
    EXPECT_FALSE(isRegistered(box));
    EXPECT_EQ(level->getPendingRemovalsCount(), 0u);
    // The explosion ends by itself and leaves the layer.
    host.step(60);
    EXPECT_TRUE(layerChildren<engine::ParticleSystem>().empty());
}

TEST_F(CratesTest, ALandingBoxSoundsOnceLouderAndLowerWhenBigger) {
    ground();
    // Bottoms 2 m above the ground: the same fall for both; the listener between them.
    make<Box>("obj=box", b2Vec2(-1.5f, 2.5f), 1.0f, 1.0f);
    make<Box>("obj=box", b2Vec2(1.5f, 3.0f), 2.0f, 2.0f);
    b2test::ProbeNode* listener = character(0, b2Vec2(0, 1));
    // Static, so that the listener does not fall and stays 1.5 m to the side of both boxes. Their
    // distances then give no reason for different gains.
    listener->getB2Body()->SetType(b2_staticBody);
    level->setActivationSource(listener);
    play();
    // Seeded after play() and just before the steps, so that no draw made during the setup shifts
    // the sequence replayed below.
    srand48(99);
    host.step(90);
    const std::vector<AudioCall> sounds = effects("tlm_fx_objs_box_land");
    ASSERT_EQ(sounds.size(), 2u);
    // Nothing else draws random numbers here: the sounds took the first two draws, in order.
    srand48(99);
    float gainOfScale[2] = {0, 0};
    for (const AudioCall& sound : sounds) {
        // lrand48 gives 0 to 2^31 - 1; dividing by 2^30 and subtracting 1 maps that to a draw from
        // -1 up to just below 1. The loop must draw once for each sound, in the order they were
        // played.
        const float draw = static_cast<float>(lrand48() / 1073741824.0 - 1.0);
        // pitch = 1 + 0.33 * draw - (scale - 1) / 2
        const float k = 1.0f + 0.33f * draw - sound.pitch;
        const bool big = std::fabs(k - 0.5f) < 1e-4f;
        EXPECT_TRUE(big || std::fabs(k) < 1e-4f) << k;
        gainOfScale[big ? 1 : 0] = sound.gain;
    }
    // A slot stays 0 if its box was never heard, so these two checks also fail when both sounds
    // came from boxes of the same size.
    EXPECT_GT(gainOfScale[0], 0.0f);
    EXPECT_GT(gainOfScale[1], gainOfScale[0]);
}

TEST_F(CratesTest, AGiantBoxHasItsSidewaysSpeedHalvedEveryFrame) {
    Box* giant = make<Box>("obj=box", b2Vec2(0, 20), 2.0f, 21.0f);
    Box* normal = make<Box>("obj=box", b2Vec2(10, 20), 2.0f, 2.0f);
    world->SetGravity(b2Vec2(0, 0));
    play();
    // The speed is set once and nothing else acts on the boxes, so each change comes from the
    // brake: 8 is halved to 4, and 4, still above 3, to 2.
    giant->getB2Body()->SetLinearVelocity(b2Vec2(8.0f, 0));
    normal->getB2Body()->SetLinearVelocity(b2Vec2(8.0f, 0));
    host.step();
    EXPECT_NEAR(giant->getB2Body()->GetLinearVelocity().x, 4.0f, 1e-4f);
    host.step();
    EXPECT_NEAR(giant->getB2Body()->GetLinearVelocity().x, 2.0f, 1e-4f);
    host.step();
    // At 3 m/s or less it keeps its speed.
    EXPECT_NEAR(giant->getB2Body()->GetLinearVelocity().x, 2.0f, 1e-4f);
    EXPECT_NEAR(normal->getB2Body()->GetLinearVelocity().x, 8.0f, 1e-4f);
}

// --- Magic box ----------------------------------------------------------------------------------

TEST_F(CratesTest, TheHerosTouchMakesTheMagicBoxFloatFor4SecondsCountingDown) {
    ground();
    // A ceiling 3 m above the ground, which the floating box rises to.
    readerBox(b2Vec2(0.0f, 3.5f), 5.0f, 0.5f);
    Magicbox* box = make<Magicbox>("obj=magicbox", b2Vec2(0, 0.5f), 1.0f, 1.0f);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getObjectType(), 128);
    EXPECT_FLOAT_EQ(box->getB2Density(), 6.0f);
    EXPECT_FLOAT_EQ(box->getB2Body()->GetFixtureList()->GetFriction(), 0.05f);
    EXPECT_EQ(filterOf(box).categoryBits, 0xFFFF);
    play();
    host.step(20);
    const float restY = box->getB2Body()->GetPosition().y;
    EXPECT_NEAR(restY, 0.5f, 0.02f);

    // The call only records the wish; the box's next step switches the magic on, which is why it
    // is still off right after the call.
    box->wantsMagic(true);
    EXPECT_FALSE(box->isMagicActivated());
    host.step();
    EXPECT_TRUE(box->isMagicActivated());
    EXPECT_FLOAT_EQ(box->getB2Body()->GetGravityScale(), 0.0f);
    EXPECT_EQ(shownFrame(box), 4);
    EXPECT_EQ(box->getColor(), (engine::Color3B{24, 240, 146}));
    EXPECT_EQ(effects("tlm_fx_objs_mb_on").size(), 1u);

    struct Step {
        int frame;  // steps since the touch
        int shown;
        const char* sound;
    };
    // Pairs such as 59 and 60 or 119 and 120 pin a change to its exact frame. The magic still runs
    // at 240 and ends in step 241, after the loop.
    const Step countdown[] = {{59, 4, nullptr},
                              {60, 3, "tlm_fx_objs_mb_tock"},
                              {119, 3, nullptr},
                              {120, 2, "tlm_fx_objs_mb_tick"},
                              {180, 1, "tlm_fx_objs_mb_tock"},
                              {240, 1, nullptr}};
    // One step has already run since the touch. The first row therefore advances by 58 steps and
    // the second by 1; rows must stay in rising order, since the difference is passed as unsigned.
    int at = 1;
    for (const Step& s : countdown) {
        SCOPED_TRACE("frame " + std::to_string(s.frame));
        audio->clearCalls();
        host.step(static_cast<unsigned>(s.frame - at));
        at = s.frame;
        EXPECT_EQ(shownFrame(box), s.shown);
        // The picture shown and the stored number differ in the first second, when frame 4 is
        // shown while the number is 0. From the first tock on they agree.
        EXPECT_EQ(box->getFileSuffixFrameNumber(), s.shown == 4 ? 0 : s.shown);
        EXPECT_TRUE(box->isMagicActivated());
        if (s.sound != nullptr) {
            EXPECT_EQ(effects(s.sound).size(), 1u);
        } else {
            // The tick and tock names both begin with this stem, so the check covers either sound.
            EXPECT_TRUE(effects("tlm_fx_objs_mb_t").empty());
        }
    }
    // It has floated up to the ceiling meanwhile.
    EXPECT_NEAR(box->getB2Body()->GetPosition().y, 2.5f, 0.1f);

    audio->clearCalls();
    host.step();
    EXPECT_FALSE(box->isMagicActivated());
    EXPECT_FALSE(box->isMagicWanted());
    EXPECT_FLOAT_EQ(box->getB2Body()->GetGravityScale(), 4.0f);
    EXPECT_EQ(shownFrame(box), 0);
    EXPECT_EQ(box->getColor(), engine::Color3B::white());
    EXPECT_EQ(effects("tlm_fx_objs_mb_off").size(), 1u);
    host.step(120);
    EXPECT_NEAR(box->getB2Body()->GetPosition().y, restY, 0.05f);
}

TEST_F(CratesTest, ATouchDuringTheMagicDoesNothingAndOneAfterItStartsANewCycle) {
    ground();
    Magicbox* box = make<Magicbox>("obj=magicbox", b2Vec2(0, 0.5f), 1.0f, 1.0f);
    play();
    box->wantsMagic(true);
    host.step(100);
    const uint32_t start = box->getMagicStartFrame();
    box->wantsMagic(true);
    EXPECT_EQ(box->getMagicStartFrame(), start);
    // Together with the 100 steps before, this makes 241, the step in which the first magic ends.
    // Had the second touch restarted the countdown, the box would still be floating here.
    host.step(141);
    ASSERT_FALSE(box->isMagicActivated());
    box->wantsMagic(true);
    host.step();
    EXPECT_TRUE(box->isMagicActivated());
    EXPECT_EQ(effects("tlm_fx_objs_mb_on").size(), 2u);
}

TEST_F(CratesTest, AMagicBoxHasItsSidewaysSpeedHalvedAboveThreeQuartersOfAMetrePerSecond) {
    Magicbox* box = make<Magicbox>("obj=magicbox", b2Vec2(0, 5), 1.0f, 1.0f);
    world->SetGravity(b2Vec2(0, 0));
    play();
    box->getB2Body()->SetLinearVelocity(b2Vec2(-2.0f, 0));
    std::vector<float> speeds;
    for (int i = 0; i < 3; ++i) {
        host.step();
        speeds.push_back(box->getB2Body()->GetLinearVelocity().x);
    }
    // The limit applies to the size of the speed, so moving left is braked too: -2 becomes -1,
    // then -0.5, which is below 0.75 and is kept.
    EXPECT_NEAR(speeds[0], -1.0f, 1e-4f);
    EXPECT_NEAR(speeds[1], -0.5f, 1e-4f);
    EXPECT_NEAR(speeds[2], -0.5f, 1e-4f);
}

}  // namespace
