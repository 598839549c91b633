/*
 * Turns the names the game uses into full paths, reads files through that lookup, and replaces
 * files in one step, so that a reader finds the old or the new contents. Lookup tries the search
 * paths and resource roots in order, and found file paths stay in a cache that the setters of
 * those lists empty. Reads resolve their name this way, while writes take the path as given and go
 * through a temporary file, a sync and a rename. The clean-up of leftover temporary files relies
 * on the naming scheme the writer uses.
 */
#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/base/FileReadLog.h"
#include "engine/base/Log.h"
#include "engine/base/PropertyList.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Created by the first getInstance and null again after destroyInstance.
FileUtils* sharedInstance = nullptr;

// Follows symbolic links. With `directory` false, whatever exists and is not a directory passes,
// devices and pipes included; whyNotARegularFile is the stricter test. The error_code overload
// keeps a failing lookup from throwing, so it counts as "not there".
bool existsAs(const fs::path& path, bool directory) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        return false;
    }
    return fs::is_directory(status) == directory;
}

// An empty text stays empty instead of becoming "/", the file system root. setWritablePath relies
// on this: an empty directory still means "use the default".
std::string withTrailingSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

// Always returns false, so that a failing step can log and leave in one return statement. The
// error number comes in as an argument because errno may change before the message is built.
bool reportWriteFailure(const std::string& path, const char* step, int error) {
    log(LogLevel::Error, "FileUtils: cannot write '%s': %s: %s", path.c_str(), step,
        std::strerror(error));
    return false;
}

// Writes all bytes, resuming after interrupted or partial writes; false with errno set on error.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // Zero bytes written for a non-empty request would make the loop spin. write sets no errno
        // in that case, so EIO is set here to give the caller a cause to report.
        if (written == 0) {
            errno = EIO;
            return false;
        }
        // After a partial write the rest goes out in the next round: if 4 of 10 bytes were taken,
        // data moves on by 4 and 6 remain.
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Tries XDG_DATA_HOME, then HOME, then the home directory from the user database, then /tmp. The
// result ends in '/', so a file name can be appended directly: HOME "/home/me" gives
// "/home/me/.local/share/tlm/".
std::string defaultDataDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (xdg != nullptr && xdg[0] == '/') {
        return withTrailingSlash(xdg) + "tlm/";
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        const passwd* entry = ::getpwuid(::getuid());
        home = entry != nullptr ? entry->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] == '\0') {
        home = "/tmp";
    }
    return withTrailingSlash(home) + ".local/share/tlm/";
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    if (sharedInstance == nullptr) {
        sharedInstance = new FileUtils();
    }
    return sharedInstance;
}

// Pointers obtained from getInstance dangle after this. The next getInstance builds a new object,
// so roots, search paths and the writable path have to be set again.
void FileUtils::destroyInstance() {
    delete sharedInstance;
    sharedInstance = nullptr;
}

void FileUtils::setResourceRoot(const std::string& dir) {
    setResourceRoots({dir});
}

// The order of the roots is their priority. The cache has to go because the same name may now
// resolve to another file; the search path setters purge it for the same reason.
void FileUtils::setResourceRoots(const std::vector<std::string>& dirs) {
    resourceRoots = dirs;
    purgeCachedEntries();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths = paths;
    purgeCachedEntries();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (front) {
        searchPaths.insert(searchPaths.begin(), path);
    } else {
        searchPaths.push_back(path);
    }
    purgeCachedEntries();
}

// Also needed when a file already looked up was deleted or should now be found elsewhere, since a
// cached path is returned without checking the disk again.
void FileUtils::purgeCachedEntries() {
    fullPathCache.clear();
}

