#pragma once

#include <map>
#include <string>

// The game's one door to the world outside the engine: links, the store page, full-screen
// video, the network check, the achievements service, analytics, advertising, install
// tracking, the social network and beta testing. The kit's services call the current bridge;
// the host chooses it (the Java side on Android, small desktop stand-ins elsewhere). Until a
// host sets one, an absent bridge does nothing and answers false to every query.
class TQPlatformBridge {
  public:
    using Parameters = std::map<std::string, std::string>;

    virtual ~TQPlatformBridge() = default;

    // The bridge the services use; never null.
    static TQPlatformBridge* getCurrent();
    // Not owned; it must outlive its use. Null goes back to the absent bridge.
    static void setCurrent(TQPlatformBridge* bridge);

    // --- The application -----------------------------------------------------------------------
    // The game is over (the back key on the splash or the home page): the host closes the
    // application (the activity finishes, the desktop loop ends). The kit calls it in the frame
    // that carries out Director::end.
    virtual void finish() = 0;

    // --- Links and video ----------------------------------------------------------------------
    virtual void openUrl(const std::string& url) = 0;
    virtual void openRateTheAppPage(const std::string& url) = 0;
    // Full-screen playback of the file at `fullPath`. True when playback started; its end is
    // then reported through TQVideoPlayerManager::videoEnded on the main thread.
    virtual bool playVideo(const std::string& fullPath) = 0;
    virtual bool isNetworkAvailable() = 0;

    // --- Achievements service -----------------------------------------------------------------
    virtual void achievementsConnect() = 0;
    // `serviceId` is the outside service's identifier of the achievement.
    virtual void achievementsUnlock(const std::string& serviceId) = 0;
    virtual void achievementsReset() = 0;
    // True when the service's list was shown, false when not signed in.
    virtual bool achievementsShow() = 0;
    virtual bool achievementsIsAvailable() = 0;

    // --- Social network, install tracking, beta testing ---------------------------------------
    virtual void facebookActivateApp(const std::string& appId, const std::string& version) = 0;
    virtual void installTrackerStart(const std::string& advertiserId, const std::string& key) = 0;
    virtual void installTrackerTrackInstall() = 0;
    virtual void installTrackerTrackUpdate() = 0;
    virtual void betaTestingTakeOff(const std::string& teamToken) = 0;

    // --- Analytics ----------------------------------------------------------------------------
    virtual void analyticsSetDebugLog(bool enabled) = 0;
    virtual void analyticsSetAppVersion(const std::string& version) = 0;
    // A session continues when the application comes back within this many seconds.
    virtual void analyticsSetSessionContinueSeconds(int seconds) = 0;
    virtual void analyticsSetSecureTransport(bool enabled) = 0;
    virtual void analyticsStartSession(const std::string& key) = 0;
    virtual void analyticsEndSession() = 0;
    virtual void analyticsLogEvent(const std::string& name) = 0;
    virtual void analyticsLogEvent(const std::string& name, const Parameters& parameters) = 0;

    // --- Advertising --------------------------------------------------------------------------
    virtual void advertisingStartSession() = 0;
    virtual void advertisingSetAppId(const std::string& appId) = 0;
    virtual void advertisingSetAppSignature(const std::string& signature) = 0;
};
