#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "tools/tlm-level/LevelRecord.h"

// Draws the first frame of a level loaded into the game's level scene into a PNG, through an
// off-screen GL context of the frame's size (Mesa renders without a display).
class LevelRenderer {
  public:
    // The colour behind the level, where none of its pictures lies.
    static constexpr uint8_t kBackground[3] = {158, 196, 222};

    // `framePixels`: the picture's size; `debugDraw` adds the physics shapes over the level;
    // `wholePage` shows the whole document page instead of the game's 480 x 320 view (the
    // picture's height then follows the page's shape). False with `problem` set when no GL
    // context can be made or the file cannot be written.
    static bool render(LevelRecord& level, const engine::Size& framePixels, bool debugDraw,
                       bool wholePage, const std::string& outPath, std::string& problem);
};
