#pragma once

#include <box2d/b2_draw.h>

#include <vector>

#include "TQGameKit/physics/TQB2Units.h"
#include "engine/base/Geometry.h"
#include "engine/renderer/Renderer.h"

// Box2D's debug drawing turned into our draw commands: the world calls the Draw* operations
// with shapes in world metres; they become coloured triangles in design points (metres times
// `pointsPerMetre`, then the owning node's transform), submitted as one command per frame.
// Outlines are thin quads, as the renderer draws triangles only.
class TQB2DebugDraw : public b2Draw {
  public:
    static constexpr float kDefaultPointsPerMetre = tqb2::kPointsPerMetre;
    // Outline width in points.
    static constexpr float kLineWidth = 1.0f;
    // Straight pieces per circle.
    static constexpr int kCircleSegments = 16;

    explicit TQB2DebugDraw(float pointsPerMetre = kDefaultPointsPerMetre);

    // Starts a frame: forgets the previous geometry; `nodeToWorld` maps the owning node's
    // content space (points) to design points.
    void begin(const engine::AffineTransform& nodeToWorld);
    // Submits what was drawn since begin as one blended command (nothing when empty).
    void end(engine::Renderer& renderer);

    float getPointsPerMetre() const { return pointsPerMetre; }
    // Triangle vertices gathered since begin.
    size_t getVertexCount() const { return vertices.size(); }
    const std::vector<engine::Vertex>& getVertices() const { return vertices; }

    void DrawPolygon(const b2Vec2* points, int32 count, const b2Color& color) override;
    void DrawSolidPolygon(const b2Vec2* points, int32 count, const b2Color& color) override;
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis,
                         const b2Color& color) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    void DrawTransform(const b2Transform& xf) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;

  private:
    // Metres to design points.
    engine::Vec2 toPoints(const b2Vec2& metres) const;
    void addTriangle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Color4B color);
    // A quad of kLineWidth points along a to b, both ends in design points.
    void addLine(engine::Vec2 a, engine::Vec2 b, engine::Color4B color);
    static engine::Color4B toColor(const b2Color& color, float alphaScale);

    float pointsPerMetre;
    engine::AffineTransform transform;
    std::vector<engine::Vertex> vertices;
    // Design-point corners of the shape being drawn (reused).
    std::vector<engine::Vec2> corners;
};
