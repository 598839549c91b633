#pragma once

#include <cstddef>

#include "TQGameKit/terrain/TQFilledPolygonMesh.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Node.h"

// Every ground of a level in one node: the fills of all of them in one draw command on one
// fill texture, and all their borders in one more on one border texture. The level copies each
// ground's data in once after loading (TQFilledPolygon::sendDataToBatch); the batch draws only
// that data, never its children.
class TQFilledPolygonBatchNode : public engine::Node {
  public:
    // What a level usually holds; more is accepted (the storage grows).
    static constexpr size_t kFillPolygonsCapacity = 512;
    static constexpr size_t kBorderQuadsCapacity = 4096;

    static TQFilledPolygonBatchNode* create();
    bool init() override;

    // Kept (retained) as they are; their parameters are not changed here.
    void setFillTexture(engine::Texture2D* texture) { fillTexture = texture; }
    void setBorderTexture(engine::Texture2D* texture) { borderTexture = texture; }
    engine::Texture2D* getFillTexture() const { return fillTexture.get(); }
    engine::Texture2D* getBorderTexture() const { return borderTexture.get(); }

    // Copies one fill polygon of `vertexCount` vertices (three per triangle).
    void addFillWithData(size_t vertexCount, const TQVertex3F* vertices,
                         const TQTexCoord2F* texCoords);
    void addBorderWithData(const TQBorderQuad& quad);

    const TQFilledPolygonMesh& getMesh() const { return mesh; }
    size_t getFillPolygonCount() const { return mesh.getFillPolygonCount(); }
    size_t getBorderQuadCount() const { return mesh.getBorderQuadCount(); }

    // Applies the node's transform and draws the data; the children are not visited.
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) override;
    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override;

  protected:
    TQFilledPolygonBatchNode();

  private:
    engine::RefPtr<engine::Texture2D> fillTexture;
    engine::RefPtr<engine::Texture2D> borderTexture;
    TQFilledPolygonMesh mesh;
};
