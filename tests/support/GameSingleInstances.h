#pragma once

// The game's single instances on top of the kit's: the game's part of the quit (the worlds
// manager) comes before the kit's, as in the application; the scenes end before both.

#include "game/progression/TLMWorldsManager.h"
#include "tests/support/KitSingleInstances.h"

namespace tlmtest {

inline void resetGameInstances() {
    engine::AutoreleasePool::current().drain();
    engine::Director::purgeInstance();
    TLMWorldsManager::purgeManager();
    resetKitInstances();
}

class GameSingleInstancesTest : public ::testing::Test {
  protected:
    // In the constructor, so that members of the derived fixture (a host, a director) are made
    // on a fresh start.
    GameSingleInstancesTest() { resetGameInstances(); }
    void TearDown() override { resetGameInstances(); }
};

}  // namespace tlmtest
