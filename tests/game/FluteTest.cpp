// Flutes in real worlds: their pipe (fixtures, segments, interior), bodies taken in the cup
// and given out of the target's mouth with the velocity turned by the orientation pair, the
// minimum exit speed, flutes without a target, the magic box's direction rule, the push-aside
// at the exit and chickens turned round by a sideways flute.

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "LevelObjectsTestSupport.h"
#include "TQGameKit/sprites/TQSpriteOpaque.h"
#include "game/objects/Flute.h"
#include "game/objects/Magicbox.h"
#include "game/objects/Tolmo.h"

namespace {

// A flute drawn upright is 1.2 m wide and 4 m long: its cup floor lies 0.5 m above its centre.
constexpr float kWidth = 1.2f;
constexpr float kLength = 4.0f;
constexpr float kMouthOffset = kLength / 2 - 1.5f;

class FluteTest : public gametest::LevelObjectsTest {
  protected:
    // A flute with its level rectangle drawn the way it points (upright for 0 and 2, lying for
    // 1 and 3), centred on `centre`.
    Flute* flute(const b2Vec2& centre, int orientation, const std::string& parameters) {
        const bool lying = orientation == 1 || orientation == 3;
        return make<Flute>(
            "obj=flute,set=orientation:" + std::to_string(orientation) + ";" + parameters, centre,
            lying ? kLength : kWidth, lying ? kWidth : kLength);
    }
    // A dynamic 0.4 m box that takes part in flute contacts, as any game object.
    b2test::ProbeNode* traveller(const b2Vec2& where) { return character(0, where, 0.2f, 0.2f); }
    static b2Vec2 at(const TQB2Node* node) { return node->getB2Body()->GetPosition(); }
    static b2Vec2 velocity(const TQB2Node* node) { return node->getB2Body()->GetLinearVelocity(); }
};

TEST_F(FluteTest, APipeHasTwoWallsAndACoreUpToItsCup) {
    Flute* pipe = flute(b2Vec2(0, 2), 0, "number:1;target:2");
    ASSERT_NE(pipe, nullptr);
    EXPECT_EQ(pipe->getObjectType(), 256);
    EXPECT_EQ(pipe->getNumber(), 1);
    EXPECT_EQ(pipe->getTarget(), 2);
    EXPECT_FLOAT_EQ(pipe->getMouthOffset(), kMouthOffset);
    EXPECT_EQ(b2test::fixtureCount(pipe->getB2Body()), 3);
    ASSERT_NE(pipe->getCoreFixture(), nullptr);
    b2AABB core;
    b2Transform identity;
    identity.SetIdentity();
    pipe->getCoreFixture()->GetShape()->ComputeAABB(&core, identity, 0);
    // Box2D adds a skin of b2_polygonRadius around polygons.
    EXPECT_NEAR(core.upperBound.y, kMouthOffset + b2_polygonRadius, 1e-5f);
    EXPECT_NEAR(core.lowerBound.y, -kLength / 2 - b2_polygonRadius, 1e-5f);
    EXPECT_NEAR(core.upperBound.x, kWidth / 2 - 0.01f + b2_polygonRadius, 1e-5f);
    const b2Filter filter = pipe->getCoreFixture()->GetFilterData();
    EXPECT_EQ(filter.categoryBits, 0xFFFF);
    EXPECT_EQ(filter.maskBits, 0x7777);
    EXPECT_EQ(pipe->getContactsReportMode(), 4);
    EXPECT_EQ(pipe->getGfxPreferredParent(), 8);
    // One segment per started metre, deeper ones bluer; the opaque interior behind the level.
    EXPECT_FLOAT_EQ(pipe->getScaleX(), kWidth * 40 / 57.5f);
    EXPECT_EQ(pipe->getChildrenCount(), 4u);
    const auto* deepest = dynamic_cast<engine::Sprite*>(pipe->getChildren().back().get());
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(deepest->getColor(), (engine::Color3B{234, 234, 255}));
    EXPECT_NE(dynamic_cast<TQSpriteOpaque*>(pipe->getInteriorSprite()), nullptr);
    EXPECT_EQ(pipe->getInteriorSprite()->getLocalZOrder(), -100);
}

TEST_F(FluteTest, SegmentsOffTheScreenAreRemoved) {
    struct Case {
        float centreY;
        size_t segments;
    };
    // The screen is 480 x 320 points from the layer's origin. An upright 4 m flute centred at y
    // has its segments' boxes at 40 y + 20 - 40 i (points) and 40 high.
    const Case cases[] = {
        {2.0f, 4},   // all on screen
        {-1.0f, 1},  // only the mouth's segment; the next one just touches the bottom edge
        {-3.5f, 0},  // all below the screen
        {9.0f, 2},   // the two deepest reach down onto the screen (one touches its top edge)
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].centreY);
        Flute* pipe = flute(b2Vec2(2.0f + 2.0f * static_cast<float>(i), cases[i].centreY), 0,
                            "number:" + std::to_string(i + 1));
        ASSERT_NE(pipe, nullptr);
        EXPECT_EQ(pipe->getChildrenCount(), cases[i].segments);
    }
}

