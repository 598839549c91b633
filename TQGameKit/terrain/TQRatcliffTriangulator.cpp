#include "TQGameKit/terrain/TQRatcliffTriangulator.h"

#include "TQGameKit/terrain/Triangulate.h"

namespace {

// Which side of the line a -> b the point p lies on: 1 left, -1 right, 0 on it. Doubles, so that
// the sign is exact for the float inputs.
int side(const Vector2d& a, const Vector2d& b, const Vector2d& p) {
    const double cross = (static_cast<double>(b.x) - a.x) * (static_cast<double>(p.y) - a.y) -
                         (static_cast<double>(b.y) - a.y) * (static_cast<double>(p.x) - a.x);
    return cross > 0.0 ? 1 : (cross < 0.0 ? -1 : 0);
}

// Whether segments a1-a2 and b1-b2 cross at a point inside both.
bool segmentsCross(const Vector2d& a1, const Vector2d& a2, const Vector2d& b1, const Vector2d& b2) {
    const int s1 = side(a1, a2, b1);
    const int s2 = side(a1, a2, b2);
    const int s3 = side(b1, b2, a1);
    const int s4 = side(b1, b2, a2);
    return s1 * s2 < 0 && s3 * s4 < 0;
}

}  // namespace

bool TQRatcliffTriangulator::hasCrossingEdges(const Vector2dVector& contour) {
    const size_t n = contour.size();
    if (n < 4) {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        const Vector2d& a1 = contour[i];
        const Vector2d& a2 = contour[(i + 1) % n];
        const float minX = a1.x < a2.x ? a1.x : a2.x;
        const float maxX = a1.x < a2.x ? a2.x : a1.x;
        // Edges i and i + 1 share a corner, as do the last and the first.
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) {
                continue;
            }
            const Vector2d& b1 = contour[j];
            const Vector2d& b2 = contour[(j + 1) % n];
            if ((b1.x < minX && b2.x < minX) || (b1.x > maxX && b2.x > maxX)) {
                continue;
            }
            if (segmentsCross(a1, a2, b1, b2)) {
                return true;
            }
        }
    }
    return false;
}

std::vector<engine::Vec2> TQRatcliffTriangulator::triangulateVertices(
    const std::vector<engine::Vec2>& points) {
    Vector2dVector contour;
    contour.reserve(points.size());
    for (const engine::Vec2& p : points) {
        contour.emplace_back(p.x, p.y);
    }
    std::vector<engine::Vec2> triangles;
    // Ear clipping can cut a crossing outline into triangles that overlap or leave it; such an
    // outline gets no fill at all.
    if (contour.size() < 3 || hasCrossingEdges(contour)) {
        return triangles;
    }
    Vector2dVector result;
    result.reserve((contour.size() - 2) * 3);
    if (!Triangulate::Process(contour, result)) {
        return triangles;
    }
    triangles.reserve(result.size());
    for (const Vector2d& p : result) {
        triangles.emplace_back(p.x, p.y);
    }
    return triangles;
}
