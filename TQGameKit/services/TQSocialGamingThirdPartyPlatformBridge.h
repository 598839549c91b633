#pragma once

#include <string>

// The way from the achievements manager to the outside achievements service, through the
// platform bridge.
class TQSocialGamingThirdPartyPlatformBridge {
  public:
    // Result codes of showServiceAchievements (and of TQSocialGamingManager's).
    enum ShowResult {
        kShown = 0,
        kRefused = 2,
        kNoInternet = 3,
        kNotSignedIn = 4,
    };

    void unlockAchievement(const std::string& serviceId);
    bool isServiceAvailable();
    // kNoInternet without a network; otherwise kShown when the service showed its own list and
    // kNotSignedIn when it did not.
    int showServiceAchievements();
    void connect();
    // Does nothing: achievements are never taken back.
    void resetAchievements() {}
};
