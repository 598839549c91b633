#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "tools/tlm-level/LevelRecord.h"

// What the level lab reads from a level's layout without playing it: where the objects stand,
// which ground edges are walked on, what a player sees on the narrowest screen, the stars the
// pieces allow, and a fingerprint to compare layouts by.
namespace LabLayout {

// The narrowest screen the game supports is 3:2 at the design size: the level's 480 x 320
// points exactly. A 4:3 screen keeps the width and shows 40 points more at the top; a 16:9
// screen keeps the height and shows about 40 points more at the left and 49 at the right.
// Nothing of the 480 x 320 is ever cut.
const engine::Rect kVisible(0.0f, 0.0f, 480.0f, 320.0f);
constexpr float kMargin = 8.0f;

struct Object {
    std::string kind;  // "Chicken", "Door", ...
    engine::Rect box;  // design points, y up
    engine::Vec2 centre() const {
        return engine::Vec2(box.origin.x + box.size.width * 0.5f,
                            box.origin.y + box.size.height * 0.5f);
    }
};

struct Edge {
    engine::Vec2 a;
    engine::Vec2 b;
};

struct Layout {
    std::vector<Object> objects;
    // Every edge of the ground bodies (design points).
    std::vector<Edge> ground;
    // The ground edges a chicken or the hero can walk on: their top side is open, their slope
    // under 45 degrees; cut to the screen's width.
    std::vector<Edge> walked;
    int tutorial = -1;  // game_config tuto, -1 without
    int pieces = 0;
    bool hasHero = false;
    engine::Vec2 hero;
    bool hasDoor = false;
    engine::Vec2 door;
};

// A layout from a level read into the game scene (LevelLoader::loadInGame).
Layout read(const LevelRecord& record);

// The ground edges a chicken or the hero can walk on: open above, closed below, flatter than 45
// degrees; cut to the screen's width.
std::vector<Edge> walkedEdges(const std::vector<Edge>& ground);

// Whether design point `p` lies inside the ground (even-odd over the ground's edges).
bool insideGround(const std::vector<Edge>& ground, const engine::Vec2& p);

// One thing that does not fit the narrowest screen with the margin.
struct FramingFault {
    std::string what;  // "Chicken at (60, 30)" or "walked ground edge (300, -20)-(340, -20)"
    std::string why;   // "3 points from the bottom edge" or "below the bottom edge"
};
std::vector<FramingFault> framing(const Layout& layout);

// The star counts the pieces allow: none gives 1 only, one gives 1 or 3, more give 1, 2 and 3.
std::vector<int> reachableStars(int pieces);

// A fingerprint of a layout: the ground as 10-point cells of the screen, and the objects' kinds
// and centres.
struct Fingerprint {
    static constexpr int kColumns = 48;
    static constexpr int kRows = 32;
    std::vector<bool> ground;  // kColumns x kRows, row 0 at the bottom
    std::vector<std::pair<std::string, engine::Vec2>> objects;
};
Fingerprint fingerprint(const Layout& layout);
// Similarity of two layouts, 0 (nothing alike) to 1 (the same): the mean of the ground's match
// (the cells on the ground's outline that have an outline cell of the other level at most one
// cell away, over both levels' outline cells) and of the objects' match (objects of one kind
// paired nearest first, a pair counting 1 - distance / 80 points, down to 0; divided by the
// larger count, kinds weighed by that count).
double similarity(const Fingerprint& a, const Fingerprint& b);

// Spearman's rank correlation of two equally long series (mean ranks for ties); 0 for fewer
// than 2 values or a constant series.
double rankCorrelation(const std::vector<double>& x, const std::vector<double>& y);

}  // namespace LabLayout
