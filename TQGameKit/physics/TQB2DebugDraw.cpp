/*
 * Collects the shapes a Box2D world reports into one growing list of coloured triangles and hands
 * it to the renderer as a single command. A frame runs begin, then the Draw calls, then end; begin
 * stores the transform that the later point conversions use. Outlines, axes and segments go
 * through addLine, fills and points straight to addTriangle. The vertices are already in design
 * points, so no transform is set on the command.
 */
#include "TQGameKit/physics/TQB2DebugDraw.h"

#include <box2d/b2_math.h>

#include <algorithm>
#include <cmath>

namespace {

// Fills are see-through so that what lies under a body stays visible.
constexpr float kFillAlpha = 0.5f;
// Length of the axes drawn for a transform, in metres.
constexpr float kAxisLength = 0.4f;
constexpr float kTwoPi = 6.28318530718f;

}  // namespace

TQB2DebugDraw::TQB2DebugDraw(float pointsPerMetre) : pointsPerMetre(pointsPerMetre) {
    // Clearing the vector in begin keeps its capacity, so once it has grown to fit a busy frame,
    // later ones need no new allocation.
    vertices.reserve(1024);
    corners.reserve(kCircleSegments);
}

void TQB2DebugDraw::begin(const engine::AffineTransform& nodeToWorld) {
    transform = nodeToWorld;
    vertices.clear();
}

void TQB2DebugDraw::end(engine::Renderer& renderer) {
    if (vertices.empty()) {
        return;
    }
    engine::DrawCommand command;
    command.primitive = engine::Primitive::Triangles;
    command.texture = nullptr;
    command.blend = true;
    command.blendFunc = engine::BlendFunc::alphaNonPremultiplied();
    // The command gets the address of the vector's storage, so the vector must not grow or be
    // cleared while the renderer still reads it.
    command.vertices = vertices.data();
    command.vertexCount = vertices.size();
    renderer.submit(command);
}

engine::Vec2 TQB2DebugDraw::toPoints(const b2Vec2& metres) const {
    // At 40 points per metre a corner at (2, 1.5) metres becomes (80, 60) before the node's
    // transform is applied.
    return transform.apply(engine::Vec2(metres.x * pointsPerMetre, metres.y * pointsPerMetre));
}

engine::Color4B TQB2DebugDraw::toColor(const b2Color& color, float alphaScale) {
    auto channel = [](float value) {
        // Clamped first because a value above 1 would not fit the byte; 0.5 gives 127.5, which
        // lround takes to 128.
        return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    };
    return engine::Color4B(channel(color.r), channel(color.g), channel(color.b),
                           channel(color.a * alphaScale));
}

void TQB2DebugDraw::addTriangle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c,
                                engine::Color4B color) {
    for (const engine::Vec2& p : {a, b, c}) {
        engine::Vertex v;
        v.position = p;
        v.color = color;
        vertices.push_back(v);
    }
}

void TQB2DebugDraw::addLine(engine::Vec2 a, engine::Vec2 b, engine::Color4B color) {
    const engine::Vec2 d = b - a;
    const float length = d.length();
    // A line of no length has no direction, and the division below would be by zero.
    if (length <= 0.0f) {
        return;
    }
    // The perpendicular (-d.y, d.x) is as long as the line, so dividing by that length leaves an
    // offset of half the line width. From (0, 0) to (10, 0) it is (0, 0.5), which makes a quad
    // from y = -0.5 to y = 0.5.
    const engine::Vec2 n = engine::Vec2(-d.y, d.x) * (kLineWidth * 0.5f / length);
    addTriangle(a - n, b - n, a + n, color);
    addTriangle(a + n, b - n, b + n, color);
}

void TQB2DebugDraw::DrawPolygon(const b2Vec2* points, int32 count, const b2Color& color) {
    // Two points are accepted: the wrap-around then draws the same segment once each way.
    if (!points || count < 2) {
        return;
    }
    const engine::Color4B c = toColor(color, 1.0f);
    for (int32 i = 0; i < count; ++i) {
        addLine(toPoints(points[i]), toPoints(points[(i + 1) % count]), c);
    }
}