// Returns the first match or an empty string. With roots /a and /b and the search path "hd",
// "x.png" is tried as /a/hd/x.png, /b/hd/x.png, /a/x.png and /b/x.png. So an earlier search path
// wins over an earlier root, and the bare roots come last.
std::string FileUtils::resolve(const std::string& name, bool directory) const {
    if (name.empty()) {
        return std::string();
    }
    const fs::path relative(name);
    // An absolute name skips roots and search paths and comes back exactly as given, not
    // normalised.
    if (relative.is_absolute()) {
        return existsAs(relative, directory) ? name : std::string();
    }
    std::vector<fs::path> roots;
    if (resourceRoots.empty()) {
        // One empty root makes the loops below run once with paths relative to the working
        // directory.
        roots.emplace_back();
    } else {
        roots.assign(resourceRoots.begin(), resourceRoots.end());
    }
    const auto found = [&](const fs::path& candidate, std::string& out) {
        if (!existsAs(candidate, directory)) {
            return false;
        }
        std::error_code ec;
        fs::path full = fs::absolute(candidate, ec);
        // Normalising works on the text alone and drops "." and "dir/.." parts. If no absolute
        // path can be formed, the candidate itself is used, as it is known to exist.
        out = (ec ? candidate : full).lexically_normal().string();
        return true;
    };
    std::string out;
    for (const std::string& entry : searchPaths) {
        const fs::path searchPath(entry);
        // An absolute search path does not depend on the roots, so it is tried once and not per
        // root.
        if (searchPath.is_absolute()) {
            if (found(searchPath / relative, out)) {
                return out;
            }
            continue;
        }
        for (const fs::path& root : roots) {
            if (found(root / searchPath / relative, out)) {
                return out;
            }
        }
    }
    for (const fs::path& root : roots) {
        if (found(root / relative, out)) {
            return out;
        }
    }
    return std::string();
}

// The cache is keyed by the name as asked for and holds files only; directory lookups call resolve
// directly.
std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    auto cached = fullPathCache.find(filename);
    if (cached != fullPathCache.end()) {
        return cached->second;
    }
    std::string full = resolve(filename, false);
    // Misses are not cached: the file may be written later.
    if (!full.empty()) {
        fullPathCache.emplace(filename, full);
    }
    return full;
}

// Returns the reason as text, or an empty string when the path is a regular file or a link to one.
// The path is checked as given, without the search paths.
std::string FileUtils::whyNotARegularFile(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (path.empty() || ec || !fs::exists(status)) {
        return "no such file";
    }
    if (fs::is_directory(status)) {
        return "is a directory";
    }
    if (!fs::is_regular_file(status)) {
        return "is not a regular file";
    }
    return std::string();
}

// Judges the text only and does not touch the disk. Just a whole ".." segment is refused: "a/../b"
// and "a\..\b" fail, while "a..b/c" passes.
bool FileUtils::isConfinedName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos) {
        return false;
    }
    // Either separator counts: a name written on another system may use backslashes.
    size_t start = 0;
    // The bound is inclusive so that the segment after a trailing separator, which is empty, is
    // handled too. For "a/" the start goes 0, 2, 3, and 3 exceeds the size of 2, which ends the
    // loop.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) {
            end = name.size();
        }
        if (name.substr(start, end - start) == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return !fullPathForFilename(filename).empty();
}

bool FileUtils::isDirectoryExist(const std::string& dirname) const {
    return !resolve(dirname, true).empty();
}

// An empty file gives true with an empty `out`; a failure gives false, also with `out` empty.
// Nothing is logged here, so a caller that wants the reason passes `error`.
bool FileUtils::getContents(const std::string& filename, std::string& out,
                            std::string* error) const {
    out.clear();
    const std::string path = fullPathForFilename(filename);
    if (path.empty()) {
        if (error != nullptr) {
            *error = "'" + filename + "': no such file";
        }
        return false;
    }
    // Noted under the resolved path and before opening, so an attempt that then fails to open is
    // noted as well.
    FileReadLog::note(path);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        if (error != nullptr) {
            *error = "'" + path + "': cannot open: " + std::strerror(errno);
        }
        return false;
    }
    char buffer[16384];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
        out.append(buffer, count);
    }
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
    // errno is saved next because fclose may overwrite it.
    const bool failed = std::ferror(file) != 0;
    const int readErrno = errno;
    std::fclose(file);
    if (failed) {
        // Drops the part read before the error, so that a caller never gets a truncated file.
        out.clear();
        if (error != nullptr) {
            *error = "'" + path + "': cannot read: " + std::strerror(readErrno);
        }
        return false;
    }
    return true;
}

