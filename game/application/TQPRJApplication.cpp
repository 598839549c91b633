/*
 * Ties the game into the kit's application. Construction registers the scenes and object types by
 * name, destruction ends the outside services, and the overrides between hand identifiers from the
 * shared configuration to those services. Old settings keys are carried over here too, and play
 * time is counted in timeSpentInApp, while the other state sits in shared managers.
 */
#include "game/application/TQPRJApplication.h"

#include <cstdio>

#include "TQGameKit/application/TQGKGameManager.h"
#include "TQGameKit/services/TQAdvertising.h"
#include "TQGameKit/services/TQAnalytics.h"
#include "TQGameKit/services/TQConfig.h"
#include "TQGameKit/services/TQFacebookSDK.h"
#include "TQGameKit/services/TQMobileAppTracking.h"
#include "TQGameKit/services/TQRatingManager.h"
#include "TQGameKit/services/TQTestFlightSDK.h"
#include "TQGameKit/services/TQTextManager.h"
#include "TQGameKit/services/TQVideoPlayerManager.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "game/application/TLMScenes.h"
#include "game/objects/TLMObjects.h"
#include "game/progression/TLMWorldsManager.h"

namespace {

// Minutes of play at which the two play-time achievements are earned.
struct PlayTimeAchievement {
    int minutes;
    const char* identifier;
};
constexpr PlayTimeAchievement kPlayTimeAchievements[] = {{30, "tolmo.ach.0009"},
                                                         {120, "tolmo.ach.0010"}};

constexpr int kAchievementCount = 14;
// An analytics session continues when the application returns within this many seconds.
constexpr int kAnalyticsSessionContinueSeconds = 143;

}  // namespace

TQPRJApplication::TQPRJApplication() {
    registerTLMScenes();
    registerTLMObjects();
}

TQPRJApplication::~TQPRJApplication() {
    prjAppQuit();
}

// Each call adds one to the count, and the test is for equality, so an achievement is unlocked on
// the single call that reaches its number. Counting from 0, the 30th call unlocks the first and
// the 120th the second.
void TQPRJApplication::playTimeTimer(float) {
    ++timeSpentInApp;
    for (const PlayTimeAchievement& achievement : kPlayTimeAchievements) {
        if (timeSpentInApp == achievement.minutes) {
            TQGKGameManager::sharedManager()->unlockAchievement(achievement.identifier);
        }
    }
}

void TQPRJApplication::loadThirdPartiesLibrairies() {
    const TQConfig& config = TQConfig::shared();

    TQAdvertising::startSession();
    TQAdvertising::setAppId(config.getString(TQConfig::kAdvertisingAppIdKey));
    TQAdvertising::setAppSignature(config.getString(TQConfig::kAdvertisingAppSignatureKey));

    // The version, session and transport settings go in ahead of startSession, so that the session
    // opens with them in place.
    TQAnalytics::setDebugLogEnabled(false);
    TQAnalytics::setAppVersion(kRunningVersion);
    TQAnalytics::setSessionContinueSeconds(kAnalyticsSessionContinueSeconds);
    TQAnalytics::setSecureTransportEnabled(true);
    TQAnalytics::startSession(config.getString(TQConfig::kAnalyticsKeyKey));

    TQMobileAppTracking::sharedManager()->startTrackerWithMATAdvertiserId(
        config.getString(TQConfig::kTrackingAdvertiserIdKey),
        config.getString(TQConfig::kTrackingConversionKeyKey));
    TQTestFlightSDK::takeOff(config.getString(TQConfig::kBetaTestingTeamTokenKey));
}

void TQPRJApplication::setFirstUseValues() {
    TQGKApplication::setFirstUseValues();
}

// Runs only when the stored version is exactly "1.0"; a null stored version returns early.
void TQPRJApplication::appVersionsDiffLogic(engine::String*, engine::String* storedVersion) {
    if (!storedVersion || storedVersion->getText() != "1.0") {
        return;
    }
    // Version 1.0 kept achievement flags under "grp."-prefixed keys.
    TQSettingsManager* settings = TQSettingsManager::sharedManager();
    // Ten letters of prefix, four digits and the terminating null take 15 of the 32 bytes.
    char newKey[32];
    // Walks the keys from tolmo.ach.0000 to tolmo.ach.0013. Only flags that were set are copied,
    // so a flag already earned under its new key is not overwritten with false, and the old keys
    // stay in the store.
    for (int i = 0; i < kAchievementCount; ++i) {
        std::snprintf(newKey, sizeof newKey, "%s%04d", "tolmo.ach.", i);
        if (settings->getBool(std::string("grp.") + newKey)) {
            settings->setBool(true, newKey);
        }
    }
}

void TQPRJApplication::loadRatingManager() {
    // The prompt's title is the message asking for a rating (text line 10).
    TQRatingManager::sharedManager()->setTitleAndUrl(
        TQTextManager::sharedManager()->getLine(10),
        TQConfig::shared().getString(TQConfig::kStoreUrlKey));
}

void TQPRJApplication::prjAppResume() {
    TQFacebookSDK::activateApp(TQConfig::shared().getString(TQConfig::kSocialNetworkAppIdKey),
                               kRunningVersion);
    TQVideoPlayerManager::sharedManager()->resumeVideo();
}

void TQPRJApplication::prjAppQuit() {
    TQAnalytics::endSession();
    TLMWorldsManager::purgeManager();
}
