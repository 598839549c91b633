/*
 * Wraps Box2D bodies in game objects and checks what creation sets up, what the setters pass on to
 * the body, and how an object behaves from frame to frame. SetUp gives a test its own game node
 * and that node's world. The tests build bodies in this world with the b2test helpers, bind them
 * through createWithBody and then read both the object and the raw body, because the two have to
 * agree. Some tests call an object's own update directly. Others start the scene, add the object
 * to the game and run the game's update, so that waking, physics and removal go through the scene.
 */
#include "TQGameKit/physics/TQB2Node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "B2GameTestSupport.h"
#include "TQGameKit/physics/TQB2NodeAdvanced.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionMove.h"

namespace {

using b2test::makeBox;
using b2test::makeCircle;
using b2test::makeEdge;
using b2test::ProbeAdvancedNode;
using b2test::ProbeNode;

// One frame at 60 frames a second, so 60 updates make one second of game time.
constexpr float kFrame = 1.0f / 60.0f;
// Ordered comparisons with NaN are false, so a range check written as "refuse if too small or too
// large" would let it through. The setters that take floats are tried with it for that reason.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Google Test builds a new fixture object for each test, so game and world are set afresh and a
// test may leave its bodies behind.
class TQB2NodeTest : public b2test::B2GameTest {
  protected:
    void SetUp() override {
        B2GameTest::SetUp();
        game = makeGameNode();
        // A fatal failure in SetUp keeps the test body from running, so the tests use game and
        // world without checking them again.
        ASSERT_NE(game, nullptr);
        world = game->getB2World();
        ASSERT_NE(world, nullptr);
    }

    // Needs a body with at least one fixture whose first fixture is a polygon: neither the null
    // pointer nor the cast is checked here. The vertices are copied out, so the result stays valid
    // when the fixture is replaced later.
    std::vector<b2Vec2> polygonVertices(const b2Body* body) const {
        const auto* polygon =
            static_cast<const b2PolygonShape*>(body->GetFixtureList()->GetShape());
        return std::vector<b2Vec2>(polygon->m_vertices, polygon->m_vertices + polygon->m_count);
    }

