#pragma once

#include <vector>

#include "tools/sheetpack/FrameTrimmer.h"

namespace restools {

// Places rectangles in a bin of fixed size with the "maximal rectangles" method: the free space
// is kept as the list of largest free rectangles, and each new rectangle goes where it leaves
// the shortest leftover side ("best short side fit"), turned by 90 degrees when allowed and
// better. Deterministic: ties keep the first candidate found.
class MaxRectsPacker {
  public:
    struct Placement {
        int x = 0;
        int y = 0;
        // The rectangle is stored turned: it occupies height x width.
        bool rotated = false;
    };

    MaxRectsPacker(int width, int height, bool allowRotation);

    // False when the rectangle fits nowhere.
    bool insert(int width, int height, Placement& out);

  private:
    void place(const IntRect& used);
    void prune();

    bool allowRotation;
    std::vector<IntRect> freeRects;
};

}  // namespace restools
