#pragma once

#include <string>
#include <vector>

#include "TQGameKit/ui/TQPopupQueues.h"

// A pop-up hook that remembers every request in order instead of showing anything, so that
// tests can read what the game asked for (installed with TQPopupQueues::setShared).
class TQRecordingPopupQueues : public TQPopupQueues {
  public:
    struct DialogBoxRequest {
        std::string title;
        float delay = 0.0f;  // seconds
        std::string text;
    };

    // A shared recorder for tests to install.
    static TQRecordingPopupQueues* getDefault();

    void removeAllObjectsInQueues() override;
    void showDialogBox(const std::string& title, float delay, const std::string& text) override;
    void unlockAchievement(const std::string& identifier) override;

    // How many times both queues were emptied.
    unsigned getQueueEmptyingCount() const { return queueEmptyingCount; }
    const std::vector<DialogBoxRequest>& getDialogBoxRequests() const { return dialogBoxRequests; }
    const std::vector<std::string>& getAchievementRequests() const { return achievementRequests; }
    // Forgets everything recorded so far.
    void clear();

  private:
    unsigned queueEmptyingCount = 0;
    std::vector<DialogBoxRequest> dialogBoxRequests;
    std::vector<std::string> achievementRequests;
};