TEST_F(FluteTest, ABodyDroppedIntoTheCupLeavesTheTargetsMouthTurned) {
    struct Case {
        int receiver;
        b2Vec2 centre;
        // Where the body comes out (relative to the receiver's centre) and which way it moves.
        b2Vec2 exitOffset;
        b2Vec2 direction;
    };
    const float outY = kMouthOffset + 1.25f * 0.4f;
    const Case cases[] = {
        {0, b2Vec2(10, 2), b2Vec2(0, outY), b2Vec2(0, 1)},
        {1, b2Vec2(10, 2), b2Vec2(outY, 0), b2Vec2(1, 0)},
        {3, b2Vec2(10, 2), b2Vec2(-outY, 0), b2Vec2(-1, 0)},
        {2, b2Vec2(10, 6), b2Vec2(0, -outY), b2Vec2(0, -1)},
    };
    // Each pair on its own stretch of the world: sender number 10 + i, receiver 20 + i.
    std::vector<Flute*> receivers;
    std::vector<b2test::ProbeNode*> bodies;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const float x = 40.0f * static_cast<float>(i);
        flute(b2Vec2(x, 2), 0,
              "number:" + std::to_string(10 + i) + ";target:" + std::to_string(20 + i));
        receivers.push_back(flute(cases[i].centre + b2Vec2(x, 0), cases[i].receiver,
                                  "number:" + std::to_string(20 + i) + ";target:5"));
        bodies.push_back(traveller(b2Vec2(x, 4.5f)));
    }
    play();
    std::vector<bool> sent(std::size(cases), false);
    for (int frame = 0; frame < 60; ++frame) {
        std::vector<b2Vec2> before;
        for (b2test::ProbeNode* body : bodies) {
            before.push_back(velocity(body));
        }
        host.step();
        for (size_t i = 0; i < std::size(cases); ++i) {
            if (sent[i] || b2Distance(at(bodies[i]), at(receivers[i])) > 3.0f) {
                continue;
            }
            sent[i] = true;
            const Case& c = cases[i];
            SCOPED_TRACE("receiver orientation " + std::to_string(c.receiver));
            const b2Vec2 centre = at(receivers[i]);
            EXPECT_NEAR(at(bodies[i]).x, centre.x + c.exitOffset.x, 1e-4f);
            EXPECT_NEAR(at(bodies[i]).y, centre.y + c.exitOffset.y, 1e-4f);
            // The fall's speed turned the receiver's way (vertical: flipped up or kept down;
            // sideways: the fall's speed across).
            const b2Vec2 v = velocity(bodies[i]);
            EXPECT_GT(v.x * c.direction.x + v.y * c.direction.y, 0.9f * std::fabs(before[i].y));
        }
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_TRUE(sent[i]) << "receiver orientation " << cases[i].receiver;
    }
    EXPECT_EQ(effects("tlm_fx_objs_flute").size(), std::size(cases));
}

