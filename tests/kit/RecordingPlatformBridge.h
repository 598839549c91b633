/*
 * Lets a test stand between the services and the platform: constructing the object makes it the
 * current bridge, and destroying it clears that registration. Between the two, each overridden
 * call becomes one text line appended to a shared list, in call order, so a test can compare that
 * list with the lines it expects. Queries are logged as well and then answered from public flags,
 * which a test sets before it runs the code that asks.
 */
#pragma once

// A stand-in for the world outside the game: records every call the services make as one line
// ("openUrl https://a.b") and answers queries with values the test chooses. Registered as the
// current bridge while alive.

#include <string>
#include <vector>

#include "TQGameKit/services/TQPlatformBridge.h"

namespace kit::test {

class RecordingPlatformBridge final : public TQPlatformBridge {
  public:
    // Registration is by address, so the object must stay where it was built. The destructor
    // clears the registration instead of putting an earlier bridge back, so two of these should
    // not overlap in one test.
    RecordingPlatformBridge() { TQPlatformBridge::setCurrent(this); }
    ~RecordingPlatformBridge() override { TQPlatformBridge::setCurrent(nullptr); }
    // A copy would not be the registered object, yet its destructor would clear the registration
    // of the one that is.
    RecordingPlatformBridge(const RecordingPlatformBridge&) = delete;
    RecordingPlatformBridge& operator=(const RecordingPlatformBridge&) = delete;

    std::vector<std::string> calls;
    // By default a video starts, while the network and achievements answer no. A test changes only
    // the answers it depends on.
    bool videoStarts = true;
    bool networkAvailable = false;
    bool achievementsShown = false;
    bool achievementsAvailable = false;

    void openUrl(const std::string& url) override { record("openUrl " + url); }
    void openRateTheAppPage(const std::string& url) override {
        record("openRateTheAppPage " + url);
    }
    void finish() override { record("finish"); }
    bool playVideo(const std::string& fullPath) override {
        record("playVideo " + fullPath);
        return videoStarts;
    }
    bool isNetworkAvailable() override {
        // The question itself is logged, so a test that compares the whole list must expect this
        // line too.
        record("isNetworkAvailable");
        return networkAvailable;
    }
    void achievementsConnect() override { record("achievementsConnect"); }
    void achievementsUnlock(const std::string& serviceId) override {
        record("achievementsUnlock " + serviceId);
    }
    void achievementsReset() override { record("achievementsReset"); }
    bool achievementsShow() override {
        record("achievementsShow");
        return achievementsShown;
    }
    bool achievementsIsAvailable() override {
        record("achievementsIsAvailable");
        return achievementsAvailable;
    }
    void facebookActivateApp(const std::string& appId, const std::string& version) override {
        // Arguments are joined by single spaces without quoting, so an argument that contains a
        // space cannot be told from two arguments.
        record("facebookActivateApp " + appId + " " + version);
    }
    void installTrackerStart(const std::string& advertiserId, const std::string& key) override {
        record("installTrackerStart " + advertiserId + " " + key);
    }
    void installTrackerTrackInstall() override { record("installTrackerTrackInstall"); }
    void installTrackerTrackUpdate() override { record("installTrackerTrackUpdate"); }
    void betaTestingTakeOff(const std::string& teamToken) override {
        record("betaTestingTakeOff " + teamToken);
    }
    void analyticsSetDebugLog(bool enabled) override {
        record(std::string("analyticsSetDebugLog ") + (enabled ? "true" : "false"));
    }
    void analyticsSetAppVersion(const std::string& version) override {
        record("analyticsSetAppVersion " + version);
    }
    void analyticsSetSessionContinueSeconds(int seconds) override {
        record("analyticsSetSessionContinueSeconds " + std::to_string(seconds));
    }
    void analyticsSetSecureTransport(bool enabled) override {
        record(std::string("analyticsSetSecureTransport ") + (enabled ? "true" : "false"));
    }
    void analyticsStartSession(const std::string& key) override {
        record("analyticsStartSession " + key);
    }
    void analyticsEndSession() override { record("analyticsEndSession"); }
    void analyticsLogEvent(const std::string& name) override {
        record("analyticsLogEvent " + name);
    }
    void analyticsLogEvent(const std::string& name, const Parameters& parameters) override {
        // Pairs follow the name in the container's iteration order: name "win" with zone 2 gives
        // "analyticsLogEvent win zone=2". With no pairs the line equals the one from the overload
        // without parameters.
        std::string line = "analyticsLogEvent " + name;
        for (const auto& [key, value] : parameters) {
            line += " " + key + "=" + value;
        }
        record(line);
    }
    void advertisingStartSession() override { record("advertisingStartSession"); }
    void advertisingSetAppId(const std::string& appId) override {
        record("advertisingSetAppId " + appId);
    }
    void advertisingSetAppSignature(const std::string& signature) override {
        record("advertisingSetAppSignature " + signature);
    }

  private:
    void record(std::string line) { calls.push_back(std::move(line)); }
};

}  // namespace kit::test
