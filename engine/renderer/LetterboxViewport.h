#pragma once

#include "engine/base/Geometry.h"

namespace engine {

// Where the director's frame lands on a drawing surface of another size: the largest rectangle
// of the frame's aspect that fits, centred, with bars (left and right, or top and bottom) where
// the aspects differ. A surface of the frame's aspect is filled. All values in surface pixels.
struct LetterboxViewport {
    // GL viewport: origin at the surface's bottom-left corner.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Surface pixels per frame pixel.
    float scale = 1.0f;
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    // The frame that was fitted, in its own pixels.
    float frameWidth = 0.0f;
    float frameHeight = 0.0f;

    // An empty viewport when either size is not positive.
    static LetterboxViewport fit(const Size& surfacePixels, const Size& framePixels);

    bool isEmpty() const { return width <= 0 || height <= 0; }
    // True when bars are left around the frame.
    bool isLetterboxed() const { return width != surfaceWidth || height != surfaceHeight; }

    // A surface pixel (origin top-left, y down) to a frame pixel (origin top-left, y down).
    // Points in the bars map outside the frame.
    Vec2 surfaceToFrame(const Vec2& surfacePixel) const;
    // The inverse, for tests and tools.
    Vec2 frameToSurface(const Vec2& framePixel) const;
    // Whether a surface pixel (origin top-left) lies on the frame rather than on a bar.
    bool containsSurfacePoint(const Vec2& surfacePixel) const;

    bool operator==(const LetterboxViewport& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height &&
               surfaceWidth == o.surfaceWidth && surfaceHeight == o.surfaceHeight;
    }
};

}  // namespace engine
