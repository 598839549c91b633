#pragma once

// Shared by the tests of the worlds manager and the level records: the built world files as the
// resource root's res_common, an isolated settings store, and the level names of the world lists.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../engine/FileTestSupport.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "engine/platform/FileUtils.h"
#include "game/progression/TLMWorldsManager.h"
#include "tests/support/GameSingleInstances.h"

namespace progressiontest {

// Normal level `index` (1 to 16) and bonus level `index` (1 to 4) of a world's list.
inline std::string normal(int world, int index) {
    char name[32];
    std::snprintf(name, sizeof name, "tlm_l%d_%02d.svg", world, index);
    return name;
}

inline std::string bonus(int world, int index) {
    return "tlm_l" + std::to_string(world) + "_b" + std::to_string(index) + ".svg";
}

class ProgressionTest : public tlmtest::GameSingleInstancesTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setWritablePath(dir / "data");
        files->setResourceRoot(TLM_BUILT_RESOURCES);
        files->setSearchPaths({"res_common"});
        TQSettingsManager::sharedManager()->load();
    }

    static TLMWorldsManager* worlds() { return TLMWorldsManager::sharedManager(); }
    static TQSettingsManager* store() { return TQSettingsManager::sharedManager(); }

    engine::test::TempDirectory dir;
};

}  // namespace progressiontest
