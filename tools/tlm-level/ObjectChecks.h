#pragma once

#include <vector>

#include "tools/tlm-level/LevelChecker.h"

// The checks of the level's objects and what they work with: parameters an object does not
// read (or cannot read as the value given), and objects whose partner is missing (a gate no
// button drives, a button or a flute whose target does not exist, a geyser source with no geyser
// standing over it, a geyser no source wakes), and grounds on shapes that make no ground.
struct ObjectChecks {
    using Warning = LevelChecker::Warning;

    // The parameter names each object of the game's table reads (none for the others).
    static const std::vector<std::string_view>& parametersOf(const std::string& object);

    static std::vector<Warning> checkParameters(const LevelDocument& document);
    static std::vector<Warning> checkPartners(const LevelDocument& document);
    // Grounds drawn as shapes that give no outline of edges (a plain rectangle is a box, an
    // ellipse a circle): the game draws no ground for them.
    static std::vector<Warning> checkGrounds(const LevelDocument& document);
    // By position, so on the bodies as read.
    static std::vector<Warning> checkGeysers(const LevelRecord& level);
    // Objects the game refused to make on their bodies (a flute no longer than its cup, a
    // geyser 1 m high or less, ...), found by the game's own making of them in the level scene,
    // and objects the game sizes by their rectangle drawn as paths (no size, so no picture, and
    // their edges left in the level). In-game reads only.
    static std::vector<Warning> checkMadeObjects(const LevelRecord& level);
};
