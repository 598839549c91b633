// Buttons driving gates and puzzle pieces collected by the hero, in real worlds: pressing by
// the objects that press, the gate's straight slide and its snap onto its ends, riders on a
// rising gate, the pieces' spin, count, chime and removal.

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "LevelObjectsTestSupport.h"
#include "game/objects/Box.h"
#include "game/objects/Button.h"
#include "game/objects/Gate.h"
#include "game/objects/Puzzle.h"

namespace {

using engine::AudioCall;

// Builds levels from game-data strings, starts them with play(), steps them at 60 frames a second
// and compares positions, velocities and recorded sounds with numbers worked out by hand. A button
// finds its gate by number and sets it moving when pressed; the gate then travels at constant
// speed and stops on its target. Objects are created before play(), and tests with several cases
// match results to cases by the order of the level's registry. The puzzle tests touch pieces
// directly, so they need neither a hero nor this fixture's ground.
class ButtonGateTest : public gametest::LevelObjectsTest {
  protected:
    // The base fixture comes first because the ground needs its world. The ground's half sizes are
    // 30 and 0.5 m around y = -0.5, so its top is at y = 0 and it spans x from -30 to 30.
    void SetUp() override {
        LevelObjectsTest::SetUp();
        readerBox(b2Vec2(0.0f, -0.5f), 30.0f, 0.5f);
    }
    // A floor button at x, resting on the ground.
    Button* floorButton(float x, const std::string& parameters = "") {
        // The parameters are glued onto the object name, so a non-empty string must begin with a
        // comma. The sizes are full ones: a plate 0.2 m high centred at y = 0.1 has its underside
        // on the ground.
        return make<Button>("obj=button" + parameters, b2Vec2(x, 0.1f), 1.0f, 0.2f);
    }
    // Body position in metres, unlike the node's own getPosition().
    static b2Vec2 at(const TQB2Node* node) { return node->getB2Body()->GetPosition(); }
};

TEST_F(ButtonGateTest, TheyAreKinematicAndReadTheirParameters) {
    Button* button = floorButton(0, ",set=target:2;orientation:1");
    Gate* gate = make<Gate>("obj=gate,set=number:2;tX:1.5;tY:-2", b2Vec2(5, 3), 0.5f, 2.0f);
    Gate* still = make<Gate>("obj=gate,set=number:3", b2Vec2(9, 3), 0.5f, 2.0f);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(button->getObjectType(), 0);
    EXPECT_EQ(button->getB2Body()->GetType(), b2_kinematicBody);
    EXPECT_EQ(button->getTargetGateNumber(), 2);
    EXPECT_EQ(button->getOrientation(), 1);
    // Orientation 1 turns the node a quarter turn while the body keeps its angle of 0.
    EXPECT_FLOAT_EQ(button->getRotation(), 90.0f);
    EXPECT_FLOAT_EQ(button->getB2Body()->GetAngle(), 0.0f);
    EXPECT_EQ(button->getContactsReportMode(), 7);
    EXPECT_EQ(gate->getObjectType(), 1024);
    EXPECT_EQ(gate->getB2Body()->GetType(), b2_kinematicBody);
    EXPECT_EQ(gate->getNumber(), 2);
    EXPECT_FLOAT_EQ(gate->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(gate->getScaleY(), 2.0f);
    EXPECT_FLOAT_EQ(gate->getOriginalPos().x, 5.0f);
    // tX and tY are offsets from the start, not places in the level: 5 + 1.5 = 6.5 and 3 - 2 = 1.
    EXPECT_FLOAT_EQ(gate->getTargetPos().x, 6.5f);
    EXPECT_FLOAT_EQ(gate->getTargetPos().y, 1.0f);
    // Missing keys leave the target on the start.
    EXPECT_FLOAT_EQ(still->getTargetPos().x, 9.0f);
    EXPECT_FLOAT_EQ(still->getTargetPos().y, 3.0f);
}

// Calls the button's methods directly, without play() or a step, so the plate has to move within
// the call. With a height of 0.2 m it sinks 0.65 * 0.2 = 0.13 m; orientation 1, resting at (5, 5),
// goes to (4.87, 5).
TEST_F(ButtonGateTest, APressedPlateSinksAwayFromItsFaceByItsOrientation) {
    struct Case {
        int orientation;
        b2Vec2 offset;  // in heights of the plate
    };
    const Case cases[] = {{0, {0, -0.65f}}, {1, {-0.65f, 0}}, {2, {0, 0.65f}}, {3, {0.65f, 0}}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].orientation);
        const b2Vec2 rest(5.0f * static_cast<float>(i), 5.0f);
        Button* button = make<Button>(
            "obj=button,set=orientation:" + std::to_string(cases[i].orientation), rest, 1.0f, 0.2f);
        ASSERT_NE(button, nullptr);
        button->activateButton();
        EXPECT_TRUE(button->isPressed());
        EXPECT_NEAR(at(button).x, rest.x + cases[i].offset.x * 0.2f, 1e-5f);
        EXPECT_NEAR(at(button).y, rest.y + cases[i].offset.y * 0.2f, 1e-5f);
        button->desactivateButton();
        EXPECT_FALSE(button->isPressed());
        // An exact comparison: a plate that came back with a rounding error would creep over many
        // presses, and would fail here.
        EXPECT_EQ(at(button), rest);
    }
}

