#pragma once

#include <string>
#include <vector>

#include "engine/base/Value.h"

// The game's configuration values: the store address of the game's page and the keys and
// identifiers of the outside services. They live in the resource file "tlm_config.plist" (a
// dictionary of texts, found through the search paths), not in code. A missing file or key
// reads as the default ("" unless the caller gives one).
class TQConfig {
  public:
    static constexpr const char* kFileName = "tlm_config.plist";

    // Keys of the file.
    static constexpr const char* kStoreUrlKey = "storeUrl";
    static constexpr const char* kAdvertisingAppIdKey = "advertisingAppId";
    static constexpr const char* kAdvertisingAppSignatureKey = "advertisingAppSignature";
    static constexpr const char* kAnalyticsKeyKey = "analyticsKey";
    static constexpr const char* kTrackingAdvertiserIdKey = "trackingAdvertiserId";
    static constexpr const char* kTrackingConversionKeyKey = "trackingConversionKey";
    static constexpr const char* kBetaTestingTeamTokenKey = "betaTestingTeamToken";
    static constexpr const char* kSocialNetworkAppIdKey = "socialNetworkAppId";
    static constexpr const char* kTwitterLinkKey = "socialLinkTwitter";
    static constexpr const char* kFacebookLinkKey = "socialLinkFacebook";
    // The achievements' identifiers on the outside service of this platform and of the other
    // one: arrays of 14 texts in the order of the game's identifiers.
    static constexpr const char* kAchievementServiceIdsKey = "achievementServiceIds";
    static constexpr const char* kAchievementOtherServiceIdsKey = "achievementOtherServiceIds";

    // Read on first use (after the search paths are set up).
    static const TQConfig& shared();
    // Reads the file again at the next `shared` (tests, or after the search paths changed).
    static void purge();

    // The value of `key` as text (numbers are converted), or `fallback` when there is none.
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    bool has(const std::string& key) const;
    // The texts of an array value (numbers converted); empty when there is none.
    std::vector<std::string> getStringList(const std::string& key) const;
    // True when the file was found and held a dictionary.
    bool isLoaded() const { return loaded; }

  private:
    TQConfig();

    engine::ValueMap values;
    bool loaded = false;
};
