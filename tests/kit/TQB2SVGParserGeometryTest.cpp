// The level reader's geometry: transforms and their stack, the path text reader, curve
// flattening, unit conversion, and the bodies made from rectangles, ellipses and paths (with the
// normal form of path outlines).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SVGParserTestSupport.h"
#include "TQGameKit/physics/TQB2SVGParser.h"

namespace {

using svgtest::document;
using svgtest::physicsLayer;

// Used for the expected angles: a quarter turn is kPi / 2.
constexpr float kPi = 3.14159265f;

class TQB2SVGParserGeometryTest : public svgtest::SVGParserTest {
  protected:
    // The only body of a loaded fixture file.
    b2Body* loadOneBody(const std::string& file) {
        // Fatal assertions of Google Test need a function that returns void, so the failure is
        // recorded without stopping and null is returned. Callers have to check for null before
        // using the body.
        if (!load(file) || world.GetBodyCount() != 1) {
            ADD_FAILURE() << file << " did not give one body";
            return nullptr;
        }
        return world.GetBodyList();
    }
};

// The components are compared with a tolerance because b2Vec2's own comparison is exact and the
// coordinates have been through divisions and transforms.
void expectVec(const b2Vec2& actual, const b2Vec2& expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// The edges form one closed loop through `vertices`, in this order, starting at the first.
void expectLoop(b2Body* body, const std::vector<b2Vec2>& vertices, float tolerance = 1e-6f) {
    const auto edges = svgtest::edgesOf(body);
    // The count has to match before the loop indexes both lists. A failure here leaves just this
    // helper, and the calling test goes on.
    ASSERT_EQ(edges.size(), vertices.size());
    for (size_t i = 0; i < edges.size(); ++i) {
        SCOPED_TRACE("edge " + std::to_string(i));
        expectVec(edges[i].first, vertices[i], tolerance);
        // The modulo makes the last edge end at the first vertex, which is what closes the loop.
        // For a single vertex it asks for one edge from that vertex to itself.
        expectVec(edges[i].second, vertices[(i + 1) % vertices.size()], tolerance);
    }
}

TEST(TQB2SVGParserTransformTest, TransformFunctionsAndLists) {
    struct Case {
        const char* text;
        bool recognised;
        engine::AffineTransform expected;
    };
    // 0.017453292 is pi / 180: the SVG text gives degrees, the C++ functions take radians.
    const float c30 = std::cos(30.0f * 0.017453292f);
    const float s30 = std::sin(30.0f * 0.017453292f);
    // The six values are a, b, c, d, tx, ty, with x' = a*x + c*y + tx and y' = b*x + d*y + ty. In
    // "translate(10,20) scale(2)" the point (1, 1) is first scaled to (2, 2) and then moved to
    // (12, 22). In the opposite order the offset is doubled too, to (20, 40). A missing second
    // argument means 0 for translate and the first value again for scale.
    const Case kCases[] = {
        {"", true, {1, 0, 0, 1, 0, 0}},
        {"translate(10,-20)", true, {1, 0, 0, 1, 10, -20}},
        {"translate(10)", true, {1, 0, 0, 1, 10, 0}},
        {"translate(10 20)", true, {1, 0, 0, 1, 10, 20}},
        {"translate( 10 , 20 ) ", true, {1, 0, 0, 1, 10, 20}},
        {"scale(2,3)", true, {2, 0, 0, 3, 0, 0}},
        {"scale(-1)", true, {-1, 0, 0, -1, 0, 0}},
        {"rotate(30)", true, {c30, s30, -s30, c30, 0, 0}},
        {"rotate(30,100,50)", true, {c30, s30, -s30, c30, 0, 0}},
        {"matrix(1,2,3,4,5,6)", true, {1, 2, 3, 4, 5, 6}},
        {"matrix(1 2 3 4 5 6)", true, {1, 2, 3, 4, 5, 6}},
        {"skewX(45)", true, {1, 0, std::tan(45.0f * 0.017453292f), 1, 0, 0}},
        {"skewY(45)", true, {1, std::tan(45.0f * 0.017453292f), 0, 1, 0, 0}},
        // A list applies the function written last first.
        {"translate(10,20) scale(2)", true, {2, 0, 0, 2, 10, 20}},
        {"scale(2),translate(10,20)", true, {2, 0, 0, 2, 20, 40}},
        {"perspective(3)", false, {1, 0, 0, 1, 0, 0}},
        {"translate(5,0) wobble(3)", false, {1, 0, 0, 1, 5, 0}},
        {"garbage", false, {1, 0, 0, 1, 0, 0}},
        {"translate(3,4", true, {1, 0, 0, 1, 3, 4}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        engine::AffineTransform t;
        // An unknown function makes the result false but does not discard what was read before it:
        // "translate(5,0) wobble(3)" still leaves an x offset of 5.
        EXPECT_EQ(TQB2SVGParser::parseTransform(c.text, t), c.recognised);
        EXPECT_NEAR(t.a, c.expected.a, 1e-6f);
        EXPECT_NEAR(t.b, c.expected.b, 1e-6f);
        EXPECT_NEAR(t.c, c.expected.c, 1e-6f);
        EXPECT_NEAR(t.d, c.expected.d, 1e-6f);
        EXPECT_NEAR(t.tx, c.expected.tx, 1e-6f);
        EXPECT_NEAR(t.ty, c.expected.ty, 1e-6f);
    }
    // The single functions take their argument text.
    EXPECT_EQ(TQB2SVGParser::parseTranslate("1,2"), (engine::AffineTransform{1, 0, 0, 1, 1, 2}));
    EXPECT_EQ(TQB2SVGParser::parseScale("4,5"), (engine::AffineTransform{4, 0, 0, 5, 0, 0}));
    // The sixth number is absent and counts as 0, so the matrix has ty = 0.
    EXPECT_EQ(TQB2SVGParser::parseMatrix("1,0,0,1,7"), (engine::AffineTransform{1, 0, 0, 1, 7, 0}));
}

TEST(TQB2SVGParserTransformTest, StackStaysWithinItsEntries) {
    TQB2SVGParser parser;
    EXPECT_EQ(parser.getTransformStackTop(), 0);
    // Forty pushes are more than the stack has room for. Those beyond the last entry leave the top
    // where it is instead of writing past the array.
    for (int i = 0; i < 40; ++i) {
        parser.pushTransformMatrix();
    }
    EXPECT_EQ(parser.getTransformStackTop(), TQB2SVGParser::kTransformStackSize - 1);
    // More pops than pushes: the top stops at entry 0, which remains the identity, so there is a
    // valid transform to read even after unbalanced calls.
    for (int i = 0; i < 50; ++i) {
        parser.popTransformMatrix();
    }
    EXPECT_EQ(parser.getTransformStackTop(), 0);
    EXPECT_EQ(parser.getTopTransform(), engine::AffineTransform::identity());
}

TEST(TQB2SVGParserPathTextTest, NormalizeAndWalkCommands) {
    TQB2SVGParser parser;
    // Spaces become commas, while line feeds, tabs and carriage returns are dropped without a
    // replacement. That is why the 20 and the L end up side by side, and why the carriage return
    // before " C" does no harm: the space after it still gives a comma.
    parser.normalizePath("M 10,20\n\tL 30,40 50,-60\r C 1.5e1,2 3,4 5,6 z");
    EXPECT_EQ(parser.getPathText(), "M,10,20L,30,40,50,-60,C,1.5e1,2,3,4,5,6,z");

    struct Step {
        char command;
        std::vector<float> numbers;
    };
    // "20L": a number without a separator after it swallows the command letter, so the
    // coordinates after it repeat the M.
    const Step kSteps[] = {
        {'M', {10, 20}}, {'M', {30, 40}}, {'M', {50, -60}}, {'C', {15, 2, 3, 4, 5, 6}}, {'z', {}},
    };
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.command);
        EXPECT_EQ(parser.pathNextCommand(), step.command);
        for (float number : step.numbers) {
            // The numbers of a step have to be read before the next command is asked for, since
            // both calls move the same position. The exponent form is understood: 1.5e1 is 15.
            EXPECT_FLOAT_EQ(parser.pathNextFloat(), number);
        }
    }
    // At the end of the text the command is 0, and asking again gives 0 again, so a reading loop
    // can use it as its stop condition.
    EXPECT_EQ(parser.pathNextCommand(), 0);
    EXPECT_EQ(parser.pathNextCommand(), 0);

    parser.normalizePath("M 10,20 L 30,40 50,60 z");
    // Here a space stands before the L, so the letter is found. The second pair after it, 50,60,
    // has no letter of its own and comes back as another L.
    const Step kImplicit[] = {
        {'M', {10, 20}},
        {'L', {30, 40}},
        {'L', {50, 60}},
        {'z', {}},
    };
    for (const Step& step : kImplicit) {
        SCOPED_TRACE(step.command);
        EXPECT_EQ(parser.pathNextCommand(), step.command);
        for (float number : step.numbers) {
            EXPECT_FLOAT_EQ(parser.pathNextFloat(), number);
        }
    }
    EXPECT_EQ(parser.pathNextCommand(), 0);
}

TEST(TQB2SVGParserPathTextTest, NumbersAndSkipping) {
    TQB2SVGParser parser;
    parser.normalizePath("L x,7");
    ASSERT_EQ(parser.pathNextCommand(), 'L');
    // Because a missing number also reads as 0, the unchanged position is what tells it from a 0
    // written in the text.
    const size_t at = parser.getPathPosition();
    // No number: 0, and the position stays.
    EXPECT_FLOAT_EQ(parser.pathNextFloat(), 0.0f);
    EXPECT_EQ(parser.getPathPosition(), at);

    parser.normalizePath("A 1,2 3,4 L 5,6");
    ASSERT_EQ(parser.pathNextCommand(), 'A');
    // Jumps over the four numbers of the A command, for commands whose arguments are not wanted.
    // Without it the next number would be taken for a repeated A.
    parser.pathSkipUntilNextCommand();
    EXPECT_EQ(parser.pathNextCommand(), 'L');
    EXPECT_FLOAT_EQ(parser.pathNextFloat(), 5.0f);
    EXPECT_FLOAT_EQ(parser.pathNextFloat(), 6.0f);
    // Reading past the end of the text gives 0, the same as for something that is not a number.
    EXPECT_FLOAT_EQ(parser.pathNextFloat(), 0.0f);

    // Doubled and leading spaces carry no command.
    parser.normalizePath("  M  1,2");
    EXPECT_EQ(parser.pathNextCommand(), 'M');
    EXPECT_FLOAT_EQ(parser.pathNextFloat(), 1.0f);
}

TEST(TQB2SVGParserCurveTest, FlatteningHitsBothEndsAndTheCurveBetween) {
    TQB2SVGParser parser;
    // The curve starts at the first point and ends at the last. The two in the middle pull it
    // towards them, and the curve does not in general pass through them.
    const b2Vec2 controls[4] = {b2Vec2(0.1f, 0.2f), b2Vec2(1.0f, 3.0f), b2Vec2(2.5f, -1.0f),
                                b2Vec2(4.0f, 0.7f)};
    for (unsigned int count : {2u, 3u, 6u, 17u, 256u}) {
        SCOPED_TRACE(count);
        const std::vector<b2Vec2>& points = parser.calculate_bezier(controls, count);
        ASSERT_EQ(points.size(), count);
        // The ends are compared exactly: a rounding error there would open a gap between the curve
        // and the segment that joins it.
        EXPECT_EQ(points.front(), controls[0]);
        EXPECT_EQ(points.back(), controls[3]);
        for (unsigned int i = 0; i < count; ++i) {
            // The Bernstein form in double precision serves as the reference. With count 3 the
            // middle point has t = 0.5: x = (0.1 + 3 * 1.0 + 3 * 2.5 + 4.0) / 8 = 1.825 and y =
            // (0.2 + 3 * 3.0 - 3 * 1.0 + 0.7) / 8 = 0.8625.
            const double t = static_cast<double>(i) / (count - 1);
            const double u = 1.0 - t;
            const double x = u * u * u * controls[0].x + 3 * u * u * t * controls[1].x +
                             3 * u * t * t * controls[2].x + t * t * t * controls[3].x;
            const double y = u * u * u * controls[0].y + 3 * u * u * t * controls[1].y +
                             3 * u * t * t * controls[2].y + t * t * t * controls[3].y;
            EXPECT_NEAR(points[i].x, x, 1e-5);
            EXPECT_NEAR(points[i].y, y, 1e-5);
        }
    }
    // Fewer than two points is two.
    EXPECT_EQ(parser.calculate_bezier(controls, 0).size(), 2u);
}

TEST_F(TQB2SVGParserGeometryTest, UnitConversionFlipsY) {
    ASSERT_TRUE(unpack(document("", 480, 320)));
    // Scales and flips without regard to the page height: 80 / 40 = 2 and -40 / 40 = -1.
    expectVec(parser.convertPoint(engine::Vec2(80.0f, 40.0f)), b2Vec2(2.0f, -1.0f));
    // Also moves the origin from the top of the page to its bottom. The page is 320 / 40 = 8 m
    // high, so 1 m below the top is y = 8 - 1 = 7.
    expectVec(parser.convertToLocal(engine::Vec2(80.0f, 40.0f)), b2Vec2(2.0f, 7.0f));
    EXPECT_FLOAT_EQ(parser.getDocumentSize().width, 480.0f);
    EXPECT_FLOAT_EQ(parser.getDocumentSize().height, 320.0f);
}

// Path outlines in their normal form: one closed loop of edges, counter-clockwise from the
// top-left vertex, around the body placed at the outline's centre, whatever way they were drawn.
TEST_F(TQB2SVGParserGeometryTest, FixturePathsGiveTheirOutlinesInNormalForm) {
    struct Case {
        const char* file;
        size_t bodies;  // each with the same position and outline
        b2Vec2 position;
        std::vector<b2Vec2> loop;
    };
    // The centre is that of the bounding box, not the centre of mass. The first triangle has the
    // world vertices (0, 1), (1, 0) and (1, 1), and its body stands at (0.5, 0.5). Adding the
    // body's position to a loop vertex gives the world point back.
    const Case kCases[] = {
        {"triangle_back_to_start.svg",
         1,
         {0.5f, 0.5f},
         {{-0.5f, 0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}}},
        // The M point (0, 0) is the world point (0, 1); one edge of zero length there.
        {"triangle_relative_commands.svg", 1, {0.0f, 1.0f}, {{0.0f, 0.0f}}},
        // Drawn clockwise and anticlockwise on screen: the same outline.
        {"squares_drawn_both_ways.svg",
         2,
         {0.5f, 0.5f},
         {{-0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}}},
        // translate(40,-40): one metre higher than untranslated, and the x offset is not carried.
        {"triangle_translated.svg", 1, {0.5f, 1.5f}, {{-0.5f, 0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        // A reader and world of its own for each file, so the body count covers that file alone.
        svgtest::FreshReader read;
        ASSERT_TRUE(read.load(c.file));
        // Box2D puts a new body at the head of its list, so walking the list directly would give
        // the bodies in reverse.
        const std::vector<b2Body*> bodies = svgtest::bodiesInCreationOrder(read.world);
        ASSERT_EQ(bodies.size(), c.bodies);
        for (b2Body* body : bodies) {
            expectVec(body->GetPosition(), c.position);
            EXPECT_FLOAT_EQ(body->GetAngle(), 0.0f);
            expectLoop(body, c.loop);
        }
    }
}

TEST_F(TQB2SVGParserGeometryTest, CurveAddsSixEdgesTheFirstOfZeroLength) {
    // The curve is sampled at six points. The first of them is the point where the path already
    // stands, so the edge leading to it has no length. The other five edges follow the curve and
    // one more closes the loop.
    b2Body* body = loadOneBody("curve_six_edges.svg");
    ASSERT_NE(body, nullptr);
    const auto edges = svgtest::edgesOf(body);
    // Six curve edges and the close.
    ASSERT_EQ(edges.size(), 7u);
    int zeroLength = 0;
    for (const auto& edge : edges) {
        if (edge.first == edge.second) {
            ++zeroLength;
        }
    }
    EXPECT_EQ(zeroLength, 1);

    // The curve points, from the same flattening, in world coordinates.
    TQB2SVGParser reference;
    // World coordinates in metres. The curve leaves the point (0, 8) to the right and comes down
    // to (2, 6).
    const b2Vec2 controls[4] = {b2Vec2(0.0f, 8.0f), b2Vec2(1.0f, 8.0f), b2Vec2(2.0f, 7.0f),
                                b2Vec2(2.0f, 6.0f)};
    const std::vector<b2Vec2> curve = reference.calculate_bezier(controls, 6);
    std::vector<b2Vec2> worldVertices;
    for (const auto& edge : edges) {
        // Edges are stored relative to the body at the outline's centre, so they have to be moved
        // back into the world before they can be compared with the curve.
        worldVertices.push_back(body->GetWorldPoint(edge.first));
    }
    for (const b2Vec2& point : curve) {
        // The curve is drawn clockwise and the normal form turns it round, so its points stand in
        // the loop in reverse order. Each one is therefore searched for instead of being compared
        // by index.
        bool found = false;
        for (const b2Vec2& vertex : worldVertices) {
            found = found || (std::fabs(vertex.x - point.x) < 1e-5f &&
                              std::fabs(vertex.y - point.y) < 1e-5f);
        }
        EXPECT_TRUE(found) << point.x << "," << point.y;
    }
    // Counter-clockwise, starting at the top-left (the curve start, (0, 8)).
    expectVec(worldVertices[0], b2Vec2(0.0f, 8.0f), 1e-5f);
    // Sums the cross products of each edge's ends, which gives twice the signed area. It is
    // positive for a counter-clockwise loop, and the edge of zero length adds nothing.
    double area = 0.0;
    for (size_t i = 0; i < edges.size(); ++i) {
        area += static_cast<double>(edges[i].first.x) * edges[i].second.y -
                static_cast<double>(edges[i].second.x) * edges[i].first.y;
    }
    EXPECT_GT(area, 0.0);
}

TEST_F(TQB2SVGParserGeometryTest, RectanglesGiveBoxesEdgesOrPoints) {
    struct Case {
        const char* name;
        const char* attributes;
        const char* layer;
        b2Vec2 position;
        float angle;
        // The default lets the cases with attributes leave this field out.
        const char* file = nullptr;  // read from this fixture instead of the attributes
    };
    // The untransformed centre is (40, 20) on a page 8 m high, which gives x = 40 / 40 = 1 and y =
    // 8 - 20 / 40 = 7.5. In the turned layer the own translation first moves the centre to (80,
    // 20), and the quarter turn takes it to (-20, 80), hence (-0.5, 6). In the scaled layer (80,
    // 20) becomes (160, 40), hence (4, 7). Angles change sign because SVG turns clockwise on
    // screen and Box2D counter-clockwise.
    const Case kCases[] = {
        {"80x40 at the origin",
         "x=\"0\" y=\"0\" width=\"80\" height=\"40\"",
         "",
         {1.0f, 7.5f},
         0.0f},
        {"moved", "x=\"40\" y=\"80\" width=\"80\" height=\"40\"", "", {2.0f, 5.5f}, 0.0f},
        {"layer translated up",
         "width=\"80\" height=\"40\"",
         "transform=\"translate(0,-20)\"",
         {1.0f, 8.0f},
         0.0f},
        {"own translation and layer's",
         "width=\"80\" height=\"40\" transform=\"translate(40,0)\"",
         "transform=\"translate(0,-20)\"",
         {2.0f, 8.0f},
         0.0f},
        // The element's own transform applies first, then the layer's: two translations
        // commute, so these cases turn and scale the layer (the other order gives (20, 40)
        // and (120, 40)).
        {"layer turned, own translation inside it",
         "width=\"80\" height=\"40\" transform=\"translate(40,0)\"",
         "transform=\"rotate(90)\"",
         {-0.5f, 6.0f},
         -kPi / 2.0f},
        {"layer scaled, own translation inside it",
         "width=\"80\" height=\"40\" transform=\"translate(40,0)\"",
         "transform=\"scale(2)\"",
         {4.0f, 7.0f},
         0.0f},
        // The centre (40, 20) turned 90 degrees clockwise on screen is (-20, 40).
        {"rotate(90)",
         "width=\"80\" height=\"40\" transform=\"rotate(90)\"",
         "",
         {-0.5f, 7.0f},
         -kPi / 2.0f},
        {"scale keeps the size",
         "width=\"80\" height=\"40\" transform=\"scale(2)\"",
         "",
         {2.0f, 7.0f},
         0.0f},
        {"the fixture file", "", "", {1.0f, 7.5f}, 0.0f, "rect_80x40.svg"},
        {"the fixture file turned", "", "", {-0.5f, 7.0f}, -kPi / 2.0f, "rect_rotate_90.svg"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        svgtest::FreshReader read;
        if (c.file) {
            ASSERT_TRUE(read.load(c.file));
        } else {
            const std::string text =
                document(physicsLayer(std::string("<rect ") + c.attributes + "/>", c.layer));
            ASSERT_TRUE(read.unpack(text));
        }
        ASSERT_EQ(read.world.GetBodyCount(), 1);
        b2Body* body = read.world.GetBodyList();
        // The fixture files' bodies sit on their points to 1e-6; turned and scaled layers, 1e-5.
        expectVec(body->GetPosition(), c.position, c.file ? 1e-6f : 1e-5f);
        EXPECT_NEAR(body->GetAngle(), c.angle, 1e-6f);
        // The type has to be settled before the cast below, which checks nothing itself.
        ASSERT_EQ(body->GetFixtureList()->GetType(), b2Shape::e_polygon);
        const auto* box = static_cast<const b2PolygonShape*>(body->GetFixtureList()->GetShape());
        // The same box is expected of every case. A scale moves the centre, from (40, 20) to (80,
        // 40) for scale(2), but the rectangle keeps its 80 by 40 points.
        ASSERT_EQ(box->m_count, 4);
        // Half-size (1.0, 0.5), vertices from the bottom-left, counter-clockwise.
        expectVec(box->m_vertices[0], b2Vec2(-1.0f, -0.5f));
        expectVec(box->m_vertices[1], b2Vec2(1.0f, -0.5f));
        expectVec(box->m_vertices[2], b2Vec2(1.0f, 0.5f));
        expectVec(box->m_vertices[3], b2Vec2(-1.0f, 0.5f));
    }
}

TEST_F(TQB2SVGParserGeometryTest, LayerTranslationMovesOnlyItsOwnChildren) {
    ASSERT_TRUE(load("layer_translated_up_20.svg"));
    const std::vector<b2Body*> bodies = svgtest::bodiesInCreationOrder(world);
    ASSERT_EQ(bodies.size(), 2u);
    // Twenty points are half a metre, and a negative SVG offset goes up: the first body stands at
    // 8.0 and the second at 7.5. If the first layer's transform stayed in force, both would be at
    // the same height.
    EXPECT_FLOAT_EQ(bodies[0]->GetPosition().y - bodies[1]->GetPosition().y, 0.5f);
    EXPECT_FLOAT_EQ(bodies[1]->GetPosition().y, 7.5f);
    // Pushes and pops have to balance over a whole file, or the next thing read would start from a
    // transform left behind.
    EXPECT_EQ(parser.getTransformStackTop(), 0);
}

TEST_F(TQB2SVGParserGeometryTest, EdgeAndPointRectangles) {
    ASSERT_TRUE(unpack(document(
        physicsLayer("<rect width=\"80\" height=\"40\" physics=\"isEdge=1\"/>"
                     "<rect x=\"40\" y=\"40\" width=\"80\" height=\"40\" physics=\"isPoint=true\"/>"
                     "<rect width=\"80\" height=\"40\" physics=\"isPoint=1,isEdge=1\"/>"))));
    const std::vector<b2Body*> bodies = svgtest::bodiesInCreationOrder(world);
    ASSERT_EQ(bodies.size(), 3u);
    expectVec(bodies[0]->GetPosition(), b2Vec2(1.0f, 7.5f));
    // A rectangle's loop starts at the bottom-left vertex, like the vertices of a box, whereas a
    // path outline starts at the top-left.
    expectLoop(bodies[0], {b2Vec2(-1.0f, -0.5f), b2Vec2(1.0f, -0.5f), b2Vec2(1.0f, 0.5f),
                           b2Vec2(-1.0f, 0.5f)});
    // One tiny edge at the centre.
    expectVec(bodies[1]->GetPosition(), b2Vec2(2.0f, 6.5f));
    const auto point = svgtest::edgesOf(bodies[1]);
    // The rectangle's centre is (80, 60) in points, so the body stands at x = 2 and y = 8 - 1.5 =
    // 6.5. The size of the rectangle does not enter the fixture.
    ASSERT_EQ(point.size(), 1u);
    expectVec(point[0].first, b2Vec2(0.0f, 0.0f));
    expectVec(point[0].second, b2Vec2(0.01f, 0.01f));
    // isEdge wins over isPoint.
    EXPECT_EQ(svgtest::edgesOf(bodies[2]).size(), 4u);
}

TEST_F(TQB2SVGParserGeometryTest, EllipseBecomesACircle) {
    b2Body* body = loadOneBody("ellipse_rx40_ry20.svg");
    ASSERT_NE(body, nullptr);
    expectVec(body->GetPosition(), b2Vec2(2.5f, 5.0f));
    ASSERT_EQ(body->GetFixtureList()->GetType(), b2Shape::e_circle);
    const auto* circle = static_cast<const b2CircleShape*>(body->GetFixtureList()->GetShape());
    // The radius is the mean of the two radii in metres: (40 + 20) / 2 / 40 = 0.75.
    EXPECT_FLOAT_EQ(circle->m_radius, 0.75f);
    // The circle sits on the body's origin. The ellipse's centre goes into the body's position
    // alone, and an offset here would count it twice.
    expectVec(circle->m_p, b2Vec2(0.0f, 0.0f));

    // The transform's scale enters the radius: (2 * 40 + 1 * 20) / 2 / 40.
    svgtest::FreshReader read;
    // An ellipse can also come as a path of type "arc", whose shape is read from its centre and
    // radius attributes. This one has no path text at all.
    const std::string text = document(physicsLayer(
        "<path sodipodi:type=\"arc\" sodipodi:cx=\"0\" sodipodi:cy=\"0\" sodipodi:rx=\"40\" "
        "sodipodi:ry=\"20\" transform=\"scale(2,1)\"/>"));
    ASSERT_TRUE(read.unpack(text));
    ASSERT_EQ(read.world.GetBodyCount(), 1);
    EXPECT_FLOAT_EQ(read.world.GetBodyList()->GetFixtureList()->GetShape()->m_radius, 1.25f);
}

}  // namespace