// A failed read and an empty file look the same here; use getContents where the difference
// matters.
std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::string contents;
    getContents(filename, contents);
    return contents;
}

ValueData FileUtils::getDataFromFile(const std::string& filename) const {
    std::string contents;
    if (!getContents(filename, contents)) {
        return ValueData();
    }
    return ValueData(contents.begin(), contents.end());
}

// Success is judged by whether the directory exists afterwards and not by the error code, so one
// that was already there counts as created.
bool FileUtils::createDirectories(const std::string& path) const {
    if (path.empty()) {
        return false;
    }
    std::error_code ec;
    fs::create_directories(path, ec);
    return existsAs(path, true);
}

namespace {

// The hidden name of a temporary file for `target`, up to the process id that follows.
std::string temporaryPrefix(const fs::path& target) {
    // For "save.plist" this gives ".save.plist.tmp-", and a full name looks like
    // ".save.plist.tmp-1234-0". Cutting the target name to 200 bytes leaves the prefix at 206 or
    // less, which keeps room for the process id and counter within the common 255-byte limit.
    // removeStaleTemporaryFiles parses this form, so both must change together.
    return "." + target.filename().string().substr(0, 200) + ".tmp-";
}

// Whether a process of that id runs (one of another user counts as running).
bool processRuns(long pid) {
    // To kill, zero and negative ids mean process groups, and an id beyond pid_t would be cut to
    // another number by the cast.
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) {
        return false;
    }
    // Signal 0 delivers nothing and only checks that the process can be signalled.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

// Removes what interrupted writes to `path` left beside it and returns how many files went. Files
// of other running processes stay, since their write may still be under way.
size_t FileUtils::removeStaleTemporaryFiles(const std::string& path) const {
    const fs::path target(path);
    if (path.empty() || !target.has_filename()) {
        return 0;
    }
    fs::path dir = target.parent_path();
    if (dir.empty()) {
        dir = ".";
    }
    const std::string prefix = temporaryPrefix(target);
    size_t removed = 0;
    std::error_code ec;
    // If the directory cannot be opened, the error_code form yields an empty range and the result
    // is 0.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        // "<pid>-<counter>", digits only: anything else is not ours.
        const std::string rest = name.substr(prefix.size());
        const size_t dash = rest.find('-');
        const auto digits = [](const std::string& text) {
            return !text.empty() && text.size() < 19 &&
                   text.find_first_not_of("0123456789") == std::string::npos;
        };
        if (dash == std::string::npos || !digits(rest.substr(0, dash)) ||
            !digits(rest.substr(dash + 1))) {
            continue;
        }
        const long pid = std::stol(rest.substr(0, dash));
        // A write of this process is never in flight here (writes finish before they return).
        if (pid != static_cast<long>(::getpid()) && processRuns(pid)) {
            continue;
        }
        std::error_code symlinkError;
        // symlink_status does not follow links, so a link bearing such a name is left alone.
        if (!fs::is_regular_file(fs::symlink_status(entry.path(), symlinkError))) {
            continue;
        }
        if (::unlink(entry.path().c_str()) == 0) {
            ++removed;
        }
    }
    return removed;
}

