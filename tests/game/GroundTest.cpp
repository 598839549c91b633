// The ground: its settings, the border width scaled to the border texture, the shrinking inset
// of thin strips, the border quads between outline and inset (both cases), the clipping of fill
// and border to the screen, and the level scene drawing every ground in two commands.

#include "game/objects/Ground.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "GroundTestSupport.h"
#include "TQGameKit/terrain/TQFilledPolygon.h"
#include "TQGameKit/terrain/TQFilledPolygonBatchNode.h"
#include "engine/director/Director.h"
#include "engine/renderer/TextureCache.h"

namespace {

using engine::Vec2;

// Builds grounds from static edge bodies and game data, then compares the resulting meshes with
// figures worked out by hand. A test makes a body in metres from corners in points, lets
// createObject turn it into a ground, and reads back the filled polygon: triangles for the fill,
// four-cornered quads for the border, both relative to the ground's position. The textures are
// pictures written by the base fixture, so a style must be written before a ground or level uses
// it. The last tests follow the meshes into the level's batch node, whose totals must equal the
// sums over its grounds.
class GroundObjectTest : public gametest::GroundTest {
  protected:
    // A ground made from the game data on a rectangle of `width` x `height` points whose centre
    // stands at `centre` (points).
    Ground* rectangleGround(const Vec2& centre, float width, float height,
                            const std::string& gameData = "obj=Ground") {
        // Box2D works in metres at 40 points each, so the centre is divided here, while the
        // corners go in as points and are divided inside makeGroundBody.
        b2Body* body = gametest::makeGroundBody(*world, b2Vec2(centre.x / 40, centre.y / 40),
                                                gametest::rectangleCorners(width, height));
        return createObject<Ground>(body, gameData);
    }

    // Sums the signed areas of the fill's triangles, each three vertices in a row. A
    // counter-clockwise triangle adds and a clockwise one subtracts, so a comparison with the
    // expected area also fails when the winding is wrong or triangles overlap.
    static float fillArea(const TQFilledPolygonMesh& mesh) {
        float area = 0.0f;
        for (size_t f = 0; f < mesh.getFillPolygonCount(); ++f) {
            const std::vector<TQVertex3F>& v = mesh.getFillPolygon(f).vertices;
            // Writing the bound as t + 3 <= size keeps the unsigned arithmetic from wrapping on an
            // empty vertex list, where size - 3 would be huge.
            for (size_t t = 0; t + 3 <= v.size(); t += 3) {
                area += 0.5f * ((v[t + 1].x - v[t].x) * (v[t + 2].y - v[t].y) -
                                (v[t + 2].x - v[t].x) * (v[t + 1].y - v[t].y));
            }
        }
        return area;
    }
};

TEST_F(GroundObjectTest, CreationSettingsAndPlaceInTheLevelsBatch) {
    Ground* ground = rectangleGround(Vec2(240, 70), 400, 100);
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->getObjectType(), 0);
    EXPECT_EQ(ground->getContactsReportMode(), 0);
    EXPECT_EQ(ground->getLastContactsReportMode(), 0);
    EXPECT_EQ(ground->getGfxPreferredParent(), 7);
    EXPECT_EQ(ground->getSpriteUpdateMode(), 0);
    EXPECT_TRUE(ground->isVisible());
    EXPECT_TRUE(ground->isActive());
    EXPECT_EQ(ground->getB2Body()->GetType(), b2_staticBody);
    EXPECT_FLOAT_EQ(ground->getB2Body()->GetFixtureList()->GetDensity(), 131078.0f);
    // The filter has to be on every fixture, since each edge of the outline is a fixture of its
    // own and collides by its own bits.
    for (const b2Fixture* f = ground->getB2Body()->GetFixtureList(); f; f = f->GetNext()) {
        EXPECT_EQ(f->GetFilterData().categoryBits, 0x1000);
        EXPECT_EQ(f->GetFilterData().maskBits, 0x2777);
    }
    ASSERT_NE(level->getFilledPolygonsBatchNode(), nullptr);
    EXPECT_EQ(ground->getParent(), level->getFilledPolygonsBatchNode());
    EXPECT_EQ(level->getFilledPolygonsBatchNode()->getParent(), level);
    EXPECT_EQ(level->getFilledPolygonsBatchNode()->getLocalZOrder(), 96);
    ASSERT_NE(ground->getFilledPolygon(), nullptr);
    EXPECT_EQ(ground->getFilledPolygon()->getParent(), ground);
    EXPECT_EQ(ground->getFilledPolygon()->getFillPolygonCount(), 1u);
    // One quad per side: the inset of a rectangle has four corners too, so no extra fan quads are
    // needed.
    EXPECT_EQ(ground->getFilledPolygon()->getBorderQuadCount(), 4u);

