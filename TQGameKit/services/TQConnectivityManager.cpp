/*
 * Asks the platform bridge that is current at each call and keeps no answer, so a change of
 * network or bridge counts from the next question on.
 */
#include "TQGameKit/services/TQConnectivityManager.h"

#include "TQGameKit/services/TQPlatformBridge.h"

namespace {

TQConnectivityManager* instance = nullptr;

}  // namespace

TQConnectivityManager* TQConnectivityManager::sharedManager() {
    if (!instance) {
        instance = new TQConnectivityManager();
    }
    return instance;
}

void TQConnectivityManager::purgeManager() {
    delete instance;
    instance = nullptr;
}

bool TQConnectivityManager::isInternetAvailable() {
    return TQPlatformBridge::getCurrent()->isNetworkAvailable();
}