// Until the rename succeeds the target keeps its old contents, and each failure before that
// removes the temporary file. The directory must already exist. It also holds the temporary file,
// because rename cannot move a file across file systems.
bool FileUtils::writeFileAtomically(const std::string& path, std::string_view bytes) const {
    const fs::path target(path);
    if (path.empty() || !target.has_filename()) {
        return reportWriteFailure(path, "not a file path", EINVAL);
    }
    fs::path dir = target.parent_path();
    if (dir.empty()) {
        dir = ".";
    }
    // A hidden name next to the target, unique per process and call; kept short enough for the
    // file system's name limit.
    static unsigned long counter = 0;
    const std::string base = temporaryPrefix(target) + std::to_string(::getpid()) + "-";
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = (dir / (base + std::to_string(counter++))).string();
        // O_EXCL makes open fail on a name already taken instead of overwriting that file; the
        // loop then goes on with the next counter value. Any other error would recur, so it ends
        // the loop.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        return reportWriteFailure(path, "cannot create a temporary file", errno);
    }
    const auto abandon = [&](const char* step) {
        // Saved first, because close and unlink may replace the errno that explains the failure.
        const int error = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        ::unlink(temp.c_str());
        return reportWriteFailure(path, step, error);
    };
    if (!writeAll(fd, bytes.data(), bytes.size())) {
        return abandon("write failed");
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // pointing at incomplete contents.
    if (::fsync(fd) != 0) {
        return abandon("sync failed");
    }
    const int closed = ::close(fd);
    // Marks the descriptor as gone even if close failed, so that abandon does not close a number
    // that may already belong to another file.
    fd = -1;
    if (closed != 0) {
        return abandon("close failed");
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        return abandon("rename failed");
    }
    // Makes the rename itself durable. The new contents are in place by now, so a file system
    // that cannot sync directories does not turn this into a failure.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool FileUtils::writeFileAtomically(const std::string& path, const ValueData& bytes) const {
    return writeFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Returns the directory even when it could not be created. The default is worked out again on each
// call while no path is set.
std::string FileUtils::getWritablePath() const {
    const std::string dir = writablePath.empty() ? defaultDataDirectory() : writablePath;
    if (!existsAs(dir, true)) {
        // Reported once per directory; a later write there reports its own failure.
        static std::string lastFailure;
        if (!createDirectories(dir) && lastFailure != dir) {
            lastFailure = dir;
            log(LogLevel::Error, "FileUtils: cannot create the data directory '%s'", dir.c_str());
        }
    }
    return dir;
}

void FileUtils::setWritablePath(const std::string& dir) {
    writablePath = withTrailingSlash(dir);
}

// Resolves, parses and checks the root type; each failure logs one warning and gives a Null value.
// Passing Null as `expected` accepts any root type, which is how getValueFromFile uses it.
Value FileUtils::readPropertyList(const std::string& filename, Value::Type expected) const {
    const std::string path = fullPathForFilename(filename);
    if (path.empty()) {
        log(LogLevel::Warning, "FileUtils: property list '%s' not found", filename.c_str());
        return Value();
    }
    PlistResult result = PropertyList::readFile(path);
    if (!result.ok()) {
        log(LogLevel::Warning, "FileUtils: %s", result.error.c_str());
        return Value();
    }
    if (expected != Value::Type::Null && result.value.getType() != expected) {
        log(LogLevel::Warning, "FileUtils: '%s': root is %s, expected %s", path.c_str(),
            Value::getTypeName(result.value.getType()), Value::getTypeName(expected));
        return Value();
    }
    // The value is a member of a local, which a plain return would copy; the move avoids copying
    // the whole tree.
    return std::move(result.value);
}

Value FileUtils::getValueFromFile(const std::string& filename) const {
    return readPropertyList(filename, Value::Type::Null);
}

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const {
    return readPropertyList(filename, Value::Type::Dictionary).asValueMap();
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename) const {
    return readPropertyList(filename, Value::Type::Array).asValueVector();
}

// Builds the XML text before any file is touched. `path` is not looked up in the search paths,
// unlike the names the readers take.
bool FileUtils::writeValueToFile(const Value& value, const std::string& path) const {
    return writeFileAtomically(path, PropertyList::toXml(value));
}

}  // namespace engine
