/*
 * Decides when to ask for a rating and records the answer. incrementAndRate counts the use, checks
 * the stored conditions and the network, and schedules showPrompt; the dialog's callbacks lead to
 * rateApp or rateFailed, which write the settings and clear promptShowing. The counters live in
 * the settings and outlast this object, but title and url do not, so setTitleAndUrl has to come
 * before the prompt.
 */
#include "TQGameKit/services/TQRatingManager.h"

#include <ctime>

#include "TQGameKit/services/TQConnectivityManager.h"
#include "TQGameKit/services/TQPlatformHelper.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "TQGameKit/ui/TQDialogBox.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"

namespace {

TQRatingManager* sharedInstance = nullptr;
TQRatingManager::Clock testClock;

constexpr const char* kPromptKey = "tqrm_prompt";

}  // namespace

TQRatingManager* TQRatingManager::sharedManager() {
    if (!sharedInstance) {
        sharedInstance = new TQRatingManager();
    }
    return sharedInstance;
}

void TQRatingManager::purgeManager() {
    if (sharedInstance) {
        TQRatingManager* manager = sharedInstance;
        // Cleared before the release, so that code run by the destructor no longer finds this
        // manager through hasManager.
        sharedInstance = nullptr;
        manager->release();
    }
}

bool TQRatingManager::hasManager() {
    return sharedInstance != nullptr;
}

TQRatingManager::~TQRatingManager() {
    // The scheduled prompt captures this object; left in the scheduler, it would run on a
    // destroyed manager.
    if (engine::Director::hasInstance()) {
        engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    }
}

void TQRatingManager::setClock(Clock value) {
    testClock = std::move(value);
}

int64_t TQRatingManager::now() {
    // An empty function tests as false, which is how setting a null clock brings back the system's
    // time.
    return testClock ? testClock() : static_cast<int64_t>(std::time(nullptr));
}

void TQRatingManager::setTitleAndUrl(const std::string& promptTitle, const std::string& address) {
    title = promptTitle;
    url = address;
}

void TQRatingManager::incrementUseCount() {
    TQSettingsManager* settings = TQSettingsManager::sharedManager();
    std::string version = settings->getString(kVersionKey);
    // On the very first run the stored version becomes this one, so the branch below counts the
    // run as use 1 and not as a change of version.
    if (version.empty()) {
        version = kVersion;
        settings->setString(version, kVersionKey);
    }
    if (version == kVersion) {
        // Zero stands for "not set yet"; later uses keep the first time.
        if (settings->getInt(kFirstUseKey) == 0) {
            settings->setInt(static_cast<int>(now()), kFirstUseKey);
        }
        settings->addToInt(1, kUseCountKey);
    } else {
        // A new version: every counter starts again.
        settings->setString(kVersion, kVersionKey);
        settings->setInt(static_cast<int>(now()), kFirstUseKey);
        settings->setInt(1, kUseCountKey);
        settings->setInt(0, kSignificantEventsKey);
        settings->setBool(false, kRatedKey);
        settings->setBool(false, kDeclinedKey);
        settings->setInt(0, kReminderKey);
    }
    settings->save();
}

bool TQRatingManager::ratingConditionsHaveBeenMet() {
    TQSettingsManager* settings = TQSettingsManager::sharedManager();
    const uint16_t uses = static_cast<uint16_t>(settings->getInt(kUseCountKey));
    // A reminder of 0 (no answer yet) passes the time test at once. After "not now" at time T the
    // difference must exceed 86399, so the test first passes at T + 86400, a full day later.
    return uses > 2 && !settings->getBool(kDeclinedKey) && !settings->getBool(kRatedKey) &&
           now() - static_cast<int64_t>(settings->getInt(kReminderKey)) > kReminderSeconds;
}

void TQRatingManager::incrementAndRate(bool show) {
    incrementUseCount();
    // The use is already counted here, so the third one sees uses = 3 and is the first that can
    // pass. The network is asked last, only when the stored conditions hold.
    if (show && ratingConditionsHaveBeenMet() &&
        TQConnectivityManager::sharedManager()->isInternetAvailable()) {
        engine::Director::getInstance()->getScheduler()->scheduleOnce(
            [this](float) { showPrompt(); }, this, 0.0f, kPromptKey);
    }
}

void TQRatingManager::showPrompt() {
    // A prompt scheduled again while the dialog is open must not open a second one.
    if (promptShowing) {
        return;
    }
    promptShowing = true;
    TQDialogBox::createWithTitle(
        title, std::string(), kPromptTextScale, this, true, [this] { rateApp(); }, true,
        [this] { rateFailed(); }, false, true);
}

void TQRatingManager::rateApp() {
    TQSettingsManager* settings = TQSettingsManager::sharedManager();
    // Saved before the store page opens, so the answer is kept even if the player does not return
    // to the game.
    settings->setBool(true, kRatedKey);
    settings->save();
    TQPlatformHelper().openRateTheAppPage(url);
    promptShowing = false;
}

void TQRatingManager::rateFailed() {
    TQSettingsManager* settings = TQSettingsManager::sharedManager();
    // Only the time of the answer is stored, so the prompt can come back once kReminderSeconds
    // have passed.
    settings->setInt(static_cast<int>(now()), kReminderKey);
    settings->save();
    promptShowing = false;
}
