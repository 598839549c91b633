#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/renderer/Renderer.h"

namespace engine {
class Texture2D;
}

// A fill or border vertex, scene points (z is always 0).
struct TQVertex3F {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct TQTexCoord2F {
    float u = 0.0f;
    float v = 0.0f;
};

// One corner of a border quad: 24 bytes, texture coordinates 16 bytes in. The colour is kept
// with the corner but not used for drawing.
struct TQBorderQuadCorner {
    TQVertex3F vertices;
    engine::Color4B colors;
    TQTexCoord2F texCoords;
};

// A strip of border texture: the top corners lie on the ground's outline, the bottom ones on its
// inset; drawn as the triangle strip top-left, bottom-left, top-right, bottom-right.
struct TQBorderQuad {
    TQBorderQuadCorner tl;
    TQBorderQuadCorner bl;
    TQBorderQuadCorner tr;
    TQBorderQuadCorner br;
};

// One triangulated fill polygon: three vertices per triangle, one texture coordinate each.
struct TQFillPolygon {
    std::vector<TQVertex3F> vertices;
    std::vector<TQTexCoord2F> texCoords;
};

// The drawing data of filled polygons (TQFilledPolygon for one ground, TQFilledPolygonBatchNode
// for all of a level's): fill polygons and border quads, and how they are drawn. Every fill
// polygon together is one draw command of opaque triangles on the fill texture; every border
// quad together is one blended command on the border texture.
//
// Storage grows as data is added; the capacity given at construction is reserved up front, so
// the common case fills it without reallocating. The world-space vertices handed to the
// renderer are rebuilt only when the data or the node's transform changed, so a steady frame
// costs two submissions and allocates nothing.
class TQFilledPolygonMesh {
  public:
    TQFilledPolygonMesh(size_t fillPolygonsCapacity, size_t borderQuadsCapacity);

    // Copies one fill polygon of `vertexCount` vertices (three per triangle).
    void addFill(size_t vertexCount, const TQVertex3F* vertices, const TQTexCoord2F* texCoords);
    void addFill(TQFillPolygon polygon);
    void addBorderQuad(const TQBorderQuad& quad);
    // Adds `offset` to every fill vertex and every border corner.
    void translate(const engine::Vec2& offset);
    // Frees the fill polygons (the border quads stay).
    void clearFills();
    void clear();

    size_t getFillPolygonCount() const { return fills.size(); }
    const TQFillPolygon& getFillPolygon(size_t index) const { return fills[index]; }
    size_t getFillVertexCount() const { return fillVertexCount; }
    size_t getBorderQuadCount() const { return quads.size(); }
    const TQBorderQuad& getBorderQuad(size_t index) const { return quads[index]; }
    const std::vector<TQBorderQuad>& getBorderQuads() const { return quads; }

    // Submits the fill (blending off) and then the border (source alpha, one minus source
    // alpha). A part without data or without its texture submits nothing. The fill texture is
    // given repeat wrapping in both directions, as the fill tiles.
    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld,
              engine::Texture2D* fillTexture, engine::Texture2D* borderTexture);

  private:
    void rebuildWorldVertices(const engine::AffineTransform& nodeToWorld);

    std::vector<TQFillPolygon> fills;
    size_t fillVertexCount = 0;
    std::vector<TQBorderQuad> quads;

    // What the last draw handed to the renderer, in design points.
    std::vector<engine::Vertex> worldFill;
    std::vector<engine::Vertex> worldBorder;
    engine::AffineTransform builtTransform;
    bool worldDirty = true;
};