void TQB2DebugDraw::DrawSolidPolygon(const b2Vec2* points, int32 count, const b2Color& color) {
    // Fewer than three corners enclose no area; DrawPolygon draws the single line or rejects the
    // input.
    if (!points || count < 3) {
        DrawPolygon(points, count, color);
        return;
    }
    // Box2D polygons are convex: a fan from the first corner fills them.
    corners.clear();
    for (int32 i = 0; i < count; ++i) {
        corners.push_back(toPoints(points[i]));
    }
    const engine::Color4B fill = toColor(color, kFillAlpha);
    // Four corners give the triangles 0-1-2 and 0-2-3.
    for (int32 i = 1; i + 1 < count; ++i) {
        addTriangle(corners[0], corners[i], corners[i + 1], fill);
    }
    // Added after the fill so that the opaque outline lies on top of it.
    const engine::Color4B outline = toColor(color, 1.0f);
    for (int32 i = 0; i < count; ++i) {
        addLine(corners[i], corners[(i + 1) % count], outline);
    }
}

void TQB2DebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color) {
    const engine::Color4B c = toColor(color, 1.0f);
    engine::Vec2 previous = toPoints(center + b2Vec2(radius, 0.0f));
    // Starts from the point at angle 0; the last round reaches a full turn and closes the ring.
    for (int i = 1; i <= kCircleSegments; ++i) {
        const float angle = kTwoPi * static_cast<float>(i) / kCircleSegments;
        const engine::Vec2 next =
            toPoints(center + b2Vec2(radius * std::cos(angle), radius * std::sin(angle)));
        addLine(previous, next, c);
        previous = next;
    }
}

void TQB2DebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis,
                                    const b2Color& color) {
    const engine::Vec2 middle = toPoints(center);
    const engine::Color4B fill = toColor(color, kFillAlpha);
    engine::Vec2 previous = toPoints(center + b2Vec2(radius, 0.0f));
    for (int i = 1; i <= kCircleSegments; ++i) {
        const float angle = kTwoPi * static_cast<float>(i) / kCircleSegments;
        const engine::Vec2 next =
            toPoints(center + b2Vec2(radius * std::cos(angle), radius * std::sin(angle)));
        addTriangle(middle, previous, next, fill);
        previous = next;
    }
    DrawCircle(center, radius, color);
    // The radius along the body's x axis shows its rotation.
    addLine(middle, toPoints(center + radius * axis), toColor(color, 1.0f));
}

void TQB2DebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
    addLine(toPoints(p1), toPoints(p2), toColor(color, 1.0f));
}

void TQB2DebugDraw::DrawTransform(const b2Transform& xf) {
    const b2Vec2 origin = xf.p;
    addLine(toPoints(origin), toPoints(origin + kAxisLength * xf.q.GetXAxis()),
            engine::Color4B(255, 0, 0, 255));
    addLine(toPoints(origin), toPoints(origin + kAxisLength * xf.q.GetYAxis()),
            engine::Color4B(0, 255, 0, 255));
}

void TQB2DebugDraw::DrawPoint(const b2Vec2& p, float size, const b2Color& color) {
    // `size` is in pixels in Box2D's testbed; taken here as points.
    const engine::Vec2 c = toPoints(p);
    // The size is not multiplied by pointsPerMetre, so a point keeps its size at any scale; a size
    // of 0 is raised to 1 and gives a square one point wide.
    const float h = std::max(size, 1.0f) * 0.5f;
    const engine::Color4B colour = toColor(color, 1.0f);
    addTriangle(c + engine::Vec2(-h, -h), c + engine::Vec2(h, -h), c + engine::Vec2(-h, h), colour);
    addTriangle(c + engine::Vec2(-h, h), c + engine::Vec2(h, -h), c + engine::Vec2(h, h), colour);
}
