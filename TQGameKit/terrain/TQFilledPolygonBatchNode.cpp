/*
 * Passes geometry on to one TQFilledPolygonMesh and draws it with the two textures the node holds.
 * Points are stored in the node's own space; visit combines the parent's transform with the node's
 * and hands the product to draw, where the mesh turns the points into world vertices.
 */
#include "TQGameKit/terrain/TQFilledPolygonBatchNode.h"

TQFilledPolygonBatchNode::TQFilledPolygonBatchNode()
    : mesh(kFillPolygonsCapacity, kBorderQuadsCapacity) {}

TQFilledPolygonBatchNode* TQFilledPolygonBatchNode::create() {
    return engine::createAutoreleased(
        new TQFilledPolygonBatchNode(),
        [](TQFilledPolygonBatchNode* batch) { return batch->init(); });
}

bool TQFilledPolygonBatchNode::init() {
    return Node::init();
}

void TQFilledPolygonBatchNode::addFillWithData(size_t vertexCount, const TQVertex3F* vertices,
                                               const TQTexCoord2F* texCoords) {
    mesh.addFill(vertexCount, vertices, texCoords);
}

void TQFilledPolygonBatchNode::addBorderWithData(const TQBorderQuad& quad) {
    mesh.addBorderQuad(quad);
}

void TQFilledPolygonBatchNode::visit(engine::Renderer& renderer,
                                     const engine::AffineTransform& parentToWorld) {
    // A hidden node leaves the mesh untouched, so data added meanwhile is built at the next
    // visible draw.
    if (!isVisible()) {
        return;
    }
    draw(renderer, parentToWorld * getNodeToParentTransform());
}

void TQFilledPolygonBatchNode::draw(engine::Renderer& renderer,
                                    const engine::AffineTransform& nodeToWorld) {
    mesh.draw(renderer, nodeToWorld, fillTexture.get(), borderTexture.get());
}
