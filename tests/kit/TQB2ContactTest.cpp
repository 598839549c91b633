/*
 * Checks contact bookkeeping against real Box2D worlds: recording touches, summing them up as
 * floor, wall and ceiling flags, forwarding solver events, and the filter and query helpers. The
 * usual path is to build bodies, wrap them in nodes, choose a report mode and step the world, so
 * that the listener fills the nodes' records. A call to bnaRecordContacts then turns those records
 * into flags, a floor angle and object types, which is why it has to come after the steps. Tests
 * that give each case a local world drain the autorelease pool inside the loop, before that world
 * is destroyed.
 */
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "B2GameTestSupport.h"
#include "TQGameKit/physics/TQB2ContactFilter.h"
#include "TQGameKit/physics/TQB2ContactListener.h"
#include "TQGameKit/physics/TQB2DestructionListener.h"
#include "TQGameKit/physics/TQB2Node.h"
#include "TQGameKit/physics/TQB2NodeAdvanced.h"
#include "TQGameKit/physics/TQB2QueryCallback.h"

namespace {

using b2test::makeBox;
using b2test::makeCircle;
using b2test::makeEdge;
using b2test::ProbeAdvancedNode;
using b2test::ProbeNode;

// Sixty steps make one second, so 30 steps are half a second and 90 are one and a half.
constexpr float kStep = 1.0f / 60.0f;
constexpr float kDegrees = 3.14159265358979f / 180.0f;
// Start positions depend on this radius: a ball centred at y = 1.3 over a floor whose top is at
// 1.0 starts 0.05 m clear of it and falls into contact.
constexpr float kRadius = 0.25f;

// Contacts in a world of their own, with the kit's listener installed: the objects have no game
// scene.
class TQB2ContactTest : public b2test::B2GameTest {
  protected:
    void SetUp() override {
        B2GameTest::SetUp();
        // Box2D stores the plain pointer, so the listener is a member of the fixture and not a
        // local of SetUp.
        world.SetContactListener(&listener);
    }

    void steps(int count) {
        for (int i = 0; i < count; ++i) {
            world.Step(kStep, 6, 4);
        }
    }

    // A walking ball that records contact begins and ends.
    ProbeAdvancedNode* walker(const b2Vec2& position, uint16_t reportMode = 3) {
        // The node gets no game layer (nullptr), which the fixture allows because contacts reach
        // it through the listener alone. Report mode 3 is the begin bit plus the end bit.
        ProbeAdvancedNode* node = ProbeAdvancedNode::createWithBody(
            makeCircle(world, b2_dynamicBody, position, kRadius), nullptr);
        node->setContactsReportMode(reportMode);
        return node;
    }

