// Geysers and their sources in real worlds: the column's build, the crossings the hero makes over
// the stone (cracks at 3, 5 and 8, rocks, shake, burst at 9), a source without a geyser, the idle
// rumble, and bodies in a dormant and in an active geyser.

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "LevelObjectsTestSupport.h"
#include "TQGameKit/sprites/TQPRJAnimatedSpriteOpaque.h"
#include "engine/particles/ParticleSystem.h"
#include "game/objects/Box.h"
#include "game/objects/Geyser.h"
#include "game/objects/Geysersource.h"

namespace {

class GeyserTest : public gametest::LevelObjectsTest {
  protected:
    void SetUp() override {
        LevelObjectsTest::SetUp();
        readerBox(b2Vec2(0.0f, -0.5f), 30.0f, 0.5f);
    }
    // A 1.2 m wide column of `height` metres standing on the ground at x.
    Geyser* geyser(float x, float height = 4.0f) {
        return make<Geyser>("obj=geyser", b2Vec2(x, height / 2), 1.2f, height);
    }
    Geysersource* stone(float x) {
        return make<Geysersource>("obj=geysersource", b2Vec2(x, 0.25f), 1.0f, 0.5f);
    }
    // The hero stand-in, held where the test puts it.
    b2test::ProbeNode* hero(float x) {
        b2test::ProbeNode* node = character(2, b2Vec2(x, 0.75f), 0.3f, 0.35f);
        node->getB2Body()->SetType(b2_staticBody);
        return node;
    }
    static void moveTo(TQB2Node* node, float x) {
        node->getB2Body()->SetTransform(b2Vec2(x, node->getB2Body()->GetPosition().y), 0);
    }
};

TEST_F(GeyserTest, AColumnIsATileForEveryMetreAboveTheFirstAndAFoamingTop) {
    struct Case {
        float height;
        size_t tiles;
        float lastScaleY;
    };
    const Case cases[] = {{4.0f, 3, 1.0f}, {3.5f, 3, 1.5f}, {2.0f, 1, 1.0f}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.height);
        Geyser* column = geyser(5.0f * static_cast<float>(i), c.height);
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->getObjectType(), 4096);
        EXPECT_FALSE(column->isVisible());
        EXPECT_FALSE(column->isGeyserActivated());
        EXPECT_FLOAT_EQ(column->getAnchorPoint().y, 0.0f);
        // The sprite stands on the body's bottom.
        EXPECT_FLOAT_EQ(column->getPositionY(), c.height * 20 - std::floor(c.height * 20));
        EXPECT_FLOAT_EQ(column->getScaleX(), 1.2f);
        ASSERT_EQ(column->getChildrenCount(), c.tiles + 1);
        std::vector<TQPRJAnimatedSpriteOpaque*> tiles;
        for (const engine::RefPtr<engine::Node>& child : column->getChildren()) {
            if (auto* tile = dynamic_cast<TQPRJAnimatedSpriteOpaque*>(child.get())) {
                tiles.push_back(tile);
            }
        }
        ASSERT_EQ(tiles.size(), c.tiles);
        for (size_t t = 0; t < tiles.size(); ++t) {
            EXPECT_FLOAT_EQ(tiles[t]->getPositionY(), 39.0f * static_cast<float>(t + 1));
            EXPECT_EQ(tiles[t]->getFileSuffixFrameNumber(), t + 1);
        }
        EXPECT_FLOAT_EQ(tiles.back()->getScaleY(), c.lastScaleY);
        ASSERT_NE(column->getTopSprite(), nullptr);
        EXPECT_FLOAT_EQ(column->getTopSprite()->getPositionY(),
                        tiles.back()->getPositionY() + 40.0f * c.lastScaleY);
        const b2Filter filter = column->getB2Body()->GetFixtureList()->GetFilterData();
        EXPECT_EQ(filter.categoryBits, 0xFFFF);
        EXPECT_EQ(column->getContactsReportMode(), 7);
    }
    // A column of 1 m or less has no tile: no geyser is made.
    EXPECT_TRUE(createFromGameData(readerBox(b2Vec2(20, 0.5f), 0.6f, 0.5f), "obj=geyser").empty());
}

TEST_F(GeyserTest, CrossingsOverTheStoneCrackItAt3And5And8AndBurstItAt9) {
    Geyser* column = geyser(0);
    Geysersource* source = stone(0);
    b2test::ProbeNode* walker = hero(-1.5f);
    play();
    host.step();
    ASSERT_EQ(source->getTargetGeyser(), column);
    struct Step {
        uint16_t crossings;
        int16_t crack;
        bool rocks;
        bool burst;
    };
    const Step steps[] = {
        {1, 0, false, false}, {2, 0, false, false}, {3, 1, true, false},
        {4, 1, true, false},  {5, 2, true, false},  {6, 2, true, false},
        {7, 2, true, false},  {8, 3, true, false},  {9, 3, true, true},
    };
    float x = -0.6f;
    for (const Step& s : steps) {
        SCOPED_TRACE("crossing " + std::to_string(s.crossings));
        moveTo(walker, x);
        host.step();
        x = -x;
        EXPECT_EQ(source->getCrossingCount(), s.crossings);
        EXPECT_EQ(source->getCrackStage(), s.crack);
        EXPECT_EQ(source->getRocksEmitter() != nullptr, s.rocks && !s.burst);
        EXPECT_EQ(source->isSourceActivated(), s.burst);
        EXPECT_EQ(column->isGeyserActivated(), s.burst);
        if (!s.burst) {
            EXPECT_EQ(shownFrame(source), s.crack);
        }
        if (s.crossings >= 5) {
            EXPECT_TRUE(source->isShaking());
        }
    }
    EXPECT_TRUE(column->isVisible());
    EXPECT_GE(shownFrame(source), 4);
    EXPECT_EQ(effects("tlm_fx_scrape_05").size(), 1u);
    // Rocks were thrown from the third crossing on.
    EXPECT_EQ(layerChildren<engine::ParticleSystem>().size() >= 2, true);

    // The burst stone's animation runs; the earthquake is silent; further crossings count no
    // more.
    host.step(20);
    EXPECT_GE(shownFrame(source), 4);
    EXPECT_FALSE(source->isEarthquakeSounding());
    moveTo(walker, 0.6f);
    host.step();
    EXPECT_EQ(source->getCrossingCount(), 9);
}

