/*
 * Keeps settings as text in two maps: a persistent one exchanged with the key-value store and a
 * temporary one that is not saved. load has to run first, since until then setters drop their
 * values and getters return defaults. Each persistent setter also records its key in the set for
 * its type, and save uses those sets to write the text back with the right store call. Getters
 * look in the cache first and fall back to the store. Integer range rules live outside the
 * instance and are applied by getInt.
 */
#include "TQGameKit/settings/TQSettingsManager.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

#include "engine/base/Value.h"
#include "engine/platform/KeyValueStore.h"

namespace {

TQSettingsManager* sharedInstance = nullptr;

// Text forms of the cache: "%d" for ints and bools ("0" / "1"), "%f" for doubles. Formatted
// without the C locale so that a decimal comma can never reach the store.
std::string formatInt(int value) {
    return std::to_string(value);
}

// The same digits as formatInt, so a flag also reads as the number 0 or 1.
std::string formatBool(bool value) {
    return value ? "1" : "0";
}

// Six decimals are kept: 0.12345678 becomes "0.123457", and 0.0000001 becomes "0.000000", which
// reads back as zero.
std::string formatDouble(double value) {
    // Fixed notation of the largest double: 309 digits, sign, point and six decimals.
    char buffer[330];
    const auto result =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 6);
    // to_chars writes no terminating zero, so the length comes from result.ptr.
    return std::string(buffer, result.ptr);
}

// Text that does not hold a number of the type reads as 0 / false. Texts taken from the store's
// file use its forms ("true" / "false", shortest reals), which read the same way.
int parseInt(const std::string& text) {
    return engine::Value(text).asInt();
}

