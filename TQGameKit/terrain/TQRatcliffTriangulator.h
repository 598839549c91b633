#pragma once

#include <vector>

#include "TQGameKit/terrain/Vector2d.h"
#include "engine/base/Geometry.h"

// Triangulates one polygon outline (no holes) by ear clipping (Triangulate): the fill of a
// ground piece becomes a list of triangles that can be drawn in one go.
class TQRatcliffTriangulator {
  public:
    // The triangles of the polygon `points`, three points per triangle, counter-clockwise (y up).
    // Empty when the polygon cannot be triangulated: fewer than 3 points, an outline whose edges
    // cross each other, or one where ear clipping finds no ear.
    static std::vector<engine::Vec2> triangulateVertices(const std::vector<engine::Vec2>& points);

    // Whether two edges of the closed outline `contour` that do not share a corner cross each
    // other (touching without crossing does not count).
    static bool hasCrossingEdges(const Vector2dVector& contour);
};
