/*
 * Passes each address on unchanged to the platform bridge that is current at the call.
 */
#include "TQGameKit/services/TQPlatformHelper.h"

#include "TQGameKit/services/TQPlatformBridge.h"

void TQPlatformHelper::openUrl(const std::string& url) {
    TQPlatformBridge::getCurrent()->openUrl(url);
}

void TQPlatformHelper::openRateTheAppPage(const std::string& url) {
    TQPlatformBridge::getCurrent()->openRateTheAppPage(url);
}
