#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/Value.h"

namespace engine {

// Where the game's files are: resource roots with ordered search paths below them (the chosen
// graphics directory first, then the common and sound directories), and the user's writable data
// directory. Also reads whole files and writes files atomically. Used from the main thread only.
class FileUtils {
  public:
    static FileUtils* getInstance();
    static void destroyInstance();

    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

    // Directories that relative search paths resolve under, in order. With none set, the current
    // working directory serves as the only root.
    void setResourceRoot(const std::string& dir);
    void setResourceRoots(const std::vector<std::string>& dirs);
    const std::vector<std::string>& getResourceRoots() const { return resourceRoots; }

    // Relative entries resolve under each root; absolute entries stand as they are.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths; }

    // An existing absolute path as it is; otherwise the first search path (in order, each under
    // every root in order) that holds the file, then the roots themselves; "" when not found.
    // Found names are cached until the search paths or roots change.
    std::string fullPathForFilename(const std::string& filename) const;
    void purgeCachedEntries();

    // Whether a name read from a data file (a sheet's picture, an emitter's texture, a level's
    // music) stays inside the resource roots: not empty, relative, and without a ".."
    // component. Such names are resolved only when this holds.
    static bool isConfinedName(std::string_view name);
    // Why `path` (taken as it is, not resolved) cannot be read as a file: "no such file", "is a
    // directory" or "is not a regular file" (a device, a pipe: reading it may never end); "" for
    // a regular file.
    static std::string whyNotARegularFile(const std::string& path);

    // Names resolve as fullPathForFilename does (absolute paths are taken as they are).
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& dirname) const;

    // Whole contents of a file; false with `error` set (when given) if it is missing or
    // unreadable.
    bool getContents(const std::string& filename, std::string& out,
                     std::string* error = nullptr) const;
    // Whole contents, or empty when the file is missing or unreadable.
    std::string getStringFromFile(const std::string& filename) const;
    ValueData getDataFromFile(const std::string& filename) const;

    // Creates a directory and its missing parents; true if it exists afterwards.
    bool createDirectories(const std::string& path) const;

    // Replaces a file so that a crash or a full disk never leaves it half written: the bytes go to
    // a temporary file in the same directory, which is synced and renamed over the target, then
    // the directory is synced. On failure the old file is left as it was, no temporary file
    // remains, one line goes to stderr and the result is false.
    bool writeFileAtomically(const std::string& path, std::string_view bytes) const;
    bool writeFileAtomically(const std::string& path, const ValueData& bytes) const;
    // Removes the temporary files that writes of `path` left behind when their process was
    // killed: those of writeFileAtomically's naming whose process no longer runs. Returns how
    // many were removed.
    size_t removeStaleTemporaryFiles(const std::string& path) const;

    // The user's data directory with a trailing '/': the one set with setWritablePath, else
    // $XDG_DATA_HOME/tlm/, else $HOME/.local/share/tlm/. Created when asked for.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);

    // Property-list files (names resolve as fullPathForFilename does). A missing or malformed
    // file, or one of another root type, logs one line and gives an empty result.
    Value getValueFromFile(const std::string& filename) const;
    ValueMap getValueMapFromFile(const std::string& filename) const;
    ValueVector getValueVectorFromFile(const std::string& filename) const;
    // Writes a property list with writeFileAtomically.
    bool writeValueToFile(const Value& value, const std::string& path) const;

  private:
    FileUtils() = default;

    // Full path of an existing entry of the wanted kind, or "".
    std::string resolve(const std::string& name, bool directory) const;
    Value readPropertyList(const std::string& filename, Value::Type expected) const;

    std::vector<std::string> resourceRoots;
    std::vector<std::string> searchPaths;
    std::string writablePath;
    mutable std::unordered_map<std::string, std::string> fullPathCache;
};

}  // namespace engine