TEST_F(ButtonGateTest, ABoxOnTheButtonOpensItsGateAndTheGateClosesWhenItIsGone) {
    Button* button = floorButton(0);
    // Neither this gate nor the button is given a number, so the pair also shows that their
    // defaults match.
    Gate* gate = make<Gate>("obj=gate,set=tY:2", b2Vec2(5, 1), 0.4f, 2.0f);
    Box* box = make<Box>("obj=box", b2Vec2(0, 1.5f), 0.8f, 0.8f);
    play();

    // The box falls onto the plate, which sinks by 0.65 of its height; the gate rises at 7 m/s.
    host.step(30);
    EXPECT_TRUE(button->isPressed());
    EXPECT_NEAR(at(button).y, 0.1f - 0.65f * 0.2f, 1e-5f);
    EXPECT_EQ(button->getTargetGate(), gate);
    ASSERT_EQ(effects("tlm_fx_objs_button").size(), 1u);
    EXPECT_FLOAT_EQ(effects("tlm_fx_objs_button")[0].pitch, 0.5f);
    EXPECT_EQ(effects("tlm_fx_objs_gate_on").size(), 1u);
    // It arrives, is snapped exactly onto its target and stops.
    host.step(30);
    // Exact on purpose. At 7 m/s the gate covers about 0.117 m a step, and 2 m is not a whole
    // number of such steps: 17 of them end near y = 2.983. Only a snap gives 3.
    EXPECT_EQ(at(gate).x, 5.0f);
    EXPECT_EQ(at(gate).y, 3.0f);
    EXPECT_EQ(gate->getB2Body()->GetLinearVelocity().LengthSquared(), 0.0f);

    // The box is taken away: the plate pops out and the gate goes back, slower (3 m/s).
    audio->clearCalls();
    box->getB2Body()->SetTransform(b2Vec2(-10, 1), 0);
    // SetTransform does not wake a sleeping body, and the box may have come to rest on the plate.
    box->getB2Body()->SetAwake(true);
    host.step(2);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(at(button).y, 0.1f);
    EXPECT_NEAR(gate->getB2Body()->GetLinearVelocity().y, -3.0f, 1e-5f);
    ASSERT_EQ(effects("tlm_fx_objs_button").size(), 1u);
    // The same sound serves both ways; only the pitch tells a release (0.3) from a press (0.5).
    EXPECT_FLOAT_EQ(effects("tlm_fx_objs_button")[0].pitch, 0.3f);
    EXPECT_EQ(effects("tlm_fx_objs_gate_off").size(), 1u);
    // The way back is 2 m at 3 m/s, about 40 steps, so 60 leave room for the stop.
    host.step(60);
    EXPECT_EQ(at(gate).y, 1.0f);
    EXPECT_EQ(gate->getB2Body()->GetLinearVelocity().LengthSquared(), 0.0f);
}

