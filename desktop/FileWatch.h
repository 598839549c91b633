#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// Tells when any of a set of files changed on disk, by looking at each one's status (inode,
// size, modification time) at most every `kPollInterval`: a few stat calls ten times a second,
// nothing in the frames between. An editor that saves by writing a new file and renaming it over
// the old one (Inkscape) gives the path a new inode; one that writes in place changes its size or
// time; a file that is gone for a moment (deleted, then written again) counts once it is back. A
// change is reported once the file has stood still for one more look, so a save that takes
// several writes is read whole.
class FileWatch {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kPollInterval{100};

    // The files to watch (full paths); their present state is the one changes are measured from.
    // Paths already watched keep their state, so a change seen but not yet reported stays so.
    void setFiles(const std::vector<std::string>& paths);
    const std::vector<std::string>& getFiles() const { return files; }

    // Whether the files changed since the last report (or since setFiles); the changed paths in
    // `changed`. Looks at the disk only when kPollInterval has passed since the last look.
    bool poll(Clock::time_point now, std::vector<std::string>& changed);

  private:
    struct Status {
        bool exists = false;
        uint64_t inode = 0;
        uint64_t device = 0;
        int64_t size = 0;
        int64_t modifiedNanoseconds = 0;
        bool operator==(const Status& other) const {
            return exists == other.exists && inode == other.inode && device == other.device &&
                   size == other.size && modifiedNanoseconds == other.modifiedNanoseconds;
        }
        bool operator!=(const Status& other) const { return !(*this == other); }
    };
    static Status statusOf(const std::string& path);

    std::vector<std::string> files;
    // The state last reported (or first seen), and the one seen at the last look.
    std::vector<Status> reported;
    std::vector<Status> lastSeen;
    Clock::time_point lastLook{};
    bool looked = false;
};