    // A body that is no outline of edges makes no ground, nor one with a corner at no usable
    // number.
    EXPECT_TRUE(createFromGameData(readerBox(b2Vec2(2, 2)), "obj=Ground").empty());
    // One not-a-number, one finite but far too large value and one infinity. Corner 2 ends one
    // edge and starts the next, so two fixtures of the body carry the bad number.
    for (float bad : {std::nanf(""), 1e20f, -std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        std::vector<Vec2> corners = gametest::rectangleCorners(100, 50);
        corners[2].x = bad;
        EXPECT_TRUE(createFromGameData(gametest::makeGroundBody(*world, b2Vec2(3, 3), corners),
                                       "obj=Ground")
                        .empty());
    }
}

// The width is "delta", 32 unless set, times the texture's height in pixels over 128. So 40 on a
// 64-pixel texture gives 40 x 64 / 128 = 20. The content scale 2 case tells pixels from points:
// the texture is 32 points high there, which would give 8 rather than 16.
TEST_F(GroundObjectTest, BorderWidthIsScaledToTheBorderTexturesHeight) {
    struct Case {
        const char* name;
        int style;
        unsigned borderPixels;
        float contentScale;
        const char* delta;  // the level's parameter; null for none
        unsigned width;     // the border width the inset is tried with first
    };
    const Case kCases[] = {
        {"32 on a 128-pixel texture keeps 32", 0, 128, 1.0f, nullptr, 32},
        {"32 on a 64-pixel texture becomes 16", 1, 64, 1.0f, nullptr, 16},
        {"a 64-pixel texture at content scale 2 is 64 pixels high", 2, 64, 2.0f, nullptr, 16},
        {"delta 40 on a 128-pixel texture", 0, 128, 1.0f, "40", 40},
        {"delta 40 on a 64-pixel texture", 1, 64, 1.0f, "40", 20},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The cache is dropped for each case so that the texture is loaded from the picture
        // written below and under this case's content scale, not reused from the case before.
        engine::TextureCache::destroyInstance();
        engine::Director::getInstance()->setContentScaleFactor(c.contentScale);
        writeStyle(c.style, 64, c.borderPixels);
        // The style has to be set on the level before the ground is made, because the ground
        // builds its graphics, textures included, on creation.
        level->prjSvgSetGlobalParameters({{"style", engine::Value(std::to_string(c.style))}});
        const std::string gameData =
            c.delta ? std::string("obj=Ground,set=delta:") + c.delta : std::string("obj=Ground");
        // At 200 points high the ground has room for even the widest border (2 x 40 = 80), so the
        // first width tried succeeds and a border must exist.
        Ground* ground = rectangleGround(Vec2(240, 120), 400, 200, gameData);
        ASSERT_NE(ground, nullptr);
        ASSERT_FALSE(ground->getBorderDeltaAttempts().empty());
        EXPECT_EQ(ground->getBorderDeltaAttempts().front(), c.width);
        EXPECT_TRUE(ground->hasBorder());
        EXPECT_EQ(ground->getFilledPolygon()->getBorderTexture()->getPixelsHigh(), c.borderPixels);
    }
    // The director outlives the loop, so its scale is put back to 1 whatever the last case used.
    engine::Director::getInstance()->setContentScaleFactor(1.0f);
}

// An inset needs more than twice the border width in height. At 20 points, 13 would take 26 and
// fails, while 5 takes 10 and fits. At 2 points even 1 takes the whole height; the next step, 1 x
// 0.237, truncates to 0, so the attempts end without a border.
TEST_F(GroundObjectTest, ThinStripShrinksItsBorderUntilAnInsetExists) {
    struct Case {
        const char* name;
        float height;
        std::vector<unsigned> widths;
        bool border;
    };
    const Case kCases[] = {
        {"wide enough for the full width", 100, {32}, true},
        // 32, then 32 x 0.75, then 24 x 0.5625 = 13.5, then 13 x 0.421875 = 5.48: each truncated.
        {"20 points high", 20, {32, 24, 13, 5}, true},
        {"2 points high has no inset at any width", 2, {32, 24, 13, 5, 1}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The strip spans x 20 to 460, wholly on screen, so its height alone decides the inset and
        // clipping takes nothing from the area checked below.
        Ground* ground = rectangleGround(Vec2(240, 100), 440, c.height);
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(ground->getBorderDeltaAttempts(), c.widths);
        EXPECT_EQ(ground->hasBorder(), c.border);
        EXPECT_EQ(ground->getFilledPolygon()->getBorderQuadCount() > 0, c.border);
        // The fill is there either way.
        EXPECT_NEAR(fillArea(ground->getFilledPolygon()->getMesh()), 440.0f * c.height, 1.0f);
    }
}

TEST_F(GroundObjectTest, RepeatedDefaultDeltaDoesNotRebuild) {
    Ground* ground = rectangleGround(Vec2(240, 70), 400, 100);
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->getGraphicsBuildCount(), 1);
    // The reference keeps the first filled polygon alive after the ground has replaced it. Without
    // it the pointer comparisons could meet a reused address, and asking for its parent would
    // touch freed memory.
    engine::RefPtr<TQFilledPolygon> first = ground->getFilledPolygon();

    ground->setParameters({{"delta", engine::Value("32")}});
    EXPECT_EQ(ground->getGraphicsBuildCount(), 1);
    EXPECT_EQ(ground->getFilledPolygon(), first.get());
    // A parameter with another key must not trigger a rebuild, even though its value differs from
    // the current width.
    ground->setParameters({{"other", engine::Value("16")}});
    EXPECT_EQ(ground->getGraphicsBuildCount(), 1);

    ground->setParameters({{"delta", engine::Value("16")}});
    EXPECT_EQ(ground->getGraphicsBuildCount(), 2);
    EXPECT_NE(ground->getFilledPolygon(), first.get()) << "a fresh filled polygon";
    EXPECT_EQ(first->getParent(), nullptr);
    // The list starts afresh with each build: only 16 is in it, not the 32 of the first build. The
    // texture is 128 pixels high, so 16 stays unscaled, and 2 x 16 fits into 100 points at the
    // first attempt.
    EXPECT_EQ(ground->getBorderDeltaAttempts(), std::vector<unsigned>{16});
    EXPECT_EQ(ground->getFilledPolygon()->getBorderQuadCount(), 4u);

    // Widths that are no positive number leave the ground with its fill and no border.
    for (const char* delta : {"0", "-5", "none"}) {
        SCOPED_TRACE(delta);
        ground->setParameters({{"delta", engine::Value(delta)}});
        // The ground still has its 16-point border when the first of these values arrives, so this
        // also shows that the old border is removed rather than kept.
        EXPECT_FALSE(ground->hasBorder());
        EXPECT_EQ(ground->getFilledPolygon()->getBorderQuadCount(), 0u);
        EXPECT_EQ(ground->getFilledPolygon()->getFillPolygonCount(), 1u);
    }
}

TEST_F(GroundObjectTest, RectangleBorderRunsJustInsideTheOutlineWithAnIrregularInnerEdge) {
    Ground* ground = rectangleGround(Vec2(240, 70), 400, 100);
    ASSERT_NE(ground, nullptr);
    const TQFilledPolygonMesh& mesh = ground->getFilledPolygon()->getMesh();
    ASSERT_EQ(mesh.getBorderQuadCount(), 4u);
    const float inner = 18.0f;  // 50 - 32
    for (size_t q = 0; q < 4; ++q) {
        SCOPED_TRACE("quad " + std::to_string(q));
        const TQBorderQuad& quad = mesh.getBorderQuad(q);
        // Outline corners at (+-200, +-50), unmoved.
        for (const TQBorderQuadCorner* c : {&quad.tl, &quad.tr}) {
            EXPECT_FLOAT_EQ(std::fabs(c->vertices.x), 200.0f);
            EXPECT_FLOAT_EQ(std::fabs(c->vertices.y), 50.0f);
        }
        // Inset corners at (+-168, +-18), moved down by half the clamped wave of their y.
        for (const TQBorderQuadCorner* c : {&quad.bl, &quad.br}) {
            EXPECT_FLOAT_EQ(std::fabs(c->vertices.x), 168.0f);
            // The unmoved height is recovered from the sign alone. That works because the wave
            // moves a corner down by at most 12 points and up by at most 4, less than the 18 that
            // separate it from zero.
            const float y = c->vertices.y < 0.0f ? -inner : inner;
            // Worked for y = 18: cos(18 radians) is about 0.660, times 24 gives 15.85, within the
            // clamp, and half of it is 7.92, so the corner lands at 10.08. Cosine is even, so the
            // lower corner moves down by the same amount, from -18 to -25.92.
            const float wave = std::clamp(std::cos(y) * 24.0f, -8.0f, 24.0f);
            EXPECT_FLOAT_EQ(c->vertices.y, y - wave * 0.5f);
        }
        // Each strip pairs an outline edge with the inset corners nearest its ends.
        EXPECT_EQ(quad.tl.vertices.x < 0, quad.bl.vertices.x < 0);
        EXPECT_EQ(quad.tr.vertices.x < 0, quad.br.vertices.x < 0);
        // Comparing the two equalities with "not equal" demands that exactly one holds. A diagonal
        // would share neither coordinate and a collapsed edge would share both, and either fails.
        EXPECT_NE(quad.tl.vertices.x == quad.tr.vertices.x,
                  quad.tl.vertices.y == quad.tr.vertices.y)
            << "an outline edge is one side of the rectangle";
    }
}

TEST_F(GroundObjectTest, GroundLargerThanTheScreenIsClippedToIt) {
    // 1200 x 200 points from the screen's bottom-left corner to far beyond its right edge.
    Ground* ground = rectangleGround(Vec2(600, 100), 1200, 200);
    ASSERT_NE(ground, nullptr);
    // Mesh vertices are relative to the ground, so its position is added before they are compared
    // with the screen.
    const Vec2 position = ground->getPosition();
    const TQFilledPolygonMesh& mesh = ground->getFilledPolygon()->getMesh();
    ASSERT_EQ(mesh.getFillPolygonCount(), 1u);
    for (const TQVertex3F& v : mesh.getFillPolygon(0).vertices) {
        EXPECT_GE(v.x + position.x, -1.0f);
        EXPECT_LE(v.x + position.x, 481.0f);
    }
    // The screen plus one point on the right: x from 0 to 481.
    EXPECT_NEAR(fillArea(mesh), 481.0f * 200.0f, 1.0f);

    // The strip along the far right edge lies wholly off screen and is dropped.
    ASSERT_EQ(mesh.getBorderQuadCount(), 3u);
    const engine::Rect screen(0, 0, 480, 320);
    for (size_t q = 0; q < mesh.getBorderQuadCount(); ++q) {
        const TQBorderQuad& quad = mesh.getBorderQuad(q);
        bool onScreen = false;
        for (const TQBorderQuadCorner* c : {&quad.tl, &quad.tr, &quad.bl, &quad.br}) {
            // One corner on screen is enough. The top and bottom strips run on far past the right
            // edge and still count, as they start at x = 0.
            onScreen =
                onScreen || screen.containsPoint(Vec2(c->vertices.x, c->vertices.y) + position);
        }
        EXPECT_TRUE(onScreen) << "quad " << q;
    }
}

TEST_F(GroundObjectTest, OnAWideScreenTheShiftedLayersScreenClipsTheGround) {
    // The level layer stands 40 points to the right: the screen begins at x = -40 in its space.
    level->setPosition(40, 0);
    // The ground is made after the layer was moved, because the clipping happens while the
    // graphics are built.
    Ground* ground = rectangleGround(Vec2(600, 100), 1200, 200);
    ASSERT_NE(ground, nullptr);
    const Vec2 position = ground->getPosition();
    const TQFilledPolygonMesh& mesh = ground->getFilledPolygon()->getMesh();
    ASSERT_EQ(mesh.getFillPolygonCount(), 1u);
    float maxX = -1e9f;
    for (const TQVertex3F& v : mesh.getFillPolygon(0).vertices) {
        maxX = std::max(maxX, v.x + position.x);
    }
    // The screen's right edge is at 480 - 40 = 440 in the layer's space, and the clip rectangle
    // reaches one point further.
    EXPECT_FLOAT_EQ(maxX, 441.0f);
    EXPECT_NEAR(fillArea(mesh), 441.0f * 200.0f, 1.0f);
    EXPECT_EQ(mesh.getBorderQuadCount(), 3u);

    // Built again once the ground has its parent: the same screen.
    ground->setParameters({{"delta", engine::Value("16")}});
    EXPECT_NEAR(fillArea(ground->getFilledPolygon()->getMesh()), 441.0f * 200.0f, 1.0f);

    // The other rectangle, from the layer's position alone.
    const ClipperLib::Path expected = {{-40, 0}, {-40, 320}, {480, 320}, {480, 0}};
    // Here only the left edge follows the layer, to -40; the right edge stays at 480 and no extra
    // point is added.
    EXPECT_EQ(ground->getScreenRectPolygon(true), expected);
}

TEST_F(GroundObjectTest, GeometryHelpers) {
    struct DuplicatesCase {
        const char* name;
        std::vector<Vec2> in;
        std::vector<Vec2> out;
    };
    // The first occurrence stays and later ones go, so the remaining corners keep their order
    // round the outline. Both coordinates must match for a point to count as a duplicate.
    const DuplicatesCase kDuplicates[] = {
        {"none", {{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 0}, {1, 1}}},
        {"consecutive", {{0, 0}, {0, 0}, {1, 0}}, {{0, 0}, {1, 0}}},
        {"far apart, first kept in place",
         {{2, 2}, {0, 0}, {1, 0}, {2, 2}, {0, 0}},
         {{2, 2}, {0, 0}, {1, 0}}},
        {"equal in x only is kept", {{1, 0}, {1, 2}}, {{1, 0}, {1, 2}}},
        {"minus zero equals zero", {{0, 1}, {-0.0f, 1}, {3, 3}}, {{0, 1}, {3, 3}}},
        {"empty", {}, {}},
    };
    for (const DuplicatesCase& c : kDuplicates) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Ground::removeDuplicatesFromArray(c.in), c.out);
    }

    struct ConvexCase {
        const char* name;
        std::vector<Vec2> points;
        bool convex;
    };
    // The answer depends on where the points lie relative to the origin, not on shape alone: a
    // triangle, convex by geometry, is expected to give false. The results agree with the signs of
    // the cross products of neighbouring points taken as vectors from the origin. For the triangle
    // these are -10000, -10000 and 30000, which are mixed; for the squares they all agree, zeros
    // aside.
    const ConvexCase kConvex[] = {
        {"square around the origin", {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, true},
        {"the same clockwise", {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}}, true},
        {"triangle away from the origin", {{100, 200}, {100, 100}, {200, 100}}, false},
        {"zeros are ignored", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {"concave around the origin", {{-2, -2}, {2, -2}, {2, 2}, {0, -1}, {-2, 2}}, false},
    };
    for (const ConvexCase& c : kConvex) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Ground::isPolygonArrayConvex(c.points), c.convex);
    }

    // Angles are in degrees and directed from the first point to the second, so swapping the
    // arguments turns the result by 180.
    EXPECT_FLOAT_EQ(Ground::getAngleOfLineBetweenTwoPoints(Vec2(0, 0), Vec2(1, 1)), 45.0f);
    EXPECT_NEAR(Ground::getAngleOfLineBetweenTwoPoints(Vec2(1, 1), Vec2(0, 1)), 180.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Ground::getAngleOfLineBetweenTwoPoints(Vec2(0, 1), Vec2(0, 0)), -90.0f);
}

