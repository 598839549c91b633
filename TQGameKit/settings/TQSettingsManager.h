#pragma once

#include <map>
#include <string>
#include <unordered_set>

#include "engine/base/Geometry.h"

// The one place where the game keeps named values: progress, options, the kit's bookkeeping
// ("ncs_" keys) and short-lived values. Values are held as text in a cache over the engine's
// persistent key/value store; nothing reaches the store until `save`, which writes every key
// set during this run under the type it was set with. A second, temporary cache is never written.
//
// Before `load` the manager holds no caches: every operation except `load` is ignored (reads
// give their type's default, `save` writes nothing).
class TQSettingsManager {
  public:
    // Set by `load` in the persistent cache only; never written to the store.
    static constexpr const char* kLoadedKey = "tqsm_loaded";
    // Written true by every `save`: a later `load` may trust the store's backing file.
    static constexpr const char* kSavedOnceKey = "ncs_tqgk_nase";
    static constexpr const char* kCloudOffKey = "ncs_c_off";
    // Point components are named "<key>-x" / "<key>-y" in a 100-byte buffer, so a point key has
    // at most 97 characters; longer point keys are refused (set ignored, read as (0, 0)).
    static constexpr size_t kMaxPointKeyLength = 97;

    static TQSettingsManager* sharedManager();
    // Drops the temporary values, saves, and destroys the instance; the next `sharedManager`
    // makes a fresh, unloaded one.
    static void purgeManager();

    TQSettingsManager(const TQSettingsManager&) = delete;
    TQSettingsManager& operator=(const TQSettingsManager&) = delete;

    bool isLoaded() const { return loaded; }
    // Builds the caches; when an earlier run has saved, the persistent cache starts as a copy of
    // the store's backing file. Entries taken from the file are written back only if set again.
    void load();
    // Writes every registered key of the persistent cache to the store, marks the store as saved
    // ("ncs_tqgk_nase") and flushes it.
    void save();
    // Empties both caches and the key registrations and drops the store's shared instance
    // without writing anything.
    void eraseProfile();
    // Debugging aid: every entry of the persistent cache as "key = value" lines in key order.
    std::string logSettings() const;
    // The store's file was damaged at `load`: what could be read of it (its backup, its readable
    // pairs) was loaded, and the player should be told that progress may be lost.
    bool wasStoreDamaged() const { return storeDamaged; }

    // Integer values whose key ends with `suffix` read as the nearest value in [min, max] (a
    // damaged or edited store can hold any number; a record outside its range is no record).
    // Rules stay for the process; the last rule added for a suffix wins.
    static void setIntRangeForKeySuffix(const std::string& suffix, int min, int max);

    // --- Persistent values (read through the cache, kept until `save`) ------------------------
    // A key neither cached nor in the store reads as "", 0, false, 0.0 or (0, 0); a value read
    // from the store that is not its type's default is cached and registered for `save`.
    std::string getString(const std::string& key);
    int getInt(const std::string& key);
    bool getBool(const std::string& key);
    double getDouble(const std::string& key);
    engine::Vec2 getPoint(const std::string& key);

    // Setters take the value first and the key last; they touch the cache only. Doubles and
    // point components are kept with six decimals ("%f").
    void setString(const std::string& value, const std::string& key);
    void setInt(int value, const std::string& key);
    void setBool(bool value, const std::string& key);
    void setDouble(double value, const std::string& key);
    void setPoint(const engine::Vec2& point, const std::string& key);
    // Saturates at the limits of int.
    void addToInt(int delta, const std::string& key);

    // --- Temporary values (never stored, lost at purge and restart) ---------------------------
    std::string getTempString(const std::string& key) const;
    int getTempInt(const std::string& key) const;
    bool getTempBool(const std::string& key) const;
    // Needs both components present, else (0, 0).
    engine::Vec2 getTempPoint(const std::string& key) const;
    void setTempString(const std::string& value, const std::string& key);
    void setTempInt(int value, const std::string& key);
    void setTempBool(bool value, const std::string& key);
    void setTempPoint(const engine::Vec2& point, const std::string& key);
    void addToTempInt(int delta, const std::string& key);
    void removeAllTempValues();

    // --- Cloud flag ---------------------------------------------------------------------------
    // No cloud synchronisation exists, so the home page never offers the toggle.
    static bool isCloudAvailable() { return false; }
    // On until switched off ("ncs_c_off" false or missing).
    bool isCloudOn();
    void setCloudOn(bool on);

  private:
    using TextMap = std::map<std::string, std::string>;
    // Which type a key is written under at `save`. A key set several times (even with different
    // types) is registered once per type; the first type in the order string, int, bool, double
    // wins.
    using KeySet = std::unordered_set<std::string>;

    TQSettingsManager() = default;

    // The "<key>-x" and "<key>-y" names; false when the key is too long for them.
    static bool pointComponentKeys(const std::string& key, std::string& xKey, std::string& yKey);
    // The cached text of a key, or null.
    const std::string* findPersistent(const std::string& key) const;
    // The read every typed getter shares (none before loading, then the cache, then the store,
    // caching a store value that is not the type's default), given how the type is parsed from
    // the cache's text, read from the store and set.
    template <typename T, typename Parse, typename ReadStore, typename Set>
    T getPersistent(const std::string& key, Parse parse, ReadStore readStore, Set set);

    bool loaded = false;
    bool storeDamaged = false;
    TextMap persistentCache;
    TextMap temporaryCache;
    KeySet stringKeys;
    KeySet intKeys;
    KeySet boolKeys;
    KeySet doubleKeys;
};
