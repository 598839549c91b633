#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "tools/tlm-level/LevelRecord.h"

// Draws the first frame of a level loaded into the game's level scene into a PNG, through an
// off-screen GL context of the frame's size (Mesa renders without a display).
class LevelRenderer {
  public:
    // `framePixels`: the picture's size; `debugDraw` adds the physics shapes over the level.
    // False with `problem` set when no GL context can be made or the file cannot be written.
    static bool render(LevelRecord& level, const engine::Size& framePixels, bool debugDraw,
                       const std::string& outPath, std::string& problem);
};