TEST_F(FluteTest, TheOrientationPairTurnsTheVelocity) {
    struct Case {
        int sender;
        int receiver;
        b2Vec2 expected;  // for an arrival at (1, -3)
    };
    const Case cases[] = {
        {0, 0, {0.5f, 3}},  {1, 0, {0.5f, 3}},   {2, 0, {0.5f, 3}},   {3, 0, {0.5f, 3}},
        {0, 2, {0.5f, -3}}, {1, 2, {0.5f, -3}},  {2, 2, {0.5f, -3}},  {3, 2, {0.5f, -3}},
        {0, 1, {3, 1}},     {1, 1, {-1, -1.5f}}, {2, 1, {-1, -1.5f}}, {3, 1, {1, -3}},
        {0, 3, {-3, 1}},    {1, 3, {1, -3}},     {2, 3, {-1, -1.5f}}, {3, 3, {-1, -1.5f}},
    };
    world->SetGravity(b2Vec2(0, 0));
    std::vector<Flute*> receivers;
    for (int r = 0; r < 4; ++r) {
        receivers.push_back(flute(b2Vec2(10.0f * static_cast<float>(r), 10), r, "number:9"));
    }
    b2test::ProbeNode* body = traveller(b2Vec2(0, -20));
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.sender) + " to " + std::to_string(c.receiver));
        body->getB2Body()->SetLinearVelocity(b2Vec2(1, -3));
        receivers[c.receiver]->receiveBody(body->getB2Body(), static_cast<uint16_t>(c.sender),
                                           false);
        EXPECT_FLOAT_EQ(velocity(body).x, c.expected.x);
        EXPECT_FLOAT_EQ(velocity(body).y, c.expected.y);
    }
}

TEST_F(FluteTest, TheMinimumExitSpeedLiftsSlowHorizontalExits) {
    struct Case {
        float vx;
        float expected;
    };
    // Up-facing receiver: the exit's horizontal speed is half the arrival's.
    const Case cases[] = {{-1.0f, -2.0f}, {0.0f, 2.0f}, {2.0f, 2.0f}, {6.0f, 3.0f}, {-8, -4}};
    world->SetGravity(b2Vec2(0, 0));
    Flute* receiver = flute(b2Vec2(0, 10), 0, "number:1;miniVelX:2");
    Flute* plain = flute(b2Vec2(10, 10), 0, "number:2");
    b2test::ProbeNode* body = traveller(b2Vec2(0, -20));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vx);
        body->getB2Body()->SetLinearVelocity(b2Vec2(c.vx, -1));
        receiver->receiveBody(body->getB2Body(), 0, false);
        EXPECT_FLOAT_EQ(velocity(body).x, c.expected);
        body->getB2Body()->SetLinearVelocity(b2Vec2(c.vx, -1));
        plain->receiveBody(body->getB2Body(), 0, false);
        EXPECT_FLOAT_EQ(velocity(body).x, 0.5f * c.vx);
    }
}

TEST_F(FluteTest, ABodyLeavesWithADownwardSpeedOfAtMost27AndAHalf) {
    world->SetGravity(b2Vec2(0, 0));
    Flute* down = flute(b2Vec2(0, 10), 2, "number:1");
    b2test::ProbeNode* body = traveller(b2Vec2(0, -20));
    body->getB2Body()->SetLinearVelocity(b2Vec2(0, -40));
    down->receiveBody(body->getB2Body(), 0, false);
    EXPECT_FLOAT_EQ(velocity(body).y, -27.5f);
}

