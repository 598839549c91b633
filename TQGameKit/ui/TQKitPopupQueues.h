#pragma once

#include "TQGameKit/ui/TQPopupQueues.h"

// The pop-up services themselves: dialog boxes queued in TQDialogBoxManager, achievements earned
// through TQSocialGamingManager (whose notifications queue in TQSocialGamingNotificationManager).
// This is what TQPopupQueues::getShared() answers unless a test installs another hook.
class TQKitPopupQueues : public TQPopupQueues {
  public:
    static TQKitPopupQueues* getInstance();

    void removeAllObjectsInQueues() override;
    void showDialogBox(const std::string& title, float delay, const std::string& text) override;
    void unlockAchievement(const std::string& identifier) override;
};