TEST_F(GroundObjectTest, BorderQuadsPairOutlineEdgesWithTheInset) {
    // The outline as Ground holds it (clockwise); the quads walk it counter-clockwise: A, B, C.
    const Vec2 a(100, 200), b(100, 100), c(200, 100);
    // Listed backwards on purpose: the function walks the outline from its end, so the expected
    // quads begin with the edge from A to B.
    const std::vector<Vec2> outline = {c, b, a};
    // An inset with one more corner than the outline: the corner at B is cut by an edge that
    // turns away from both outline edges.
    const Vec2 i0(110, 180), i1(110, 110), i2(120, 105), i3(170, 105);
    using Quads = std::vector<Vec2>;
    // Expected quads are flat, four points each: the two ends of the outline edge, then the two
    // inset points facing them. A repeated outline point, as in b, b, i1, i2, is a quad collapsed
    // into a triangle, which fills the gap at a corner.
    struct Case {
        const char* name;
        std::vector<Vec2> outline;
        std::vector<Vec2> inset;
        Quads quads;
    };
    // In the tie case the two inset points at (-10, -10) are both 3 away, and those at (10, 10)
    // both have a squared distance of 272. In the convex case each edge end takes its nearest
    // inset point, so (-35, -45) is never used: from (-50, -50) its squared distance is 250,
    // against 200 for (-40, -40).
    const Case kCases[] = {
        {"more inset points: fans where the inset turns",
         outline,
         {i0, i1, i2, i3},
         {a, b, i0, i1, b, b, i1, i2, b, c, i2, i3, c, c, i3, i0, c, a, i0, i1}},
        {"the inset starts at the point nearest the outline's first",
         outline,
         {i2, i3, i0, i1},
         {a, b, i0, i1, b, b, i1, i2, b, c, i2, i3, c, c, i3, i0, c, a, i0, i1}},
        {"as many inset points: each edge with the inset points nearest its ends",
         outline,
         {i0, i1, i3},
         {a, b, i0, i1, b, c, i1, i3, c, a, i3, i0}},
        // Ties go to the inset point that comes first: b before c at B, a before d at D.
        {"equally near inset points: the first one",
         {{10, 10}, {10, -10}, {-10, -10}, {-10, 10}},
         {{-6, 6}, {-7, -10}, {-10, -7}, {6, -6}},
         {Vec2(-10, 10), Vec2(-10, -10), Vec2(-6, 6), Vec2(-7, -10), Vec2(-10, -10), Vec2(10, -10),
          Vec2(-7, -10), Vec2(6, -6), Vec2(10, -10), Vec2(10, 10), Vec2(6, -6), Vec2(-6, 6),
          Vec2(10, 10), Vec2(-10, 10), Vec2(-6, 6), Vec2(-6, 6)}},
        // Around the origin the outline counts as convex: the many-points case does not apply.
        {"convex outline with more inset points",
         {{50, -50}, {-50, -50}, {-50, 50}},
         {{-40, 40}, {-40, -40}, {-35, -45}, {40, -45}},
         {Vec2(-50, 50), Vec2(-50, -50), Vec2(-40, 40), Vec2(-40, -40), Vec2(-50, -50),
          Vec2(50, -50), Vec2(-40, -40), Vec2(40, -45), Vec2(50, -50), Vec2(-50, 50), Vec2(40, -45),
          Vec2(-40, 40)}},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(Ground::convertPointsArrayForPolygonWithHolesUsingRatcliffTriangulator(
                      k.inset, k.outline, 10.0f),
                  k.quads);
    }
}