TEST_F(FluteTest, WithoutItsTargetAFluteLetsBodiesSinkThroughItsCore) {
    flute(b2Vec2(0, 2), 0, "number:1;target:7");
    flute(b2Vec2(10, 2), 0, "number:2;target:1");
    b2test::ProbeNode* body = traveller(b2Vec2(0, 4.5f));
    play();
    host.step(90);
    EXPECT_LT(at(body).y, -1.0f);
    EXPECT_NEAR(at(body).x, 0.0f, 0.05f);
    EXPECT_TRUE(effects("tlm_fx_objs_flute").empty());
}

// A body taken in the cup in the very step after which the scene destroys it (a chicken
// crushed in the cup): the flute holds it by its object, so it sends nothing, where it once used
// the destroyed body. The same body left alone is sent in that first step.
TEST_F(FluteTest, ABodyDestroyedInTheStepThatTookItIsNotSent) {
    struct Case {
        const char* name;
        bool deleted;
    };
    const Case kCases[] = {{"left alone", false}, {"deleted", true}};
    std::vector<Flute*> senders;
    std::vector<b2test::ProbeNode*> bodies;
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const float x = 40.0f * static_cast<float>(i);
        senders.push_back(
            flute(b2Vec2(x, 2), 0,
                  "number:" + std::to_string(10 + i) + ";target:" + std::to_string(20 + i)));
        flute(b2Vec2(x + 10, 2), 0, "number:" + std::to_string(20 + i));
        // Resting on the cup's floor (0.5 m above the centre) from the first step on.
        bodies.push_back(traveller(b2Vec2(x, 2.5f + 0.2f - 0.02f)));
    }
    play();
    for (size_t i = 0; i < std::size(kCases); ++i) {
        bodies[i]->retain();
        if (kCases[i].deleted) {
            bodies[i]->deleteB2Node();
        }
    }
    host.step();
    for (size_t i = 0; i < std::size(kCases); ++i) {
        SCOPED_TRACE(kCases[i].name);
        EXPECT_EQ(senders[i]->getPendingBody(), nullptr);
        if (kCases[i].deleted) {
            EXPECT_EQ(bodies[i]->getB2Body(), nullptr) << "destroyed after the step";
            EXPECT_EQ(senders[i]->getTargetFlute(), nullptr) << "nothing was sent";
        } else {
            ASSERT_NE(bodies[i]->getB2Body(), nullptr);
            EXPECT_NE(senders[i]->getTargetFlute(), nullptr) << "sent in the first step";
            EXPECT_NEAR(at(bodies[i]).x, 40.0f * static_cast<float>(i) + 10.0f, 0.05f);
        }
        bodies[i]->release();
    }
}

TEST_F(FluteTest, OfTwoFlutesWithTheTargetsNumberTheFirstReceives) {
    Flute* in = flute(b2Vec2(0, 2), 0, "number:1;target:2");
    Flute* first = flute(b2Vec2(10, 2), 0, "number:2");
    flute(b2Vec2(20, 2), 0, "number:2");
    b2test::ProbeNode* body = traveller(b2Vec2(0, 4.5f));
    play();
    host.step(60);
    EXPECT_EQ(in->getTargetFlute(), first);
    EXPECT_NEAR(at(body).x, 10.0f, 0.05f);
}

