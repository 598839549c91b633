// Filled polygons: texture coordinates of fills and border quads, moving a ground's data into
// its batch, and drawing: one opaque command for every fill and one blended command for every
// border, in a filled polygon and in the batch, beyond the sizes they reserve.

#include "TQGameKit/terrain/TQFilledPolygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TQGameKit/terrain/TQFilledPolygonBatchNode.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/renderer/RecordingRenderer.h"
#include "engine/renderer/Texture2D.h"
#include "tests/support/SingleInstances.h"

namespace {

using engine::RefPtr;
using engine::Vec2;

// GoogleTest builds a new fixture object for each test, so the renderer member starts without
// commands from an earlier test.
class TQFilledPolygonTest : public tlmtest::SingleInstancesTest {
  protected:
    // A texture of `width` x `height` pixels made at content scale `scale`.
    static RefPtr<engine::Texture2D> texture(unsigned width, unsigned height, float scale = 1.0f) {
        // The scale is set before the texture is made, because it decides the texture's size in
        // points: 128 pixels at scale 2 are 64 points. It stays set on the shared director until
        // the next call changes it.
        engine::Director::getInstance()->setContentScaleFactor(scale);
        RefPtr<engine::Texture2D> t = engine::Texture2D::create();
        EXPECT_TRUE(t->initWithPixels(engine::PixelFormat::RGBA8888, width, height,
                                      std::vector<uint8_t>(width * height * 4, 200)));
        return t;
    }

    // Corners run counter-clockwise from the bottom left, with y pointing up.
    static std::vector<Vec2> square(float x, float y, float side) {
        return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
    }

