#pragma once

#include <string>
#include <vector>

#include "tools/common/Raster.h"
#include "tools/sheetpack/FrameTrimmer.h"

namespace restools {

// One picture to go on a sheet, untrimmed, under the frame name the game asks for.
struct SheetInputFrame {
    std::string name;
    Raster picture;
};

struct SheetPackOptions {
    // Transparent pixels kept between neighbouring frames.
    int padding = 2;
    bool allowRotation = true;
    bool trim = true;
    // Largest texture side in pixels; sides are powers of two.
    int maxSize = 4096;
};

// Where a frame ended up, in texture pixels (top-left origin), in the terms of the sheet
// property list: `rect` has the trimmed picture's own (unturned) size; a rotated frame occupies
// rect.height x rect.width of the texture, turned 90 degrees clockwise.
struct PackedFrame {
    std::string name;
    IntRect rect;
    bool rotated = false;
    // The trimmed part within the untrimmed picture.
    IntRect sourceColorRect;
    int sourceWidth = 0;
    int sourceHeight = 0;
    // Centre of the trimmed part minus centre of the untrimmed picture, y up.
    double offsetX = 0.0;
    double offsetY = 0.0;

    // The rectangle the frame covers in the texture.
    IntRect storedRect() const {
        return rotated ? IntRect{rect.x, rect.y, rect.height, rect.width} : rect;
    }
};

struct PackedSheet {
    Raster texture;
    // In the order of the input.
    std::vector<PackedFrame> frames;
};

// Makes a sprite sheet: trims the frames, places them with the maximal-rectangles packer in the
// smallest power-of-two texture that holds them all, and draws the texture.
class SheetPacker {
  public:
    static bool pack(const std::vector<SheetInputFrame>& frames, const SheetPackOptions& options,
                     PackedSheet& out, std::string& error);
};

}  // namespace restools
