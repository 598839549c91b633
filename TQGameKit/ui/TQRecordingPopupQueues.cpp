/*
 * Turns each request into a counter step or a list entry, with nothing shown and nothing earned.
 * The default recorder lives as long as the program, so its records carry over between tests until
 * clear() is called.
 */
#include "TQGameKit/ui/TQRecordingPopupQueues.h"

TQRecordingPopupQueues* TQRecordingPopupQueues::getDefault() {
    static TQRecordingPopupQueues instance;
    return &instance;
}

void TQRecordingPopupQueues::removeAllObjectsInQueues() {
    ++queueEmptyingCount;
}

void TQRecordingPopupQueues::showDialogBox(const std::string& title, float delay,
                                           const std::string& text) {
    dialogBoxRequests.push_back({title, delay, text});
}

void TQRecordingPopupQueues::unlockAchievement(const std::string& identifier) {
    achievementRequests.push_back(identifier);
}

void TQRecordingPopupQueues::clear() {
    queueEmptyingCount = 0;
    dialogBoxRequests.clear();
    achievementRequests.clear();
}
