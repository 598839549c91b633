/*
 * Passes every pop-up request on to the singleton that serves it and keeps no request state of its
 * own.
 */
#include "TQGameKit/ui/TQKitPopupQueues.h"

#include "TQGameKit/ui/TQDialogBox.h"
#include "TQGameKit/ui/TQDialogBoxManager.h"
#include "TQGameKit/services/TQSocialGamingManager.h"
#include "TQGameKit/services/TQSocialGamingNotificationManager.h"

namespace {
// Messages of the game: text at half scale, opened and closed with the animation.
constexpr float kMessageTextScale = 0.5f;
}  // namespace

TQKitPopupQueues* TQKitPopupQueues::getInstance() {
    // Built on the first call and owned by the program, so callers must not delete it.
    static TQKitPopupQueues instance;
    return &instance;
}

void TQKitPopupQueues::removeAllObjectsInQueues() {
    TQSocialGamingNotificationManager::sharedManager()->removeAllObjectsInQueue();
    // Asking for the manager creates it when none exists, so hasManager() can turn true without a
    // box ever being shown.
    TQDialogBoxManager::sharedManager()->removeAllObjectsInQueue();
}

void TQKitPopupQueues::showDialogBox(const std::string& title, float delay,
                                     const std::string& text) {
    TQDialogBox::createWithDelay(delay, title, text, kMessageTextScale, true, true);
}

void TQKitPopupQueues::unlockAchievement(const std::string& identifier) {
    TQSocialGamingManager::sharedManager()->unlockAchievement(identifier);
}
