/*
 * Keeps two statuses for each watched path, the one last reported and the one seen at the last
 * look, in vectors that share their index with the path list. setFiles rebuilds all three
 * together, and poll compares a fresh status of each path with both. A difference from the
 * reported status is a change; equality with the last look means the file has stood still.
 */
#include "desktop/FileWatch.h"

#include <sys/stat.h>

#include <algorithm>

FileWatch::Status FileWatch::statusOf(const std::string& path) {
    // Any failure of stat returns this default, so two looks at a missing file compare equal.
    Status status;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return status;
    }
    status.exists = true;
    status.inode = static_cast<uint64_t>(info.st_ino);
    status.device = static_cast<uint64_t>(info.st_dev);
    status.size = static_cast<int64_t>(info.st_size);
    status.modifiedNanoseconds = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                                 static_cast<int64_t>(info.st_mtim.tv_nsec);
    return status;
}

void FileWatch::setFiles(const std::vector<std::string>& paths) {
    std::vector<Status> keptReported;
    std::vector<Status> keptSeen;
    // The lookup needs the old list, so the members are replaced only after the loop.
    for (const std::string& path : paths) {
        const auto known = std::find(files.begin(), files.end(), path);
        if (known != files.end()) {
            const size_t index = static_cast<size_t>(known - files.begin());
            keptReported.push_back(reported[index]);
            keptSeen.push_back(lastSeen[index]);
        } else {
            const Status now = statusOf(path);
            keptReported.push_back(now);
            keptSeen.push_back(now);
        }
    }
    files = paths;
    reported = std::move(keptReported);
    lastSeen = std::move(keptSeen);
}

bool FileWatch::poll(Clock::time_point now, std::vector<std::string>& changed) {
    changed.clear();
    if (looked && now - lastLook < kPollInterval) {
        return false;
    }
    looked = true;
    lastLook = now;
    bool settled = true;
    std::vector<size_t> moved;
    for (size_t i = 0; i < files.size(); ++i) {
        const Status status = statusOf(files[i]);
        // Compared before lastSeen is overwritten. A file saved before look 1 differs there and
        // holds the report back; unchanged at look 2, it is reported.
        const bool still = status == lastSeen[i];
        lastSeen[i] = status;
        if (status == reported[i]) {
            continue;
        }
        // Changed since the last report: reported once it is back and has stood still. A file
        // that stays away holds back no other.
        if (!status.exists) {
            continue;
        }
        if (!still) {
            settled = false;
        } else {
            moved.push_back(i);
        }
    }
    // Files saved together (a sheet's list and its picture) are reported together.
    if (!settled || moved.empty()) {
        // The reported statuses stay as they were, so the next look finds the same changes again.
        return false;
    }
    for (size_t i : moved) {
        reported[i] = lastSeen[i];
        changed.push_back(files[i]);
    }
    return true;
}