    // Plain pointers that this class does not release. The world is obtained from game and is the
    // one that game->update steps.
    b2test::ProbeGameNode* game = nullptr;
    b2World* world = nullptr;
};

TEST_F(TQB2NodeTest, CreationBindsTheBodyAndPlacesTheObjectOnIt) {
    b2Body* body = makeBox(*world, b2_dynamicBody, b2Vec2(2.0f, 3.0f), 0.4f, 0.3f, 0.5f);
    // Set to something other than the expected 1.0, so that the checks below can tell that
    // creation wrote the scale to the body.
    body->SetGravityScale(0.0f);
    TQB2Node* node = TQB2Node::createWithBody(body, game);
    ASSERT_NE(node, nullptr);

    EXPECT_EQ(node->getB2Body(), body);
    // Box2D keeps user data as an integer. Going from a body back to its object relies on that
    // integer holding the address of the TQB2Node itself.
    EXPECT_EQ(reinterpret_cast<TQB2Node*>(body->GetUserData().pointer), node);
    EXPECT_EQ(node->getB2World(), world);
    EXPECT_EQ(node->getGameNode(), game);
    EXPECT_EQ(node->getShapeKind(), TQB2Node::kShapePolygon);
    EXPECT_TRUE(node->isSizeComputed());
    // The body's own gravity scale gives way to the object's.
    EXPECT_FLOAT_EQ(node->getB2GravityScale(), 1.0f);
    EXPECT_FLOAT_EQ(body->GetGravityScale(), 1.0f);
    // The object turns itself, the body does not turn; the sprite takes the body's angle.
    EXPECT_FALSE(node->isRotationManagedByB2());
    EXPECT_TRUE(body->IsFixedRotation());
    // The body counts radians counter-clockwise and the sprite counts degrees clockwise, hence the
    // minus sign: 0.5 rad becomes about -28.65 degrees.
    EXPECT_FLOAT_EQ(node->getRotation(), -0.5f * 57.29578f);
    const b2Filter& filter = body->GetFixtureList()->GetFilterData();
    EXPECT_EQ(filter.categoryBits, 0x1000);
    // In hexadecimal the mask is 0x2777, which lacks the category bit 0x1000. With group 0 Box2D
    // decides by category and mask alone, so two objects that both keep these values do not
    // collide with each other, while a fixture with Box2D's default filter still collides with
    // them.
    EXPECT_EQ(filter.maskBits, 10103);
    EXPECT_EQ(filter.groupIndex, 0);
    // Forty points make a metre: the body at (2, 3) puts the sprite at (80, 120).
    EXPECT_FLOAT_EQ(node->getPositionX(), 80.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 120.0f);
    // No type, no frame counted, the container as its picture's parent, until the level says.
    EXPECT_EQ(node->getObjectType(), 0);
    EXPECT_EQ(node->getFrameCounter(), 0);
    EXPECT_EQ(node->getGfxPreferredParent(), TQB2Node::kGfxParentContainer);

    EXPECT_EQ(TQB2Node::createWithBody(nullptr, game), nullptr);
}

// What a node does before anything is set on it: it waits hidden until it asks for distance
// updates, then wakes within 13 m ((480 + 40) / 40: a window width and a metre, in metres) of
// the activation source measured from its origin; it is told of no game state, counts no contact
// and leaves its sprite where it is.
TEST_F(TQB2NodeTest, ANewNodeWaitsHiddenAndWakesWithinThirteenMetresOfTheSource) {
    // The scene has to run before the objects are added, so that the updates below are those of a
    // game being played.
    runScene();
    const auto object = [this](float x) {
        // Kinematic bodies do not fall and are not pushed by the crates, so the distances to the
        // source stay as given for the whole test.
        TQB2Node* node = TQB2Node::createWithBody(
            makeBox(*world, b2_kinematicBody, b2Vec2(x, 0.0f), 0.5f, 0.5f), game);
        game->addTQB2Node(node);
        return node;
    };
    game->setActivationSource(object(0.0f));
    TQB2Node* near = object(12.9f);
    // Its corner towards the source is within 13 m: the origin counts.
    TQB2Node* far = object(13.1f);
    // Neither object has asked for updates yet, so even the one within range has to stay asleep
    // after this frame.
    game->update(kFrame);
    for (TQB2Node* node : {near, far}) {
        EXPECT_FALSE(node->isActive());
        EXPECT_FALSE(node->isVisible());
    }
    near->setNeedsUpdate(true);
    far->setNeedsUpdate(true);
    game->update(kFrame);
    EXPECT_TRUE(near->isActive());
    EXPECT_TRUE(near->isVisible());
    EXPECT_FALSE(far->isActive());
    EXPECT_FALSE(far->isVisible());

    // A crate falls onto each and rests there.
    const b2Body* crates[] = {makeBox(*world, b2_dynamicBody, b2Vec2(12.9f, 1.2f), 0.5f, 0.5f),
                              makeBox(*world, b2_dynamicBody, b2Vec2(13.1f, 1.2f), 0.5f, 0.5f)};
    // A place that the body at x = 12.9 m would not give: following it would put the sprite at x =
    // 516. If the position is still (-1, -1) after the loop, nothing has moved the sprite.
    near->setPosition(-1, -1);
    // One second is time enough to fall 0.2 m, from 1.2 to the resting height of 1.0, which is
    // half the object's height plus half the crate's.
    for (int i = 0; i < 60; ++i) {
        game->update(kFrame);
    }
    for (const b2Body* crate : crates) {
        EXPECT_NEAR(crate->GetPosition().y, 1.0f, 0.05f) << "the crate rests on the object";
    }
    EXPECT_EQ(near->getContactsCount(), 0);
    EXPECT_EQ(far->getContactsCount(), 0);
    EXPECT_EQ(near->getPosition(), engine::Vec2(-1, -1));
    game->togglePause();
    EXPECT_EQ(near->getReportedGameState(), 0u);
}

TEST_F(TQB2NodeTest, ABodyWithoutAngleKeepsTheSpriteUnrotated) {
    b2Body* body = makeBox(*world, b2_staticBody, b2Vec2(0.0f, 0.0f), 0.5f, 0.5f);
    TQB2Node* node = TQB2Node::createWithBody(body, game);
    ASSERT_NE(node, nullptr);
    // An exact comparison will do here: negating an angle of zero may give -0, which still equals
    // 0.
    EXPECT_EQ(node->getRotation(), 0.0f);
}

// The size is read when the object is created, so each case needs its body finished, fixture
// included, before createWithBody sees it.
TEST_F(TQB2NodeTest, SizeComesFromTheFirstFixture) {
    struct Case {
        const char* name;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing. The body is then made inside the loop, in the world of the running test.
        b2Body* (*make)(b2World& world);
        uint16_t shapeKind;
        float width;
        float height;
    };
    const Case kCases[] = {
        {"box 0.8 by 0.6",
         [](b2World& w) { return makeBox(w, b2_staticBody, b2Vec2(1, 1), 0.4f, 0.3f); },
         TQB2Node::kShapePolygon, 0.8f, 0.6f},
        // A circle reports its radius, not its diameter.
        {"circle of radius 0.3",
         [](b2World& w) { return makeCircle(w, b2_dynamicBody, b2Vec2(1, 1), 0.3f); },
         TQB2Node::kShapeCircle, 0.3f, 0.3f},
        {"edge", [](b2World& w) { return makeEdge(w, b2Vec2(0, 1), b2Vec2(3, 1)); },
         TQB2Node::kShapeEdge, 0.0f, 0.0f},
        {"no fixture", [](b2World& w) { return b2test::makeBody(w, b2_staticBody, b2Vec2(1, 1)); },
         TQB2Node::kShapeCircle, 0.0f, 0.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TQB2Node* node = TQB2Node::createWithBody(c.make(*world), game);
        ASSERT_NE(node, nullptr);
        // A body without a fixture also reports kShapeCircle, so the kind alone does not prove
        // that there is a circle. The zero size tells the two apart.
        EXPECT_EQ(node->getShapeKind(), c.shapeKind);
        EXPECT_FLOAT_EQ(node->getB2Width(), c.width);
        EXPECT_FLOAT_EQ(node->getB2Height(), c.height);
    }
}

// The cut takes dx off the horizontal side and dy off the vertical side of a corner, which turns
// one vertex into two. The lower left corner (-0.4, -0.3) becomes (-0.4, -0.26) and (-0.3, -0.3).
// Two cut corners therefore give six vertices and four give eight, which is Box2D's usual limit
// for a polygon.
TEST_F(TQB2NodeTest, SoftCornersCutTheBoxIntoAPolygon) {
    struct Case {
        const char* name;
        int count;
        float dx;
        float dy;
        std::vector<b2Vec2> vertices;
    };
    // On a box 0.8 m wide and 0.6 m high: a = 0.4, b = 0.3.
    const Case kCases[] = {
        {"lower corners",
         2,
         0.1f,
         0.04f,
         {{-0.4f, 0.3f},
          {-0.4f, -0.26f},
          {-0.3f, -0.3f},
          {0.3f, -0.3f},
          {0.4f, -0.26f},
          {0.4f, 0.3f}}},
        {"all corners",
         4,
         0.1f,
         0.04f,
         {{-0.4f, 0.26f},
          {-0.4f, -0.26f},
          {-0.3f, -0.3f},
          {0.3f, -0.3f},
          {0.4f, -0.26f},
          {0.4f, 0.26f},
          {0.3f, 0.3f},
          {-0.3f, 0.3f}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        b2Body* body = makeBox(*world, b2_dynamicBody, b2Vec2(1, 1), 0.4f, 0.3f);
        TQB2Node* node = TQB2Node::createWithBody(body, game);
        ASSERT_TRUE(node->addSoftCornersToRectWithCount(c.count, c.dx, c.dy, true));

        // The cut polygon takes the place of the box. If the box stayed beside it, the sharp
        // corners would go on colliding.
        ASSERT_EQ(b2test::fixtureCount(body), 1);
        const b2Fixture* fixture = body->GetFixtureList();
        ASSERT_EQ(fixture->GetType(), b2Shape::e_polygon);
        const std::vector<b2Vec2> vertices = polygonVertices(body);
        ASSERT_EQ(vertices.size(), c.vertices.size());
        // Vertices are compared index by index, so the starting vertex at the upper left and the
        // counter-clockwise direction count as well as the outline.
        for (size_t i = 0; i < vertices.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(vertices[i].x, c.vertices[i].x, 1e-6f);
            EXPECT_NEAR(vertices[i].y, c.vertices[i].y, 1e-6f);
        }
        // Each normal is the outward unit normal of the edge that starts at its vertex.
        const auto* polygon = static_cast<const b2PolygonShape*>(fixture->GetShape());
        for (int i = 0; i < polygon->m_count; ++i) {
            SCOPED_TRACE(i);
            // For a counter-clockwise polygon the outward normal is the edge turned clockwise, (x,
            // y) to (y, -x). The left side runs down as (0, -1) and gives (-1, 0), which points
            // left. Box2D's collision code relies on these normals, so wrong ones would push
            // bodies the wrong way.
            b2Vec2 edge = polygon->m_vertices[(i + 1) % polygon->m_count] - polygon->m_vertices[i];
            edge.Normalize();
            EXPECT_NEAR(polygon->m_normals[i].x, edge.y, 1e-5f);
            EXPECT_NEAR(polygon->m_normals[i].y, -edge.x, 1e-5f);
        }
        // Default fixture values.
        EXPECT_EQ(fixture->GetDensity(), 0.0f);
        EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.2f);
        EXPECT_EQ(fixture->GetRestitution(), 0.0f);
        EXPECT_FALSE(fixture->IsSensor());
        // The filter that creation put on the box, 0x1000 with mask 10103, does not pass to the
        // new fixture. A filter that is to hold for the cut shape has to be set after the corners
        // are cut.
        EXPECT_EQ(fixture->GetFilterData().categoryBits, 1);
        EXPECT_EQ(fixture->GetFilterData().maskBits, 0xFFFF);
    }
}

TEST_F(TQB2NodeTest, DefaultSoftCornersCutAllFourByTwentyCentimetres) {
    b2Body* body = makeBox(*world, b2_dynamicBody, b2Vec2(1, 1), 0.4f, 0.3f);
    TQB2Node* node = TQB2Node::createWithBody(body, game);
    ASSERT_TRUE(node->addSoftCornersToRect());
    // With 0.2 m taken off both ways, the half width 0.4 leaves 0.2 and the half height 0.3 leaves
    // 0.1.
    const std::vector<b2Vec2> expected = {{-0.4f, 0.1f}, {-0.4f, -0.1f}, {-0.2f, -0.3f},
                                          {0.2f, -0.3f}, {0.4f, -0.1f},  {0.4f, 0.1f},
                                          {0.2f, 0.3f},  {-0.2f, 0.3f}};
    const std::vector<b2Vec2> vertices = polygonVertices(body);
    ASSERT_EQ(vertices.size(), expected.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(vertices[i].x, expected[i].x, 1e-6f);
        EXPECT_NEAR(vertices[i].y, expected[i].y, 1e-6f);
    }
}

TEST_F(TQB2NodeTest, SoftCornersThatMakeNoProperPolygonLeaveTheBodyUnchanged) {
    struct Case {
        const char* name;
        int count;
        float dx;
        float dy;
    };
    // Half width is 0.4 and half height 0.3. With dy = 0.3 both vertices of the left side land on
    // (-0.4, 0). With dx = 0.5 the bottom ones cross over, at 0.1 and -0.1. A negative dx puts
    // vertices outside the box, and with no cut the two vertices of a corner coincide.
    const Case kCases[] = {
        {"count 3", 3, 0.1f, 0.04f},
        {"count 0", 0, 0.1f, 0.04f},
        {"count 8", 8, 0.1f, 0.04f},
        // The cuts of a side meet: its two vertices coincide.
        {"dy of the half height", 4, 0.1f, 0.3f},
        {"dx beyond the half width", 2, 0.5f, 0.04f},
        {"outward cut", 4, -0.1f, 0.04f},
        {"no cut at all", 4, 0.0f, 0.0f},
        {"not a number", 2, kNaN, 0.04f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        b2Body* body = makeBox(*world, b2_dynamicBody, b2Vec2(1, 1), 0.4f, 0.3f);
        TQB2Node* node = TQB2Node::createWithBody(body, game);
        const b2Fixture* before = body->GetFixtureList();
        EXPECT_FALSE(node->addSoftCornersToRectWithCount(c.count, c.dx, c.dy, false));
        ASSERT_EQ(b2test::fixtureCount(body), 1);
        // The same fixture object has to be there, not an equal one rebuilt: the check of the
        // arguments must come before anything is destroyed.
        EXPECT_EQ(body->GetFixtureList(), before);
        EXPECT_EQ(polygonVertices(body).size(), 4u);
    }
}

TEST_F(TQB2NodeTest, DensityDecidesBetweenStaticAndDynamic) {
    struct Case {
        const char* name;
        b2BodyType typeBefore;
        float density;
        bool accepted;
        b2BodyType typeAfter;
        float densityAfter;
    };
    // The bodies start with density 1, which is what a refused value has to leave in place along
    // with the body type. Zero is a valid density and makes the body static. Infinity is listed
    // because it passes a test for negative numbers and for NaN.
    const Case kCases[] = {
        {"static made dynamic", b2_staticBody, 2.0f, true, b2_dynamicBody, 2.0f},
        {"dynamic made static", b2_dynamicBody, 0.0f, true, b2_staticBody, 0.0f},
        {"dynamic stays dynamic", b2_dynamicBody, 3.0f, true, b2_dynamicBody, 3.0f},
        {"negative refused", b2_staticBody, -1.0f, false, b2_staticBody, 1.0f},
        {"not a number refused", b2_dynamicBody, kNaN, false, b2_dynamicBody, 1.0f},
        {"infinity refused", b2_staticBody, std::numeric_limits<float>::infinity(), false,
         b2_staticBody, 1.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        b2Body* body = makeBox(*world, c.typeBefore, b2Vec2(1, 1), 0.5f, 0.25f);
        TQB2Node* node = TQB2Node::createWithBody(body, game);
        EXPECT_EQ(node->setB2Density(c.density), c.accepted);
        EXPECT_EQ(body->GetType(), c.typeAfter);
        EXPECT_FLOAT_EQ(node->getB2Density(), c.densityAfter);
        // Static bodies have no mass in Box2D, so the mass is compared for dynamic ones. Changing
        // a fixture's density does not touch the mass until the body's mass data are reset:
        // density 2 has to give 1 kg here, and density 3 has to give 1.5 kg.
        if (c.typeAfter == b2_dynamicBody) {
            // The mass is recomputed: density times the area of 1 m by 0.5 m.
            EXPECT_NEAR(body->GetMass(), c.densityAfter * 0.5f, 1e-5f);
        }
    }
}

TEST_F(TQB2NodeTest, RotationManagedByPhysicsFreesTheBodyRotation) {
    b2Body* body = makeBox(*world, b2_dynamicBody, b2Vec2(1, 1), 0.5f, 0.5f);
    TQB2Node* node = TQB2Node::createWithBody(body, game);
    // Creation leaves the body with fixed rotation, so the flag is switched on first and then
    // back. The body's setting is the opposite of the object's each time.
    node->setRotationManagedByB2(true);
    EXPECT_TRUE(node->isRotationManagedByB2());
    EXPECT_FALSE(body->IsFixedRotation());
    node->setRotationManagedByB2(false);
    EXPECT_FALSE(node->isRotationManagedByB2());
    EXPECT_TRUE(body->IsFixedRotation());
}

TEST_F(TQB2NodeTest, GravityScaleGoesToTheBody) {
    b2Body* body = makeBox(*world, b2_dynamicBody, b2Vec2(1, 1), 0.5f, 0.5f);
    TQB2Node* node = TQB2Node::createWithBody(body, game);
    // Negative scales are valid: with -0.5 the body is drawn against gravity at half strength.
    EXPECT_TRUE(node->setB2GravityScale(-0.5f));
    EXPECT_FLOAT_EQ(node->getB2GravityScale(), -0.5f);
    EXPECT_FLOAT_EQ(body->GetGravityScale(), -0.5f);
    // A NaN would spread from the scale into the body's velocity and position at the next step, so
    // it is refused and the last valid scale stays.
    EXPECT_FALSE(node->setB2GravityScale(kNaN));
    EXPECT_FLOAT_EQ(body->GetGravityScale(), -0.5f);
}

TEST_F(TQB2NodeTest, FixturesCanBeReplacedByATinyEdgeAndFiltered) {
    b2Body* body = makeBox(*world, b2_dynamicBody, b2Vec2(1, 1), 0.5f, 0.5f);
    b2CircleShape extra;
    extra.m_radius = 0.2f;
    // A second fixture, added before the object is created, shows that filtering and destroying
    // reach the whole fixture list and not just its first entry.
    b2test::addFixture(body, extra);
    TQB2Node* node = TQB2Node::createWithBody(body, game);

    ASSERT_TRUE(node->setB2FilterDataWithCategoryBits(0x0004, 0x00F0));
    for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        EXPECT_EQ(f->GetFilterData().categoryBits, 0x0004);
        EXPECT_EQ(f->GetFilterData().maskBits, 0x00F0);
        EXPECT_EQ(f->GetFilterData().groupIndex, 0);
    }

    // The edge from (0, 0) to (0.01, 0.01) is 0.4 points long on either axis. It leaves the body
    // with a fixture, but with practically no extent.
    ASSERT_TRUE(node->destroyAllFixturesFromBodyAndReplaceWithPoint());
    ASSERT_EQ(b2test::fixtureCount(body), 1);
    const b2Fixture* fixture = body->GetFixtureList();
    ASSERT_EQ(fixture->GetType(), b2Shape::e_edge);
    const auto* edge = static_cast<const b2EdgeShape*>(fixture->GetShape());
    EXPECT_EQ(edge->m_vertex1, b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(edge->m_vertex2, b2Vec2(0.01f, 0.01f));
    EXPECT_EQ(fixture->GetDensity(), 0.0f);
    EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.2f);

    ASSERT_TRUE(node->destroyAllFixturesFromBody());
    EXPECT_EQ(b2test::fixtureCount(body), 0);
}

TEST_F(TQB2NodeTest, FrameCounterRunsWhileLoadingOrPlaying) {
    b2Body* body = makeBox(*world, b2_dynamicBody, b2Vec2(1, 1), 0.5f, 0.5f);
    TQB2Node* node = TQB2Node::createWithBody(body, game);
    ASSERT_EQ(game->getGameState(), kTQGKGameStateLoading);
    // The object is not added to the game, so its counter moves by these direct calls alone and
    // the expected numbers can be followed one by one.
    node->update(kFrame);
    EXPECT_EQ(node->getFrameCounter(), 1);
    runScene();
    ASSERT_EQ(game->getGameState(), kTQGKGameStatePlaying);
    node->update(kFrame);
    EXPECT_EQ(node->getFrameCounter(), 2);
    game->togglePause();
    node->update(kFrame);
    EXPECT_EQ(node->getFrameCounter(), 2);
    game->togglePause();
    node->update(kFrame);
    EXPECT_EQ(node->getFrameCounter(), 3);
    game->gameOver();
    node->update(kFrame);
    EXPECT_EQ(node->getFrameCounter(), 3);
}

TEST_F(TQB2NodeTest, KillHeightTakesOverTheFrame) {
    struct Case {
        const char* name;
        float y;
        int kills;
    };
    const Case kCases[] = {
        {"at the kill height", -4.0f, 1},
        {"below it", -10.0f, 1},
        {"just above it", -3.99f, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        b2Body* body = makeBox(*world, b2_dynamicBody, b2Vec2(0.0f, c.y), 0.5f, 0.5f);
        ProbeAdvancedNode* node = ProbeAdvancedNode::createWithBody(body, game);
        // The heights in the table are chosen around the default of -4, so a changed default
        // should stop the test here.
        ASSERT_FLOAT_EQ(node->getKillHeight(), -4.0f);
        // The game is still loading, as no scene has been run: the kill height applies in that
        // state too. The limit itself counts as reached, so -4.0 kills and -3.99 does not.
        node->update(kFrame);
        EXPECT_EQ(node->killCalls, c.kills);
        // The frame's counter runs either way.
        EXPECT_EQ(node->getFrameCounter(), 1);
    }
}

TEST_F(TQB2NodeTest, ActionsOfAWalkerPauseWhileTheGameStandsStill) {
    runScene();
    b2Body* body = makeBox(*world, b2_dynamicBody, b2Vec2(1, 1), 0.5f, 0.5f);
    ProbeAdvancedNode* node = ProbeAdvancedNode::createWithBody(body, game);
    engine::Node* child = engine::Node::create();
    node->addChild(child);
    game->addTQB2Node(node);
    // Ten seconds is far longer than the test runs, so neither action can finish and drop out of
    // the action manager before it is asked about them.
    node->runAction(engine::MoveBy::create(10.0f, engine::Vec2(100, 0)));
    child->runAction(engine::MoveBy::create(10.0f, engine::Vec2(100, 0)));
    engine::ActionManager* actions = node->getActionManager();

    node->update(kFrame);
    EXPECT_FALSE(node->areActionsPaused());
    EXPECT_FALSE(actions->isTargetPaused(node));

    game->togglePause();
    // The object brings its actions in line with the game state in its own update, so each toggle
    // is followed by one before the flags are read.
    node->update(kFrame);
    EXPECT_TRUE(node->areActionsPaused());
    EXPECT_TRUE(actions->isTargetPaused(node));
    // The action manager keeps the paused state per target. Pausing the object alone would leave
    // its child moving, so the children have to be paused and resumed with it.
    EXPECT_TRUE(actions->isTargetPaused(child));

    game->togglePause();
    node->update(kFrame);
    EXPECT_FALSE(node->areActionsPaused());
    EXPECT_FALSE(actions->isTargetPaused(node));
    EXPECT_FALSE(actions->isTargetPaused(child));
}

TEST_F(TQB2NodeTest, DeletingMarksTheBodyForTheGameScene) {
    b2Body* body = makeBox(*world, b2_dynamicBody, b2Vec2(1, 1), 0.5f, 0.5f);
    TQB2Node* node = TQB2Node::createWithBody(body, game);
    // Both flags are switched on first, so that finding them off afterwards is the work of
    // deleteB2Node.
    node->setActive(true);
    node->setNeedsUpdate(true);
    node->deleteB2Node();
    EXPECT_FALSE(node->isActive());
    EXPECT_FALSE(node->needsUpdate());
    // The body is queued and not destroyed on the spot, because Box2D does not allow a body to be
    // destroyed while the world is in a step, for example from a contact callback.
    EXPECT_EQ(game->getPendingRemovalsCount(), 1u);
    // Still in the world until the game scene's next step.
    EXPECT_EQ(world->GetBodyCount(), 1);
}

TEST_F(TQB2NodeTest, SetInactiveHidesAndStopsTheObject) {
    b2Body* body = makeBox(*world, b2_dynamicBody, b2Vec2(1, 1), 0.5f, 0.5f);
    TQB2Node* node = TQB2Node::createWithBody(body, game);
    game->addTQB2Node(node);
    // Everything that setInactive has to undo is first set the other way: active, visible, a
    // report mode, a scheduled update, a body that may not sleep and a velocity.
    node->setActive(true);
    node->setVisible(true);
    node->setContactsReportMode(3);
    node->scheduleUpdateWithPriority(100);
    body->SetSleepingAllowed(false);
    body->SetLinearVelocity(b2Vec2(3.0f, -2.0f));

    node->setInactive();
    EXPECT_FALSE(node->isActive());
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(body->GetLinearVelocity(), b2Vec2(0.0f, 0.0f));
    EXPECT_TRUE(body->IsSleepingAllowed());
    // Putting a Box2D body to sleep also clears its velocities. Waking it later therefore does not
    // bring the old motion back.
    EXPECT_FALSE(body->IsAwake());
    EXPECT_EQ(node->getContactsReportMode(), 0);
    EXPECT_FALSE(node->getScheduler()->hasUpdate(node));
}

TEST_F(TQB2NodeTest, ADestroyedNodeNoLongerAnswersForItsBody) {
    b2Body* body = makeBox(*world, b2_dynamicBody, b2Vec2(1, 1), 0.5f, 0.5f);
    {
        engine::RefPtr<TQB2Node> node = TQB2Node::createWithBody(body, game);
        // createWithBody hands out an autoreleased object. Draining the pool leaves the RefPtr as
        // its last owner, so the object is destroyed at the closing brace while the body lives on.
        engine::AutoreleasePool::current().drain();
        ASSERT_EQ(reinterpret_cast<TQB2Node*>(body->GetUserData().pointer), node.get());
    }
    // A leftover address here would be followed by whoever next looks up the object of this body,
    // after its memory has been given back.
    EXPECT_EQ(body->GetUserData().pointer, 0u);
}

}  // namespace
