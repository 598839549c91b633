#pragma once

#include "TQGameKit/services/TQPlatformBridge.h"

// The platform bridge of the Android build: every outside call goes to the Java bridge class
// through the jni* functions. Without a Java side the calls do nothing and queries answer
// false (see JniHelper).
class JniPlatformBridge final : public TQPlatformBridge {
  public:
    void finish() override;
    void openUrl(const std::string& url) override;
    void openRateTheAppPage(const std::string& url) override;
    bool playVideo(const std::string& fullPath) override;
    bool isNetworkAvailable() override;

    void achievementsConnect() override;
    void achievementsUnlock(const std::string& serviceId) override;
    void achievementsReset() override;
    bool achievementsShow() override;
    bool achievementsIsAvailable() override;

    void facebookActivateApp(const std::string& appId, const std::string& version) override;
    void installTrackerStart(const std::string& advertiserId, const std::string& key) override;
    void installTrackerTrackInstall() override;
    void installTrackerTrackUpdate() override;
    void betaTestingTakeOff(const std::string& teamToken) override;

    void analyticsSetDebugLog(bool enabled) override;
    void analyticsSetAppVersion(const std::string& version) override;
    void analyticsSetSessionContinueSeconds(int seconds) override;
    void analyticsSetSecureTransport(bool enabled) override;
    void analyticsStartSession(const std::string& key) override;
    void analyticsEndSession() override;
    void analyticsLogEvent(const std::string& name) override;
    void analyticsLogEvent(const std::string& name, const Parameters& parameters) override;

    void advertisingStartSession() override;
    void advertisingSetAppId(const std::string& appId) override;
    void advertisingSetAppSignature(const std::string& signature) override;
};
