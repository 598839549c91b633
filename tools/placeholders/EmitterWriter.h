#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/placeholders/Manifest.h"

namespace restools {

// Writes a particle emitter property list: every key a particle editor writes, with working
// defaults, the manifest's values over them ("startColor": [r, g, b, a] and the other colour
// lists become the four channel keys), the texture's file name and, as a fallback for readers
// that cannot find the file, the scale-1 picture itself (zlib-compressed PNG in base64).
class EmitterWriter {
  public:
    static bool toDictionary(const EmitterSpec& item, const std::vector<uint8_t>& texturePng,
                             nlohmann::json& out, std::string& error);
    static std::string base64(const std::vector<uint8_t>& data);
};

}  // namespace restools
