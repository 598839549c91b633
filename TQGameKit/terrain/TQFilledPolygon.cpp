/*
 * Turns outlines into textured triangles and border strips held in one mesh, which the node draws
 * itself or copies into a batch. Textures must be set before points are added, because the texture
 * coordinates are computed from the texture's width at that moment and are not updated later. For
 * batching, setPositionForBatch comes before sendDataToBatch, since the batch receives the
 * vertices as they then stand.
 */
#include "TQGameKit/terrain/TQFilledPolygon.h"

#include <algorithm>

#include "TQGameKit/terrain/TQFilledPolygonBatchNode.h"
#include "TQGameKit/terrain/TQRatcliffTriangulator.h"
#include "engine/director/Director.h"

namespace {

void setTilingParameters(engine::Texture2D* texture) {
    if (!texture) {
        return;
    }
    engine::TexParams params;
    params.minFilter = engine::TextureFilter::Nearest;
    params.magFilter = engine::TextureFilter::Nearest;
    // Repeat is needed because the coordinates made below run outside 0 to 1.
    params.wrapS = engine::TextureWrap::Repeat;
    params.wrapT = engine::TextureWrap::Repeat;
    texture->setTexParameters(params);
}

TQBorderQuadCorner corner(const engine::Vec2& p, float u, float v) {
    TQBorderQuadCorner c;
    c.vertices = {p.x, p.y, 0.0f};
    c.texCoords = {u, v};
    return c;
}

}  // namespace

TQFilledPolygon::TQFilledPolygon() : mesh(kFillPolygonsCapacity, kBorderQuadsCapacity) {}

TQFilledPolygon* TQFilledPolygon::create() {
    return engine::createAutoreleased(new TQFilledPolygon(),
                                      [](TQFilledPolygon* polygon) { return polygon->init(); });
}

bool TQFilledPolygon::init() {
    return Node::init();
}

TQFilledPolygon::~TQFilledPolygon() {
    resetFillStuff();
}

void TQFilledPolygon::setFillTexture(engine::Texture2D* texture) {
    fillTexture = texture;
    setTilingParameters(texture);
}

void TQFilledPolygon::setBorderTexture(engine::Texture2D* texture) {
    borderTexture = texture;
    setTilingParameters(texture);
}

void TQFilledPolygon::addFillPoints(const std::vector<engine::Vec2>& points) {
    const std::vector<engine::Vec2> triangles = TQRatcliffTriangulator::triangulateVertices(points);
    const float scale = engine::Director::getInstance()->getContentScaleFactor();
    const float width = fillTexture ? static_cast<float>(fillTexture->getPixelsWide()) : 0.0f;
    // Texture repeats per point; none without a fill texture to measure.
    const float perPoint = width > 0.0f ? scale / width : 0.0f;

    TQFillPolygon polygon;
    polygon.vertices.reserve(triangles.size());
    polygon.texCoords.reserve(triangles.size());
    for (const engine::Vec2& p : triangles) {
        polygon.vertices.push_back({p.x, p.y, 0.0f});
        // v falls as y grows, and the width scales both axes, so a tile covers as many points
        // upwards as across. With a 256-pixel texture at content scale 2, perPoint is 1/128 and
        // the point (64, 32) gets u 0.5 and v 0.75.
        polygon.texCoords.push_back({p.x * perPoint, 1.0f - p.y * perPoint});
    }
    mesh.addFill(std::move(polygon));
}

void TQFilledPolygon::addBorderPoints(const std::vector<engine::Vec2>& points) {
    if (points.size() != 4) {
        return;
    }
    const engine::Vec2& a0 = points[0];
    const engine::Vec2& a1 = points[1];
    const engine::Vec2& a2 = points[2];
    const engine::Vec2& a3 = points[3];
    // The longest of the quad's four sides sets the repeat count. With a border texture of width
    // 64, a longest side of 160 gives 2.5 repeats, while 40 gives 1, stretching one copy over the
    // strip.
    const float length =
        std::max({a0.distance(a1), a2.distance(a3), a0.distance(a2), a3.distance(a1)});
    const float width = borderTexture ? borderTexture->getContentSize().width : 0.0f;
    const float repeats = width > 0.0f ? std::max(1.0f, length / width) : 1.0f;

    TQBorderQuad quad;
    quad.tl = corner(a0, 0.0f, 0.0f);
    quad.tr = corner(a1, repeats, 0.0f);
    quad.bl = corner(a2, 0.0f, kBorderBottomV);
    quad.br = corner(a3, repeats, kBorderBottomV);
    mesh.addBorderQuad(quad);
}

void TQFilledPolygon::setPositionForBatch() {
    const engine::Node* owner = getParent();
    if (!owner) {
        return;
    }
    const engine::Vec2 offset = owner->getPosition();
    setPosition(offset);
    // Each call shifts the vertices again, so call this once, after the last points are added.
    // With the parent at (100, 50), a vertex at (10, 5) moves to (110, 55).
    mesh.translate(offset);
}

void TQFilledPolygon::sendDataToBatch(TQFilledPolygonBatchNode* batch) const {
    if (!batch) {
        return;
    }
    // Only geometry is passed on, not the textures, so the batch needs textures of matching size
    // for the coordinates to fit.
    for (size_t i = 0; i < mesh.getFillPolygonCount(); ++i) {
        const TQFillPolygon& polygon = mesh.getFillPolygon(i);
        batch->addFillWithData(polygon.vertices.size(), polygon.vertices.data(),
                               polygon.texCoords.data());
    }
    for (const TQBorderQuad& quad : mesh.getBorderQuads()) {
        batch->addBorderWithData(quad);
    }
}

void TQFilledPolygon::resetFillStuff() {
    mesh.clearFills();
}

void TQFilledPolygon::draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) {
    mesh.draw(renderer, nodeToWorld, fillTexture.get(), borderTexture.get());
}