    engine::RecordingRenderer renderer;
};

TEST_F(TQFilledPolygonTest, FillTextureRepeatsFromTheLocalOriginUpright) {
    struct Case {
        const char* name;
        unsigned texturePixels;
        float scale;
        float side;
        float uvSpan;  // the texture repeats this often across the square
    };
    const Case kCases[] = {
        {"64-pixel texture on a 64-point square at scale 1", 64, 1.0f, 64.0f, 1.0f},
        {"128-pixel texture at scale 2 is 64 points", 128, 2.0f, 64.0f, 1.0f},
        {"32-pixel texture repeats twice across", 32, 1.0f, 64.0f, 2.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RefPtr<engine::Texture2D> fill = texture(c.texturePixels, c.texturePixels, c.scale);
        RefPtr<TQFilledPolygon> polygon = TQFilledPolygon::create();
        // The texture is in place before the points are added, as the coordinates depend on its
        // size in points. The mesh is read right afterwards, without a draw in between.
        polygon->setFillTexture(fill.get());
        polygon->addFillPoints(square(0, 0, c.side));
        ASSERT_EQ(polygon->getFillPolygonCount(), 1u);
        const TQFillPolygon& fp = polygon->getMesh().getFillPolygon(0);
        ASSERT_EQ(fp.vertices.size(), 6u) << "two triangles";
        for (size_t i = 0; i < fp.vertices.size(); ++i) {
            const TQVertex3F& v = fp.vertices[i];
            EXPECT_FLOAT_EQ(v.z, 0.0f);
            // Left edge u = 0, bottom edge v = 1 (the picture's bottom row), right and top edges
            // one span further.
            EXPECT_FLOAT_EQ(fp.texCoords[i].u, v.x / c.side * c.uvSpan);
            // In the third case the top edge has v = 1 - 64 / 64 * 2 = -1 and the right edge u =
            // 2. Such values outside 0 to 1 show the picture again only because the texture's wrap
            // mode is Repeat, which is checked below.
            EXPECT_FLOAT_EQ(fp.texCoords[i].v, 1.0f - v.y / c.side * c.uvSpan);
        }
        EXPECT_EQ(fill->getTexParameters().wrapS, engine::TextureWrap::Repeat);
        EXPECT_EQ(fill->getTexParameters().wrapT, engine::TextureWrap::Repeat);
        EXPECT_EQ(fill->getTexParameters().minFilter, engine::TextureFilter::Nearest);
    }
}

TEST_F(TQFilledPolygonTest, BorderQuadRepeatsItsTextureAlongTheStripAtLeastOnce) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;  // outline, next outline, inset, next inset
        float repeats;
    };
    // The longest edge divided by the 100-point texture gives the repeats, with 1 as the minimum:
    // 200 / 100 = 2, 50 / 100 is raised to 1, and 150 / 100 = 1.5. In the last case both outline
    // points coincide and the diagonal counts, about 123.7 points or 1.24 repeats. An ordinary
    // strip ignores its diagonal, which in the first case would be about 201 points and give 2.01.
    const Case kCases[] = {
        {"200-point edge, 100-point texture", {{0, 100}, {200, 100}, {0, 80}, {200, 80}}, 2.0f},
        {"shorter than the texture is squeezed", {{0, 10}, {50, 10}, {0, 0}, {50, 0}}, 1.0f},
        {"the inset edge is the longest", {{50, 20}, {60, 20}, {0, 0}, {150, 0}}, 1.5f},
        {"a fanned triangle measures from the next inset point back to the outline",
         {{0, 0}, {0, 0}, {0, -30}, {-120, -30}},
         std::sqrt(120.0f * 120.0f + 30.0f * 30.0f) / 100.0f},
    };
    RefPtr<engine::Texture2D> border = texture(100, 32);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RefPtr<TQFilledPolygon> polygon = TQFilledPolygon::create();
        polygon->setBorderTexture(border.get());
        polygon->addBorderPoints(c.points);
        ASSERT_EQ(polygon->getBorderQuadCount(), 1u);
        const TQBorderQuad& q = polygon->getMesh().getBorderQuad(0);
        // Across the strip v runs from 0 at the outline to this constant at the inset edge,
        // whatever the strip's height.
        const float maxV = TQFilledPolygon::kBorderBottomV;
        struct Corner {
            const TQBorderQuadCorner& corner;
            Vec2 point;
            float u, v;
        };
        // The point order maps to corners as outline to top left, next outline to top right, inset
        // to bottom left and next inset to bottom right.
        const Corner corners[] = {{q.tl, c.points[0], 0, 0},
                                  {q.tr, c.points[1], c.repeats, 0},
                                  {q.bl, c.points[2], 0, maxV},
                                  {q.br, c.points[3], c.repeats, maxV}};
        for (const Corner& k : corners) {
            EXPECT_FLOAT_EQ(k.corner.vertices.x, k.point.x);
            EXPECT_FLOAT_EQ(k.corner.vertices.y, k.point.y);
            EXPECT_FLOAT_EQ(k.corner.texCoords.u, k.u);
            EXPECT_FLOAT_EQ(k.corner.texCoords.v, k.v);
        }
    }
    RefPtr<TQFilledPolygon> polygon = TQFilledPolygon::create();
    // A quad needs four points, so a shorter list adds nothing. Unlike an outline that cannot be
    // filled, it leaves no empty entry behind.
    polygon->addBorderPoints({{0, 0}, {1, 1}, {2, 2}});
    EXPECT_EQ(polygon->getBorderQuadCount(), 0u) << "three points make no quad";
}

TEST_F(TQFilledPolygonTest, AnOutlineThatCannotBeTriangulatedIsKeptEmpty) {
    RefPtr<TQFilledPolygon> polygon = TQFilledPolygon::create();
    polygon->setFillTexture(texture(64, 64).get());
    // Two points enclose no area, so there is no triangle to make.
    polygon->addFillPoints({{0, 0}, {10, 0}});
    // The edges (0, 0)-(40, 40) and (40, 0)-(0, 40) cross at (20, 20), so the outline is not a
    // simple polygon.
    polygon->addFillPoints({{0, 0}, {40, 40}, {40, 0}, {0, 40}});
    // Each outline still takes up an entry, so the count and the indices keep matching the calls
    // to addFillPoints.
    ASSERT_EQ(polygon->getFillPolygonCount(), 2u);
    EXPECT_TRUE(polygon->getMesh().getFillPolygon(0).vertices.empty());
    EXPECT_TRUE(polygon->getMesh().getFillPolygon(1).vertices.empty());
    // The fill texture is set, so it is the lack of vertices alone that keeps a command from being
    // submitted.
    polygon->visit(renderer, engine::AffineTransform::identity());
    EXPECT_EQ(renderer.getCommandCount(), 0u);
}