TEST_F(GroundObjectTest, LevelDrawsEveryGroundInTwoCommandsWhateverTheirSize) {
    // A comb whose base lies below the screen: each of its 20 teeth is a fill piece of its own.
    std::vector<Vec2> comb = {{0, -100}, {460, -100}, {460, -40}};
    // Teeth are added from right to left, which keeps the outline counter-clockwise after the base
    // was drawn from left to right. Each is 10 points wide with a gap of 12, the rightmost from x
    // 428 to 438. As the base ends at y = -40, clipping to the screen cuts the teeth apart.
    for (int k = 19; k >= 0; --k) {
        const float x0 = 10.0f + 22.0f * static_cast<float>(k);
        const float x1 = x0 + 10.0f;
        comb.insert(comb.end(), {{x1, -40}, {x1, 100}, {x0, 100}, {x0, -40}});
    }
    comb.push_back({0, -40});
    const Vec2 combCentre(230, 0);
    // makeGroundBody takes corners relative to the body's centre, while the comb was laid out in
    // level coordinates.
    for (Vec2& p : comb) {
        p -= combCentre;
    }
    // A wavy landscape of 300 corners across the screen: a border quad per edge.
    std::vector<Vec2> hills = {{-240, -60}, {240, -60}};
    // Dividing by 297 puts the last of the 298 points exactly on the left side, x = -240. With the
    // two bottom corners that makes 300.
    for (int k = 0; k < 298; ++k) {
        const float x = 240.0f - 480.0f * static_cast<float>(k) / 297.0f;
        hills.push_back({x, 40.0f + 12.0f * std::sin(static_cast<float>(k) * 0.3f)});
    }
    const Vec2 hillsCentre(240, 200);

    Ground* combGround = createObject<Ground>(
        gametest::makeGroundBody(*world, b2Vec2(combCentre.x / 40, combCentre.y / 40), comb),
        "obj=Ground");
    Ground* hillsGround = createObject<Ground>(
        gametest::makeGroundBody(*world, b2Vec2(hillsCentre.x / 40, hillsCentre.y / 40), hills),
        "obj=Ground");
    ASSERT_NE(combGround, nullptr);
    ASSERT_NE(hillsGround, nullptr);
    // The totals are taken before the level's logic runs, to be compared with what the batch holds
    // afterwards.
    const size_t fills = combGround->getFilledPolygon()->getFillPolygonCount() +
                         hillsGround->getFilledPolygon()->getFillPolygonCount();
    const size_t quads = combGround->getFilledPolygon()->getBorderQuadCount() +
                         hillsGround->getFilledPolygon()->getBorderQuadCount();
    // Both grounds go beyond the filled polygon's capacity constants, 20 pieces here and the quads
    // of about 300 edges below, so these must not act as limits that cut geometry off.
    EXPECT_EQ(combGround->getFilledPolygon()->getFillPolygonCount(), 20u);
    EXPECT_GT(combGround->getFilledPolygon()->getFillPolygonCount(),
              TQFilledPolygon::kFillPolygonsCapacity);
    EXPECT_GT(hillsGround->getFilledPolygon()->getBorderQuadCount(),
              TQFilledPolygon::kBorderQuadsCapacity);
    size_t fillVertices = combGround->getFilledPolygon()->getMesh().getFillVertexCount() +
                          hillsGround->getFilledPolygon()->getMesh().getFillVertexCount();

    // Called by hand because these grounds were made one by one. In a level loaded from a file the
    // batch is already filled when loading returns.
    level->prjLoadedWorldLogic();
    TQFilledPolygonBatchNode* batch = level->getFilledPolygonsBatchNode();
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getChildrenCount(), 0u) << "the grounds leave the batch once copied";
    EXPECT_EQ(batch->getFillPolygonCount(), fills);
    EXPECT_EQ(batch->getBorderQuadCount(), quads);
    ASSERT_NE(batch->getFillTexture(), nullptr);
    EXPECT_EQ(batch->getFillTexture(), combGround->getFilledPolygon()->getFillTexture());
    EXPECT_EQ(batch->getBorderTexture(), combGround->getFilledPolygon()->getBorderTexture());
    // The batch's data sits where the grounds stood.
    const TQBorderQuad& q = batch->getMesh().getBorderQuad(0);
    // The comb was made first, so quad 0 of the batch is compared with the comb's own first quad.
    const TQBorderQuad& own = combGround->getFilledPolygon()->getMesh().getBorderQuad(0);
    EXPECT_FLOAT_EQ(q.tl.vertices.x, own.tl.vertices.x);
    EXPECT_EQ(combGround->getFilledPolygon()->getPosition(), combGround->getPosition());

    runScene();
    host.step();
    const engine::RecordingRenderer& frame = host.renderer();
    size_t fillCommands = 0;
    size_t borderCommands = 0;
    for (size_t i = 0; i < frame.getCommandCount(); ++i) {
        const engine::RecordedCommand& command = frame.getCommand(i);
        // Commands are told apart by texture, so whatever else the level draws in the frame is
        // passed over.
        if (command.texture == batch->getFillTexture()) {
            ++fillCommands;
            EXPECT_EQ(command.vertices.size(), fillVertices);
            // The fill is drawn without blending and the border with it, which is one reason they
            // cannot share a command.
            EXPECT_FALSE(command.blend);
        } else if (command.texture == batch->getBorderTexture()) {
            ++borderCommands;
            // Each quad is drawn as two triangles, hence six vertices.
            EXPECT_EQ(command.vertices.size(), quads * 6);
            EXPECT_TRUE(command.blend);
        }
    }
    EXPECT_EQ(fillCommands, 1u);
    EXPECT_EQ(borderCommands, 1u);
}

