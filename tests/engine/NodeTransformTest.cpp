/*
 * Checks how nodes turn position, rotation, scale, anchor and content size into parent, world and
 * local coordinates, with y pointing up and angles clockwise. The table tests describe nodes as
 * Frame values, build them under a plain root with buildChain, and compare the results with
 * numbers worked out by hand. The last two tests change nodes whose transforms have already been
 * read, through a setter on the node itself or by moving its ancestors, so a stale cached value
 * would show.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Node.h"
#include "tests/support/SingleInstances.h"

namespace engine {
namespace {

// An absolute tolerance, wide enough for float sine and cosine at coordinates of a few hundred and
// for expected values rounded to four decimals, such as 70.7107.
constexpr float kTolerance = 1e-3f;

// The placement of one node of a chain, from the outermost parent down.
struct Frame {
    // Not explicit, so the nested braces in the tables convert to a Frame. Arguments are read by
    // position, and trailing ones may be left out: {{100, 50}} is a position with no turn, unit
    // scale and a zero anchor.
    Frame(Vec2 position, float rotation = 0.0f, Vec2 scale = {1.0f, 1.0f}, Vec2 anchor = {},
          Size size = {}, bool ignoreAnchor = false)
        : position(position),
          rotation(rotation),
          scale(scale),
          anchor(anchor),
          size(size),
          ignoreAnchor(ignoreAnchor) {}

    Vec2 position;
    float rotation;  // degrees, clockwise
    Vec2 scale;
    Vec2 anchor;
    Size size;
    // When true, the position places the bottom-left corner instead of the anchor; turning and
    // scaling still happen about the anchor.
    bool ignoreAnchor;
};

class NodeTransformTest : public tlmtest::SingleInstancesTest {
  protected:
    // Sets each property, even those a case leaves at the Frame's default, so the results do not
    // depend on what a new Node starts with.
    static Node* place(Node* node, const Frame& f) {
        node->setPosition(f.position);
        node->setRotation(f.rotation);
        node->setScaleX(f.scale.x);
        node->setScaleY(f.scale.y);
        node->setAnchorPoint(f.anchor);
        node->setContentSize(f.size);
        node->setIgnoreAnchorPointForPosition(f.ignoreAnchor);
        return node;
    }

    // Builds the chain under `root` and returns the innermost node.
    static Node* buildChain(Node* root, const std::vector<Frame>& frames) {
        // With an empty list the root itself is returned. Otherwise the new nodes are owned
        // through their parents, so the caller has to hold the root for as long as it uses the
        // result.
        Node* parent = root;
        for (const Frame& f : frames) {
            Node* node = place(Node::create(), f);
            parent->addChild(node);
            parent = node;
        }
        return parent;
    }
};

void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
}

void expectNear(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, kTolerance);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, kTolerance);
    EXPECT_NEAR(actual.size.width, expected.size.width, kTolerance);
    EXPECT_NEAR(actual.size.height, expected.size.height, kTolerance);
}

TEST_F(NodeTransformTest, WorldPositionThroughTurnedAndScaledParents) {
    struct Case {
        const char* name;
        std::vector<Frame> chain;  // outermost first; the point is in the last node's space
        // Most cases use (0, 0), which asks where the node's bottom-left corner lands.
        Vec2 local;
        Vec2 world;
    };
    // Expectations worked out by hand: scale, then turn clockwise, then translate, per level.
    const Case kCases[] = {
        {"translated parent", {{{100, 50}}, {{10, 20}}}, {0, 0}, {110, 70}},
        // (10, 0) turned 90 degrees clockwise is (0, -10).
        {"parent turned 90 clockwise", {{{100, 50}, 90}, {{10, 0}}}, {0, 0}, {100, 40}},
        {"parent scaled 2", {{{0, 0}, 0, {2, 2}}, {{10, 20}}}, {0, 0}, {20, 40}},
        // (10, 20) scaled (2, 3) is (20, 60); turned clockwise (60, -20); plus (100, 100).
        {"non-uniform scale and turn", {{{100, 100}, 90, {2, 3}}, {{10, 20}}}, {0, 0}, {160, 80}},
        // (20, 40) halved is (10, 20), plus (50, 0) is (60, 20); turned 180 is (-60, -20).
        {"three levels",
         {{{200, 200}, 180}, {{50, 0}, 0, {0.5f, 0.5f}}, {{20, 40}}},
         {0, 0},
         {140, 180}},
        // The right edge's middle is (50, 0) from the centre; turned clockwise (0, -50).
        {"anchored parent turns about its centre",
         {{{200, 100}, 90, {1, 1}, {0.5f, 0.5f}, {100, 50}}, {{100, 25}}},
         {0, 0},
         {200, 50}},
        // Position places the bottom-left corner; the turn is still about the centre (50, 25).
        {"ignored anchor still turns about the anchor",
         {{{0, 0}, 180, {1, 1}, {0.5f, 0.5f}, {100, 50}, true}, {{0, 0}}},
         {0, 0},
         {100, 50}},
        // (5, 0) scaled 2 is (10, 0); turned 90 counter-clockwise (0, 10); plus (10, 10).
        {"point inside a scaled child turned anticlockwise",
         {{{10, 10}}, {{0, 0}, -90, {2, 2}}},
         {5, 0},
         {10, 20}},
        // (10, 0) turned 30 degrees clockwise is (10 cos 30, -10 sin 30).
        {"thirty degrees", {{{0, 0}, 30}, {{10, 0}}}, {0, 0}, {8.660254f, -5.0f}},
        {"anchored child of a scaled parent",
         {{{0, 0}, 0, {2, 2}}, {{10, 10}, 0, {1, 1}, {1, 1}, {4, 6}}},
         {4, 6},
         {20, 20}},
    };
    // In the last case the local point (4, 6) is the child's top-right corner and also its anchor,
    // so it sits at the child's position (10, 10). The parent's scale of 2 takes it to (20, 20).
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> root = Node::create();
        Node* leaf = buildChain(root.get(), c.chain);
        expectNear(leaf->convertToWorldSpace(c.local), c.world);
        // The same point goes through the matrix as well, so the convenience call and the
        // transform have to agree.
        expectNear(leaf->getNodeToWorldTransform().apply(c.local), c.world);
        // Round trip back into the node.
        expectNear(leaf->convertToNodeSpace(c.world), c.local);
        // The way back needs an invertible transform, so a case added to the table must not use a
        // zero scale.
        expectNear(leaf->getWorldToNodeTransform().apply(c.world), c.local);
    }
}

TEST_F(NodeTransformTest, AnchorAndIgnoredAnchor) {
    struct Case {
        const char* name;
        Frame frame;
        Rect boundingBox;
        // The root is untransformed, so the parent's space and world space coincide here and the
        // world conversions can be checked against these values.
        Vec2 worldOfOrigin;  // content (0, 0) in the parent
        Vec2 worldOfAnchor;  // AR (0, 0) in the parent
    };
    // In the first case the anchor lies (50, 20) inside the node, so the corner is at (200 - 50,
    // 100 - 20) = (150, 80). With the anchor ignored the corner is at (200, 100) and the anchor at
    // (250, 120). Scaled by 2 about (5, 5), a 10 square runs from -10 to 10.
    const Case kCases[] = {
        {"centred anchor",
         {{200, 100}, 0, {1, 1}, {0.5f, 0.5f}, {100, 40}},
         {150, 80, 100, 40},
         {150, 80},
         {200, 100}},
        {"centred anchor ignored",
         {{200, 100}, 0, {1, 1}, {0.5f, 0.5f}, {100, 40}, true},
         {200, 100, 100, 40},
         {200, 100},
         {250, 120}},
        {"bottom-right anchor",
         {{0, 0}, 0, {1, 1}, {1, 0}, {50, 50}},
         {-50, 0, 50, 50},
         {-50, 0},
         {0, 0}},
        {"scaled about the anchor",
         {{0, 0}, 0, {2, 2}, {0.5f, 0.5f}, {10, 10}},
         {-10, -10, 20, 20},
         {-10, -10},
         {0, 0}},
        {"no size: the anchor is the origin",
         {{30, 40}, 0, {1, 1}, {0.5f, 0.5f}, {0, 0}},
         {30, 40, 0, 0},
         {30, 40},
         {30, 40}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> root = Node::create();
        Node* node = buildChain(root.get(), {c.frame});
        expectNear(node->getBoundingBox(), c.boundingBox);
        expectNear(node->convertToWorldSpace(Vec2()), c.worldOfOrigin);
        // The AR conversions measure from the anchor instead of the bottom-left corner, so their
        // zero is the anchor itself.
        expectNear(node->convertToWorldSpaceAR(Vec2()), c.worldOfAnchor);
        expectNear(node->convertToNodeSpaceAR(c.worldOfAnchor), Vec2());
        // Measured from the corner, the same point is the anchor fraction times the size: (50, 20)
        // for 0.5 of 100 by 40, whether or not the anchor is ignored for the position.
        expectNear(node->convertToNodeSpace(c.worldOfAnchor), node->getAnchorPointInPoints());
    }
}

TEST_F(NodeTransformTest, BoundingBoxOfTurnedNodes) {
    struct Case {
        const char* name;
        Frame frame;
        // The upright box in the parent's space that encloses the four turned corners, so a
        // quarter turn swaps width and height.
        Rect expected;
    };
    // In the last case 20 by 10 is first scaled to 40 by 10, and the quarter turn makes it 10 by
    // 40. Centred on (100, 100), its corner is at (95, 80).
    const Case kCases[] = {
        // Corners (0,0) (100,0) (0,50) (100,50) go to (10,10) (10,-90) (60,10) (60,-90).
        {"quarter turn about the corner",
         {{10, 10}, 90, {1, 1}, {0, 0}, {100, 50}},
         {10, -90, 50, 100}},
        // Half diagonal of a 100 square: 70.7107.
        {"eighth turn about the centre",
         {{0, 0}, 45, {1, 1}, {0.5f, 0.5f}, {100, 100}},
         {-70.7107f, -70.7107f, 141.4214f, 141.4214f}},
        {"half turn about the centre",
         {{0, 0}, 180, {1, 1}, {0.5f, 0.5f}, {100, 50}},
         {-50, -25, 100, 50}},
        {"quarter turn, scaled, centred",
         {{100, 100}, -90, {2, 1}, {0.5f, 0.5f}, {20, 10}},
         {95, 80, 10, 40}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> root = Node::create();
        Node* node = buildChain(root.get(), {c.frame});
        expectNear(node->getBoundingBox(), c.expected);
    }
}

TEST_F(NodeTransformTest, EverySetterRefreshesTheCachedTransform) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(Node* node);
    };
    // Each value must differ from what the node holds before the change; setting an equal value
    // would leave the transform as it was and fail the check.
    const Case kCases[] = {
        {"position", [](Node* n) { n->setPosition(5, 6); }},
        {"position x", [](Node* n) { n->setPositionX(5); }},
        {"position y", [](Node* n) { n->setPositionY(5); }},
        {"rotation", [](Node* n) { n->setRotation(30); }},
        {"scale", [](Node* n) { n->setScale(3); }},
        {"scale x", [](Node* n) { n->setScaleX(3); }},
        {"scale y", [](Node* n) { n->setScaleY(3); }},
        {"anchor", [](Node* n) { n->setAnchorPoint(Vec2(1, 1)); }},
        {"content size", [](Node* n) { n->setContentSize(Size(30, 30)); }},
        {"ignore anchor", [](Node* n) { n->setIgnoreAnchorPointForPosition(true); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new node, so one setter alone has to cause the refresh.
        RefPtr<Node> node = Node::create();
        // Anchor and size are both non-zero because the anchor offset, here (5, 10), is their
        // product. With a zero size, changing the anchor or ignoring it would not alter the
        // transform.
        node->setAnchorPoint(Vec2(0.5f, 0.5f));
        node->setContentSize(Size(10, 20));
        // Kept as a copy for comparison. This first read lets the node cache its transform, so the
        // read after the change shows whether the setter invalidated it.
        const AffineTransform before = node->getNodeToParentTransform();
        EXPECT_EQ(node->getNodeToParentTransform(), before);
        c.change(node.get());
        EXPECT_FALSE(node->getNodeToParentTransform() == before);
    }
}

TEST_F(NodeTransformTest, ChildFollowsItsMovingParent) {
    RefPtr<Node> root = Node::create();
    Node* parent = Node::create();
    Node* child = Node::create();
    root->addChild(parent);
    parent->addChild(child);
    child->setPosition(10, 0);
    // Reading the child's transforms first must not freeze the parent's contribution.
    expectNear(child->convertToWorldSpace(Vec2()), Vec2(10, 0));
    // The child itself is not touched; its world position must become (10 + 100, 0 + 100).
    parent->setPosition(100, 100);
    expectNear(child->convertToWorldSpace(Vec2()), Vec2(110, 100));
    // Turning 90 degrees clockwise takes (x, y) to (y, -x), so (110, 100) becomes (100, -110).
    // This change is two levels above the child.
    root->setRotation(90);
    expectNear(child->convertToWorldSpace(Vec2()), Vec2(100, -110));
    expectNear(child->convertToNodeSpace(Vec2(100, -110)), Vec2());
    // The child sits at (10, 0) in its parent, so that point is its own origin. Moves further up
    // do not enter into this transform.
    expectNear(child->getParentToNodeTransform().apply(Vec2(10, 0)), Vec2());
}

}  // namespace
}  // namespace engine