// The two chickens to the side bracket the reach of a plate: 1 m away still presses, 1.2 m does
// not. Type 8 stands where the hero does, so only its type can make the difference.
TEST_F(ButtonGateTest, PressersAreTheHeroChickensAndCratesNearTheRestPosition) {
    struct Case {
        const char* what;
        uint16_t type;
        b2Vec2 where;
        bool presses;
    };
    const Case cases[] = {
        {"the hero on the plate", 2, b2Vec2(0, 0.7f), true},
        {"a chicken on the plate", 4, b2Vec2(0, 0.7f), true},
        {"a chicken 1 m to the side", 4, b2Vec2(1.0f, 0.45f), true},
        {"a chicken 1.2 m to the side", 4, b2Vec2(1.2f, 0.45f), false},
        {"an object of no pressing kind", 8, b2Vec2(0, 0.7f), false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // Each case on its own stretch of ground, with its own gate.
        const float x = 20.0f * static_cast<float>(i) - 40.0f;
        // Numbers start at 1 and differ per case, so a press that reached the wrong gate would
        // show up in that gate's velocity.
        Button* button = floorButton(x, ",set=target:" + std::to_string(i + 1));
        make<Gate>("obj=gate,set=number:" + std::to_string(i + 1) + ";tY:2", b2Vec2(x + 6, 1), 0.4f,
                   2.0f);
        b2test::ProbeNode* presser =
            character(c.type, b2Vec2(x + c.where.x, c.where.y), 0.2f, 0.2f);
        // Static pressers stay where they are put, even in the outer cases at x = -40 and 40,
        // beyond the ends of the ground. Box2D makes no contact between a static and a kinematic
        // body, so the press has to come from the presser's type and position.
        presser->getB2Body()->SetType(b2_staticBody);
        presser->setContactsReportMode(0);
        (void)button;
    }
    play();
    // Three steps move an opened gate at most 0.35 m of its 2 m, so it is still at full speed when
    // read.
    host.step(3);
    size_t i = 0;
    // Relies on the registry keeping creation order: the n-th button met belongs to the n-th case.
    // Gates and pressers are passed over by the cast.
    for (const engine::RefPtr<TQB2Node>& node : level->getRegistry()) {
        if (auto* button = dynamic_cast<Button*>(node.get())) {
            SCOPED_TRACE(cases[i].what);
            EXPECT_EQ(button->isPressed(), cases[i].presses);
            ASSERT_NE(button->getTargetGate(), nullptr);
            EXPECT_EQ(button->getTargetGate()->getNumber(), i + 1);
            EXPECT_EQ(button->getTargetGate()->getB2Body()->GetLinearVelocity().y,
                      cases[i].presses ? 7.0f : 0.0f);
            ++i;
        }
    }
    // Without this count the test would pass if the registry held no buttons at all.
    EXPECT_EQ(i, std::size(cases));
}

// The longer offset picks the axis and its sign the direction: tX -3 with tY 1 gives (-7, 0), and
// the 1 m upwards is ignored. Equal offsets have no longer axis, so that gate stays still.
TEST_F(ButtonGateTest, AGateMovesOnlyAlongItsLongerAxisAndNeverDiagonally) {
    struct Case {
        const char* parameters;
        b2Vec2 velocity;
    };
    const Case cases[] = {
        {"tX:3", b2Vec2(7, 0)},      {"tX:-3;tY:1", b2Vec2(-7, 0)}, {"tY:-0.5", b2Vec2(0, -7)},
        {"tX:2;tY:2", b2Vec2(0, 0)}, {"tX:0.05", b2Vec2(0, 0)},  // already within 0.075 m of its
                                                                 // target
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const float x = 20.0f * static_cast<float>(i) - 40.0f;
        floorButton(x, ",set=target:" + std::to_string(i + 1));
        make<Gate>("obj=gate,set=number:" + std::to_string(i + 1) + ";" + cases[i].parameters,
                   b2Vec2(x + 6, 3), 0.4f, 1.0f);
        character(2, b2Vec2(x, 0.7f), 0.2f, 0.2f)->getB2Body()->SetType(b2_staticBody);
    }
    play();
    // One step is enough for the press to give the gate its velocity, and too short for any of the
    // moving gates to arrive.
    host.step();
    size_t i = 0;
    for (const engine::RefPtr<TQB2Node>& node : level->getRegistry()) {
        if (auto* gate = dynamic_cast<Gate*>(node.get())) {
            SCOPED_TRACE(cases[i].parameters);
            const b2Vec2 v = gate->getB2Body()->GetLinearVelocity();
            EXPECT_FLOAT_EQ(v.x, cases[i].velocity.x);
            EXPECT_FLOAT_EQ(v.y, cases[i].velocity.y);
            ++i;
        }
    }
    EXPECT_EQ(i, std::size(cases));
}

// The gate's top starts at 1 + 0.1 = 1.1 m and the rider's half height is 0.4 m, so at y = 1.5 it
// already stands on the gate and rides from the first moment.
TEST_F(ButtonGateTest, AChickenOnARisingGateIsCarriedWithoutBeingLaunched) {
    floorButton(0);
    Gate* gate = make<Gate>("obj=gate,set=tY:2", b2Vec2(6, 1), 2.0f, 0.2f);
    b2test::ProbeNode* pressing = character(2, b2Vec2(0, 0.7f), 0.2f, 0.2f);
    pressing->getB2Body()->SetType(b2_staticBody);
    b2test::ProbeNode* rider = character(4, b2Vec2(6, 1.5f), 0.2f, 0.4f);
    rider->setB2FilterDataWithCategoryBits(0x0100, 0x3677);
    play();
    // The climb takes about 0.3 s; the rest of the second gives a rider thrown up by the sudden
    // stop time to leave the gate.
    host.step(60);
    ASSERT_EQ(at(gate).y, 3.0f);
    // Standing on the gate's top (3.1 m) without flying off.
    EXPECT_NEAR(at(rider).y, 3.1f + 0.4f, 0.05f);
    // The height alone could match by chance while the rider is passing through it, so its upward
    // speed is limited too.
    EXPECT_LE(rider->getB2Body()->GetLinearVelocity().y, 0.5f);
}

// --- Puzzle -------------------------------------------------------------------------------------

class PuzzleTest : public gametest::LevelObjectsTest {};

TEST_F(PuzzleTest, APieceSpinsAndFloatsAsASensor) {
    Puzzle* piece = make<Puzzle>("obj=puzzle", b2Vec2(2, 2), 0.8f, 0.8f);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->getObjectType(), 512);
    EXPECT_TRUE(piece->getB2Body()->GetFixtureList()->IsSensor());
    ASSERT_NE(piece->getFrontSprite(), nullptr);
    EXPECT_EQ(piece->getFrontSprite()->getParent(), piece);
    EXPECT_FLOAT_EQ(piece->getFrontSprite()->getPosition().x, 16.0f);
    const engine::Vec2 start = piece->getPosition();
    play();
    host.step(30);
    // Half a second gives 90 degrees, so the piece turns at 180 degrees a second. The front sprite
    // is its child and turns by the same amount the other way, which keeps it upright on screen.
    EXPECT_NEAR(piece->getRotation(), 90.0f, 0.01f);
    EXPECT_NEAR(piece->getFrontSprite()->getRotation(), -90.0f, 0.01f);
    // Steps add up from play(): 30 + 45 = 75, or 1.25 s.
    host.step(45);  // 1.25 s: at the top of its float
    EXPECT_NEAR(piece->getPosition().y, start.y + 2.0f, 1e-3f);
    host.step(75);  // 1.25 s more: at the bottom
    EXPECT_NEAR(piece->getPosition().y, start.y - 2.0f, 1e-3f);
    EXPECT_FLOAT_EQ(piece->getPosition().x, start.x);
}

