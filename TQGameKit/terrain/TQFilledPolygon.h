#pragma once

#include <cstddef>
#include <vector>

#include "TQGameKit/terrain/TQFilledPolygonMesh.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Node.h"

class TQFilledPolygonBatchNode;

// The picture of one ground: its interior as triangulated fill polygons on a tiling fill
// texture, and strips of border texture laid along its outline. It draws itself when it is in
// the scene; a level instead moves its data into the one TQFilledPolygonBatchNode of all its
// grounds (setPositionForBatch, sendDataToBatch).
//
// Points are in the node's own space (scene points). The textures are kept (retained) so that a
// purge of the texture cache cannot pull them away from under the drawing.
class TQFilledPolygon : public engine::Node {
  public:
    // What a ground usually produces; more is accepted (the storage grows).
    static constexpr size_t kFillPolygonsCapacity = 16;
    static constexpr size_t kBorderQuadsCapacity = 128;
    // v of the border texture's bottom row: just inside it, so that its last row does not bleed
    // into the repeat.
    static constexpr float kBorderBottomV = 0.99999f;

    static TQFilledPolygon* create();
    bool init() override;
    ~TQFilledPolygon() override;

    // Both textures are sampled nearest and repeat in both directions.
    void setFillTexture(engine::Texture2D* texture);
    void setBorderTexture(engine::Texture2D* texture);
    engine::Texture2D* getFillTexture() const { return fillTexture.get(); }
    engine::Texture2D* getBorderTexture() const { return borderTexture.get(); }

    // Triangulates `points` (one outline, no holes) and keeps the triangles as a new fill
    // polygon, with texture coordinates that repeat the fill texture every (its width in pixels
    // / content scale) points from the local origin, upright on screen. An outline that cannot
    // be triangulated is kept as a polygon of 0 vertices.
    void addFillPoints(const std::vector<engine::Vec2>& points);
    // One border quad from outline point, next outline point, inset point, next inset point
    // (exactly four points; anything else is ignored). The texture's top row lies on the
    // outline and it repeats along the strip, at least once.
    void addBorderPoints(const std::vector<engine::Vec2>& points);

    // Moves the data into the space of the node's grandparent: the node takes its parent's
    // position, and that position is added to every vertex. Nothing happens without a parent.
    void setPositionForBatch();
    // Copies every fill polygon and border quad into `batch`, in order.
    void sendDataToBatch(TQFilledPolygonBatchNode* batch) const;
    // Frees the fill polygons.
    void resetFillStuff();

    const TQFilledPolygonMesh& getMesh() const { return mesh; }
    size_t getFillPolygonCount() const { return mesh.getFillPolygonCount(); }
    size_t getBorderQuadCount() const { return mesh.getBorderQuadCount(); }

    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override;

  protected:
    TQFilledPolygon();

  private:
    engine::RefPtr<engine::Texture2D> fillTexture;
    engine::RefPtr<engine::Texture2D> borderTexture;
    TQFilledPolygonMesh mesh;
};
