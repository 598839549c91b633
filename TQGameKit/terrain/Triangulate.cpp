/*
 * Cuts a polygon into triangles one corner at a time. Process lists the corners counter-clockwise
 * in V, using the sign of Area to pick the direction, and walks round that list; Snip judges each
 * corner with the help of InsideTriangle. An accepted corner is written out and removed from V, so
 * n corners give n - 2 triangles.
 */
#include "TQGameKit/terrain/Triangulate.h"

#include <cstddef>
#include <vector>

namespace {
// A corner whose doubled triangle area is below this is not convex enough to be cut.
constexpr float kEpsilon = 1e-10f;
}  // namespace

float Triangulate::Area(const Vector2dVector& contour) {
    const int n = static_cast<int>(contour.size());
    float area = 0.0f;
    // p trails q and starts at the last point, which brings in the closing edge. The square (0,0),
    // (1,0), (1,1), (0,1) sums to 2, so its area is 1.
    for (int p = n - 1, q = 0; q < n; p = q++) {
        area += contour[p].x * contour[q].y - contour[q].x * contour[p].y;
    }
    return area * 0.5f;
}

bool Triangulate::InsideTriangle(float Ax, float Ay, float Bx, float By, float Cx, float Cy,
                                 float Px, float Py) {
    const float ax = Cx - Bx, ay = Cy - By;
    const float bx = Ax - Cx, by = Ay - Cy;
    const float cx = Bx - Ax, cy = By - Ay;
    const float apx = Px - Ax, apy = Py - Ay;
    const float bpx = Px - Bx, bpy = Py - By;
    const float cpx = Px - Cx, cpy = Py - Cy;

    // Each product tells the side of one edge. For A(0,0), B(4,0), C(0,4) and P(1,1) they are 8, 4
    // and 4: inside.
    const float aCrossBp = ax * bpy - ay * bpx;
    const float cCrossAp = cx * apy - cy * apx;
    const float bCrossCp = bx * cpy - by * cpx;
    return aCrossBp >= 0.0f && bCrossCp >= 0.0f && cCrossAp >= 0.0f;
}

bool Triangulate::Snip(const Vector2dVector& contour, int u, int v, int w, int n, const int* V) {
    const float Ax = contour[V[u]].x, Ay = contour[V[u]].y;
    const float Bx = contour[V[v]].x, By = contour[V[v]].y;
    const float Cx = contour[V[w]].x, Cy = contour[V[w]].y;
    if (kEpsilon > ((Bx - Ax) * (Cy - Ay)) - ((By - Ay) * (Cx - Ax))) {
        return false;
    }
    for (int p = 0; p < n; ++p) {
        // Skipped by position, not by coordinates: another entry lying exactly on a corner still
        // blocks the cut.
        if (p == u || p == v || p == w) {
            continue;
        }
        if (InsideTriangle(Ax, Ay, Bx, By, Cx, Cy, contour[V[p]].x, contour[V[p]].y)) {
            return false;
        }
    }
    return true;
}

bool Triangulate::Process(const Vector2dVector& contour, Vector2dVector& result) {
    const int n = static_cast<int>(contour.size());
    if (n < 3) {
        return false;
    }

    // The remaining corners as indices into the contour, counter-clockwise.
    std::vector<int> V(static_cast<size_t>(n));
    if (0.0f < Area(contour)) {
        for (int i = 0; i < n; ++i) {
            V[i] = i;
        }
    } else {
        for (int i = 0; i < n; ++i) {
            V[i] = (n - 1) - i;
        }
    }

    int nv = n;
    // Two full turns without an ear means there is none: the outline crosses itself.
    int count = 2 * nv;
    // Starting at the last position makes position 0 the first corner tried: with nv = 5, u = 4, v
    // = 0, w = 1.
    for (int v = nv - 1; nv > 2;) {
        if (0 >= (count--)) {
            return false;
        }
        // After a cut at the last position v equals the reduced nv, hence the wrap.
        int u = v;
        if (nv <= u) {
            u = 0;
        }
        v = u + 1;
        if (nv <= v) {
            v = 0;
        }
        int w = v + 1;
        if (nv <= w) {
            w = 0;
        }
        if (Snip(contour, u, v, w, nv, V.data())) {
            result.push_back(contour[V[u]]);
            result.push_back(contour[V[v]]);
            result.push_back(contour[V[w]]);
            for (int s = v, t = v + 1; t < nv; ++s, ++t) {
                V[s] = V[t];
            }
            --nv;
            count = 2 * nv;
        }
    }
    return true;
}
