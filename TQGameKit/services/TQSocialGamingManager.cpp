/*
 * Keeps the game's achievements in step with the outside service. One earned in the game passes
 * through unlockAchievement, which records it in the settings, sends it to the service, logs it
 * and, when asked, shows a notification with texts in the player's language. In the other
 * direction the manager is the platform's receiver: arriving identifiers wait in
 * pendingServerAchievements until syncLocalAchievementsWithServerReceived unlocks them.
 * isThirdPartyConnected relies on the availability last stored by isThirdPartyAvailable, so that
 * one has to be asked first.
 */
#include "TQGameKit/services/TQSocialGamingManager.h"

#include <cstdio>

#include "TQGameKit/services/TQAnalytics.h"
#include "TQGameKit/services/TQConnectivityManager.h"
#include "TQGameKit/services/TQPRJIdentifierConverter.h"
#include "TQGameKit/services/TQSocialGamingNotificationManager.h"
#include "TQGameKit/services/TQTextManager.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "engine/platform/FileUtils.h"

namespace {

TQSocialGamingManager* sharedInstance = nullptr;

constexpr const char* kMissingPreDescription = "...";

}  // namespace

TQSocialGamingManager* TQSocialGamingManager::sharedManager() {
    if (!sharedInstance) {
        sharedInstance = new TQSocialGamingManager();
    }
    return sharedInstance;
}

void TQSocialGamingManager::purgeManager() {
    TQSocialGamingNotificationManager::purgeManager();
    delete sharedInstance;
    sharedInstance = nullptr;
}

bool TQSocialGamingManager::hasManager() {
    return sharedInstance != nullptr;
}

TQSocialGamingManager::TQSocialGamingManager()
    : bridge(std::make_unique<TQSocialGamingThirdPartyPlatformBridge>()) {
    // The platform's calls reach the game only from here on, so the manager must be created before
    // a sign-in whose result matters.
    TQPlatformCallbacks::setReceiver(this);
}

TQSocialGamingManager::~TQSocialGamingManager() {
    // Another receiver may have registered since; its registration must stay.
    if (TQPlatformCallbacks::getReceiver() == this) {
        TQPlatformCallbacks::setReceiver(nullptr);
    }
}

bool TQSocialGamingManager::isAchievementUnlocked(const std::string& id) {
    // The game's identifier is itself the settings key of the earned flag.
    return !id.empty() && TQSettingsManager::sharedManager()->getBool(id);
}

void TQSocialGamingManager::unlockAchievement(const std::string& id, bool notify, bool fromServer) {
    const TQPRJIdentifierConverter converter;
    // With fromServer, `id` is the service's identifier and is translated first, because the
    // settings and texts use the game's. An unknown one becomes "" and is rejected below.
    const std::string game =
        fromServer ? converter.getOriginalIdentifierForCurrentPlatformIdentifier(id) : id;
    // An identifier in no row of the table is not an achievement of this game.
    if (game.empty() || converter.getAchievementEventTitleForFlurry(game) ==
                            TQPRJIdentifierConverter::kUnknownEventTitle) {
        return;
    }
    // Makes repeated unlocks harmless: the count, the events and the notification happen once for
    // each achievement.
    if (isAchievementUnlocked(game)) {
        return;
    }
    TQSettingsManager* settings = TQSettingsManager::sharedManager();
    settings->setBool(true, game);
    settings->addToInt(1, kEarnedCountKey);
    // What came from the service is not sent back to it.
    if (!fromServer) {
        const std::string serviceId =
            converter.getCurrentPlatformIdentifierForOriginalIdentifier(game);
        if (!serviceId.empty()) {
            bridge->unlockAchievement(serviceId);
        }
    }
    TQAnalytics::logEvent(converter.getAchievementEventTitleForFlurry(game));
    // Read after the increment, so the third achievement earned reports "3".
    TQAnalytics::logEvent(kCountEvent,
                          {{"count", std::to_string(settings->getInt(kEarnedCountKey))}});
    if (notify) {
        char picture[64];
        // The text from the first '0' on names the picture: "tolmo.ach.0007" gives "0007.png".
        // This relies on the prefix holding no zero.
        std::snprintf(picture, sizeof picture, "%s%s", game.substr(game.find('0')).c_str(), ".png");
        TQSocialGamingNotificationManager::sharedManager()->notifyAchievement(
            getAchievementTitle(game), getAchievementPostDesc(game), picture);
    }
}

void TQSocialGamingManager::loadAchievementsDictionary() {
    // Set even when no texts are found, so getAchievementsDictionary does not retry at each call;
    // a direct call of this method reads them anew.
    textsLoaded = true;
    achievementTexts = engine::Value();
    if (const engine::Value* root = TQTextManager::sharedManager()->getStringsDictionnary()) {
        if (const engine::Value* texts = root->find(kTextsKey)) {
            if (texts->isDictionary()) {
                achievementTexts = *texts;
            }
        }
    }
}

