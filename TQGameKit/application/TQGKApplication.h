#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/String.h"
#include "engine/platform/Application.h"

// The game kit's application: receives the platform's launch, background and foreground events,
// sets up the display and resource paths, runs the start-up hooks in a fixed order, counts
// launches and minutes of play, and handles pause, resume and quit. Project hooks are virtual
// and empty here.
class TQGKApplication : public engine::Application, public engine::Ref {
  public:
    // The game's running version; compared with the version stored by the last run.
    static constexpr const char* kRunningVersion = "1.0";

    static constexpr const char* kLaunchCountKey = "ncs_tqgk_alc";
    static constexpr const char* kStoredVersionKey = "ncs_tqgk_appv";
    static constexpr const char* kTimeSpentKey = "ncs_tqgk_ttsia";
    // Told (text line, or the English text where the texts file has none) over the first scene
    // after the splash when the settings store was damaged at start-up.
    static constexpr uint16_t kDamagedStoreLine = 9982;
    static constexpr const char* kDamagedStoreMessage =
        "Your progress file was damaged. What could be read has been restored.";
    static constexpr float kDamagedStoreMessageDelay = 5.0f;

    TQGKApplication();
    // Runs appQuit.
    ~TQGKApplication() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Called every 60 seconds of running animation.
    virtual void playTimeTimer(float dt);
    virtual void appPause();
    virtual void appResume();
    virtual void appQuit();
    virtual void loadThirdPartiesLibrairies() {}
    virtual void setFirstUseValues() {}
    virtual void loadDebugLogic() {}
    virtual void appVersionsDiffLogic(engine::String* runningVersion,
                                      engine::String* storedVersion) {
        (void)runningVersion;
        (void)storedVersion;
    }
    virtual void loadMainResources() {}
    virtual void loadRatingManager() {}
    virtual void loadPushServices() {}
    virtual void prjAppPause() {}
    virtual void prjAppResume() {}

    // Design resolution, fit policy, resource set, content scale and search paths by frame size.
    void loadDirector();

    int32_t getTimeSpentInApp() const { return timeSpentInApp; }

  protected:
    // Minutes of use summed over all runs.
    int32_t timeSpentInApp = 0;

  private:
    bool quitDone = false;
};
