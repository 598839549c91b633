#pragma once

#include <string>
#include <vector>

#include "tools/tlm-level/LevelDocument.h"

// Rewrites the shapes of a drawing's physics layers into the form the level reader reads,
// keeping everything else of the document as it is: path data made absolute with every command
// written out (PathNormalizer), "circle" and "ellipse" elements made the Inkscape ellipse paths
// the reader turns into circles, and "polygon", "polyline" and "line" made paths. So a level can
// be drawn with a current Inkscape and its default preferences.
class LevelNormalizer {
  public:
    struct Change {
        int line = 0;
        std::string message;
    };

    // Changes `document` in place; returns what was changed, in document order. Shapes that
    // cannot be rewritten (path data that is not path data) are left and reported in `problems`.
    static std::vector<Change> normalize(LevelDocument& document, std::vector<Change>& problems);
    // Writes the document to `path` (gzip-compressed when it ends with ".svgz"); false with
    // `error` set when it cannot.
    static bool write(const LevelDocument& document, const std::string& path, std::string& error);
};
