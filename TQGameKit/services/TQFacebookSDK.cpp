/*
 * Hands each activation straight to the platform bridge current at the call.
 */
#include "TQGameKit/services/TQFacebookSDK.h"

#include "TQGameKit/services/TQPlatformBridge.h"

void TQFacebookSDK::activateApp(const std::string& appId, const std::string& version) {
    TQPlatformBridge::getCurrent()->facebookActivateApp(appId, version);
}
