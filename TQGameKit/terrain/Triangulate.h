#pragma once

#include "TQGameKit/terrain/Vector2d.h"

// Ear clipping of one simple polygon (no holes): repeatedly cuts off a convex corner whose
// triangle holds no other remaining point. Any orientation is accepted; the triangles come out
// counter-clockwise (y up).
class Triangulate {
  public:
    // Appends the triangles of `contour` to `result`, three points per triangle. False for fewer
    // than 3 points or when no ear can be found any more (the outline is not simple); `result`
    // then holds the triangles cut off before the routine gave up.
    static bool Process(const Vector2dVector& contour, Vector2dVector& result);
    // Signed area: positive for a counter-clockwise outline (y up).
    static float Area(const Vector2dVector& contour);
    // Whether (Px, Py) lies inside the counter-clockwise triangle A, B, C; points on its edges
    // count as inside.
    static bool InsideTriangle(float Ax, float Ay, float Bx, float By, float Cx, float Cy, float Px,
                               float Py);

  private:
    // Whether the corner at positions u, v, w of the remaining index list `V` (of `n` entries)
    // is an ear: convex by more than a tiny margin and free of every other remaining point.
    static bool Snip(const Vector2dVector& contour, int u, int v, int w, int n, const int* V);
};
