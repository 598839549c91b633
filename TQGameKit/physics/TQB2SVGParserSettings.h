#pragma once

#include "TQGameKit/physics/TQB2Units.h"

// What the level reader gives every body and fixture it creates, and its units. The defaults are
// the values the game scene passes.
struct TQB2SVGParserSettings {
    // Fixture material of every fixture the reader creates.
    float restitution = 0.0f;
    float friction = 1.0f;
    // kg per square metre.
    float density = 1.0f;
    // Gravity scale of every body the reader creates.
    float gravityScale = 0.0f;
    // Number of points a cubic curve of a path is flattened into (at least 2).
    unsigned int curveSegments = 6;
    // Document user units (scene points) per physics metre.
    float unitsPerMetre = tqb2::kPointsPerMetre;

    // What the game's level scene reads its levels with, and tlm-level with it: the defaults
    // above (restitution 0, friction 1, density 1, gravity scale 0, 6 curve segments, 40 units a
    // metre).
    static TQB2SVGParserSettings gameScene() { return TQB2SVGParserSettings(); }
};
