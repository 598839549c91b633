#pragma once

// What the fuzz targets that read a file by name share: a directory of their own under /tmp,
// made once, into which each input is written under the name the game reads.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace fuzzfiles {

// The target's own directory, with a trailing '/'.
inline const std::string& directory(const char* target) {
    static const std::string made = [target] {
        std::string pattern = std::string("/tmp/") + target + ".XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        return pattern + "/";
    }();
    return made;
}

// Writes the input as `name` in the directory (replacing what an earlier input left).
inline void write(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::abort();
    }
    if (size > 0 && std::fwrite(data, 1, size, file) != size) {
        std::abort();
    }
    std::fclose(file);
}

inline void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace fuzzfiles