TEST_F(TQFilledPolygonTest, DrawsItsFillOpaqueThenItsBorderBlendedInWorldPoints) {
    RefPtr<engine::Texture2D> fill = texture(64, 64);
    RefPtr<engine::Texture2D> border = texture(64, 32);
    RefPtr<engine::Node> parent = engine::Node::create();
    // The polygon itself stays at the origin, so the shift in the submitted vertices comes from
    // the parent's transform.
    parent->setPosition(100, 50);
    RefPtr<TQFilledPolygon> polygon = TQFilledPolygon::create();
    parent->addChild(polygon.get());
    polygon->setFillTexture(fill.get());
    polygon->setBorderTexture(border.get());
    polygon->addFillPoints(square(0, 0, 64));
    polygon->addBorderPoints({{0, 64}, {64, 64}, {0, 56}, {64, 56}});

    renderer.beginFrame(engine::Color4F());
    parent->visit(renderer, engine::AffineTransform::identity());
    ASSERT_EQ(renderer.getCommandCount(), 2u);
    const engine::RecordedCommand& fillCommand = renderer.getCommand(0);
    EXPECT_EQ(fillCommand.texture, fill.get());
    EXPECT_FALSE(fillCommand.blend);
    EXPECT_EQ(fillCommand.primitive, engine::Primitive::Triangles);
    ASSERT_EQ(fillCommand.vertices.size(), 6u);
    // The 64-point square moved by (100, 50) covers x from 100 to 164 and y from 50 to 114. The
    // vertices reach the renderer already transformed, and white leaves the texture's colours
    // unchanged.
    for (const engine::Vertex& v : fillCommand.vertices) {
        EXPECT_GE(v.position.x, 100.0f);
        EXPECT_LE(v.position.x, 164.0f);
        EXPECT_GE(v.position.y, 50.0f);
        EXPECT_LE(v.position.y, 114.0f);
        EXPECT_EQ(v.color, engine::Color4B(255, 255, 255, 255));
    }
    const engine::RecordedCommand& borderCommand = renderer.getCommand(1);
    EXPECT_EQ(borderCommand.texture, border.get());
    EXPECT_TRUE(borderCommand.blend);
    EXPECT_EQ(borderCommand.blendFunc, engine::BlendFunc::alphaNonPremultiplied());
    // The strip top-left, bottom-left, top-right, bottom-right as two triangles.
    ASSERT_EQ(borderCommand.vertices.size(), 6u);
    // The local corner (0, 64) becomes (100, 114) and (0, 56) becomes (100, 106). Four corners
    // turn into six vertices because the two triangles repeat the edge they share, from bottom
    // left to top right.
    const Vec2 expected[] = {{100, 114}, {100, 106}, {164, 114},
                             {100, 106}, {164, 114}, {164, 106}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(borderCommand.vertices[i].position, expected[i]) << "vertex " << i;
    }
}

