/*
 * Reads and writes whole files through C stdio in binary mode, so the text variants, which go
 * through the byte variants, keep line endings as they are. Failures return false with the path in
 * `error`; success leaves `error` untouched.
 */
#include "tools/common/FileIo.h"

#include <cstdio>
#include <filesystem>

namespace restools {

bool FileIo::readBytes(const std::string& path, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = path + ": cannot open";
        return false;
    }
    uint8_t buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
        out.insert(out.end(), buffer, buffer + n);
    }
    // fread returns 0 both at the end and on an error, so the stream is asked before it is closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        error = path + ": read error";
        return false;
    }
    return true;
}

bool FileIo::readText(const std::string& path, std::string& out, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!readBytes(path, bytes, error)) {
        return false;
    }
    out.assign(bytes.begin(), bytes.end());
    return true;
}

bool FileIo::writeBytes(const std::string& path, const std::vector<uint8_t>& data,
                        std::string& error) {
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent. A failure in `ec` is not reported here; it shows when the
    // file cannot be opened.
    if (!parent.empty()) {
        std::filesystem::create_directories(parent, ec);
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = path + ": cannot create";
        return false;
    }
    const bool written =
        data.empty() || std::fwrite(data.data(), 1, data.size(), file) == data.size();
    // Closing flushes the buffer, so a full disk may show only here. It runs even after a failed
    // write, to release the handle.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = path + ": write error";
        return false;
    }
    return true;
}

bool FileIo::writeText(const std::string& path, const std::string& text, std::string& error) {
    return writeBytes(path, std::vector<uint8_t>(text.begin(), text.end()), error);
}

}  // namespace restools
