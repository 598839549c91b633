/*
 * Keeps track of the free space in a bin as rectangles that may overlap each other. insert scores
 * every free rectangle and picks a corner, place cuts the taken area out of the list, and prune
 * removes the redundant pieces this leaves. Rectangles cannot be moved or taken out again, so the
 * order of insertion shapes the result.
 */
#include "tools/sheetpack/MaxRectsPacker.h"

#include <algorithm>
#include <climits>

namespace restools {

MaxRectsPacker::MaxRectsPacker(int width, int height, bool rotation)
    : allowRotation(rotation), freeRects{IntRect{0, 0, width, height}} {}

bool MaxRectsPacker::insert(int width, int height, Placement& out) {
    int bestShort = INT_MAX;
    int bestLong = INT_MAX;
    bool found = false;
    // Scores by the smaller leftover, then by the larger. A 30x20 piece in a 32x50 space scores 2
    // and 30. The strict comparisons keep the earlier candidate on a tie. As out is written only
    // for a fit, a failed insert leaves it unchanged.
    auto consider = [&](const IntRect& free, int w, int h, bool rotated) {
        if (w > free.width || h > free.height) {
            return;
        }
        const int leftoverX = free.width - w;
        const int leftoverY = free.height - h;
        const int shortSide = std::min(leftoverX, leftoverY);
        const int longSide = std::max(leftoverX, leftoverY);
        if (shortSide < bestShort || (shortSide == bestShort && longSide < bestLong)) {
            bestShort = shortSide;
            bestLong = longSide;
            out = Placement{free.x, free.y, rotated};
            found = true;
        }
    };
    for (const IntRect& free : freeRects) {
        consider(free, width, height, false);
        // Turning a square changes nothing, so the second try is skipped.
        if (allowRotation && width != height) {
            consider(free, height, width, true);
        }
    }
    if (!found) {
        return false;
    }
    place(out.rotated ? IntRect{out.x, out.y, height, width}
                      : IntRect{out.x, out.y, width, height});
    return true;
}

// Every free rectangle touching the used area must be cut, not just the chosen one, because they
// overlap. Taking 30x20 from the corner of a 100x100 space leaves 70x100 on the right and 100x80
// below, which share a region.
void MaxRectsPacker::place(const IntRect& used) {
    std::vector<IntRect> next;
    next.reserve(freeRects.size() * 2);
    for (const IntRect& free : freeRects) {
        if (!free.overlaps(used)) {
            next.push_back(free);
            continue;
        }
        // The parts of the free rectangle on each side of the used one.
        if (used.x > free.x) {
            next.push_back(IntRect{free.x, free.y, used.x - free.x, free.height});
        }
        if (used.right() < free.right()) {
            next.push_back(IntRect{used.right(), free.y, free.right() - used.right(), free.height});
        }
        if (used.y > free.y) {
            next.push_back(IntRect{free.x, free.y, free.width, used.y - free.y});
        }
        if (used.bottom() < free.bottom()) {
            next.push_back(
                IntRect{free.x, used.bottom(), free.width, free.bottom() - used.bottom()});
        }
    }
    freeRects.swap(next);
    prune();
}

void MaxRectsPacker::prune() {
    // Drops every free rectangle that lies inside another one (of two equal ones, the later).
    std::vector<IntRect> kept;
    kept.reserve(freeRects.size());
    for (size_t i = 0; i < freeRects.size(); ++i) {
        bool inside = false;
        for (size_t j = 0; j < freeRects.size() && !inside; ++j) {
            if (i == j || !freeRects[j].contains(freeRects[i])) {
                continue;
            }
            const bool same = freeRects[i].contains(freeRects[j]);
            // Two equal rectangles contain each other. Dropping only the later one keeps a single
            // copy, where dropping both would lose free space.
            inside = !same || j < i;
        }
        if (!inside) {
            kept.push_back(freeRects[i]);
        }
    }
    freeRects.swap(kept);
}

}  // namespace restools
