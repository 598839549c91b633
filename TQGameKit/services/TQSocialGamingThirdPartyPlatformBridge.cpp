/*
 * Forwards each request to the current platform bridge and keeps no state of its own.
 */
#include "TQGameKit/services/TQSocialGamingThirdPartyPlatformBridge.h"

#include "TQGameKit/services/TQConnectivityManager.h"
#include "TQGameKit/services/TQPlatformBridge.h"

void TQSocialGamingThirdPartyPlatformBridge::unlockAchievement(const std::string& serviceId) {
    TQPlatformBridge::getCurrent()->achievementsUnlock(serviceId);
}

bool TQSocialGamingThirdPartyPlatformBridge::isServiceAvailable() {
    return TQPlatformBridge::getCurrent()->achievementsIsAvailable();
}

int TQSocialGamingThirdPartyPlatformBridge::showServiceAchievements() {
    // The network is checked first, so without one the platform is not asked at all. kRefused is
    // not among the results given here.
    if (!TQConnectivityManager::sharedManager()->isInternetAvailable()) {
        return kNoInternet;
    }
    return TQPlatformBridge::getCurrent()->achievementsShow() ? kShown : kNotSignedIn;
}

void TQSocialGamingThirdPartyPlatformBridge::connect() {
    TQPlatformBridge::getCurrent()->achievementsConnect();
}
