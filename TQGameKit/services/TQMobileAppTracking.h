#pragma once

#include <string>

// Install tracking (single instance): started once at start-up, it reports the first launch
// as an install and the first launch of a new version as an update.
class TQMobileAppTracking {
  public:
    static TQMobileAppTracking* sharedManager();
    static void purgeManager();

    // Starts the tracker with the advertiser id (5 digits) and the conversion key (32 hex
    // digits), then reports an install when the launch count ("ncs_tqgk_alc") is at most 1,
    // else an update when the stored version ("ncs_tqgk_appv") is not the running one.
    void startTrackerWithMATAdvertiserId(const std::string& advertiserId, const std::string& key);

  private:
    TQMobileAppTracking() = default;
};
