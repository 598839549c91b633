#pragma once

#include <vector>

#include "tools/tlm-level/LevelChecker.h"

// The resources a level names, looked up as the game looks them up in the resource root: the
// music of "bgm", the pictures of "style", the tutorial picture of "tuto", and the sheets of its
// decoration images (an image whose frame is in no sheet the level layer draws from is dropped
// without a word). Only a game's resource root (one holding the objects sheet every level
// loads) can tell; against another root these checks say nothing.
struct ResourceChecks {
    using Warning = LevelChecker::Warning;

    static bool hasGameResources(const LevelRecord& level);
    static std::vector<Warning> checkNamedResources(const LevelDocument& document,
                                                    const LevelRecord& level);
    static std::vector<Warning> checkHiddenImages(const LevelDocument& document,
                                                  const LevelRecord& level);
};
