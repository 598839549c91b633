/*
 * Holds the one registered receiver and forwards the platform's calls to it. A new registration
 * replaces the earlier receiver without telling it, and no lock guards the pointer, so
 * registration and delivery belong on the same thread.
 */
#include "TQGameKit/services/TQPlatformCallbacks.h"

namespace {

TQPlatformCallbacks* currentReceiver = nullptr;

}  // namespace

void TQPlatformCallbacks::setReceiver(TQPlatformCallbacks* receiver) {
    currentReceiver = receiver;
}

TQPlatformCallbacks* TQPlatformCallbacks::getReceiver() {
    return currentReceiver;
}

void TQPlatformCallbacks::deliverServerAchievement(const std::string& achievementId) {
    if (currentReceiver) {
        currentReceiver->receiveServerAchievement(achievementId);
    }
}

void TQPlatformCallbacks::deliverSuccessfulConnectionToThirdParty(int serviceType) {
    if (currentReceiver) {
        currentReceiver->reportSuccessfulConnectionToThirdParty(serviceType);
    }
}
