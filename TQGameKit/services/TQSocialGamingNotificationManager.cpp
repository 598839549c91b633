/*
 * Creates the queue on first use and feeds it: notifyAchievement() builds a pop-up and hands it to
 * the inherited queue, which decides when it is shown.
 */
#include "TQGameKit/services/TQSocialGamingNotificationManager.h"

#include "TQGameKit/services/TQSocialGamingNotification.h"

namespace {
TQSocialGamingNotificationManager* sharedInstance = nullptr;
}

TQSocialGamingNotificationManager* TQSocialGamingNotificationManager::sharedManager() {
    if (!sharedInstance) {
        sharedInstance = new TQSocialGamingNotificationManager();
    }
    return sharedInstance;
}

void TQSocialGamingNotificationManager::purgeManager() {
    if (sharedInstance) {
        TQSocialGamingNotificationManager* manager = sharedInstance;
        // Cleared before end(), so hasManager() already answers false while the queue is ending.
        sharedInstance = nullptr;
        manager->end();
    }
}

bool TQSocialGamingNotificationManager::hasManager() {
    return sharedInstance != nullptr;
}

void TQSocialGamingNotificationManager::notifyAchievement(const std::string& title,
                                                          const std::string& text,
                                                          const std::string& picture) {
    // A pop-up that could not be built is skipped and the queue stays as it was.
    if (TQSocialGamingNotification* n =
            TQSocialGamingNotification::createWithTitle(title, text, picture)) {
        addObjectToQueue(n);
    }
}
