#pragma once

#include <string>
#include <string_view>

#include "engine/base/Value.h"

namespace engine {

// The persistent key/value store under the game's settings: a property-list dictionary of
// key -> text in the user's data directory (`settings.plist` under FileUtils' writable path).
// The file is read once when the shared instance is created; reads and writes then work on
// memory, and flush writes the whole dictionary atomically, first keeping the previous good file
// as a backup (`settings.plist.bak`, written as atomically). A file that cannot be read is moved
// aside, never overwritten; what it held is recovered from the backup, and on top of that, from
// the pairs of the damaged file that still read (they are newer), with one line on the log.
// Used from the main thread only.
class KeyValueStore {
  public:
    static constexpr const char* kBackingFileName = "settings.plist";
    static constexpr const char* kBackupSuffix = ".bak";

    // What loading found when the backing file could not be read.
    struct Recovery {
        // The backing file was there and could not be read.
        bool damaged = false;
        // Why, in words.
        std::string reason;
        // Values taken from the backup, and from the damaged file's readable pairs (counted
        // before they are merged: a key of both counts twice).
        size_t fromBackup = 0;
        size_t fromDamagedFile = 0;
        // Where the damaged file was moved ("" when it could not be moved).
        std::string asidePath;
    };

    // The pairs of a damaged store file that still read, in file order up to the point where it
    // was cut (a later pair of the same key replaces an earlier one). Exposed for its tests.
    static ValueMap readablePairs(std::string_view text);

    static KeyValueStore* getInstance();
    // Drops the shared instance without writing; writes not flushed are lost. The next
    // getInstance reads the backing file again.
    static void purgeInstance();

    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Typed reads give the default when the key is missing or its text does not hold a value of
    // the type (bools read "true"/"false", "yes"/"no" and numbers; integers also read a real,
    // truncated toward zero and saturated to int).
    std::string getStringForKey(const std::string& key) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue) const;
    int getIntegerForKey(const std::string& key) const;
    int getIntegerForKey(const std::string& key, int defaultValue) const;
    bool getBoolForKey(const std::string& key) const;
    bool getBoolForKey(const std::string& key, bool defaultValue) const;
    double getDoubleForKey(const std::string& key) const;
    double getDoubleForKey(const std::string& key, double defaultValue) const;

    // Writes change memory only. Integers are kept as decimal text, bools as "true"/"false",
    // doubles as the shortest text that reads back to the same double.
    void setStringForKey(const std::string& key, const std::string& value);
    void setIntegerForKey(const std::string& key, int value);
    void setBoolForKey(const std::string& key, bool value);
    void setDoubleForKey(const std::string& key, double value);

    bool hasKey(const std::string& key) const;
    void removeValueForKey(const std::string& key);

    // Writes every value to the backing file atomically; false (the old file intact) when the
    // write fails or when an unreadable backing file could not be moved aside.
    bool flush();

    bool isBackingFileExist() const;
    const std::string& getBackingFilePath() const { return backingFilePath; }
    std::string getBackupFilePath() const { return backingFilePath + kBackupSuffix; }
    // Every value, as read at load (or recovered) and changed since.
    const ValueMap& getValues() const { return values; }
    const Recovery& getRecovery() const { return recovery; }

  private:
    KeyValueStore();

    void load();
    // Renames an unreadable backing file to "<name>.corrupt-<unix time>" (into asidePath);
    // false if it stays.
    bool moveAside();
    const Value* findValue(const std::string& key) const;

    std::string backingFilePath;
    // Reads the damaged backing file's remains and the backup into `values`.
    void recover(const std::string& reason);

    ValueMap values;
    // What the backing file holds when it is known to be good (read at load, or last flushed);
    // the next flush keeps it as the backup.
    ValueMap goodFileValues;
    bool backingFileGood = false;
    Recovery recovery;
    std::string asidePath;
    // Set when the backing file could neither be read nor moved aside: flushing would destroy
    // whatever it holds.
    bool backingFileBlocked = false;
};

}  // namespace engine
