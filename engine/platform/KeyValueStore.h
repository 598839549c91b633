#pragma once

#include <string>

#include "engine/base/Value.h"

namespace engine {

// The persistent key/value store under the game's settings: a property-list dictionary of
// key -> text in the user's data directory (`settings.plist` under FileUtils' writable path).
// The file is read once when the shared instance is created; reads and writes then work on
// memory, and flush writes the whole dictionary atomically. A file that cannot be read is moved
// aside and reported once, never overwritten. Used from the main thread only.
class KeyValueStore {
  public:
    static constexpr const char* kBackingFileName = "settings.plist";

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

  private:
    KeyValueStore();

    void load();
    // Renames an unreadable backing file to "<name>.corrupt-<unix time>"; false if it stays.
    bool moveAside(const std::string& reason);
    const Value* findValue(const std::string& key) const;

    std::string backingFilePath;
    ValueMap values;
    // Set when the backing file could neither be read nor moved aside: flushing would destroy
    // whatever it holds.
    bool backingFileBlocked = false;
};

}  // namespace engine
