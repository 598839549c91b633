#pragma once

#include <string>
#include <string_view>

// Rewrites SVG path data into the only form the level reader draws with: absolute "M", "L",
// "C" and "Z", every command letter written out and followed by a space. Relative commands
// become absolute, "H" and "V" lines, "S", "Q" and "T" cubic curves, arcs ("A") cubic curves of
// at most a quarter turn each, and coordinates repeated after a command get their letter (after
// "M" they are lines, as SVG draws them). The shape drawn is the same.
class PathNormalizer {
  public:
    // False with `error` set when the text is not path data (a number missing, an unknown
    // letter); `out` is then empty.
    static bool normalize(std::string_view data, std::string& out, std::string& error);

    // A number as written in normalised data: the shortest text of up to 6 decimals.
    static std::string formatNumber(double value);
};
