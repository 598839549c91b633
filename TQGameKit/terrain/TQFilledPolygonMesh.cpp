/*
 * Stores fill triangles and border quads in local coordinates and turns them into two flat arrays
 * of world-space vertices for the renderer. Changes to the data set worldDirty; draw checks that
 * flag and the transform of the last build, and rebuilds both arrays together when either calls
 * for it. The fill is submitted before the border, so the blended border comes over the opaque
 * fill.
 */
#include "TQGameKit/terrain/TQFilledPolygonMesh.h"

#include <utility>

#include "engine/renderer/Texture2D.h"

namespace {

// What the renderer's textured program needs: untinted vertices.
constexpr engine::Color4B kWhite(255, 255, 255, 255);

engine::Vertex worldVertex(const engine::AffineTransform& toWorld, const TQVertex3F& p,
                           const TQTexCoord2F& t) {
    engine::Vertex v;
    v.position = toWorld.apply(engine::Vec2(p.x, p.y));
    v.color = kWhite;
    v.u = t.u;
    v.v = t.v;
    return v;
}

engine::Vertex worldVertex(const engine::AffineTransform& toWorld, const TQBorderQuadCorner& c) {
    return worldVertex(toWorld, c.vertices, c.texCoords);
}

}  // namespace

TQFilledPolygonMesh::TQFilledPolygonMesh(size_t fillPolygonsCapacity, size_t borderQuadsCapacity) {
    fills.reserve(fillPolygonsCapacity);
    quads.reserve(borderQuadsCapacity);
}

void TQFilledPolygonMesh::addFill(size_t vertexCount, const TQVertex3F* vertices,
                                  const TQTexCoord2F* texCoords) {
    TQFillPolygon polygon;
    // A zero count or a null array gives an empty polygon, which is still stored and counted by
    // getFillPolygonCount.
    if (vertexCount > 0 && vertices && texCoords) {
        polygon.vertices.assign(vertices, vertices + vertexCount);
        polygon.texCoords.assign(texCoords, texCoords + vertexCount);
    }
    addFill(std::move(polygon));
}

void TQFilledPolygonMesh::addFill(TQFillPolygon polygon) {
    // Keeps both arrays equally long, because rebuildWorldVertices reads them with one index.
    // Missing coordinates become (0, 0) and surplus ones are cut off.
    polygon.texCoords.resize(polygon.vertices.size());
    // Has to be counted before the move below takes the vertices away.
    fillVertexCount += polygon.vertices.size();
    fills.push_back(std::move(polygon));
    worldDirty = true;
}

void TQFilledPolygonMesh::addBorderQuad(const TQBorderQuad& quad) {
    quads.push_back(quad);
    worldDirty = true;
}

void TQFilledPolygonMesh::translate(const engine::Vec2& offset) {
    for (TQFillPolygon& polygon : fills) {
        for (TQVertex3F& v : polygon.vertices) {
            v.x += offset.x;
            v.y += offset.y;
            v.z = 0.0f;
        }
    }
    for (TQBorderQuad& quad : quads) {
        for (TQBorderQuadCorner* c : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
            c->vertices.x += offset.x;
            c->vertices.y += offset.y;
            c->vertices.z = 0.0f;
        }
    }
    worldDirty = true;
}

void TQFilledPolygonMesh::clearFills() {
    fills.clear();
    // clear alone would keep the vector's capacity; this asks for that memory back as well.
    fills.shrink_to_fit();
    fillVertexCount = 0;
    worldDirty = true;
}

void TQFilledPolygonMesh::clear() {
    clearFills();
    // clearFills has already set worldDirty, which covers the quads too.
    quads.clear();
}

void TQFilledPolygonMesh::rebuildWorldVertices(const engine::AffineTransform& toWorld) {
    // clear keeps the capacity, so a rebuild of no more vertices than before needs no new memory.
    worldFill.clear();
    worldFill.reserve(fillVertexCount);
    for (const TQFillPolygon& polygon : fills) {
        for (size_t i = 0; i < polygon.vertices.size(); ++i) {
            worldFill.push_back(worldVertex(toWorld, polygon.vertices[i], polygon.texCoords[i]));
        }
    }
    // Each quad's strip as two separate triangles, so that every quad goes in one command
    // without 16-bit indices limiting how many there can be.
    worldBorder.clear();
    worldBorder.reserve(quads.size() * 6);
    for (const TQBorderQuad& quad : quads) {
        const engine::Vertex tl = worldVertex(toWorld, quad.tl);
        const engine::Vertex bl = worldVertex(toWorld, quad.bl);
        const engine::Vertex tr = worldVertex(toWorld, quad.tr);
        const engine::Vertex br = worldVertex(toWorld, quad.br);
        // The triangles (tl, bl, tr) and (bl, tr, br) share the diagonal bl-tr, so 100 quads give
        // 600 vertices.
        for (const engine::Vertex* v : {&tl, &bl, &tr, &bl, &tr, &br}) {
            worldBorder.push_back(*v);
        }
    }
    builtTransform = toWorld;
    worldDirty = false;
}

void TQFilledPolygonMesh::draw(engine::Renderer& renderer, const engine::AffineTransform& toWorld,
                               engine::Texture2D* fillTexture, engine::Texture2D* borderTexture) {
    if (worldDirty || !(builtTransform == toWorld)) {
        rebuildWorldVertices(toWorld);
    }
    if (fillTexture && !worldFill.empty()) {
        // Starts from the texture's current parameters so that only the wrapping changes and the
        // other settings stay.
        engine::TexParams params = fillTexture->getTexParameters();
        params.wrapS = engine::TextureWrap::Repeat;
        params.wrapT = engine::TextureWrap::Repeat;
        fillTexture->setTexParameters(params);

        engine::DrawCommand command;
        command.primitive = engine::Primitive::Triangles;
        command.texture = fillTexture;
        command.blend = false;
        command.blendFunc = engine::BlendFunc::disabled();
        // The command gets a pointer into worldFill, so the array must not change until the
        // renderer has read it.
        command.vertices = worldFill.data();
        command.vertexCount = worldFill.size();
        renderer.submit(command);
    }
    if (borderTexture && !worldBorder.empty()) {
        engine::DrawCommand command;
        command.primitive = engine::Primitive::Triangles;
        command.texture = borderTexture;
        command.blend = true;
        command.blendFunc = engine::BlendFunc::alphaNonPremultiplied();
        command.vertices = worldBorder.data();
        command.vertexCount = worldBorder.size();
        renderer.submit(command);
    }
}
