#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// Every file the engine opens to read (pictures, property lists, fonts' descriptions, levels,
// sounds) is noted here, so a host can tell which files a stretch of play read: anything a level
// can need is meant to be loaded with it, never in the frame that first shows it.
class FileReadLog {
  public:
    // The most recent paths kept for `getRecentPaths`.
    static constexpr size_t kRecentPaths = 16;

    static void note(const std::string& path);
    // Files opened to read since the process started.
    static unsigned long getCount();
    // The last kRecentPaths paths noted, oldest first.
    static std::vector<std::string> getRecentPaths();
};

}  // namespace engine
