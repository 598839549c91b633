/*
 * Keeps a running count and a ring of the latest paths in one function-local static, built on
 * first use and shared by the class's methods.
 */
#include "engine/base/FileReadLog.h"

#include <array>

namespace engine {

namespace {

struct ReadLog {
    unsigned long count = 0;
    // A ring of the latest paths.
    std::array<std::string, FileReadLog::kRecentPaths> recent;
};

ReadLog& readLog() {
    static ReadLog log;
    return log;
}

}  // namespace

void FileReadLog::note(const std::string& path) {
    ReadLog& log = readLog();
    log.recent[log.count % kRecentPaths] = path;
    ++log.count;
}

unsigned long FileReadLog::getCount() {
    return readLog().count;
}

std::vector<std::string> FileReadLog::getRecentPaths() {
    const ReadLog& log = readLog();
    std::vector<std::string> paths;
    // After 20 notes with 16 kept, first is 4: slots 4 to 15 are read, then 0 to 3.
    const unsigned long first = log.count > kRecentPaths ? log.count - kRecentPaths : 0;
    for (unsigned long i = first; i < log.count; ++i) {
        paths.push_back(log.recent[i % kRecentPaths]);
    }
    return paths;
}

}  // namespace engine
