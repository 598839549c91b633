/*
 * Keeps settings in an in-memory map that is loaded from a property-list file and written back
 * whole by flush. The first getInstance call loads the file; when it does not read as a
 * dictionary, recovery merges the backup with whatever pairs still parse and renames the damaged
 * file out of the way. Typed getters convert on read through one shared lookup, while setters
 * store text. Two flags carry the outcome of loading into flush: one says the file's contents are
 * known and may become the backup, the other forbids saving at all.
 */
#include "engine/platform/KeyValueStore.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/base/PropertyList.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

KeyValueStore* sharedStore = nullptr;

// Looks at the entry itself without following links, so a symbolic link whose target is gone still
// counts as existing.
bool pathExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

}  // namespace

// The file path is fixed when the instance is built, so a different writable path must be set
// before the first call, or be followed by purgeInstance.
KeyValueStore* KeyValueStore::getInstance() {
    if (sharedStore == nullptr) {
        sharedStore = new KeyValueStore();
    }
    return sharedStore;
}

// Pointers obtained from getInstance dangle after this. Calling it with no instance does nothing,
// since deleting null is harmless.
void KeyValueStore::purgeInstance() {
    delete sharedStore;
    sharedStore = nullptr;
}

KeyValueStore::KeyValueStore()
    : backingFilePath(FileUtils::getInstance()->getWritablePath() + kBackingFileName) {
    load();
}

void KeyValueStore::load() {
    // Saves interrupted by a kill leave their temporary files; they would pile up otherwise.
    FileUtils::getInstance()->removeStaleTemporaryFiles(backingFilePath);
    // With no backing file the store starts empty and undamaged; the backup is not consulted.
    if (!pathExists(backingFilePath)) {
        return;
    }
    PlistResult result = PropertyList::readFile(backingFilePath);
    if (result.ok() && result.value.isDictionary()) {
        values = std::move(result.value).asValueMap();
        // A second copy stays behind as the file's known contents, so that flush can tell whether
        // values have changed and what to write as the backup.
        goodFileValues = values;
        backingFileGood = true;
        return;
    }
    // Reached both for a file that fails to parse and for one that parses with another root type;
    // the reason text tells them apart.
    recover(result.ok() ? std::string("root is ") + Value::getTypeName(result.value.getType()) +
                              ", expected a dictionary"
                        : result.error);
}

// Merges oldest first, so that newer values win. With a=1 and b=2 in the backup and a=3 readable
// in the damaged file, the result is a=3, b=2, with counts 2 and 1. backingFileGood stays false,
// which keeps the next flush from touching the backup.
void KeyValueStore::recover(const std::string& reason) {
    recovery.damaged = true;
    recovery.reason = reason;
    PlistResult backup = PropertyList::readFile(getBackupFilePath());
    if (backup.ok() && backup.value.isDictionary()) {
        values = std::move(backup.value).asValueMap();
        recovery.fromBackup = values.size();
    }
    std::string text;
    // The text has to be read before moveAside, which renames the file away from this path.
    if (FileUtils::getInstance()->getContents(backingFilePath, text)) {
        ValueMap remains = readablePairs(text);
        recovery.fromDamagedFile = remains.size();
        for (auto& [key, value] : remains) {
            values[key] = std::move(value);
        }
    }
    if (moveAside()) {
        recovery.asidePath = asidePath;
    }
    // Said whatever the log threshold: the player's records are at stake.
    log(LogLevel::Error,
        "KeyValueStore: the settings file '%s' is damaged (%s); %s; recovered %zu values "
        "from the backup and %zu from the damaged file",
        backingFilePath.c_str(), reason.c_str(),
        recovery.asidePath.empty() ? "it could not be moved aside and will not be saved over"
                                   : ("kept it as '" + recovery.asidePath + "'").c_str(),
        recovery.fromBackup, recovery.fromDamagedFile);
}

