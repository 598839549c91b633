#include "engine/particles/EmitterCache.h"

#include <algorithm>
#include <unordered_map>

#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// By full path (or the name as given when it resolves to nothing). Node-based, so a reference
// handed out stays good until the entry is purged.
std::unordered_map<std::string, EmitterReadResult>& descriptions() {
    static std::unordered_map<std::string, EmitterReadResult> cache;
    return cache;
}

std::string keyOf(const std::string& name) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    return path.empty() ? name : path;
}

}  // namespace

const EmitterReadResult& EmitterCache::get(const std::string& name) {
    std::string key = keyOf(name);
    auto found = descriptions().find(key);
    if (found != descriptions().end()) {
        return found->second;
    }
    return descriptions().emplace(std::move(key), EmitterReader::readFile(name)).first->second;
}

void EmitterCache::preload(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        get(name);
    }
}

void EmitterCache::reloadAll() {
    for (auto& [key, result] : descriptions()) {
        result = EmitterReader::readFile(key);
    }
}

void EmitterCache::purge() {
    descriptions().clear();
}

size_t EmitterCache::size() {
    return descriptions().size();
}

std::vector<std::string> EmitterCache::keys() {
    std::vector<std::string> names;
    for (const auto& [key, result] : descriptions()) {
        names.push_back(key);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine
