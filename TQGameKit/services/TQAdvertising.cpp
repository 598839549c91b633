/*
 * Forwards each call to the platform bridge that is current at that moment, keeping no copy of the
 * values and returning no result.
 */
#include "TQGameKit/services/TQAdvertising.h"

#include "TQGameKit/services/TQPlatformBridge.h"

void TQAdvertising::startSession() {
    TQPlatformBridge::getCurrent()->advertisingStartSession();
}

void TQAdvertising::setAppId(const std::string& appId) {
    TQPlatformBridge::getCurrent()->advertisingSetAppId(appId);
}

void TQAdvertising::setAppSignature(const std::string& signature) {
    TQPlatformBridge::getCurrent()->advertisingSetAppSignature(signature);
}
