#pragma once

#include <vector>

#include "tools/tlm-level/LevelChecker.h"

// What a drawing saved by a current Inkscape holds that the game does not read: elements of a
// layer the reader passes over (circles, ellipses, polygons, text, clones, ...), pictures
// embedded in the file, a page larger than the game's screen, and dynamic bodies without
// gravity.
struct DrawingChecks {
    static std::vector<LevelChecker::Warning> checkUnreadElements(const LevelDocument& document);
    static std::vector<LevelChecker::Warning> checkPage(const LevelDocument& document);
    static std::vector<LevelChecker::Warning> checkFloatingBodies(const LevelRecord& level);
    // Circles (Inkscape ellipse paths, and the circles and ellipses normalize makes them)
    // under a rotation or a mirror, which the reader shrinks or drops.
    static std::vector<LevelChecker::Warning> checkTurnedCircles(const LevelDocument& document);
};
