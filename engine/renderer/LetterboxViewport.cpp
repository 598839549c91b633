/*
 * Fits a frame into a surface and converts points between the two. fit stores the rectangle along
 * with both sizes, and the conversions work from those fields alone. They flip the vertical
 * origin, because y is measured from the bottom while points count from the top. An empty viewport
 * returns points unchanged, which avoids dividing by a zero size.
 */
#include "engine/renderer/LetterboxViewport.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The finite test keeps infinity, which would pass the comparisons with zero, away from lround.
bool isPositive(const Size& size) {
    return std::isfinite(size.width) && std::isfinite(size.height) && size.width > 0.0f &&
           size.height > 0.0f;
}

}  // namespace

LetterboxViewport LetterboxViewport::fit(const Size& surface, const Size& frame) {
    LetterboxViewport viewport;
    if (!isPositive(surface) || !isPositive(frame)) {
        viewport.scale = 0.0f;
        return viewport;
    }
    viewport.frameWidth = frame.width;
    viewport.frameHeight = frame.height;
    viewport.surfaceWidth = static_cast<int>(std::lround(surface.width));
    viewport.surfaceHeight = static_cast<int>(std::lround(surface.height));
    // Compared in double as cross products, so equal aspects (960x640 on 480x320) fill exactly.
    const double sw = viewport.surfaceWidth;
    const double sh = viewport.surfaceHeight;
    const double fw = frame.width;
    const double fh = frame.height;
    if (sw * fh == sh * fw) {
        viewport.width = viewport.surfaceWidth;
        viewport.height = viewport.surfaceHeight;
        viewport.scale = static_cast<float>(sw / fw);
        return viewport;
    }
    // The tighter axis decides. A 480x320 frame on 1024x768 gives min(2.133, 2.4) = 2.133, hence a
    // viewport of 1024x683.
    const double scale = std::min(sw / fw, sh / fh);
    viewport.width = std::max(1, static_cast<int>(std::lround(fw * scale)));
    viewport.height = std::max(1, static_cast<int>(std::lround(fh * scale)));
    viewport.width = std::min(viewport.width, viewport.surfaceWidth);
    viewport.height = std::min(viewport.height, viewport.surfaceHeight);
    // Halving drops the odd pixel: with 768 - 683 = 85 spare rows, y is 42 and the top bar gets
    // 43.
    viewport.x = (viewport.surfaceWidth - viewport.width) / 2;
    viewport.y = (viewport.surfaceHeight - viewport.height) / 2;
    viewport.scale = static_cast<float>(scale);
    return viewport;
}

// Per axis with the rounded viewport size, so that the frame's edges map to the viewport's.
Vec2 LetterboxViewport::surfaceToFrame(const Vec2& p) const {
    if (isEmpty()) {
        return p;
    }
    // The viewport's top edge, in surface pixels from the top.
    const double top = surfaceHeight - y - height;
    return Vec2(static_cast<float>((p.x - x) * frameWidth / width),
                static_cast<float>((p.y - top) * frameHeight / height));
}

Vec2 LetterboxViewport::frameToSurface(const Vec2& p) const {
    if (isEmpty()) {
        return p;
    }
    const double top = surfaceHeight - y - height;
    return Vec2(static_cast<float>(p.x * width / frameWidth + x),
                static_cast<float>(p.y * height / frameHeight + top));
}

// The ranges include the left and top edges and exclude the right and bottom ones. With x 0 and
// width 1024, 1023.5 is inside and 1024 is not; an empty viewport contains no point.
bool LetterboxViewport::containsSurfacePoint(const Vec2& p) const {
    const float top = static_cast<float>(surfaceHeight - y - height);
    return p.x >= static_cast<float>(x) && p.x < static_cast<float>(x + width) && p.y >= top &&
           p.y < top + static_cast<float>(height);
}

}  // namespace engine
