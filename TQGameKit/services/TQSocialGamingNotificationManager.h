#pragma once

#include <string>

#include "TQGameKit/ui/TQQueue.h"

// The single queue of achievement notifications: one slides in at a time.
class TQSocialGamingNotificationManager : public TQQueue {
  public:
    static TQSocialGamingNotificationManager* sharedManager();
    static void purgeManager();
    static bool hasManager();

    // Queues a notification with the achievement's title, text and picture frame.
    void notifyAchievement(const std::string& title, const std::string& text,
                           const std::string& picture);

  private:
    TQSocialGamingNotificationManager() = default;
};
