#pragma once

#include <array>
#include <memory>
#include <string>

#include "TQGameKit/services/TQPlatformCallbacks.h"
#include "TQGameKit/services/TQSocialGamingThirdPartyPlatformBridge.h"
#include "engine/base/Value.h"

// The game's 14 achievements: earned and remembered on the device (a bool setting under each
// identifier, and the count "tqgk_achearc"), announced with a notification pop-up, sent to the
// outside achievements service and to analytics. Achievements the service already knows come
// back through the platform and are taken over without a pop-up. Registered as the receiver of
// the platform's callbacks while it exists.
class TQSocialGamingManager : public TQPlatformCallbacks {
  public:
    static constexpr const char* kEarnedCountKey = "tqgk_achearc";
    static constexpr const char* kListFile = "tqsgm_ach_list.plist";
    static constexpr const char* kTextsKey = "99999";
    static constexpr const char* kCountEvent = "Achievements_Count";
    static constexpr size_t kServerSlots = 14;
    static constexpr uint16_t kMissingTitleLine = 9998;
    static constexpr uint16_t kMissingDescriptionLine = 9999;
    // Connected service type reported while none is connected.
    static constexpr int kNoServiceType = 2;

    static TQSocialGamingManager* sharedManager();
    // Ends the notification queue first, then the manager (application quit).
    static void purgeManager();
    static bool hasManager();

    ~TQSocialGamingManager() override;
    TQSocialGamingManager(const TQSocialGamingManager&) = delete;
    TQSocialGamingManager& operator=(const TQSocialGamingManager&) = delete;

    // What the game calls: earned with the pop-up, sent to the service.
    void unlockAchievement(const std::string& id) { unlockAchievement(id, true, false); }
    // With `fromServer` the id is the service's and the achievement is not sent back.
    void unlockAchievement(const std::string& id, bool notify, bool fromServer);
    bool isAchievementUnlocked(const std::string& id);

    std::string getAchievementTitle(const std::string& id);
    std::string getAchievementPreDesc(const std::string& id);
    std::string getAchievementPostDesc(const std::string& id);
    // The achievement texts of the localisation file ("99999"), copied on first use.
    const engine::Value& getAchievementsDictionary();
    void loadAchievementsDictionary();

    void connectToThirdParty();
    void reportSuccessfulConnectionToThirdParty(int serviceType) override;
    bool isThirdPartyAvailable();
    bool isThirdPartyConnected();
    int getThirdPartyServiceType() const;
    // TQSocialGamingThirdPartyPlatformBridge's result codes.
    int showThirdPartyAchievements();
    void receiveServerAchievement(const std::string& serviceId) override;
    void syncLocalAchievementsWithServerReceived();
    void sendLocalAchievementsToServer();
    void resetAchievements() { bridge->resetAchievements(); }

    // The service identifiers waiting to be taken over (empty text = free slot).
    const std::array<std::string, kServerSlots>& getPendingServerAchievements() const {
        return pendingServerAchievements;
    }
    bool areServerAchievementsPending() const { return serverAchievementsPending; }

  private:
    TQSocialGamingManager();
    std::string text(const std::string& id, const char* format, bool& found);

    bool serviceAvailable = false;
    int connectedServiceType = 0;
    engine::Value achievementTexts;
    bool textsLoaded = false;
    std::unique_ptr<TQSocialGamingThirdPartyPlatformBridge> bridge;
    std::array<std::string, kServerSlots> pendingServerAchievements;
    bool serverAchievementsPending = false;
};
