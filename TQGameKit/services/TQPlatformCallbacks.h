#pragma once

#include <string>

// Receiver of the calls the platform makes back into the game about the achievements service:
// an achievement the service reports as earned, and a successful sign-in to a third-party
// service. The achievements manager implements it and registers itself; the platform hands
// each call over to the main thread and then delivers it here. A call that arrives while no
// receiver is registered is dropped.
class TQPlatformCallbacks {
  public:
    virtual ~TQPlatformCallbacks() = default;

    // `achievementId` as the service knows it.
    virtual void receiveServerAchievement(const std::string& achievementId) = 0;
    // `serviceType` is the platform's number for the service that connected.
    virtual void reportSuccessfulConnectionToThirdParty(int serviceType) = 0;

    // Not owned; null unregisters. A receiver unregisters itself before it dies.
    static void setReceiver(TQPlatformCallbacks* receiver);
    static TQPlatformCallbacks* getReceiver();

    // Main thread only: forward to the receiver, or drop the call when there is none.
    static void deliverServerAchievement(const std::string& achievementId);
    static void deliverSuccessfulConnectionToThirdParty(int serviceType);
};
