// Fuzz target: a world file (tlm_w1.plist, the "normal" and "bonus" level lists) as the worlds
// manager reads it for the levels page, the quarters and the bonus levels. Whatever the file
// holds, the lists are level names of the file, and the grid and quarter questions answer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzFiles.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "game/progression/TLMWorldsManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzzfiles::check;
    static const bool ready = [] {
        engine::setLogThreshold(engine::LogLevel::Silent);
        const std::string& dir = fuzzfiles::directory("fuzz_world_file");
        engine::FileUtils::getInstance()->setResourceRoot(dir);
        engine::FileUtils::getInstance()->setWritablePath(dir + "data/");
        TQSettingsManager::sharedManager()->load();
        return true;
    }();
    (void)ready;
    const std::string& dir = fuzzfiles::directory("fuzz_world_file");
    fuzzfiles::write(dir + "tlm_w1.plist", data, size);
    engine::FileUtils::getInstance()->purgeCachedEntries();
    TLMWorldsManager::purgeManager();
    TLMWorldsManager* worlds = TLMWorldsManager::sharedManager();
    worlds->setCurrentWorldNumber(1);
    const std::vector<std::string> normal = worlds->getNormalLevels();
    for (const std::string& name : normal) {
        check(worlds->getIndexOfLevelName(name) >= 1);
        (void)worlds->getNextScreenAfterLevelName(name);
        (void)worlds->findWorldOfLevelName(name);
    }
    for (uint16_t quarter = 0; quarter <= 4; ++quarter) {
        (void)worlds->getCurrentWorldAllLevelsInQuarter(quarter);
        (void)worlds->getCurrentWorldBonusLevelNameForQuarter(quarter);
    }
    (void)worlds->getCurrentWorldAllLevelsGrid();
    (void)worlds->getAllLevelsGridForWorld(2);
    (void)worlds->getCurrentWorldAllPlayerStarsCount();
    TLMWorldsManager::purgeManager();
    return 0;
}