TEST_F(PuzzleTest, EachPieceIsCountedOnceWithARisingChimeAndLeavesAfterItsFade) {
    // Held here so that the removed pieces can still be looked at.
    std::vector<engine::RefPtr<Puzzle>> pieces;
    for (int i = 0; i < 3; ++i) {
        pieces.push_back(
            make<Puzzle>("obj=puzzle", b2Vec2(3.0f * static_cast<float>(i), 2), 0.8f, 0.8f));
    }
    play();
    // Each piece raises the pitch by a quarter: 1 + 0.25 * count.
    const float pitches[] = {1.25f, 1.5f, 1.75f};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("piece " + std::to_string(i + 1));
        audio->clearCalls();
        // Called directly, so the result does not depend on a hero's path or on contacts.
        pieces[i]->touchedByTolmo();
        EXPECT_TRUE(pieces[i]->isCollected());
        EXPECT_EQ(level->getPuzzleCount(), i + 1);
        const std::vector<AudioCall> chimes = effects("tlm_fx_objs_puzzle");
        ASSERT_EQ(chimes.size(), 1u);
        EXPECT_FLOAT_EQ(chimes[0].pitch, pitches[i]);
        EXPECT_FLOAT_EQ(chimes[0].gain, 0.75f);
        // Touching it again during its fade does nothing.
        host.step(30);
        pieces[i]->touchedByTolmo();
        EXPECT_EQ(level->getPuzzleCount(), i + 1);
        EXPECT_EQ(effects("tlm_fx_objs_puzzle").size(), 1u);
    }
    // Two seconds after its touch the first piece has swollen to twice its size, faded out
    // and left the level.
    host.step(29);
    EXPECT_GT(pieces[0]->getScale(), 1.99f);
    EXPECT_LT(pieces[0]->getOpacity(), 3);
    // Step 122 is past the end of the first fade. The other pieces were touched at steps 30 and 60
    // and end at 150 and 180, so two must remain.
    host.step(3);
    EXPECT_FLOAT_EQ(pieces[0]->getScale(), 2.0f);
    EXPECT_EQ(pieces[0]->getOpacity(), 0);
    EXPECT_EQ(pieces[0]->getParent(), nullptr);
    const std::vector<engine::RefPtr<TQB2Node>>& registry = level->getRegistry();
    EXPECT_EQ(std::count_if(registry.begin(), registry.end(),
                            [](const engine::RefPtr<TQB2Node>& node) {
                                return dynamic_cast<Puzzle*>(node.get()) != nullptr;
                            }),
              2);
    // Reaches step 182, just after the last fade. The count has to outlive the pieces it counted.
    host.step(60);
    EXPECT_TRUE(level->getRegistry().empty());
    EXPECT_EQ(level->getPuzzleCount(), 3);
}

}  // namespace