// Scans for key tags by hand because the document as a whole no longer parses. From
// "<key>a</key><string>1</string><key>b</key><string>x" it gives a=1: the value of b has no
// closing tag, so the scan ends there.
ValueMap KeyValueStore::readablePairs(std::string_view text) {
    static constexpr std::string_view kKeyOpen = "<key>";
    static constexpr std::string_view kKeyClose = "</key>";
    ValueMap pairs;
    size_t at = 0;
    while ((at = text.find(kKeyOpen, at)) != std::string_view::npos) {
        const size_t keyEnd = text.find(kKeyClose, at);
        if (keyEnd == std::string_view::npos) {
            break;
        }
        const size_t valueAt = text.find('<', keyEnd + kKeyClose.size());
        if (valueAt == std::string_view::npos) {
            break;
        }
        const std::string_view rest = text.substr(valueAt);
        // Stays npos until one of the known value forms matches; that is also how an unknown
        // element is recognised below.
        size_t valueEnd = std::string_view::npos;
        bool cut = false;
        for (std::string_view empty : {"<true/>", "<false/>", "<string/>"}) {
            if (rest.substr(0, empty.size()) == empty) {
                valueEnd = valueAt + empty.size();
            }
        }
        for (const char* tag : {"string", "integer", "real"}) {
            const std::string open = std::string("<") + tag + ">";
            if (valueEnd == std::string_view::npos && rest.substr(0, open.size()) == open) {
                const std::string close = std::string("</") + tag + ">";
                const size_t closeAt = text.find(close, valueAt);
                cut = closeAt == std::string_view::npos;
                valueEnd = cut ? closeAt : closeAt + close.size();
            }
        }
        // An opened value without its closing tag marks the cut, and its partial text is dropped
        // rather than kept as a shortened value.
        if (cut) {
            break;
        }
        if (valueEnd == std::string_view::npos) {
            // Not a value of a store: this key is passed over.
            at = keyEnd;
            // Resuming at the closing key tag moves the scan forward and still finds a key that
            // follows directly.
            continue;
        }
        // The pair goes through the real reader, entities and all; a pair it refuses (a key cut
        // by another, garbage between key and value) is passed over.
        std::string pair = "<plist version=\"1.0\"><dict>";
        pair.append(text.substr(at, valueEnd - at));
        pair += "</dict></plist>";
        PlistResult read = PropertyList::parse(pair);
        if (read.ok() && read.value.isDictionary() && read.value.asValueMap().size() == 1) {
            for (auto& [key, value] : std::move(read.value).asValueMap()) {
                pairs[key] = std::move(value);
            }
        }
        at = valueEnd;
    }
    return pairs;
}

// Tries the stem, then "-1", "-2" and so on up to "-999" for damage within the same second. The
// name is checked again before renaming because rename replaces an existing file without asking.
// On failure the blocked flag makes flush refuse to save.
bool KeyValueStore::moveAside() {
    const std::string stem =
        backingFilePath + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string aside = stem;
    for (int n = 1; pathExists(aside) && n < 1000; ++n) {
        aside = stem + "-" + std::to_string(n);
    }
    if (!pathExists(aside) && std::rename(backingFilePath.c_str(), aside.c_str()) == 0) {
        asidePath = aside;
        return true;
    }
    backingFileBlocked = true;
    return false;
}

// The pointer refers into the map, so it must not be kept across a removal or purge.
const Value* KeyValueStore::findValue(const std::string& key) const {
    auto it = values.find(key);
    return it != values.end() ? &it->second : nullptr;
}

std::string KeyValueStore::getStringForKey(const std::string& key) const {
    return getStringForKey(key, std::string());
}

std::string KeyValueStore::getStringForKey(const std::string& key,
                                           const std::string& defaultValue) const {
    const Value* value = findValue(key);
    if (value == nullptr) {
        return defaultValue;
    }
    // A file may hold typed elements such as integer or true beside text, so scalars are
    // converted; containers give the default.
    if (value->isString() || value->isNumber() || value->isBool()) {
        return value->asString();
    }
    return defaultValue;
}

int KeyValueStore::getIntegerForKey(const std::string& key) const {
    return getIntegerForKey(key, 0);
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) const {
    const Value* value = findValue(key);
    if (value == nullptr) {
        return defaultValue;
    }
    if (value->isString()) {
        const std::string& text = value->asString();
        // Checked before asInt so that unreadable text yields the caller's default: with default
        // 7, "abc" gives 7 and "3.9" gives 3.
        if (!Value::parseNumberText(text)) {
            return defaultValue;
        }
    } else if (!value->isNumber() && !value->isBool()) {
        return defaultValue;
    }
    return value->asInt();
}

bool KeyValueStore::getBoolForKey(const std::string& key) const {
    return getBoolForKey(key, false);
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) const {
    const Value* value = findValue(key);
    if (value == nullptr) {
        return defaultValue;
    }
    if (value->isString()) {
        // Text that is no boolean gives an empty optional, and so the default.
        return Value::parseBoolText(value->asString()).value_or(defaultValue);
    }
    if (value->isNumber() || value->isBool()) {
        return value->asBool();
    }
    return defaultValue;
}

double KeyValueStore::getDoubleForKey(const std::string& key) const {
    return getDoubleForKey(key, 0.0);
}

double KeyValueStore::getDoubleForKey(const std::string& key, double defaultValue) const {
    const Value* value = findValue(key);
    if (value == nullptr) {
        return defaultValue;
    }
    if (value->isString()) {
        return Value::parseNumberText(value->asString()).value_or(defaultValue);
    }
    if (value->isNumber() || value->isBool()) {
        return value->asDouble();
    }
    return defaultValue;
}

void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    values[key] = Value(value);
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    // Stored as text like the other setters' values, so getStringForKey returns 5 as "5".
    values[key] = Value(std::to_string(value));
}

void KeyValueStore::setBoolForKey(const std::string& key, bool value) {
    values[key] = Value(value ? "true" : "false");
}

void KeyValueStore::setDoubleForKey(const std::string& key, double value) {
    values[key] = Value(Value::formatReal(value));
}

bool KeyValueStore::hasKey(const std::string& key) const {
    return findValue(key) != nullptr;
}

// A missing key is ignored. The removal reaches the disk with the next flush, which writes the
// whole map.
void KeyValueStore::removeValueForKey(const std::string& key) {
    values.erase(key);
}

// The order is directory, backup, then main file, and the remembered contents change last.
bool KeyValueStore::flush() {
    if (backingFileBlocked) {
        log(LogLevel::Warning,
            "KeyValueStore: not saving the settings over the unreadable file '%s'",
            backingFilePath.c_str());
        return false;
    }
    FileUtils* fileUtils = FileUtils::getInstance();
    fileUtils->createDirectories(std::filesystem::path(backingFilePath).parent_path().string());
    // The good file about to be replaced becomes the backup first: a crash between the two
    // writes leaves the old file in both places. A damaged file never becomes the backup.
    if (backingFileGood && goodFileValues != values && pathExists(backingFilePath) &&
        !fileUtils->writeValueToFile(Value(goodFileValues), getBackupFilePath())) {
        // A failed backup is only logged; the save itself still goes ahead.
        log(LogLevel::Warning, "KeyValueStore: the settings backup '%s' could not be written",
            getBackupFilePath().c_str());
    }
    // On failure goodFileValues keeps describing the old file, so a retry backs up the same
    // contents.
    if (!fileUtils->writeValueToFile(Value(values), backingFilePath)) {
        return false;
    }
    // After saving B over A the backup holds A. Another flush without changes finds both maps
    // equal and leaves A there; saving C then makes B the backup.
    goodFileValues = values;
    backingFileGood = true;
    return true;
}

// Asks the disk, not the map: values set but not yet flushed do not make this true.
bool KeyValueStore::isBackingFileExist() const {
    return pathExists(backingFilePath);
}

}  // namespace engine