TEST_F(TQFilledPolygonTest, SetPositionForBatchMovesTheDataIntoTheGrandparentsSpace) {
    RefPtr<engine::Node> ground = engine::Node::create();
    ground->setPosition(200, 40);
    RefPtr<TQFilledPolygon> polygon = TQFilledPolygon::create();
    ground->addChild(polygon.get());
    polygon->setFillTexture(texture(64, 64).get());
    polygon->setBorderTexture(texture(64, 32).get());
    polygon->addFillPoints(square(-10, -10, 20));
    polygon->addBorderPoints({{-10, 10}, {10, 10}, {-10, 2}, {10, 2}});
    // Taken by value, because setPositionForBatch() rewrites the polygon's mesh and a reference
    // would show the new vertices.
    const TQFillPolygon before = polygon->getMesh().getFillPolygon(0);

    // Adds the ground's position to the stored vertices, so that they no longer need the ground's
    // transform when the batch draws them.
    polygon->setPositionForBatch();
    EXPECT_EQ(polygon->getPosition(), Vec2(200, 40));
    const TQFillPolygon& after = polygon->getMesh().getFillPolygon(0);
    ASSERT_EQ(after.vertices.size(), before.vertices.size());
    for (size_t i = 0; i < after.vertices.size(); ++i) {
        EXPECT_FLOAT_EQ(after.vertices[i].x, before.vertices[i].x + 200.0f);
        // Only the vertices move. Deriving the coordinates again from the new positions would
        // slide the 64-point texture by 200 / 64 repeats and change how the ground looks.
        EXPECT_FLOAT_EQ(after.vertices[i].y, before.vertices[i].y + 40.0f);
        // The texture stays where it was on the ground.
        EXPECT_FLOAT_EQ(after.texCoords[i].u, before.texCoords[i].u);
    }
    const TQBorderQuad& q = polygon->getMesh().getBorderQuad(0);
    // The top left corner (-10, 10) plus (200, 40) is (190, 50), and the bottom right corner (10,
    // 2) becomes (210, 42).
    EXPECT_FLOAT_EQ(q.tl.vertices.x, 190.0f);
    EXPECT_FLOAT_EQ(q.tl.vertices.y, 50.0f);
    EXPECT_FLOAT_EQ(q.br.vertices.x, 210.0f);
    EXPECT_FLOAT_EQ(q.br.vertices.y, 42.0f);

    // Without a parent there is no offset to add, and the call must leave the data as it is.
    RefPtr<TQFilledPolygon> orphan = TQFilledPolygon::create();
    orphan->addBorderPoints({{0, 1}, {1, 1}, {0, 0}, {1, 0}});
    orphan->setPositionForBatch();
    EXPECT_FLOAT_EQ(orphan->getMesh().getBorderQuad(0).tl.vertices.x, 0.0f);
}