const engine::Value& TQSocialGamingManager::getAchievementsDictionary() {
    if (!textsLoaded) {
        loadAchievementsDictionary();
    }
    return achievementTexts;
}

// Looks up a key such as "tolmo.ach.0007-title", whose value is an array with one text for each
// language. `found` separates a missing entry from an empty text, so callers use their fallback
// only for the former.
std::string TQSocialGamingManager::text(const std::string& id, const char* format, bool& found) {
    found = false;
    char key[128];
    std::snprintf(key, sizeof key, format, id.c_str());
    const engine::Value* entry = getAchievementsDictionary().find(key);
    if (!entry || !entry->isArray()) {
        return std::string();
    }
    const engine::ValueVector& column = entry->asValueVector();
    if (column.empty()) {
        return std::string();
    }
    found = true;
    const size_t index = TQTextManager::sharedManager()->getLanguageIndex();
    // A language without its own column gets the first one: index 3 in an array of 2 texts reads
    // column[0]. The check for an empty array above makes that access valid.
    return (index < column.size() ? column[index] : column[0]).asString();
}

std::string TQSocialGamingManager::getAchievementTitle(const std::string& id) {
    bool found = false;
    const std::string title = text(id, "%s-title", found);
    return found ? title : TQTextManager::sharedManager()->getLine(kMissingTitleLine);
}

std::string TQSocialGamingManager::getAchievementPreDesc(const std::string& id) {
    bool found = false;
    const std::string description = text(id, "%s-predesc", found);
    return found ? description : kMissingPreDescription;
}

std::string TQSocialGamingManager::getAchievementPostDesc(const std::string& id) {
    bool found = false;
    const std::string description = text(id, "%s-postdesc", found);
    return found ? description : TQTextManager::sharedManager()->getLine(kMissingDescriptionLine);
}

// Only starts the sign-in. connectedServiceType stays 0 until the platform reports success, so a
// call before then connects again, and a call after it does nothing.
void TQSocialGamingManager::connectToThirdParty() {
    if (TQConnectivityManager::sharedManager()->isInternetAvailable() &&
        connectedServiceType == 0) {
        bridge->connect();
    }
}

void TQSocialGamingManager::reportSuccessfulConnectionToThirdParty(int serviceType) {
    connectedServiceType = serviceType;
}

bool TQSocialGamingManager::isThirdPartyAvailable() {
    // Remembered for isThirdPartyConnected, which does not ask the service itself.
    serviceAvailable = bridge->isServiceAvailable();
    return serviceAvailable;
}

bool TQSocialGamingManager::isThirdPartyConnected() {
    return TQConnectivityManager::sharedManager()->isInternetAvailable() && serviceAvailable &&
           connectedServiceType != 0;
}

int TQSocialGamingManager::getThirdPartyServiceType() const {
    return connectedServiceType != 0 ? connectedServiceType : kNoServiceType;
}

int TQSocialGamingManager::showThirdPartyAchievements() {
    if (!TQConnectivityManager::sharedManager()->isInternetAvailable()) {
        return TQSocialGamingThirdPartyPlatformBridge::kNoInternet;
    }
    return bridge->showServiceAchievements();
}

// Only queues the identifier in the first free slot, an empty text marking a free one; nothing is
// unlocked until the sync. A repeated identifier takes another slot, and its second unlock then
// ends early.
void TQSocialGamingManager::receiveServerAchievement(const std::string& serviceId) {
    serverAchievementsPending = true;
    for (std::string& slot : pendingServerAchievements) {
        if (slot.empty()) {
            slot = serviceId;
            return;
        }
    }
    // Every slot taken: dropped; the service sends it again at a later sign-in.
}

void TQSocialGamingManager::syncLocalAchievementsWithServerReceived() {
    if (!serverAchievementsPending) {
        return;
    }
    for (std::string& slot : pendingServerAchievements) {
        if (!slot.empty()) {
            // Copied before the slot is cleared, because unlockAchievement takes its identifier by
            // reference and would otherwise see an empty text.
            const std::string serviceId = slot;
            slot.clear();
            // Unlocked without a notification and without being reported back to the service.
            unlockAchievement(serviceId, false, true);
        }
    }
    serverAchievementsPending = false;
}

void TQSocialGamingManager::sendLocalAchievementsToServer() {
    // The order matters: the first call refreshes the availability that the second one reads.
    if (!isThirdPartyAvailable() || !isThirdPartyConnected()) {
        return;
    }
    const TQPRJIdentifierConverter converter;
    const engine::ValueVector list =
        engine::FileUtils::getInstance()->getValueVectorFromFile(kListFile);
    for (const engine::Value& item : list) {
        const std::string id = item.asString();
        // Every earned achievement of the list is sent each time, since nothing here records which
        // ones the service already has. This also covers those earned before the sign-in.
        if (isAchievementUnlocked(id)) {
            const std::string serviceId =
                converter.getCurrentPlatformIdentifierForOriginalIdentifier(id);
            if (!serviceId.empty()) {
                bridge->unlockAchievement(serviceId);
            }
        }
    }
}
