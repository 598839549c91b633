#pragma once

// The kit's single instances on top of the engine's, ended in the order the application ends
// them at quit (settings saved first, the director's scenes before the services they use).

#include "TQGameKit/application/TQGKGameManager.h"
#include "TQGameKit/application/TQScenesManager.h"
#include "TQGameKit/services/TQAudioEngine.h"
#include "TQGameKit/services/TQConnectivityManager.h"
#include "TQGameKit/services/TQRatingManager.h"
#include "TQGameKit/services/TQSocialGamingManager.h"
#include "TQGameKit/services/TQTextManager.h"
#include "TQGameKit/services/TQVideoPlayerManager.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "TQGameKit/ui/TQDialogBoxManager.h"
#include "tests/support/SingleInstances.h"

namespace tlmtest {

inline void resetKitInstances() {
    engine::AutoreleasePool::current().drain();
    engine::Director::purgeInstance();
    TQGKGameManager::purgeManager();
    TQRatingManager::purgeManager();
    TQSocialGamingManager::purgeManager();
    TQDialogBoxManager::purgeManager();
    TQScenesManager::purgeManager();
    TQTextManager::purgeManager();
    TQConnectivityManager::purgeManager();
    TQVideoPlayerManager::purgeManager();
    TQAudioEngine::purgeEngine();
    TQSettingsManager::purgeManager();
    resetEngineInstances();
}

class KitSingleInstancesTest : public ::testing::Test {
  protected:
    // In the constructor, so that members of the derived fixture (a host, a director) are made
    // on a fresh start.
    KitSingleInstancesTest() { resetKitInstances(); }
    void TearDown() override { resetKitInstances(); }
};

}  // namespace tlmtest