TEST_F(TQFilledPolygonTest, BatchDrawsEveryGroundInOneFillAndOneBorderCommandPastItsSizes) {
    RefPtr<engine::Texture2D> fill = texture(64, 64);
    RefPtr<engine::Texture2D> border = texture(64, 32);
    RefPtr<engine::Node> layer = engine::Node::create();
    // The layer's offset is not part of the data sent to the batch. It is applied when the batch
    // is drawn, which the last part of the test relies on.
    layer->setPosition(30, 0);
    RefPtr<TQFilledPolygonBatchNode> batch = TQFilledPolygonBatchNode::create();
    layer->addChild(batch.get());
    batch->setFillTexture(fill.get());
    batch->setBorderTexture(border.get());

    // More fills and quads than a filled polygon reserves, in more grounds than the batch does.
    constexpr size_t kGrounds = 40;
    // 40 grounds with 20 fills and 150 quads each make 800 fills and 6000 quads. The checks
    // against the batch's capacities below keep these numbers large enough if the constants
    // change.
    constexpr size_t kFillsPerGround = 20;
    constexpr size_t kQuadsPerGround = 150;
    for (size_t g = 0; g < kGrounds; ++g) {
        RefPtr<engine::Node> ground = engine::Node::create();
        // Each ground sits at its own x, from 0 to 39, so the final vertex reveals whether the
        // right ground's offset was applied.
        ground->setPosition(static_cast<float>(g), 0.0f);
        RefPtr<TQFilledPolygon> polygon = TQFilledPolygon::create();
        ground->addChild(polygon.get());
        polygon->setFillTexture(fill.get());
        polygon->setBorderTexture(border.get());
        for (size_t f = 0; f < kFillsPerGround; ++f) {
            polygon->addFillPoints(square(static_cast<float>(f) * 10.0f, 0, 8));
        }
        for (size_t q = 0; q < kQuadsPerGround; ++q) {
            const float x = static_cast<float>(q);
            polygon->addBorderPoints({{x, 10}, {x + 1, 10}, {x, 2}, {x + 1, 2}});
        }
        ASSERT_EQ(polygon->getFillPolygonCount(), kFillsPerGround);
        ASSERT_EQ(polygon->getBorderQuadCount(), kQuadsPerGround);
        // The order matters: sent first, the vertices would lack the ground's offset. The ground
        // and the polygon go out of scope at the end of each pass, so the batch cannot depend on
        // them when it draws later.
        polygon->setPositionForBatch();
        polygon->sendDataToBatch(batch.get());
    }
    ASSERT_EQ(batch->getFillPolygonCount(), kGrounds * kFillsPerGround);
    ASSERT_EQ(batch->getBorderQuadCount(), kGrounds * kQuadsPerGround);
    EXPECT_GT(batch->getFillPolygonCount(), TQFilledPolygonBatchNode::kFillPolygonsCapacity);
    EXPECT_GT(batch->getBorderQuadCount(), TQFilledPolygonBatchNode::kBorderQuadsCapacity);

    // A child of the batch is not drawn by it.
    batch->addChild(TQFilledPolygon::create());
    renderer.beginFrame(engine::Color4F());
    layer->visit(renderer, engine::AffineTransform::identity());
    ASSERT_EQ(renderer.getCommandCount(), 2u);
    EXPECT_EQ(renderer.getFrameStats().drawCalls, 2u);
    EXPECT_EQ(renderer.getCommand(0).texture, fill.get());
    // Each square is two triangles, so 800 fills give 4800 vertices in a single command. The 6000
    // quads likewise give 36000.
    EXPECT_EQ(renderer.getCommand(0).vertices.size(), kGrounds * kFillsPerGround * 6);
    EXPECT_EQ(renderer.getCommand(1).texture, border.get());
    EXPECT_EQ(renderer.getCommand(1).vertices.size(), kGrounds * kQuadsPerGround * 6);
    // The last ground's last quad, moved by its ground (39) and the layer (30).
    const engine::Vertex& last = renderer.getCommand(1).vertices.back();
    // The last quad starts at x = 149 and is 1 wide, so its right edge is at 150. Adding 39 and 30
    // gives 219, and y = 2 is its inset edge.
    EXPECT_EQ(last.position, Vec2(39 + 150 + 30, 2));

    // A steady frame hands the same data again.
    renderer.beginFrame(engine::Color4F());
    // beginFrame() starts a new command list, so the count is 2 again and not 4. The unchanged
    // position shows that drawing neither used up the batch's data nor applied the offset twice.
    layer->visit(renderer, engine::AffineTransform::identity());
    EXPECT_EQ(renderer.getCommandCount(), 2u);
    EXPECT_EQ(renderer.getCommand(1).vertices.back().position, Vec2(219, 2));
    // Moving the layer moves the terrain.
    layer->setPosition(0, 0);
    renderer.beginFrame(engine::Color4F());
    layer->visit(renderer, engine::AffineTransform::identity());
    // With the layer back at 0 only the ground's offset remains: 39 + 150 = 189.
    EXPECT_EQ(renderer.getCommand(1).vertices.back().position, Vec2(189, 2));
}

TEST_F(TQFilledPolygonTest, BatchWithoutDataOrTexturesSubmitsNothing) {
    RefPtr<TQFilledPolygonBatchNode> batch = TQFilledPolygonBatchNode::create();
    // There is no beginFrame() between the visits of this test, so commands would add up. Each
    // count of 0 therefore covers the earlier visits as well.
    batch->visit(renderer, engine::AffineTransform::identity());
    EXPECT_EQ(renderer.getCommandCount(), 0u);
    const TQVertex3F vertices[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const TQTexCoord2F coords[3] = {};
    // The count is the length of both arrays: one triangle, with a texture coordinate for each
    // vertex.
    batch->addFillWithData(3, vertices, coords);
    batch->visit(renderer, engine::AffineTransform::identity());
    EXPECT_EQ(renderer.getCommandCount(), 0u) << "no fill texture yet";
    RefPtr<engine::Texture2D> fill = texture(64, 64);
    batch->setFillTexture(fill.get());
    batch->visit(renderer, engine::AffineTransform::identity());
    // The fill added before the texture was set is still there and is now drawn. Without border
    // data there is no second command.
    EXPECT_EQ(renderer.getCommandCount(), 1u);
}

}  // namespace
