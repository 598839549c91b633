/*
 * Passes the team token straight to the current platform bridge.
 */
#include "TQGameKit/services/TQTestFlightSDK.h"

#include "TQGameKit/services/TQPlatformBridge.h"

void TQTestFlightSDK::takeOff(const std::string& teamToken) {
    TQPlatformBridge::getCurrent()->betaTestingTakeOff(teamToken);
}
