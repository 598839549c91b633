#pragma once

#include <string>

// Translates between the game's achievement identifiers ("tolmo.ach.0000" ...), the identifiers
// of the outside achievements service of this platform and of the other platform (configuration
// values, TQConfig), and the titles of the analytics events of each achievement.
class TQPRJIdentifierConverter {
  public:
    static constexpr int kAchievementCount = 14;
    // Analytics title of an identifier that is in no row.
    static constexpr const char* kUnknownEventTitle = "Achievement_Unknown";

    // The game's identifier of achievement k: "tolmo.ach." and k in four digits.
    static std::string gameIdentifier(int k);

    // "" when the game identifier is in no row (or the service's identifier is not configured).
    std::string getCurrentPlatformIdentifierForOriginalIdentifier(const std::string& id) const;
    // "" when no row has that service identifier.
    std::string getOriginalIdentifierForCurrentPlatformIdentifier(
        const std::string& serviceId) const;
    // The analytics title of the row where any of the three identifiers is `id`.
    std::string getAchievementEventTitleForFlurry(const std::string& id) const;

  private:
    // The row of an identifier in any column, or -1.
    int rowOf(const std::string& id, bool game, bool current, bool other) const;
};
