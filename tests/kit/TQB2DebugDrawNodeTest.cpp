/*
 * Checks that the debug drawing node turns a Box2D world into coloured triangles at 40 points per
 * metre. The first test reads the recorded vertices of a headless renderer, the second checks that
 * the node fills the slot of the current game layer, and the last reads real pixels. Drawing needs
 * a world, non-zero flags and a global switch; because that switch is shared by all nodes, the
 * tests turn it off again when they are done.
 */
#include "TQGameKit/physics/TQB2DebugDrawNode.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "B2GameTestSupport.h"
#include "engine/director/Director.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/scene/Scene.h"
#include "tests/engine/GLTestSupport.h"

namespace {

// A world with a dynamic 2 m x 1 m box centred at (2, 3) m and a static circle of radius 0.5 m
// at (8, 1) m.
class DebugWorld {
  public:
    DebugWorld() : world(b2Vec2(0.0f, -10.0f)) {
        b2BodyDef boxDef;
        boxDef.type = b2_dynamicBody;
        boxDef.position.Set(2.0f, 3.0f);
        box = world.CreateBody(&boxDef);
        b2PolygonShape boxShape;
        // SetAsBox takes half sizes, so the box covers x from 1 to 3 m and y from 2.5 to 3.5 m,
        // which is 40..120 by 100..140 points.
        boxShape.SetAsBox(1.0f, 0.5f);
        box->CreateFixture(&boxShape, 1.0f);

        // A b2BodyDef is static unless told otherwise, so the ball stays put without a mass.
        b2BodyDef ballDef;
        ballDef.position.Set(8.0f, 1.0f);
        b2Body* ball = world.CreateBody(&ballDef);
        b2CircleShape circle;
        circle.m_radius = 0.5f;
        ball->CreateFixture(&circle, 0.0f);
    }
    b2World world;
    // Owned by the world; kept so that a test can move the box.
    b2Body* box = nullptr;
};

struct Bounds {
    // The limits start inside out, so the first vertex replaces all four. If no vertex matches
    // they stay that way, and the comparisons that follow fail.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
};

// Box2D's colour of an awake dynamic body, (0.9, 0.7, 0.7), as a half-transparent fill.
constexpr engine::Color4B kDynamicFill(230, 179, 179, 128);

// Bounds of the vertices of one colour (all of them when `color` is null).
Bounds boundsOf(const engine::RecordedCommand& command, const engine::Color4B* color = nullptr) {
    Bounds b;
    for (size_t i = 0; i < command.vertices.size(); ++i) {
        // Alpha is part of the comparison, which separates the half-transparent fill from the
        // opaque outline of the same hue.
        if (color && command.vertices[i].color != *color) {
            continue;
        }
        const engine::Vec2& p = command.vertices[i].position;
        b.minX = std::min(b.minX, p.x);
        b.minY = std::min(b.minY, p.y);
        b.maxX = std::max(b.maxX, p.x);
        b.maxY = std::max(b.maxY, p.y);
    }
    return b;
}

class TQB2DebugDrawNodeTest : public ::testing::Test {
  protected:
    // The switch is static and would otherwise stay on for later tests, even after an ASSERT has
    // ended one early.
    void TearDown() override { TQB2DebugDrawNode::setDebugDrawEnabled(false); }
};

TEST_F(TQB2DebugDrawNodeTest, DrawsTheWorldsShapesAtFortyPointsPerMetreWhileSwitchedOn) {
    engine::HeadlessHost host;
    DebugWorld physics;
    engine::Scene* scene = engine::Scene::create();
    engine::Node* layer = engine::Node::create();
    scene->addChild(layer);
    TQB2DebugDrawNode* node = TQB2DebugDrawNode::create(&physics.world);
    ASSERT_NE(node, nullptr);
    layer->addChild(node);
    host.runScene(scene);

    host.step();
    EXPECT_EQ(host.renderer().getCommandCount(), 0u) << "off by default";

    TQB2DebugDrawNode::setDebugDrawEnabled(true);
    host.step();
    ASSERT_EQ(host.renderer().getCommandCount(), 1u) << "the whole world in one command";
    const engine::RecordedCommand& command = host.renderer().getCommand(0);
    EXPECT_EQ(command.texture, nullptr);
    EXPECT_TRUE(command.blend);
    EXPECT_EQ(command.primitive, engine::Primitive::Triangles);
    ASSERT_EQ(command.vertices.size() % 3, 0u);

    // The box's fill (two triangles) spans 40..120 x 100..140 points exactly.
    size_t fillVertices = 0;
    for (const engine::Vertex& v : command.vertices) {
        fillVertices += v.color == kDynamicFill ? 1 : 0;
    }
    // Two triangles of three vertices each cover the rectangle, so the outline adds nothing to
    // this colour.
    EXPECT_EQ(fillVertices, 6u);
    const Bounds fill = boundsOf(command, &kDynamicFill);
    EXPECT_FLOAT_EQ(fill.minX, 40.0f);
    EXPECT_FLOAT_EQ(fill.maxX, 120.0f);
    EXPECT_FLOAT_EQ(fill.minY, 100.0f);
    EXPECT_FLOAT_EQ(fill.maxY, 140.0f);
    const size_t opaque = static_cast<size_t>(std::count_if(
        command.vertices.begin(), command.vertices.end(),
        [](const engine::Vertex& v) { return v.color == engine::Color4B(230, 179, 179, 255); }));
    // Four sides, each a quad of two triangles, give 24 opaque vertices.
    EXPECT_EQ(opaque, 4u * 6u) << "four opaque outline quads";
    // Everything, outlines and the circle included, lies within half a line of the shapes.
    const Bounds all = boundsOf(command);
    // A line is one point wide and centred on the shape's edge, so it adds half a point. The left
    // and top limits come from the box, the right (340.5) and bottom (19.5) from the ball.
    EXPECT_NEAR(all.minX, 40.0f - 0.5f, 1e-3);
    EXPECT_NEAR(all.maxX, 8.5f * 40.0f + 0.5f, 1e-2);
    EXPECT_NEAR(all.minY, 0.5f * 40.0f - 0.5f, 1e-2);
    EXPECT_NEAR(all.maxY, 140.0f + 0.5f, 1e-3);

    // The drawing follows the layer's transform (scrolling, zoom) and the body's motion.
    layer->setPosition(100, 50);
    layer->setScale(0.5f);
    physics.box->SetTransform(b2Vec2(4.0f, 3.0f), 0.0f);
    host.step();
    ASSERT_EQ(host.renderer().getCommandCount(), 1u);
    const Bounds moved = boundsOf(host.renderer().getCommand(0), &kDynamicFill);
    // The box centre moved to x = 4 m, so the box spans 120..200 points in the layer; halved and
    // shifted by 100 that is 160..200 on screen.
    EXPECT_FLOAT_EQ(moved.minX, 100.0f + 0.5f * 120.0f);
    EXPECT_FLOAT_EQ(moved.maxX, 100.0f + 0.5f * 200.0f);
    EXPECT_FLOAT_EQ(moved.minY, 50.0f + 0.5f * 100.0f);

    // Flags choose what is drawn; no world draws nothing.
    node->setFlags(0);
    host.step();
    EXPECT_EQ(host.renderer().getCommandCount(), 0u);
    // The flag is restored first, so the empty frame that follows can be blamed on the missing
    // world alone.
    node->setFlags(b2Draw::e_shapeBit);
    node->setWorld(nullptr);
    host.step();
    EXPECT_EQ(host.renderer().getCommandCount(), 0u);
    // The node merely borrows the world: detaching it leaves both bodies in place.
    EXPECT_EQ(physics.world.GetBodyCount(), 2);
}

// The physics game layer's slot: hosts fill it for the current level, once.
class TQB2DebugDrawNodeSlotTest : public b2test::B2GameTest {
  protected:
    void TearDown() override {
        TQB2DebugDrawNode::setDebugDrawEnabled(false);
        B2GameTest::TearDown();
    }
};

TEST_F(TQB2DebugDrawNodeSlotTest, FillsTheCurrentGameLayersSlotWithItsWorld) {
    EXPECT_EQ(TQB2DebugDrawNode::attachToCurrentGameNode(), nullptr) << "no game layer yet";
    b2test::ProbeGameNode* game = makeGameNode();
    // The same box as in DebugWorld, so its outline again has 39.5 and 140.5 as its left and top
    // limits.
    b2test::makeBox(*game->getB2World(), b2_staticBody, b2Vec2(2.0f, 3.0f), 1.0f, 0.5f);
    runScene();

    TQB2DebugDrawNode* node = TQB2DebugDrawNode::attachToCurrentGameNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(game->getDebugDrawNode(), node);
    EXPECT_EQ(node->getWorld(), game->getB2World());
    EXPECT_EQ(node->getParent(), game);
    // A second call returns the node already in the slot, so hosts may call it repeatedly without
    // stacking up drawings.
    EXPECT_EQ(TQB2DebugDrawNode::attachToCurrentGameNode(), node) << "kept, not replaced";

    TQB2DebugDrawNode::setDebugDrawEnabled(true);
    host.step();
    size_t debugCommands = 0;
    for (size_t i = 0; i < host.renderer().getCommandCount(); ++i) {
        const engine::RecordedCommand& command = host.renderer().getCommand(i);
        // Other things in the scene may draw too, so only untextured commands with vertices are
        // considered.
        if (!command.texture && !command.vertices.empty()) {
            const Bounds b = boundsOf(command);
            // Exact comparison works because both numbers have an exact float form: 1 * 40 - 0.5
            // and 3.5 * 40 + 0.5.
            debugCommands += b.minX == 39.5f && b.maxY == 140.5f ? 1 : 0;
        }
    }
    EXPECT_EQ(debugCommands, 1u) << "the box, drawn in the game layer's space";
}

using TQB2DebugDrawNodeGLTest = engine::GLTest;

TEST_F(TQB2DebugDrawNodeGLTest, ShowsTheShapesOnScreen) {
    DebugWorld physics;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(TQB2DebugDrawNode::create(&physics.world));
    engine::Director::getInstance()->runWithScene(scene);
    TQB2DebugDrawNode::setDebugDrawEnabled(true);
    engine::Screenshot shot = drawFrame();
    // Switched off by hand, because this test runs on engine::GLTest and not on the fixtures above
    // whose TearDown does it.
    TQB2DebugDrawNode::setDebugDrawEnabled(false);

    // Box2D colours an awake dynamic body (0.9, 0.7, 0.7); the fill is half of it over black.
    struct Probe {
        const char* name;
        unsigned x, y;  // pixels from the top-left (480x320 frame, one pixel per point)
        engine::Color4B expected;
        int tolerance;
    };
    // Pixel rows count from the top, so a height is subtracted from 320. (80, 120) is the box's
    // centre, 130 lies ten points right of its edge, and (315, 50) is about 11 points from the
    // ball's centre, within its radius of 20.
    const Probe kProbes[] = {
        {"inside the box", 80, 320 - 120, {115, 89, 89, 255}, 2},
        {"beside the box", 130, 320 - 120, {0, 0, 0, 255}, 0},
        {"inside the ball", 315, 320 - 50, {64, 115, 64, 255}, 2},
    };
    for (const Probe& p : kProbes) {
        SCOPED_TRACE(p.name);
        EXPECT_TRUE(engine::colorNear(shot.getPixel(p.x, p.y), p.expected, p.tolerance));
    }
}

}  // namespace
