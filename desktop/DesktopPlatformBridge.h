#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TQGameKit/services/TQPlatformBridge.h"

// The outside world of the desktop and headless builds, where no Java side exists. Analytics
// events and every other outside call are appended as JSON lines to "analytics.jsonl" in the
// user's data directory, so a run can be inspected afterwards; web and store links open with
// xdg-open (started with an argument vector, never through a shell); a video is reported as
// ended at the next frame; the network check reads the setting "tlm_desktop_offline".
//
// Lines: {"type":"event","name":…,"parameters":{…}} for analytics events,
// {"type":"call","op":…,"args":[…]} for the rest, with "result" for queries and "outcome"
// ("opened", "refused", "failed") for links.
class DesktopPlatformBridge final : public TQPlatformBridge {
  public:
    // Starts a program with the given argument vector (argv[0] is looked up in PATH); true
    // when it was started. The headless host passes one that starts nothing.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    static constexpr const char* kLogFileName = "analytics.jsonl";
    // Settings key: true makes the network check answer false (absent: online).
    static constexpr const char* kOfflineKey = "tlm_desktop_offline";
    static constexpr size_t kMaxLinkLength = 2048;

    // `logPath` empty: kLogFileName in FileUtils' writable path, resolved at each write (the
    // host may change the data directory after creating the bridge). `launcher` empty:
    // launchDetached.
    explicit DesktopPlatformBridge(std::string logPath = std::string(),
                                   Launcher launcher = Launcher());

    // True for http://, https:// and the store schemes market:// and amzn:// (scheme in any
    // case) followed by at least one character, no longer than kMaxLinkLength, with no space
    // or control character. Anything else is refused before a program is started.
    static bool isOpenableLink(const std::string& url);
    // fork + execvp of argv in a grandchild (so no zombie is left and nobody waits for the
    // program); true when exec succeeded. Never uses a shell.
    static bool launchDetached(const std::vector<std::string>& argv);

    // Where lines go now.
    std::string getLogPath() const;

    // What the host does when the game is over; the desktop and headless hosts end their loop.
    void setFinishHandler(std::function<void()> handler) { finishHandler = std::move(handler); }
    // The game is over: the finish handler runs (no line is written).
    void finish() override;

    void openUrl(const std::string& url) override;
    void openRateTheAppPage(const std::string& url) override;
    // Always starts: records the call and reports the end at the next frame.
    bool playVideo(const std::string& fullPath) override;
    bool isNetworkAvailable() override;

    void achievementsConnect() override;
    void achievementsUnlock(const std::string& serviceId) override;
    void achievementsReset() override;
    // No achievements service on the desktop: nothing is shown, it is not available.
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

  private:
    void openLink(const char* op, const std::string& url);
    void recordCall(const char* op, const std::vector<std::string>& args);
    void appendLine(const nlohmann::json& line);

    std::string fixedLogPath;
    Launcher launcher;
    std::function<void()> finishHandler;
    // The first failed write is reported; later ones are not (they would repeat every event).
    bool writeFailureReported = false;
};