    b2World world{b2Vec2(0.0f, -10.0f)};
    TQB2ContactListener listener;
};

// Gravity pulls the ball against the surface under test: down for floors, up for ceilings,
// sideways for walls. That gives one lasting contact per case, whose normal points from the
// surface to the ball.
TEST_F(TQB2ContactTest, ContactSummaryOfFloorsWallsAndCeilings) {
    struct Case {
        const char* name;
        b2Vec2 gravity;
        void (*makeSurface)(b2World& world);
        b2Vec2 start;
        uint16_t flags;
        b2Vec2 normal;
        // In degrees, with the sign of a sprite's rotation: a floor climbing 30 degrees to the
        // right gives -30. Ceilings and walls leave it at 0.
        float floorAngle;
    };
    const float tan30 = std::tan(30.0f * kDegrees);
    // The edge starts at (-5, 1) and climbs 0.577 m per metre, so at x = 0 it is 1 + 5 * 0.577 =
    // 3.887 m high.
    const float slopeY = 1.0f + 5.0f * tan30;  // the slope below x = 0
    // The slope runs along (0.866, 0.5), and this is that direction turned a quarter to the left,
    // of length 1. Starting 0.27 m along it leaves 0.02 m between the ball and the slope.
    const b2Vec2 slopeNormal(-0.5f, 0.8660254f);
    const Case kCases[] = {
        {"flat floor", b2Vec2(0, -10),
         [](b2World& w) { makeBox(w, b2_staticBody, b2Vec2(0, 0.5f), 5.0f, 0.5f); },
         b2Vec2(0, 1.3f), TQB2NodeAdvanced::kContactFloor, b2Vec2(0, 1), 0.0f},
        {"slope of 30 degrees rising to the right", b2Vec2(0, -10),
         [](b2World& w) {
             // The tangent is computed again because a lambda that captured tan30 would no longer
             // convert to the plain function pointer in Case.
             makeEdge(w, b2Vec2(-5, 1), b2Vec2(5, 1 + 10 * std::tan(30.0f * kDegrees)));
         },
         b2Vec2(0, slopeY) + 0.27f * slopeNormal, TQB2NodeAdvanced::kContactFloor, slopeNormal,
         -30.0f},
        {"horizontal ceiling", b2Vec2(0, 10),
         [](b2World& w) { makeBox(w, b2_staticBody, b2Vec2(0, 5.5f), 5.0f, 0.5f); },
         b2Vec2(0, 4.7f), TQB2NodeAdvanced::kContactAbove, b2Vec2(0, -1), 0.0f},
        {"sloped ceiling", b2Vec2(0, 10),
         [](b2World& w) {
             // The same slope used from below: the ball starts on the opposite side of the edge,
             // so the expected normal is the floor's one reversed, and the sloped flag comes on
             // top of the plain ceiling flag.
             makeEdge(w, b2Vec2(-5, 5), b2Vec2(5, 5 + 10 * std::tan(30.0f * kDegrees)));
         },
         b2Vec2(0, 5 + 5 * tan30) - 0.27f * slopeNormal,
         TQB2NodeAdvanced::kContactAbove | TQB2NodeAdvanced::kContactSlopedCeiling,
         b2Vec2(0.5f, -0.8660254f), 0.0f},
        {"wall on the right (edge)", b2Vec2(10, 0),
         [](b2World& w) { makeEdge(w, b2Vec2(3, 0), b2Vec2(3, 6)); }, b2Vec2(2.7f, 3),
         TQB2NodeAdvanced::kContactWallRight, b2Vec2(-1, 0), 0.0f},
        {"wall on the left (box)", b2Vec2(-10, 0),
         [](b2World& w) { makeBox(w, b2_staticBody, b2Vec2(-3, 3), 0.5f, 3.0f); }, b2Vec2(-2.2f, 3),
         TQB2NodeAdvanced::kContactWallLeft, b2Vec2(1, 0), 0.0f},
        // A normal y of a fraction of a degree above 0 is neither floor nor wall.
        {"wall tilted by half a degree", b2Vec2(10, 0),
         [](b2World& w) {
             // Over its 6 m the edge drifts 0.052 m to the right, which makes the normal's y about
             // 0.0087. That small upward part is enough for no flag to be set at all.
             makeEdge(w, b2Vec2(3, 0), b2Vec2(3 + 6 * std::tan(0.5f * kDegrees), 6));
         },
         b2Vec2(2.7f, 3), 0, b2Vec2(-std::cos(0.5f * kDegrees), std::sin(0.5f * kDegrees)), 0.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A world per case keeps the surfaces of earlier cases out of the count of contacts.
        b2World local(c.gravity);
        local.SetContactListener(&listener);
        c.makeSurface(local);
        ProbeAdvancedNode* node = ProbeAdvancedNode::createWithBody(
            makeCircle(local, b2_dynamicBody, c.start, kRadius), nullptr);
        node->setContactsReportMode(3);
        // Without this switch the floor angle reads 0 even on a slope, as the next test shows.
        node->setBnaRotationFromFloorAngle(true);
        // Long enough for the ball to close its small gap and come to rest, so that the normal
        // read below is the settled one.
        for (int i = 0; i < 90; ++i) {
            local.Step(kStep, 6, 4);
        }
        // Stops the test before the first record is read, since that slot has meaning here only if
        // exactly one contact was recorded.
        ASSERT_EQ(node->getContactsCount(), 1);
        node->bnaRecordContacts();
        EXPECT_EQ(node->getContactFlags(), c.flags);
        const BNContactPoint& record = node->getContactPoints()[0];
        EXPECT_NEAR(record.normal.x, c.normal.x, 1e-4f);
        EXPECT_NEAR(record.normal.y, c.normal.y, 1e-4f);
        EXPECT_EQ(record.point, b2Vec2(0.0f, 0.0f));
        EXPECT_NEAR(node->getFloorAngle(), c.floorAngle, 1e-3f);
        // The node dies before its world.
        engine::AutoreleasePool::current().drain();
    }
}

// Each call covers a quarter of what remains between the sprite's rotation and the floor angle.
// From 0 towards -30 the first call gives -7.5; the remaining -22.5 adds -5.625 in the second, for
// -13.125.
TEST_F(TQB2ContactTest, TheSpriteEasesTowardsTheFloorAngle) {
    world.SetGravity(b2Vec2(0, -10));
    makeEdge(world, b2Vec2(-5, 1), b2Vec2(5, 1 + 10 * std::tan(30.0f * kDegrees)));
    const b2Vec2 normal(-0.5f, 0.8660254f);
    ProbeAdvancedNode* node =
        walker(b2Vec2(0, 1 + 5 * std::tan(30.0f * kDegrees)) + 0.27f * normal);
    node->setBnaRotationFromFloorAngle(true);
    // Following the floor fixes the body's rotation, so physics cannot roll the ball while the
    // sprite takes its angle from the slope.
    EXPECT_TRUE(node->getB2Body()->IsFixedRotation());
    steps(60);
    node->bnaRecordContacts();
    // The expected rotations below are worked out from -30, so a wrong angle ends the test here.
    ASSERT_NEAR(node->getFloorAngle(), -30.0f, 1e-3f);
    node->applyBnaRotationFromFloorAngle();
    EXPECT_NEAR(node->getRotation(), -7.5f, 1e-3f);
    node->applyBnaRotationFromFloorAngle();
    EXPECT_NEAR(node->getRotation(), -7.5f - 22.5f * 0.25f, 1e-3f);

    // Without the floor rotation the angle is not even computed.
    node->setBnaRotationFromFloorAngle(false);
    node->bnaRecordContacts();
    EXPECT_EQ(node->getContactFlags(), TQB2NodeAdvanced::kContactFloor);
    // The summary of a moment ago held -30, so the new one must clear the angle and not merely
    // skip it.
    EXPECT_EQ(node->getFloorAngle(), 0.0f);
}

TEST_F(TQB2ContactTest, BeginAndEndKeepTheRecordsByReportMode) {
    struct Case {
        const char* name;
        // Bit 1 asks for begins, which add a record; bit 2 asks for ends, which free it. Mode 1
        // therefore keeps a record after the bodies part, and mode 2 has nothing to free.
        uint16_t mode;
        int whileTouching;
        int afterLeaving;
    };
    const Case kCases[] = {
        {"begin and end", 3, 1, 0},
        {"begin only: the record stays", 1, 1, 1},
        {"end only: nothing recorded", 2, 0, 0},
        {"no reports", 0, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        b2World local(b2Vec2(0, -10));
        local.SetContactListener(&listener);
        b2Body* floor = makeBox(local, b2_staticBody, b2Vec2(0, 0.5f), 5, 0.5f);
        ProbeAdvancedNode* node = ProbeAdvancedNode::createWithBody(
            makeCircle(local, b2_dynamicBody, b2Vec2(0, 1.3f), kRadius), nullptr);
        node->setContactsReportMode(c.mode);
        for (int i = 0; i < 60; ++i) {
            local.Step(kStep, 6, 4);
        }
        EXPECT_EQ(node->getContactsCount(), c.whileTouching);
        if (c.whileTouching > 0) {
            // A record names the fixture of the other body, here the floor, and not the walker's
            // own.
            EXPECT_EQ(node->getContactPoints()[0].fixture, floor->GetFixtureList());
        }
        // Resting bodies fall asleep, and sleeping contacts are not updated.
        node->getB2Body()->SetTransform(b2Vec2(0, 20), 0);
        // The ball was put 20 m up, far outside the floor's bounds, so a single step with the body
        // awake is enough for Box2D to end the contact.
        node->getB2Body()->SetAwake(true);
        local.Step(kStep, 6, 4);
        EXPECT_EQ(node->getContactsCount(), c.afterLeaving);
        engine::AutoreleasePool::current().drain();
    }
}

// Type 1 on either side of the contact is enough to suppress the record, so the listener has to
// look at both objects and not just at the one being told.
TEST_F(TQB2ContactTest, ObjectsOfTypeOneTakePartInNoRecord) {
    struct Case {
        const char* name;
        uint16_t walkerType;
        uint16_t floorType;
        int recorded;
    };
    const Case kCases[] = {
        {"ordinary types", 4, 64, 1},
        {"the floor has type 1", 4, 1, 0},
        {"the walker has type 1", 1, 64, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        b2World local(b2Vec2(0, -10));
        local.SetContactListener(&listener);
        // The floor needs a node of its own here, because the type that is looked up belongs to
        // the object and not to the body.
        ProbeNode* floor = ProbeNode::createWithBody(
            makeBox(local, b2_staticBody, b2Vec2(0, 0.5f), 5, 0.5f), nullptr);
        floor->setObjectType(c.floorType);
        // Objects' own filter keeps them apart from each other; this floor collides as scenery.
        floor->setB2FilterDataWithCategoryBits(1, 0xFFFF);
        ProbeAdvancedNode* node = ProbeAdvancedNode::createWithBody(
            makeCircle(local, b2_dynamicBody, b2Vec2(0, 1.3f), kRadius), nullptr);
        node->setObjectType(c.walkerType);
        node->setContactsReportMode(3);
        for (int i = 0; i < 30; ++i) {
            local.Step(kStep, 6, 4);
        }
        EXPECT_EQ(node->getContactsCount(), c.recorded);
        node->bnaRecordContacts();
        // The summary collects the types of the touched objects: 64 for the ordinary floor, and 0
        // when no record was made.
        EXPECT_EQ(node->getContactObjectTypes(), c.recorded ? c.floorType : 0);
        engine::AutoreleasePool::current().drain();
    }
}

// The walker's mode is 0, so the listener adds nothing and the counts come solely from the direct
// calls below.
TEST_F(TQB2ContactTest, RecordsAreLimitedTo128AndFreedOneByOne) {
    makeBox(world, b2_staticBody, b2Vec2(0, 0.5f), 5, 0.5f);
    ProbeAdvancedNode* node = walker(b2Vec2(0, 1.3f), 0);
    steps(30);
    // Two bodies in the world can have just one contact between them here, so the head of the list
    // is the ball on the floor.
    b2Contact* contact = world.GetContactList();
    ASSERT_NE(contact, nullptr);
    ASSERT_TRUE(contact->IsTouching());
    // 133 begins are sent for 128 slots; the last five must be dropped without writing past the
    // array.
    for (int i = 0; i < TQB2Node::kMaxContactPoints + 5; ++i) {
        node->beginContact(contact);
    }
    EXPECT_EQ(node->getContactsCount(), 128);
    node->endContact(contact);
    EXPECT_EQ(node->getContactsCount(), 127);
    // An end frees one record, the first that matches, and leaves a gap instead of moving the
    // others down. Whoever walks the array has to skip slots with a null fixture and cannot stop
    // at getContactsCount().
    EXPECT_EQ(node->getContactPoints()[0].fixture, nullptr);
    EXPECT_NE(node->getContactPoints()[1].fixture, nullptr);
    // The freed record is the next one used.
    node->beginContact(contact);
    EXPECT_EQ(node->getContactsCount(), 128);
    EXPECT_NE(node->getContactPoints()[0].fixture, nullptr);
}

// The contact is real, but mode 0 kept it out of the records. An unmatched end must leave the
// count at 0 instead of taking it below.
TEST_F(TQB2ContactTest, EndOfAContactThatWasNeverRecordedChangesNothing) {
    makeBox(world, b2_staticBody, b2Vec2(0, 0.5f), 5, 0.5f);
    ProbeAdvancedNode* node = walker(b2Vec2(0, 1.3f), 0);
    steps(30);
    b2Contact* contact = world.GetContactList();
    ASSERT_NE(contact, nullptr);
    node->endContact(contact);
    EXPECT_EQ(node->getContactsCount(), 0);
}

// Logs the events it hears, with the name of the object.
class LoggingNode : public TQB2Node {
  public:
    // A failed init releases the only reference and returns null; otherwise the autorelease pool
    // holds the node. The log is borrowed, so the vector must outlive the steps that write to it.
    static LoggingNode* create(b2Body* body, const char* name, std::vector<std::string>* log) {
        auto* node = new LoggingNode();
        if (!node->initWithBody(body, nullptr)) {
            node->release();
            return nullptr;
        }
        node->name = name;
        node->log = log;
        node->autorelease();
        return node;
    }
    void preSolveContact(b2Contact* contact) override {
        log->push_back(name + " pre");
        // Inside the step: the body must not be reshaped.
        if (tryReshape) {
            // True only if all three calls returned false. If one of them succeeded, the && chain
            // would stop there and leave the flag false.
            reshapeRefused =
                !destroyAllFixturesFromBody() && !setB2Density(0.0f) && !addSoftCornersToRect();
        }
        TQB2Node::preSolveContact(contact);
    }
    void postSolveContact(b2Contact* contact, const b2ContactImpulse* impulse) override {
        log->push_back(name + " post");
        TQB2Node::postSolveContact(contact, impulse);
    }

    std::string name;
    // Null until create() sets it, and the hooks use it without a check, so these nodes have to be
    // made through create().
    std::vector<std::string>* log = nullptr;
    bool tryReshape = false;
    bool reshapeRefused = false;
};

// Bit 4 asks for pre-solve and bit 8 for post-solve, so mode 15 hears everything. The two objects
// of a contact are judged separately, each by its own mode.
TEST_F(TQB2ContactTest, ListenerForwardsTheEventsEachObjectAsksFor) {
    struct Case {
        const char* name;
        uint16_t modeOfBox;
        uint16_t modeOfFloor;
        bool boxHearsPre;
        bool boxHearsPost;
        bool floorHearsPre;
        bool floorHearsPost;
    };
    const Case kCases[] = {
        {"pre-solve for both", 4, 4, true, false, true, false},
        {"post-solve for the box only", 8, 0, false, true, false, false},
        {"everything for the floor only", 0, 15, false, false, true, true},
        {"begin and end only", 3, 3, false, false, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        b2World local(b2Vec2(0, -10));
        local.SetContactListener(&listener);
        std::vector<std::string> log;
        LoggingNode* floor = LoggingNode::create(
            makeBox(local, b2_staticBody, b2Vec2(0, 0.5f), 5, 0.5f), "floor", &log);
        // The box's bottom is at 0.95 and the floor's top at 1.0, so they overlap from the start
        // and the first step already solves their contact.
        LoggingNode* box = LoggingNode::create(
            makeBox(local, b2_dynamicBody, b2Vec2(0, 1.45f), 0.5f, 0.5f), "box", &log);
        floor->setContactsReportMode(c.modeOfFloor);
        // Both bodies belong to objects, which by default do not collide with each other; these
        // filter bits make the floor behave as scenery.
        floor->setB2FilterDataWithCategoryBits(1, 0xFFFF);
        box->setContactsReportMode(c.modeOfBox);
        local.Step(kStep, 6, 4);
        ASSERT_NE(local.GetContactList(), nullptr);
        // Which body is A is Box2D's choice, so the expected order is read from the contact
        // instead of being assumed.
        const bool boxIsA = local.GetContactList()->GetFixtureA()->GetBody() == box->getB2Body();

        std::vector<std::string> expected;
        auto expect = [&](bool hears, const std::string& line) {
            if (hears) {
                expected.push_back(line);
            }
        };
        // One step, one touching contact: pre-solve for A then B, then post-solve for A then B.
        if (boxIsA) {
            expect(c.boxHearsPre, "box pre");
            expect(c.floorHearsPre, "floor pre");
            expect(c.boxHearsPost, "box post");
            expect(c.floorHearsPost, "floor post");
        } else {
            expect(c.floorHearsPre, "floor pre");
            expect(c.boxHearsPre, "box pre");
            expect(c.floorHearsPost, "floor post");
            expect(c.boxHearsPost, "box post");
        }
        // Comparing the whole list checks the order as well, and also that an object which did not
        // ask heard nothing.
        EXPECT_EQ(log, expected);
        engine::AutoreleasePool::current().drain();
    }
}

// Pre-solve runs inside b2World::Step, when the world is locked and fixtures must not be created
// or destroyed. The node's reshaping calls have to refuse there and leave the body as it was.
TEST_F(TQB2ContactTest, HooksInsideTheStepCannotReshapeBodies) {
    std::vector<std::string> log;
    LoggingNode* box = LoggingNode::create(
        makeBox(world, b2_dynamicBody, b2Vec2(0, 1.45f), 0.5f, 0.5f), "box", &log);
    makeBox(world, b2_staticBody, b2Vec2(0, 0.5f), 5, 0.5f);
    box->setContactsReportMode(TQB2Node::kReportPreSolve);
    box->tryReshape = true;
    steps(1);
    // Shows that the hook really ran, so a false flag below means a call went through and not that
    // nothing was tried.
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(box->reshapeRefused);
    EXPECT_EQ(b2test::fixtureCount(box->getB2Body()), 1);
    // A density of 0 was among the refused calls; the body must still be dynamic afterwards.
    EXPECT_EQ(box->getB2Body()->GetType(), b2_dynamicBody);
}

// The ball rests at about y = 1.25, in the middle of the sensor circle, so it touches the solid
// floor and the sensor at the same time.
TEST_F(TQB2ContactTest, SensorsAndSolidsGoToTheirOwnHooks) {
    b2Body* floor = makeBox(world, b2_staticBody, b2Vec2(0, 0.5f), 5, 0.5f);
    b2Body* sensor = makeCircle(world, b2_staticBody, b2Vec2(0, 1.25f), 0.5f, true);
    ProbeAdvancedNode* node = walker(b2Vec2(0, 1.3f));
    ProbeNode* sensorNode = ProbeNode::createWithBody(sensor, nullptr);
    sensorNode->setObjectType(2048);
    sensorNode->setB2FilterDataWithCategoryBits(1, 0xFFFF);
    steps(30);
    ASSERT_EQ(node->getContactsCount(), 2);

    // Hooks off: only the summary.
    node->bnaRecordContacts();
    EXPECT_EQ(node->getContactFlags(), TQB2NodeAdvanced::kContactFloor);
    EXPECT_TRUE(node->nonSensorRecords.empty());
    EXPECT_TRUE(node->sensorRecords.empty());
    // The floor is a bare body without an object, so the sensor's type is the only one in the
    // mask.
    EXPECT_EQ(node->getContactObjectTypes(), 2048);

    node->setNonSensorContactLogic(true);
    node->setSensorContactLogic(true);
    node->bnaRecordContacts();
    // With both switches on, each fixture reaches exactly one hook: the floor the solid one, the
    // sensor circle the other.
    EXPECT_EQ(node->nonSensorRecords, std::vector<b2Fixture*>{floor->GetFixtureList()});
    EXPECT_EQ(node->sensorRecords, std::vector<b2Fixture*>{sensor->GetFixtureList()});
}

TEST_F(TQB2ContactTest, TheWallHookDecidesWhatCountsAsAWall) {
    class NoWalls : public TQB2NodeAdvanced {
      public:
        static NoWalls* create(b2Body* body) {
            auto* node = new NoWalls();
            node->initWithBody(body, nullptr);
            node->autorelease();
            return node;
        }
        // Refusing every candidate removes the wall flag without touching the record itself, so
        // the contact is still counted below.
        bool bnaWallContactConditionWithContactPoint(BNContactPoint* /*record*/) override {
            return false;
        }
    };
    world.SetGravity(b2Vec2(10, 0));
    makeEdge(world, b2Vec2(3, 0), b2Vec2(3, 6));
    NoWalls* node = NoWalls::create(makeCircle(world, b2_dynamicBody, b2Vec2(2.7f, 3), kRadius));
    node->setContactsReportMode(3);
    steps(30);
    ASSERT_EQ(node->getContactsCount(), 1);
    node->bnaRecordContacts();
    // The same edge and gravity give kContactWallRight in the summary test; only the overridden
    // condition makes the difference.
    EXPECT_EQ(node->getContactFlags(), 0);
}

TEST_F(TQB2ContactTest, QueryFindsTheDynamicBodyUnderAPoint) {
    b2Body* crate = makeBox(world, b2_dynamicBody, b2Vec2(2, 2), 0.5f, 0.5f);
    makeBox(world, b2_staticBody, b2Vec2(-2, 2), 0.5f, 0.5f);
    struct Case {
        const char* name;
        b2Vec2 point;
        bool found;
    };
    const Case kCases[] = {
        {"inside the dynamic box", b2Vec2(2.3f, 1.8f), true},
        {"inside the static box", b2Vec2(-2.0f, 2.0f), false},
        {"in the box's bounds margin but outside it", b2Vec2(2.52f, 2.0f), false},
        {"nowhere", b2Vec2(0.0f, 0.0f), false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The callback remembers the fixture it found, so each point gets a new one.
        TQB2QueryCallback callback(c.point);
        b2AABB box;
        // QueryAABB reports fixtures whose bounds overlap this 0.2 m square, which is wider than
        // the point. At x = 2.52 the square reaches back to 2.42, into the crate that ends at 2.5,
        // so the callback has to test the shape itself to reject it.
        box.lowerBound = c.point - b2Vec2(0.1f, 0.1f);
        box.upperBound = c.point + b2Vec2(0.1f, 0.1f);
        world.QueryAABB(&callback, box);
        EXPECT_EQ(callback.getFixture(), c.found ? crate->GetFixtureList() : nullptr);
    }
}

// The kit's filter ignores category and mask bits. With a mask of 0 Box2D's default filter would
// refuse this pair, yet here both the pair and the ray are accepted.
TEST_F(TQB2ContactTest, FilterAcceptsEveryPairAndRay) {
    b2Body* a = makeBox(world, b2_dynamicBody, b2Vec2(0, 0), 0.5f, 0.5f);
    b2Body* b = makeBox(world, b2_dynamicBody, b2Vec2(3, 0), 0.5f, 0.5f);
    b2Filter apart;
    apart.categoryBits = 2;
    apart.maskBits = 0;
    a->GetFixtureList()->SetFilterData(apart);
    TQB2ContactFilter filter;
    EXPECT_TRUE(filter.ShouldCollide(a->GetFixtureList(), b->GetFixtureList()));
    EXPECT_TRUE(filter.RayCollide(nullptr, a->GetFixtureList()));
    TQB2DestructionListener goodbye;
    world.SetDestructionListener(&goodbye);
    // Destroying a body that still has a fixture makes Box2D call the destruction listener, so
    // this runs its fixture callback.
    world.DestroyBody(a);
    EXPECT_EQ(world.GetBodyCount(), 1);
}

}  // namespace
