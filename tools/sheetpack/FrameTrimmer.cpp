/*
 * Scans every pixel of a frame for the tightest box around those with non-zero alpha.
 */
#include "tools/sheetpack/FrameTrimmer.h"

#include <algorithm>

namespace restools {

IntRect FrameTrimmer::findOpaqueBounds(const Raster& frame) {
    // The box starts inside out, so the first visible pixel sets all four edges. If right is still
    // -1 afterwards, no pixel was visible.
    int left = frame.getWidth();
    int top = frame.getHeight();
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < frame.getHeight(); ++y) {
        for (int x = 0; x < frame.getWidth(); ++x) {
            if (frame.get(x, y).a != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        return IntRect{frame.getWidth() / 2, frame.getHeight() / 2, 1, 1};
    }
    return IntRect{left, top, right - left + 1, bottom - top + 1};
}

}  // namespace restools
