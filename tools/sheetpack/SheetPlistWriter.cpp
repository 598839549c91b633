/*
 * Describes a packed sheet as a property list in one of two layouts, which differ in their key
 * names and in some of the fields. toDictionary builds the tree, with points, sizes and rectangles
 * written as brace-enclosed strings, and toXml passes that tree to PlistWriter.
 */
#include "tools/sheetpack/SheetPlistWriter.h"

#include <cstdio>

#include "tools/common/PlistWriter.h"

namespace restools {

namespace {

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", v);
    return text;
}

std::string point(double x, double y) {
    return "{" + number(x) + "," + number(y) + "}";
}

// A 30x20 rectangle at (2,4) becomes "{{2,4},{30,20}}".
std::string rect(const IntRect& r) {
    return "{" + point(r.x, r.y) + "," + point(r.width, r.height) + "}";
}

}  // namespace

nlohmann::json SheetPlistWriter::toDictionary(const PackedSheet& sheet,
                                              const std::string& textureFile, int format) {
    nlohmann::json frames = nlohmann::json::object();
    for (const PackedFrame& f : sheet.frames) {
        nlohmann::json entry;
        // Every value other than 3 gets the format 2 layout, and the metadata below says 2 to
        // match.
        if (format == 3) {
            entry["textureRect"] = rect(f.rect);
            entry["spriteOffset"] = point(f.offsetX, f.offsetY);
            entry["textureRotated"] = f.rotated;
            entry["spriteSourceSize"] = point(f.sourceWidth, f.sourceHeight);
            entry["spriteSize"] = point(f.rect.width, f.rect.height);
            entry["aliases"] = nlohmann::json::array();
        } else {
            entry["frame"] = rect(f.rect);
            entry["offset"] = point(f.offsetX, f.offsetY);
            entry["rotated"] = f.rotated;
            entry["sourceColorRect"] = rect(f.sourceColorRect);
            entry["sourceSize"] = point(f.sourceWidth, f.sourceHeight);
        }
        // The JSON object sorts its keys, so frames come out by name and not in sheet order.
        frames[f.name] = entry;
    }
    nlohmann::json metadata;
    metadata["format"] = format == 3 ? 3 : 2;
    metadata["textureFileName"] = textureFile;
    metadata["realTextureFileName"] = textureFile;
    metadata["size"] = point(sheet.texture.getWidth(), sheet.texture.getHeight());
    return nlohmann::json{{"frames", frames}, {"metadata", metadata}};
}

std::string SheetPlistWriter::toXml(const PackedSheet& sheet, const std::string& textureFile,
                                    int format) {
    return PlistWriter::toXml(toDictionary(sheet, textureFile, format));
}

}  // namespace restools