TEST_F(GeyserTest, OnlyCrossingsBetweenAQuarterAndTwoMetresFromTheStoneCount) {
    Geysersource* source = stone(0);
    // Held at the stone's height, so that its distance is the horizontal one.
    b2test::ProbeNode* walker = hero(0.1f);
    walker->getB2Body()->SetTransform(b2Vec2(0.1f, 0.25f), 0);
    play();
    // Moving from side to side within a quarter metre of the stone's centre, or too far away,
    // counts nothing.
    for (float x : {0.1f, -0.1f, 0.15f, -0.15f, 2.5f, -2.5f, 3.0f}) {
        moveTo(walker, x);
        host.step();
    }
    EXPECT_EQ(source->getCrossingCount(), 0);
    // The first approach counts, then each change of side.
    for (float x : {0.5f, 0.9f, -0.5f, -1.0f, 0.5f}) {
        moveTo(walker, x);
        host.step();
    }
    EXPECT_EQ(source->getCrossingCount(), 3);
    // Standing still counts nothing more.
    host.step(30);
    EXPECT_EQ(source->getCrossingCount(), 3);
}

TEST_F(GeyserTest, AStoneWithoutAGeyserCracksButNeverBursts) {
    Geysersource* source = stone(0);
    geyser(10);  // too far to the side
    b2test::ProbeNode* walker = hero(-1.0f);
    play();
    float x = -0.6f;
    for (int i = 0; i < 11; ++i) {
        moveTo(walker, x);
        host.step();
        x = -x;
    }
    EXPECT_EQ(source->getCrossingCount(), 11);
    EXPECT_EQ(source->getTargetGeyser(), nullptr);
    EXPECT_FALSE(source->isSourceActivated());
    EXPECT_EQ(shownFrame(source), 3);
    // Each crossing from the ninth on repeats the burst's sound and shake.
    EXPECT_EQ(effects("tlm_fx_scrape_05").size(), 3u);
    EXPECT_TRUE(source->isShaking());
}

TEST_F(GeyserTest, AnIntactStoneRumblesFor2SecondsEvery3AndEndsEachRumbleWhereItWas) {
    Geysersource* source = stone(0);
    play();
    const engine::Vec2 rest = source->getPosition();
    host.step(30);
    EXPECT_FALSE(source->isShaking());
    EXPECT_EQ(source->getPosition(), rest);
    host.step(40);  // 1 s 10 frames: shaking
    EXPECT_TRUE(source->isShaking());
    EXPECT_TRUE(source->isEarthquakeSounding());
    const engine::Vec2 shaken = source->getPosition();
    EXPECT_LE(std::fabs(shaken.x - rest.x), 1.0f);
    EXPECT_LE(std::fabs(shaken.y - rest.y), 0.2f);
    host.step(112);  // past 3 s: the rumble is over, the next one waits
    EXPECT_FALSE(source->isShaking());
    EXPECT_FALSE(source->isEarthquakeSounding());
    EXPECT_EQ(source->getPosition(), rest);
    host.step(60);
    EXPECT_TRUE(source->isShaking());
}

TEST_F(GeyserTest, ADormantGeyserLetsBodiesFallThroughAndAnActiveOneLiftsThem) {
    Geyser* dormant = geyser(0);
    Geyser* active = geyser(10);
    Box* still = make<Box>("obj=box", b2Vec2(0, 2), 0.8f, 0.8f);
    Box* lifted = make<Box>("obj=box", b2Vec2(10, 2), 0.8f, 0.8f);
    play();
    active->activateGeyser();
    EXPECT_TRUE(active->isVisible());
    EXPECT_FALSE(dormant->isVisible());
    host.step(90);
    // The dormant one touched nothing: the box lies on the ground.
    EXPECT_NEAR(still->getB2Body()->GetPosition().y, 0.4f, 0.05f);
    // The active one holds its box up in the water.
    EXPECT_GT(lifted->getB2Body()->GetPosition().y, 1.5f);
    // Splashes of a box on the layer, at the boxes' depth.
    bool splashed = false;
    for (engine::ParticleSystem* splash : layerChildren<engine::ParticleSystem>()) {
        splashed = splashed || splash->getLocalZOrder() == 96;
    }
    EXPECT_TRUE(splashed);
    EXPECT_FALSE(effects("tlm_fx_stream").empty());
}

TEST_F(GeyserTest, AFallIntoAnActiveGeyserIsBraked) {
    Geyser* active = geyser(0, 8.0f);
    b2test::ProbeNode* body = character(4, b2Vec2(0, 6), 0.25f, 0.3f);
    body->setB2FilterDataWithCategoryBits(0x0100, 0x3677);
    play();
    active->activateGeyser();
    host.step();
    body->getB2Body()->SetLinearVelocity(b2Vec2(0, -20));
    host.step();
    EXPECT_GE(body->getB2Body()->GetLinearVelocity().y, -8.0f - 0.2f);
    EXPECT_GT(body->getB2Body()->GetLinearVelocity().y, -20.0f + 5.0f);
}

}  // namespace