TEST_F(GroundObjectTest, LevelFileGroundsGoIntoTheBatchWithTheStylesTextures) {
    writeStyle(2, 64, 64);
    level->loadWorldWithFileName(std::string(TLM_FIXTURES_DIR) + "/terrain/two_grounds.svg");
    ASSERT_EQ(level->getStyle(), 2);
    std::vector<Ground*> grounds;
    for (const auto& node : level->getRegistry()) {
        // The registry holds other level objects too, so only those that really are grounds are
        // collected, in registry order: the block first, then the hill.
        if (auto* ground = dynamic_cast<Ground*>(node.get())) {
            grounds.push_back(ground);
        }
    }
    ASSERT_EQ(grounds.size(), 2u);
    // The hill's "delta" 64 on a 64-pixel texture is 32; the block keeps 16.
    EXPECT_EQ(grounds[0]->getBorderDeltaAttempts().front(), 16u);
    // The hill is built once on creation with the default width and again when its own "delta"
    // arrives: 64 x 64 / 128 = 32. The block has only the default, 32 x 64 / 128 = 16.
    EXPECT_EQ(grounds[1]->getGraphicsBuildCount(), 2);
    EXPECT_EQ(grounds[1]->getBorderDeltaAttempts().front(), 32u);

    TQFilledPolygonBatchNode* batch = level->getFilledPolygonsBatchNode();
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getChildrenCount(), 0u);
    EXPECT_EQ(batch->getFillPolygonCount(), 2u);
    // The block is a rectangle and gives four quads; the hill's number is taken from its mesh.
    EXPECT_EQ(batch->getBorderQuadCount(),
              4u + grounds[1]->getFilledPolygon()->getBorderQuadCount());
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    // For a name already loaded the cache hands back the same texture object, so equal pointers
    // prove that the batch uses this style's pictures.
    EXPECT_EQ(batch->getFillTexture(), cache->addImage("tlm_tile_fill_e0002.pvr.ccz"));
    EXPECT_EQ(batch->getBorderTexture(), cache->addImage("tlm_tile_border_e0002.pvr.ccz"));
    // RGB565 has no alpha, which suits a fill drawn without blending, while the border needs the
    // alpha of RGBA4444.
    EXPECT_EQ(batch->getFillTexture()->getPixelFormat(), engine::PixelFormat::RGB565);
    EXPECT_EQ(batch->getBorderTexture()->getPixelFormat(), engine::PixelFormat::RGBA4444);
    // The default format is shared by all texture loading. Left at the fill's RGB565, it would
    // cost pictures loaded later their transparency.
    EXPECT_EQ(engine::Texture2D::getDefaultPixelFormat(), engine::PixelFormat::RGBA4444);
}

}  // namespace
