/*
 * Holds one process-wide pointer to the bridge in use, which starts at a built-in do-nothing
 * object and which the setter swaps for a host's bridge or back again.
 */
#include "TQGameKit/services/TQPlatformBridge.h"

namespace {

// What runs where no host has set a bridge: nothing leaves the game and every query answers
// false, so the services never need to ask whether a platform is there.
class AbsentPlatformBridge final : public TQPlatformBridge {
  public:
    void finish() override {}
    void openUrl(const std::string&) override {}
    void openRateTheAppPage(const std::string&) override {}
    // False also means that no videoEnded call will follow, so a caller must not wait for one.
    bool playVideo(const std::string&) override { return false; }
    bool isNetworkAvailable() override { return false; }
    void achievementsConnect() override {}
    void achievementsUnlock(const std::string&) override {}
    void achievementsReset() override {}
    bool achievementsShow() override { return false; }
    bool achievementsIsAvailable() override { return false; }
    void facebookActivateApp(const std::string&, const std::string&) override {}
    void installTrackerStart(const std::string&, const std::string&) override {}
    void installTrackerTrackInstall() override {}
    void installTrackerTrackUpdate() override {}
    void betaTestingTakeOff(const std::string&) override {}
    void analyticsSetDebugLog(bool) override {}
    void analyticsSetAppVersion(const std::string&) override {}
    void analyticsSetSessionContinueSeconds(int) override {}
    void analyticsSetSecureTransport(bool) override {}
    void analyticsStartSession(const std::string&) override {}
    void analyticsEndSession() override {}
    void analyticsLogEvent(const std::string&) override {}
    void analyticsLogEvent(const std::string&, const Parameters&) override {}
    void advertisingStartSession() override {}
    void advertisingSetAppId(const std::string&) override {}
    void advertisingSetAppSignature(const std::string&) override {}
};

// A pure virtual added to TQPlatformBridge needs an override in the class above, or this object no
// longer compiles.
AbsentPlatformBridge absentBridge;
TQPlatformBridge* currentBridge = &absentBridge;

}  // namespace

// Callers such as the install tracker use the result without a null check.
TQPlatformBridge* TQPlatformBridge::getCurrent() {
    return currentBridge;
}

// The replaced bridge is not deleted. A host that destroys its bridge passes null first, otherwise
// the pointer dangles.
void TQPlatformBridge::setCurrent(TQPlatformBridge* bridge) {
    currentBridge = bridge ? bridge : &absentBridge;
}