// Counters saturate instead of wrapping round to negative values.
int addSaturated(int value, int delta) {
    // The sum is made in a wider type because int overflow is undefined: 2147483647 + 1 is
    // 2147483648 here and comes back as 2147483647.
    const long long sum = static_cast<long long>(value) + delta;
    if (sum > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (sum < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(sum);
}

bool parseBool(const std::string& text) {
    return engine::Value::parseBoolText(text).value_or(false);
}

double parseDouble(const std::string& text) {
    return engine::Value::parseNumberText(text).value_or(0.0);
}

// A rule that holds integers to min..max, both included, for keys ending in the suffix.
// setIntRangeForKeySuffix keeps min <= max, which std::clamp requires.
struct IntRange {
    std::string suffix;
    int min;
    int max;
};

// Shared by the whole process and built on first use, so rules can be added before load and
// survive purgeManager.
std::vector<IntRange>& intRanges() {
    static std::vector<IntRange> ranges;
    return ranges;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    // The size test comes first: for a shorter text the unsigned subtraction would wrap round.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The value held to the range of the last rule whose suffix ends the key.
int clampToRange(const std::string& key, int value) {
    const std::vector<IntRange>& ranges = intRanges();
    // Walked from the newest rule, and the first match ends the search. If "Count" is registered
    // after "CoinCount", a key ending in "CoinCount" follows the "Count" rule although the other
    // suffix is longer.
    for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
        if (endsWith(key, it->suffix)) {
            return std::clamp(value, it->min, it->max);
        }
    }
    return value;
}

// Null means absent, which differs from an empty text. The pointer refers to the map's own string,
// so it must not be used after the entry is removed or the map cleared.
const std::string* findText(const std::map<std::string, std::string>& map, const std::string& key) {
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

}  // namespace

// --- Instance ---------------------------------------------------------------------------------

TQSettingsManager* TQSettingsManager::sharedManager() {
    if (sharedInstance == nullptr) {
        // The new instance is not loaded; the caller has to call load before values can be kept.
        sharedInstance = new TQSettingsManager();
    }
    return sharedInstance;
}

// Saves before deleting, so persistent changes reach the store. The next sharedManager call makes
// a fresh instance that needs load again.
void TQSettingsManager::purgeManager() {
    if (sharedInstance == nullptr) {
        return;
    }
    sharedInstance->removeAllTempValues();
    sharedInstance->save();
    delete sharedInstance;
    sharedInstance = nullptr;
}

void TQSettingsManager::load() {
    persistentCache.clear();
    engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
    storeDamaged = store->getRecovery().damaged;
    // What the store read from its file, or recovered from a damaged one (its backup and its
    // readable pairs): a dictionary of key -> text; other scalars are taken as their text.
    if (store->getBoolForKey(kSavedOnceKey) && (store->isBackingFileExist() || storeDamaged)) {
        // Reached only when an earlier save left its mark in the store. Otherwise the cache starts
        // without stored values, and getters still find them one by one through the store. Lists
        // and dictionaries are passed over because the cache holds only text.
        for (const auto& [key, value] : store->getValues()) {
            if (value.isString() || value.isNumber() || value.isBool()) {
                persistentCache[key] = value.asString();
            }
        }
    }
    // Values just taken from the file have no registered type, so save leaves them alone until a
    // setter is called for them.
    stringKeys.clear();
    intKeys.clear();
    boolKeys.clear();
    doubleKeys.clear();
    persistentCache[kLoadedKey] = "1";
    temporaryCache.clear();
    loaded = true;
}

// Turns each registered text back into its type and writes everything out with one flush. Before
// load it does nothing, so an empty cache is not marked as saved.
void TQSettingsManager::save() {
    if (!loaded) {
        return;
    }
    engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
    for (const auto& [key, text] : persistentCache) {
        // The order of the tests matters: setters add a key to their set without removing it from
        // the others, so a key set both as string and as int is written as a string.
        if (stringKeys.count(key) != 0) {
            store->setStringForKey(key, text);
        } else if (intKeys.count(key) != 0) {
            store->setIntegerForKey(key, parseInt(text));
        } else if (boolKeys.count(key) != 0) {
            store->setBoolForKey(key, parseBool(text));
        } else if (doubleKeys.count(key) != 0) {
            store->setDoubleForKey(key, parseDouble(text));
        }
        // Unregistered entries ("tqsm_loaded", values taken from the file and not set again)
        // are already in the store as they are.
    }
    // Set before the flush so that the mark goes out together with the values; load looks for it.
    store->setBoolForKey(kSavedOnceKey, true);
    store->flush();
}

// Forgets the cached values together with their types, so a later save cannot write the old ones
// back. `loaded` is left as it is, so setters keep working on the emptied caches.
void TQSettingsManager::eraseProfile() {
    persistentCache.clear();
    temporaryCache.clear();
    stringKeys.clear();
    intKeys.clear();
    boolKeys.clear();
    doubleKeys.clear();
    engine::KeyValueStore::purgeInstance();
}

// Returns the text and prints nothing. Lines come in key order, as the map is sorted, and
// temporary values are not included.
std::string TQSettingsManager::logSettings() const {
    std::string lines;
    for (const auto& [key, text] : persistentCache) {
        lines += key;
        lines += " = ";
        lines += text;
        lines += '\n';
    }
    return lines;
}

// --- Persistent values ------------------------------------------------------------------------

const std::string* TQSettingsManager::findPersistent(const std::string& key) const {
    return findText(persistentCache, key);
}

// The common path of the typed getters. A cached text is parsed and returned; otherwise the store
// is read, and a value other than the type's default goes through the setter, which caches it and
// registers its type. So a stored 7 is read from the store once, while an absent key returns 0 and
// is looked up again next time.
template <typename T, typename Parse, typename ReadStore, typename Set>
T TQSettingsManager::getPersistent(const std::string& key, Parse parse, ReadStore readStore,
                                   Set set) {
    if (!loaded) {
        return T();
    }
    if (const std::string* text = findPersistent(key)) {
        return parse(*text);
    }
    const T value = readStore(*engine::KeyValueStore::getInstance());
    if (value != T()) {
        (this->*set)(value, key);
    }
    return value;
}

std::string TQSettingsManager::getString(const std::string& key) {
    return getPersistent<std::string>(
        key, [](const std::string& text) { return text; },
        [&](engine::KeyValueStore& store) { return store.getStringForKey(key, std::string()); },
        &TQSettingsManager::setString);
}

// The range applies only to the result: with a rule of 0 to 99, a cached "150" is returned as 99
// and stays "150" in the cache.
int TQSettingsManager::getInt(const std::string& key) {
    return clampToRange(
        key, getPersistent<int>(
                 key, parseInt,
                 [&](engine::KeyValueStore& store) { return store.getIntegerForKey(key, 0); },
                 &TQSettingsManager::setInt));
}

// Replaces an earlier rule for the same suffix and puts the new one last, where clampToRange looks
// first. Bounds given in the wrong order are swapped.
void TQSettingsManager::setIntRangeForKeySuffix(const std::string& suffix, int min, int max) {
    std::vector<IntRange>& ranges = intRanges();
    ranges.erase(std::remove_if(ranges.begin(), ranges.end(),
                                [&](const IntRange& r) { return r.suffix == suffix; }),
                 ranges.end());
    ranges.push_back({suffix, std::min(min, max), std::max(min, max)});
}

bool TQSettingsManager::getBool(const std::string& key) {
    return getPersistent<bool>(
        key, parseBool,
        [&](engine::KeyValueStore& store) { return store.getBoolForKey(key, false); },
        &TQSettingsManager::setBool);
}

double TQSettingsManager::getDouble(const std::string& key) {
    return getPersistent<double>(
        key, parseDouble,
        [&](engine::KeyValueStore& store) { return store.getDoubleForKey(key, 0.0); },
        &TQSettingsManager::setDouble);
}

// A point is stored as two doubles, one under each component key. Both must be cached to be used;
// if one is absent, both are taken from the store.
engine::Vec2 TQSettingsManager::getPoint(const std::string& key) {
    std::string xKey;
    std::string yKey;
    if (!loaded || !pointComponentKeys(key, xKey, yKey)) {
        return engine::Vec2();
    }
    const std::string* xText = findPersistent(xKey);
    const std::string* yText = findPersistent(yKey);
    if (xText && yText) {
        return engine::Vec2(static_cast<float>(parseDouble(*xText)),
                            static_cast<float>(parseDouble(*yText)));
    }
    engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
    const double x = store->getDoubleForKey(xKey, 0.0);
    const double y = store->getDoubleForKey(yKey, 0.0);
    // Like the other getters, the default is not cached, so an absent point leaves no entries
    // behind.
    if (x == 0.0 && y == 0.0) {
        return engine::Vec2();
    }
    const engine::Vec2 point(static_cast<float>(x), static_cast<float>(y));
    setPoint(point, key);
    return point;
}

// Dropped before load, because load clears the cache and the value would be lost anyway. The other
// persistent setters follow the same rule.
void TQSettingsManager::setString(const std::string& value, const std::string& key) {
    if (!loaded) {
        return;
    }
    persistentCache[key] = value;
    stringKeys.insert(key);
}

// Stores the value without applying any range rule; only reading through getInt does that.
void TQSettingsManager::setInt(int value, const std::string& key) {
    if (!loaded) {
        return;
    }
    persistentCache[key] = formatInt(value);
    intKeys.insert(key);
}

void TQSettingsManager::setBool(bool value, const std::string& key) {
    if (!loaded) {
        return;
    }
    persistentCache[key] = formatBool(value);
    boolKeys.insert(key);
}

void TQSettingsManager::setDouble(double value, const std::string& key) {
    if (!loaded) {
        return;
    }
    persistentCache[key] = formatDouble(value);
    doubleKeys.insert(key);
}

void TQSettingsManager::setPoint(const engine::Vec2& point, const std::string& key) {
    std::string xKey;
    std::string yKey;
    if (!loaded || !pointComponentKeys(key, xKey, yKey)) {
        return;
    }
    persistentCache[xKey] = formatDouble(point.x);
    persistentCache[yKey] = formatDouble(point.y);
    // Registered as plain doubles, so save needs no special case for points.
    doubleKeys.insert(xKey);
    doubleKeys.insert(yKey);
}

// Starts from the value held to its range, but stores the sum unclamped. With a range of 0 to 99,
// 98 + 5 stores 103 and reads as 99; adding -1 then gives 98. An absent key counts from 0.
void TQSettingsManager::addToInt(int delta, const std::string& key) {
    setInt(addSaturated(getInt(key), delta), key);
}

// "home" becomes "home-x" and "home-y". A key longer than kMaxPointKeyLength is refused: the
// outputs stay untouched, setters then store nothing and getters return the zero point.
bool TQSettingsManager::pointComponentKeys(const std::string& key, std::string& xKey,
                                           std::string& yKey) {
    if (key.size() > kMaxPointKeyLength) {
        return false;
    }
    xKey = key + "-x";
    yKey = key + "-y";
    return true;
}

// --- Temporary values -------------------------------------------------------------------------

std::string TQSettingsManager::getTempString(const std::string& key) const {
    const std::string* text = findText(temporaryCache, key);
    return text ? *text : std::string();
}

// Temporary getters need no test of `loaded`, since nothing enters this cache before load. They do
// not consult the store, and range rules do not apply.
int TQSettingsManager::getTempInt(const std::string& key) const {
    const std::string* text = findText(temporaryCache, key);
    return text ? parseInt(*text) : 0;
}

bool TQSettingsManager::getTempBool(const std::string& key) const {
    const std::string* text = findText(temporaryCache, key);
    return text ? parseBool(*text) : false;
}

engine::Vec2 TQSettingsManager::getTempPoint(const std::string& key) const {
    std::string xKey;
    std::string yKey;
    if (!pointComponentKeys(key, xKey, yKey)) {
        return engine::Vec2();
    }
    const std::string* xText = findText(temporaryCache, xKey);
    const std::string* yText = findText(temporaryCache, yKey);
    // One component alone is no point, so the result is zero unless both are present.
    if (!xText || !yText) {
        return engine::Vec2();
    }
    return engine::Vec2(static_cast<float>(parseDouble(*xText)),
                        static_cast<float>(parseDouble(*yText)));
}

// Temporary setters record no type, because save reads only the persistent cache. The same key can
// hold different values in the two caches.
void TQSettingsManager::setTempString(const std::string& value, const std::string& key) {
    if (loaded) {
        temporaryCache[key] = value;
    }
}

void TQSettingsManager::setTempInt(int value, const std::string& key) {
    if (loaded) {
        temporaryCache[key] = formatInt(value);
    }
}

void TQSettingsManager::setTempBool(bool value, const std::string& key) {
    if (loaded) {
        temporaryCache[key] = formatBool(value);
    }
}

void TQSettingsManager::setTempPoint(const engine::Vec2& point, const std::string& key) {
    std::string xKey;
    std::string yKey;
    if (!loaded || !pointComponentKeys(key, xKey, yKey)) {
        return;
    }
    temporaryCache[xKey] = formatDouble(point.x);
    temporaryCache[yKey] = formatDouble(point.y);
}

// Saturates at the limits of int like addToInt, but without a range rule; an absent key counts
// from 0.
void TQSettingsManager::addToTempInt(int delta, const std::string& key) {
    setTempInt(addSaturated(getTempInt(key), delta), key);
}

void TQSettingsManager::removeAllTempValues() {
    temporaryCache.clear();
}

// --- Cloud flag -------------------------------------------------------------------------------

bool TQSettingsManager::isCloudOn() {
    // The flag is stored inverted, so an absent key, which reads as false, means the cloud is on.
    return !getBool(kCloudOffKey);
}

void TQSettingsManager::setCloudOn(bool on) {
    // Turning the cloud on stores false. Like other setters this has no effect before load, and
    // the store receives it at the next save.
    setBool(!on, kCloudOffKey);
}
