#pragma once

#include <string>
#include <string_view>

// What the level reader will make of a path's "d" text, for the level tool's warnings. The reader
// draws only with absolute "M", "L", "C" and "Z"/"z", each letter followed by a separator, and
// reads coordinates repeated after "M" as further moves: files must be saved with absolute
// coordinates and repeated command letters.
struct PathDataCommands {
    // The distinct command letters the reader skips with their numbers, in order of appearance
    // (relative commands, arcs, H, V, S, Q, T ...).
    std::string skippedCommands;
    // Coordinates follow an "M" beyond its first pair: SVG draws lines to them, the reader moves.
    bool implicitMoves = false;
    // A command letter is followed directly by a number or another letter ("M0,0"): the reader
    // steps over one character after every letter and then misreads the number.
    bool letterWithoutSeparator = false;

    static PathDataCommands analyse(std::string_view data);
};