TEST_F(FluteTest, AMagicBoxTravelsOnlyTheWayItsMagicLetsIt) {
    struct Case {
        int receiver;
        bool magic;
        bool moved;
        b2Vec2 place;  // relative to the receiver's exit for a 1 m box
    };
    const Case cases[] = {
        {0, false, false, {}},         {0, true, true, {0, -0.75f}}, {2, true, false, {}},
        {2, false, true, {0, -0.75f}}, {1, false, true, {0.75f, 0}}, {3, true, true, {-0.75f, 0}},
    };
    world->SetGravity(b2Vec2(0, 0));
    std::vector<Flute*> receivers;
    for (int r = 0; r < 4; ++r) {
        receivers.push_back(flute(b2Vec2(20.0f * static_cast<float>(r), 10), r, "number:9"));
    }
    Magicbox* box = make<Magicbox>("obj=magicbox", b2Vec2(0, -20), 1.0f, 1.0f);
    ASSERT_NE(box, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE("receiver " + std::to_string(c.receiver) + (c.magic ? " magic" : ""));
        box->getB2Body()->SetTransform(b2Vec2(0, -20), 0);
        box->getB2Body()->SetLinearVelocity(b2Vec2(0.25f, -2));
        if (c.magic != box->isMagicActivated()) {
            c.magic ? box->startMagic() : box->stopMagic();
            box->getB2Body()->SetLinearVelocity(b2Vec2(0.25f, -2));
        }
        Flute* r = receivers[c.receiver];
        r->receiveBody(box->getB2Body(), 0, false);
        const b2Vec2 centre = r->getB2Body()->GetPosition();
        const float out = kMouthOffset + 1.25f * 1.0f;
        const b2Vec2 exits[] = {{0, out}, {out, 0}, {0, -out}, {-out, 0}};
        const b2Vec2 expected = c.moved ? centre + exits[c.receiver] + c.place : b2Vec2(0, -20);
        EXPECT_NEAR(at(box).x, expected.x, 1e-4f);
        EXPECT_NEAR(at(box).y, expected.y, 1e-4f);
        // It keeps its own velocity.
        EXPECT_FLOAT_EQ(velocity(box).y, -2.0f);
    }
}

TEST_F(FluteTest, WhatSitsInFrontOfTheExitIsPushedAsideAlongTheMouth) {
    world->SetGravity(b2Vec2(0, 0));
    Flute* up = flute(b2Vec2(0, 10), 0, "number:1");
    const b2Vec2 exit(0, 10 + kMouthOffset + 1.25f * 0.4f);
    b2test::ProbeNode* sitting = traveller(exit);
    b2test::ProbeNode* body = traveller(b2Vec2(0, -20));
    up->receiveBody(body->getB2Body(), 0, false);
    EXPECT_NEAR(at(body).y, exit.y, 1e-4f);
    // Moved up by half the arriving body's height until the exit point was clear of it.
    EXPECT_NEAR(at(sitting).x, 0.0f, 1e-5f);
    EXPECT_GE(at(sitting).y - exit.y, 0.2f - 1e-4f);
    EXPECT_LE(at(sitting).y - exit.y, 0.4f + 1e-4f);
}

TEST_F(FluteTest, SoundsComeAtMostOnceEvery16FramesPerReceiver) {
    world->SetGravity(b2Vec2(0, 0));
    Flute* up = flute(b2Vec2(0, 10), 0, "number:1");
    b2test::ProbeNode* body = traveller(b2Vec2(0, -20));
    play();
    // A body arrives in every frame; the flute counts its frames from the start of the level.
    std::vector<int> soundFrames;
    for (int frame = 0; frame < 60; ++frame) {
        audio->clearCalls();
        body->getB2Body()->SetLinearVelocity(b2Vec2(0, -5));
        up->receiveBody(body->getB2Body(), 0, false);
        if (!effects("tlm_fx_objs_flute").empty()) {
            soundFrames.push_back(frame);
        }
        host.step();
    }
    EXPECT_EQ(soundFrames, (std::vector<int>{16, 32, 48}));
}

// --- With chickens ------------------------------------------------------------------------------

class FluteChickenTest : public gametest::LevelObjectsFlockTest {};

TEST_F(FluteChickenTest, ASidewaysFluteThatMayFlipChickensSendsThemAwayFromItsMouth) {
    struct Case {
        int receiver;
        bool canFlip;
        bool facingLeftBefore;
        bool facingLeftAfter;
    };
    const Case cases[] = {
        {1, true, true, false},   {1, true, false, false}, {3, true, false, true},
        {3, false, false, false}, {1, false, true, true},
    };
    world->SetGravity(b2Vec2(0, 0));
    std::vector<Flute*> receivers;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const bool lying = true;
        receivers.push_back(
            make<Flute>("obj=flute,set=number:9;orientation:" + std::to_string(cases[i].receiver) +
                            ";canFlipChicken:" + (cases[i].canFlip ? "1" : "0"),
                        b2Vec2(20.0f * static_cast<float>(i), 10), lying ? kLength : kWidth,
                        lying ? kWidth : kLength));
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        Chicken* chicken = addChicken(20.0f * static_cast<float>(i), -30, c.facingLeftBefore);
        ASSERT_NE(chicken, nullptr);
        chicken->getB2Body()->SetLinearVelocity(b2Vec2(0, -3));
        receivers[i]->receiveBody(chicken->getB2Body(), 0, false);
        EXPECT_EQ(chicken->isFacingLeft(), c.facingLeftAfter);
    }
}

}  // namespace

