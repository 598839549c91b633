#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Ref.h"

// The prompt that asks the player to rate the game: it counts the uses of this version of the
// game and, from the third use on, when the player has neither rated this version nor answered
// "not now" within the last day, and a network is there, shows a dialog box with the choice.
// Counters and answers live in the settings.
class TQRatingManager : public engine::Ref {
  public:
    static constexpr const char* kVersion = "1.0";
    static constexpr const char* kVersionKey = "ncs_TQRMCV";
    static constexpr const char* kFirstUseKey = "ncs_TQRMFU";
    static constexpr const char* kUseCountKey = "ncs_TQRMUC";
    static constexpr const char* kSignificantEventsKey = "ncs_TQRMSEC";
    static constexpr const char* kRatedKey = "ncs_TQRMRCV";
    static constexpr const char* kDeclinedKey = "ncs_TQRMDTR";
    static constexpr const char* kReminderKey = "ncs_TQRMRRD";
    // An answer "not now" holds the prompt back this long, seconds.
    static constexpr int64_t kReminderSeconds = 86399;
    static constexpr float kPromptTextScale = 0.5f;

    static TQRatingManager* sharedManager();
    static void purgeManager();
    static bool hasManager();

    // The seconds since the Unix epoch; tests set their own clock (null restores the system's).
    using Clock = std::function<int64_t()>;
    static void setClock(Clock clock);
    static int64_t now();

    // The prompt's title and the game's page in the store.
    void setTitleAndUrl(const std::string& title, const std::string& url);
    const std::string& getTitle() const { return title; }
    const std::string& getUrl() const { return url; }

    // Counts a use and, when asked and the conditions hold and a network is there, shows the
    // prompt at the next frame. The title scene calls it once per run.
    void appLaunched(bool showPrompt) { incrementAndRate(showPrompt); }
    void incrementAndRate(bool showPrompt);
    void incrementUseCount();
    bool ratingConditionsHaveBeenMet();
    bool isPromptShowing() const { return promptShowing; }

    // The player's answers.
    void rateApp();
    void rateFailed();

  private:
    TQRatingManager() = default;
    ~TQRatingManager() override;
    void showPrompt();

    std::string title;
    std::string url;
    bool promptShowing = false;
};
