// The ear-clipping triangulator: convex, concave and collinear-point outlines in both
// orientations become counter-clockwise triangles of the outline's own corners that cover
// exactly its area and stay inside it; outlines that cannot be triangulated give nothing.

#include "TQGameKit/terrain/TQRatcliffTriangulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "TQGameKit/terrain/Triangulate.h"
#include "engine/base/Geometry.h"

namespace {

using engine::Vec2;

// Shoelace sum over the edges, halved: positive for a counter-clockwise outline and negative for a
// clockwise one, so the 64 by 64 square gives 4096 or -4096.
float signedArea(const std::vector<Vec2>& polygon) {
    float area = 0.0f;
    // p trails q by one corner and starts at the last, so the closing edge is counted too. For an
    // empty polygon size() - 1 wraps, but the body does not run and the area is 0.
    for (size_t p = polygon.size() - 1, q = 0; q < polygon.size(); p = q++) {
        area += polygon[p].x * polygon[q].y - polygon[q].x * polygon[p].y;
    }
    return area * 0.5f;
}

// Even-odd point-in-polygon test (the point is never on an edge in these tests).
bool insidePolygon(const std::vector<Vec2>& polygon, const Vec2& p) {
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Vec2& a = polygon[i];
        const Vec2& b = polygon[j];
        // A ray runs from p towards larger x, and an edge it crosses flips the answer. The first
        // condition lets through edges with one end above p.y and the other not, so b.y - a.y is
        // not zero in the division. For (10, 30) in the concave L the ray crosses x = 20 but not x
        // = 0: one flip, inside.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

// Works on a copy, so the case table stays as it is. Reversing the order flips the sign of the
// signed area.
std::vector<Vec2> reversed(std::vector<Vec2> points) {
    std::reverse(points.begin(), points.end());
    return points;
}

struct Case {
    const char* name;
    std::vector<Vec2> polygon;  // counter-clockwise
};

const std::vector<Case> kSimpleCases = {
    {"square", {{0, 0}, {64, 0}, {64, 64}, {0, 64}}},
    {"convex hexagon", {{10, 0}, {30, 0}, {40, 17}, {30, 34}, {10, 34}, {0, 17}}},
    {"concave L", {{0, 0}, {60, 0}, {60, 20}, {20, 20}, {20, 50}, {0, 50}}},
    {"concave comb",
     {{0, 0},
      {100, 0},
      {100, 60},
      {80, 60},
      {80, 20},
      {60, 20},
      {60, 60},
      {40, 60},
      {40, 20},
      {20, 20},
      {20, 60},
      {0, 60}}},
    {"collinear points on the edges",
     {{0, 0}, {25, 0}, {50, 0}, {100, 0}, {100, 50}, {100, 80}, {50, 80}, {0, 80}, {0, 40}}},
    {"wavy ground",
     {{0, 0},
      {200, 0},
      {200, 90},
      {175, 110},
      {150, 95},
      {125, 120},
      {100, 100},
      {75, 130},
      {50, 105},
      {25, 115},
      {0, 100}}},
};

TEST(TQRatcliffTriangulatorTest, TrianglesCoverTheOutlineExactlyInEitherOrientation) {
    for (const Case& c : kSimpleCases) {
        for (bool clockwise : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (clockwise ? ", clockwise" : ""));
            const std::vector<Vec2> outline = clockwise ? reversed(c.polygon) : c.polygon;
            const std::vector<Vec2> triangles =
                TQRatcliffTriangulator::triangulateVertices(outline);
            // A simple polygon of n corners splits into n - 2 triangles of three entries each: the
            // comb's 12 corners give 10 triangles, 30 entries. It has to be an ASSERT, since the
            // loop below reads the entries in threes.
            ASSERT_EQ(triangles.size(), 3 * (outline.size() - 2));

            float total = 0.0f;
            for (size_t t = 0; t < triangles.size(); t += 3) {
                const std::vector<Vec2> triangle(triangles.begin() + t, triangles.begin() + t + 3);
                const float area = signedArea(triangle);
                // Counter-clockwise, whatever the outline's own orientation.
                EXPECT_GT(area, 0.0f) << "triangle " << t / 3;
                total += area;
                for (const Vec2& corner : triangle) {
                    EXPECT_NE(std::find(outline.begin(), outline.end(), corner), outline.end())
                        << "a triangle corner that is no corner of the outline";
                }
                // The centroid lies strictly inside its triangle, which shows up a triangle laid
                // across a notch: (60, 20), (20, 50), (20, 20) on the L has its centroid near (33,
                // 30), outside the outline.
                const Vec2 centroid = (triangle[0] + triangle[1] + triangle[2]) / 3.0f;
                EXPECT_TRUE(insidePolygon(outline, centroid))
                    << "triangle " << t / 3 << " lies outside the outline";
            }
            // A gap or a surplus piece shifts the sum; the concave L has to give 1800.
            EXPECT_NEAR(total, std::fabs(signedArea(outline)), 1e-3f);
        }
    }
}

TEST(TQRatcliffTriangulatorTest, OutlinesThatCannotBeTriangulatedGiveNoTriangles) {
    // The bow tie's two halves cancel to a signed area of 0, but the last outline has -1250, so a
    // test for zero area alone would not turn it away.
    const Case kCases[] = {
        {"no points", {}},
        {"one point", {{1, 1}}},
        {"two points", {{0, 0}, {10, 0}}},
        {"bow tie", {{0, 0}, {40, 40}, {40, 0}, {0, 40}}},
        {"pentagram", {{0, 100}, {59, -81}, {-95, 31}, {95, 31}, {-59, -81}}},
        {"square with a crossing notch", {{0, 0}, {100, 0}, {100, 100}, {50, -20}, {0, 100}}},
        {"all points on one line", {{0, 0}, {10, 0}, {20, 0}, {30, 0}}},
        // Ear clipping alone finds four "ears" here and returns overlapping triangles.
        {"crossing outline that ear clipping would cut",
         {{40, 50}, {30, 60}, {100, 10}, {40, 40}, {20, 80}, {70, 80}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(TQRatcliffTriangulator::triangulateVertices(c.polygon).empty());
        EXPECT_TRUE(TQRatcliffTriangulator::triangulateVertices(reversed(c.polygon)).empty());
    }
}

TEST(TQRatcliffTriangulatorTest, EarClippingRoutineParts) {
    const Vector2dVector square = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    EXPECT_FLOAT_EQ(Triangulate::Area(square), 4.0f);
    EXPECT_FLOAT_EQ(Triangulate::Area(Vector2dVector(square.rbegin(), square.rend())), -4.0f);

    struct Point {
        const char* name;
        float x, y;
        bool inside;
    };
    // Triangle (0, 0), (4, 0), (0, 4), counter-clockwise.
    const Point kPoints[] = {
        {"centre", 1, 1, true},   {"on an edge", 2, 0, true},
        {"a corner", 4, 0, true}, {"on the slanted edge", 2, 2, true},
        {"outside", 3, 3, false}, {"below", 1, -0.5f, false},
    };
    for (const Point& p : kPoints) {
        SCOPED_TRACE(p.name);
        // Points on the border count as inside: (2, 2) lies on x + y = 4 and is in, (3, 3) is out.
        EXPECT_EQ(Triangulate::InsideTriangle(0, 0, 4, 0, 0, 4, p.x, p.y), p.inside);
    }

    // A failed run keeps the triangles it had cut before giving up.
    Vector2dVector result;
    EXPECT_FALSE(Triangulate::Process({{0, 0}, {1, 0}}, result));
    EXPECT_TRUE(result.empty());
    EXPECT_TRUE(Triangulate::Process(square, result));
    // The vector was still empty before this run, so the six entries are its own: two triangles of
    // three corners.
    EXPECT_EQ(result.size(), 6u);
}

}  // namespace
