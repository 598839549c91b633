#pragma once

// The kit's single instances on top of the engine's. The current platform bridge goes back to
// the absent one first (a test's own bridge may be gone already), the director's scenes end next
// (so that no scene's exit brings back a manager already ended), then the managers in the order
// the application ends them at quit (the settings saved first; the texts once more after the
// managers that may ask for a line while they end), then the services the application leaves to
// the process end, then the engine's.

#include "TQGameKit/application/TQGKGameManager.h"
#include "TQGameKit/application/TQScenesManager.h"
#include "TQGameKit/services/TQAudioEngine.h"
#include "TQGameKit/services/TQConfig.h"
#include "TQGameKit/services/TQConnectivityManager.h"
#include "TQGameKit/services/TQMobileAppTracking.h"
#include "TQGameKit/services/TQPlatformBridge.h"
#include "TQGameKit/services/TQRatingManager.h"
#include "TQGameKit/services/TQSocialGamingManager.h"
#include "TQGameKit/services/TQSocialGamingNotificationManager.h"
#include "TQGameKit/services/TQTextManager.h"
#include "TQGameKit/services/TQVideoPlayerManager.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "TQGameKit/ui/TQDialogBoxManager.h"
#include "tests/support/SingleInstances.h"

namespace tlmtest {

inline void resetKitInstances() {
    TQPlatformBridge::setCurrent(nullptr);
    engine::AutoreleasePool::current().drain();
    engine::Director::purgeInstance();
    // As the application's quit.
    TQSettingsManager::purgeManager();
    TQTextManager::purgeManager();
    TQDialogBoxManager::purgeManager();
    TQScenesManager::purgeManager();
    TQConnectivityManager::purgeManager();
    TQGKGameManager::purgeManager();
    TQRatingManager::purgeManager();
    TQSocialGamingManager::purgeManager();
    TQTextManager::purgeManager();
    TQVideoPlayerManager::purgeManager();
    TQAudioEngine::purgeEngine();
    // Left to the process end by the application.
    TQSocialGamingNotificationManager::purgeManager();
    TQMobileAppTracking::purgeManager();
    TQConfig::purge();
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
