#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "tools/sheetpack/SheetPacker.h"

namespace restools {

// The sheet's property list as sheet packers write it: `frames` by name and `metadata` with the
// texture's file name and size, in metadata format 2 (`frame`, `offset`, `rotated`,
// `sourceColorRect`, `sourceSize`) or 3 (`textureRect`, `spriteOffset`, `textureRotated`,
// `spriteSourceSize`, `spriteSize`, `aliases`). Values in texture pixels.
class SheetPlistWriter {
  public:
    static nlohmann::json toDictionary(const PackedSheet& sheet, const std::string& textureFile,
                                       int format = 2);
    static std::string toXml(const PackedSheet& sheet, const std::string& textureFile,
                             int format = 2);
};

}  // namespace restools
