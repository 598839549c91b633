#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace restools {

// Whole-file reads and writes for the resource tools. Writes create the missing directories.
class FileIo {
  public:
    static bool readBytes(const std::string& path, std::vector<uint8_t>& out, std::string& error);
    static bool readText(const std::string& path, std::string& out, std::string& error);
    static bool writeBytes(const std::string& path, const std::vector<uint8_t>& data,
                           std::string& error);
    static bool writeText(const std::string& path, const std::string& text, std::string& error);
};

}  // namespace restools