namespace {

class FluteHeroTest : public gametest::LevelObjectsFlockTest {};

TEST_F(FluteHeroTest, AChickenRidingAFloatingMagicBoxComesOutOnIt) {
    world->SetGravity(b2Vec2(0, 0));
    Flute* up = make<Flute>("obj=flute,set=number:2", b2Vec2(10, 2), kWidth, kLength);
    Chicken* chicken = addChicken(0, 10);
    Magicbox* box = make<Magicbox>("obj=magicbox", b2Vec2(0, 9.6f), 0.8f, 0.8f);
    Magicbox* far = make<Magicbox>("obj=magicbox", b2Vec2(5, 9.6f), 0.8f, 0.8f);
    ASSERT_NE(chicken, nullptr);
    ASSERT_NE(box, nullptr);
    box->startMagic();
    far->startMagic();
    chicken->getB2Body()->SetLinearVelocity(b2Vec2(0, -3));
    up->receiveBody(chicken->getB2Body(), 0, false);
    const b2Vec2 c = chicken->getB2Body()->GetPosition();
    const b2Vec2 b = box->getB2Body()->GetPosition();
    EXPECT_NEAR(b.x, 10.0f, 1e-4f);
    EXPECT_NEAR(c.x, 10.0f, 1e-4f);
    // The box 0.75 m below its own exit, the chicken 0.75 m above its own.
    EXPECT_NEAR(b.y, 2.0f + kMouthOffset + 1.25f * 0.8f - 0.75f, 1e-3f);
    EXPECT_NEAR(c.y, 2.0f + kMouthOffset + 1.25f * 0.6f + 0.75f, 1e-3f);
    // Only the box within 1.5 m of the chicken travels with it.
    EXPECT_NEAR(far->getB2Body()->GetPosition().x, 5.0f, 1e-4f);
}

TEST_F(FluteHeroTest, ADraggedHeroIsLetGoInTheCupAndLeavesAnUpwardMouthAtMost14MetresASecond) {
    make<Flute>("obj=flute,set=number:1;target:2", b2Vec2(0, 2), kWidth, kLength);
    Flute* out = make<Flute>("obj=flute,set=number:2", b2Vec2(10, 2), kWidth, kLength);
    Tolmo* hero = addHero(0, 4.5f);
    ASSERT_NE(hero, nullptr);
    startLevel();
    hero->startTouch();
    hero->setTouchDestination(b2Vec2(0, 4.5f));
    ASSERT_TRUE(hero->isTouched());
    bool sent = false;
    float fastestFall = 0.0f;
    for (int frame = 0; frame < 90 && !sent; ++frame) {
        fastestFall = std::min(fastestFall, hero->getB2Body()->GetLinearVelocity().y);
        host.step();
        sent = std::fabs(hero->getB2Body()->GetPosition().x - 10.0f) < 0.01f;
    }
    ASSERT_TRUE(sent);
    EXPECT_FALSE(hero->isTouched());
    // It fell faster than 14 m/s; it comes out at 14.
    EXPECT_LT(fastestFall, -14.0f);
    EXPECT_FLOAT_EQ(hero->getB2Body()->GetLinearVelocity().y, 14.0f);
    EXPECT_GT(hero->getB2Body()->GetPosition().y, out->getB2Body()->GetPosition().y);
}

}  // namespace
