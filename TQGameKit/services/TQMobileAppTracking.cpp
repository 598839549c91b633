#include "TQGameKit/services/TQMobileAppTracking.h"

#include "TQGameKit/services/TQPlatformBridge.h"
#include "TQGameKit/settings/TQSettingsManager.h"

namespace {

TQMobileAppTracking* instance = nullptr;

// Kept by the application's start-up (launch count and version of the last run); by the time
// the tracker starts, this launch is already counted.
constexpr const char* kLaunchCountKey = "ncs_tqgk_alc";
constexpr const char* kStoredVersionKey = "ncs_tqgk_appv";
constexpr const char* kRunningVersion = "1.0";

}  // namespace

TQMobileAppTracking* TQMobileAppTracking::sharedManager() {
    if (!instance) {
        instance = new TQMobileAppTracking();
    }
    return instance;
}

void TQMobileAppTracking::purgeManager() {
    delete instance;
    instance = nullptr;
}

void TQMobileAppTracking::startTrackerWithMATAdvertiserId(const std::string& advertiserId,
                                                          const std::string& key) {
    TQPlatformBridge* bridge = TQPlatformBridge::getCurrent();
    bridge->installTrackerStart(advertiserId, key);
    TQSettingsManager* settings = TQSettingsManager::sharedManager();
    if (settings->getInt(kLaunchCountKey) <= 1) {
        bridge->installTrackerTrackInstall();
    } else if (settings->getString(kStoredVersionKey) != kRunningVersion) {
        bridge->installTrackerTrackUpdate();
    }
}
