// Fuzz target: the settings store file (settings.plist in the data directory) as the game reads
// it at start-up. Whatever the file holds, the settings load, a value set and saved reads back
// after a restart, and a restart reads what the save wrote: nothing read is lost by saving it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzFiles.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"

namespace {

// A run of the application as far as its settings go: load, then what the game reads first.
TQSettingsManager* start() {
    TQSettingsManager::purgeManager();
    engine::KeyValueStore::purgeInstance();
    TQSettingsManager* settings = TQSettingsManager::sharedManager();
    settings->load();
    (void)settings->getInt("ncs_tqgk_alc");
    (void)settings->getBool("ncs_tqae_sndmt");
    (void)settings->getString("ncs_tqgk_appv");
    (void)settings->getDouble("tlm_l1_01.svg_gtss");
    return settings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzzfiles::check;
    static const bool quiet = [] {
        engine::setLogThreshold(engine::LogLevel::Silent);
        return true;
    }();
    (void)quiet;
    const std::string& dir = fuzzfiles::directory("fuzz_settings_store");
    engine::FileUtils::getInstance()->setWritablePath(dir);
    // Nothing of an earlier input: no backup, no file set aside (the last input's settings were
    // purged at its end).
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ignored)) {
        std::filesystem::remove_all(entry.path(), ignored);
    }
    fuzzfiles::write(dir + engine::KeyValueStore::kBackingFileName, data, size);

    TQSettingsManager* settings = start();
    settings->addToInt(1, "ncs_tqgk_alc");
    const int launches = settings->getInt("ncs_tqgk_alc");
    settings->save();
    const std::string saved = settings->logSettings();

    settings = start();
    check(settings->getInt("ncs_tqgk_alc") == launches);
    // Every key the first run held, the second holds too (a double's text may differ: the
    // cache keeps six decimals, the store the shortest form).
    const std::string reread = "\n" + settings->logSettings();
    for (size_t start = 0, end; (end = saved.find(" = ", start)) != std::string::npos;) {
        const std::string key = saved.substr(start, end - start);
        check(reread.find("\n" + key + " = ") != std::string::npos);
        const size_t next = saved.find('\n', end);
        if (next == std::string::npos) {
            break;
        }
        start = next + 1;
    }
    TQSettingsManager::purgeManager();
    engine::KeyValueStore::purgeInstance();
    return 0;
}
