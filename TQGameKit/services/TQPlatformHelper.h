#pragma once

#include <string>

// Opens pages outside the game: any link, and the game's page in the application store.
// Holds nothing; callers make one for each call (`TQPlatformHelper().openUrl(url)`).
class TQPlatformHelper {
  public:
    void openUrl(const std::string& url);
    void openRateTheAppPage(const std::string& url);
};
