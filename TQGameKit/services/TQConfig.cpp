/*
 * Reads a dictionary file on first use and answers lookups from that copy until it is purged. A
 * missing key or an unsuitable type yields the fallback or an empty list instead of an error.
 */
#include "TQGameKit/services/TQConfig.h"

#include <memory>

#include "engine/platform/FileUtils.h"

namespace {

std::unique_ptr<TQConfig> instance;

}  // namespace

TQConfig::TQConfig() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // getValueMapFromFile logs one line when the file is missing or not a dictionary.
    values = files->getValueMapFromFile(kFileName);
    // An empty dictionary counts as not loaded, just like a missing file.
    loaded = !values.empty();
}

const TQConfig& TQConfig::shared() {
    if (!instance) {
        instance.reset(new TQConfig());
    }
    return *instance;
}

// References obtained from shared() are invalid after this; the next call to it reads the file
// again.
void TQConfig::purge() {
    instance.reset();
}

std::string TQConfig::getString(const std::string& key, const std::string& fallback) const {
    auto found = values.find(key);
    if (found == values.end() || found->second.isArray() || found->second.isDictionary() ||
        found->second.isNull()) {
        return fallback;
    }
    return found->second.asString();
}

// True for a value of any type, so getString may still return its fallback for this key.
bool TQConfig::has(const std::string& key) const {
    return values.count(key) != 0;
}

std::vector<std::string> TQConfig::getStringList(const std::string& key) const {
    std::vector<std::string> out;
    auto found = values.find(key);
    if (found == values.end() || !found->second.isArray()) {
        return out;
    }
    for (const engine::Value& item : found->second.asValueVector()) {
        out.push_back(item.asString());
    }
    return out;
}
