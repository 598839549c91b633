/*
 * Keeps a dictionary of settings in memory, filled once from a property-list file and written back
 * only when flush is called. The first getInstance builds the shared object, whose constructor
 * runs load; a file that gives no dictionary goes to moveAside, so that its content survives under
 * another name. The typed getters go through findValue and convert what it finds, while the
 * setters store text. If the move fails, backingFileBlocked makes flush refuse to write.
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

// Looks at the path itself without following a symbolic link, so a dangling link still counts as
// present. Lookup errors go into ec instead of being thrown.
bool pathExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

}  // namespace

KeyValueStore* KeyValueStore::getInstance() {
    if (sharedStore == nullptr) {
        sharedStore = new KeyValueStore();
    }
    return sharedStore;
}

// Pointers from an earlier getInstance dangle after this. Deleting null does nothing, so a second
// call in a row has no effect.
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
    // A missing file is no error: values stays empty and nothing is logged.
    if (!pathExists(backingFilePath)) {
        return;
    }
    PlistResult result = PropertyList::readFile(backingFilePath);
    // Parsing alone is not enough: a file whose root is an array, for example, is moved aside too,
    // since only a dictionary can fill values.
    if (result.ok() && result.value.isDictionary()) {
        values = std::move(result.value).asValueMap();
        return;
    }
    moveAside(result.ok() ? std::string("root is ") + Value::getTypeName(result.value.getType()) +
                                ", expected a dictionary"
                          : result.error);
}

bool KeyValueStore::moveAside(const std::string& reason) {
    const std::string stem =
        backingFilePath + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string aside = stem;
    // POSIX rename replaces an existing target, so a free name is looked for first. At time
    // 1700000000 the names tried end in ".corrupt-1700000000", then the same with "-1", "-2" and
    // so on up to "-999". The check is repeated before the rename because the loop can stop with
    // its last name still taken.
    for (int n = 1; pathExists(aside) && n < 1000; ++n) {
        aside = stem + "-" + std::to_string(n);
    }
    if (!pathExists(aside) && std::rename(backingFilePath.c_str(), aside.c_str()) == 0) {
        log(LogLevel::Warning,
            "KeyValueStore: cannot read the settings (%s); kept the file as '%s' and "
            "started with empty settings",
            reason.c_str(), aside.c_str());
        return true;
    }
    const int error = errno;
    log(LogLevel::Warning,
        "KeyValueStore: cannot read the settings (%s) nor move '%s' aside (%s); "
        "started with empty settings that will not be saved over it",
        reason.c_str(), backingFilePath.c_str(), std::strerror(error));
    // Stays set for the life of this instance; a purge followed by getInstance tries the file
    // again.
    backingFileBlocked = true;
    return false;
}

// The pointer leads into values, so it must not be kept past the removal of that key.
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
    // The file may hold typed numbers and bools although the setters store text, so these are
    // converted. Other kinds, such as a dictionary, fall through to the default.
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
        // The parse serves only as a test here: text that is no number gives the default, and the
        // conversion itself is left to asInt.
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
        // An empty optional becomes the default, so the text "maybe" read with a default of true
        // gives true.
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

// Replaces the entry whatever kind it held, so a number loaded as such from the file is text after
// the first write.
void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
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

// An unknown key is ignored. The file keeps a removed entry until the next successful flush.
void KeyValueStore::removeValueForKey(const std::string& key) {
    values.erase(key);
}

bool KeyValueStore::flush() {
    if (backingFileBlocked) {
        log(LogLevel::Warning,
            "KeyValueStore: not saving the settings over the unreadable file '%s'",
            backingFilePath.c_str());
        return false;
    }
    FileUtils* fileUtils = FileUtils::getInstance();
    // The parent directory may be missing on a first save. The result of the write alone decides
    // what flush returns.
    fileUtils->createDirectories(std::filesystem::path(backingFilePath).parent_path().string());
    return fileUtils->writeValueToFile(Value(values), backingFilePath);
}

// Asks the disk on each call, so it can be false while values already holds unsaved entries.
bool KeyValueStore::isBackingFileExist() const {
    return pathExists(backingFilePath);
}

}  // namespace engine
