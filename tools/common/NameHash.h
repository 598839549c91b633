#pragma once

#include <cstdint>
#include <string>

namespace restools {

// The 32-bit FNV-1a hash of a resource name. Placeholder colours, tones and Ogg stream serials
// are drawn from it, so each depends on the name alone and is the same on every machine.
class NameHash {
  public:
    static uint32_t of(const std::string& name) {
        uint32_t h = 2166136261u;
        for (unsigned char c : name) {
            h = (h ^ c) * 16777619u;
        }
        return h;
    }
};

}  // namespace restools
