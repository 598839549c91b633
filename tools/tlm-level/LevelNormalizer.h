#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "tools/tlm-level/LevelDocument.h"

// Rewrites the shapes of a drawing's physics layers into the form the level reader reads,
// keeping everything else of the document as it is: path data made absolute with every command
// written out (PathNormalizer), "circle" and "ellipse" elements made the Inkscape ellipse paths
// the reader turns into circles, circles under a rotation or a mirror (which the reader shrinks
// or drops) made the unturned circles they look like, and "polygon", "polyline" and "line" made
// paths. So a level can be drawn with a current Inkscape and its default preferences. Only the
// attributes it changes are rewritten in the file; the rest stays byte for byte.
class LevelNormalizer {
  public:
    struct Change {
        int line = 0;
        std::string message;
    };

    // A circle (an Inkscape ellipse path, a "circle" or an "ellipse") of a physics layer whose
    // transform, with its layer's, turns or mirrors it.
    struct TurnedCircle {
        // The element's transform combined with its layer's.
        engine::AffineTransform matrix;
        // The radius the reader gives it (as a circle's, from the transform's a and d), points;
        // at or below 0 the reader makes no body.
        double readRadius = 0;
        // The radius and the centre (document points) it is drawn with.
        double radius = 0;
        engine::Vec2 centre;
    };
    // None for other elements and for circles whose transform neither turns nor mirrors.
    static std::optional<TurnedCircle> turnedCircle(const tinyxml2::XMLElement* layer,
                                                    const tinyxml2::XMLElement* element);

    // Changes `document` in place; returns what was changed, in document order. Shapes that
    // cannot be rewritten (path data that is not path data) are left and reported in `problems`.
    static std::vector<Change> normalize(LevelDocument& document, std::vector<Change>& problems);
    // Writes the document to `path` (gzip-compressed when it ends with ".svgz"): its text as
    // read with the changed attributes rewritten in place. A text the changes cannot be mapped
    // onto is written whole as the parser holds it, with `notice` (when given) saying why. False
    // with `error` set when it cannot write.
    static bool write(const LevelDocument& document, const std::string& path, std::string& error,
                      std::string* notice = nullptr);
};
