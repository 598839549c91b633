#pragma once

#include "TQGameKit/application/TQGKApplication.h"

// This game's application: registers its scenes, starts the outside services, gives the rating
// prompt its texts, carries settings across versions and earns the play-time achievements.
class TQPRJApplication : public TQGKApplication {
  public:
    TQPRJApplication();
    // Ends the analytics session before the kit's quit runs.
    ~TQPRJApplication() override;

    void playTimeTimer(float dt) override;
    void loadThirdPartiesLibrairies() override;
    void setFirstUseValues() override;
    void loadDebugLogic() override {}
    void appVersionsDiffLogic(engine::String* runningVersion,
                              engine::String* storedVersion) override;
    void loadMainResources() override {}
    void loadRatingManager() override;
    void loadPushServices() override {}
    void prjAppPause() override {}
    void prjAppResume() override;

    void prjAppQuit();
};
