#pragma once

#include <string>

// The pop-up side of the kit as the scene switch and the game manager see it: the two pop-up
// queues (dialog boxes and achievement notifications) and the requests that fill them. The shared
// hook is the kit's pop-up services (TQKitPopupQueues); tests that only want to read what was
// asked for install a recorder (TQRecordingPopupQueues).
class TQPopupQueues {
  public:
    virtual ~TQPopupQueues() = default;

    // The installed hook, or the kit's pop-up services when none is installed.
    static TQPopupQueues* getShared();
    // Installs a hook (not owned; it must outlive its installation). Null restores the services.
    static void setShared(TQPopupQueues* hook);

    // Empties the achievement-notification queue and the dialog-box queue, so that nothing queued
    // for the old scene shows over the new one.
    virtual void removeAllObjectsInQueues() = 0;
    // A dialog box without buttons that hides itself after `delay` seconds (0 = never); an empty
    // title means no title.
    virtual void showDialogBox(const std::string& title, float delay, const std::string& text) = 0;
    // Earns the achievement of that identifier ("tolmo.ach.0000" ...).
    virtual void unlockAchievement(const std::string& identifier) = 0;
};
