/*
 * Treats the achievements as a table whose row number k links the game's identifier (made by
 * formula), the two configured lists (by position) and the event titles below. Each conversion
 * finds the row through rowOf, whose flags choose the columns to search, and then reads another
 * column of that row. The titles and both lists must therefore keep the order of the game's
 * numbering.
 */
#include "TQGameKit/services/TQPRJIdentifierConverter.h"

#include <cstdio>
#include <vector>

#include "TQGameKit/services/TQConfig.h"

namespace {

const char* const kEventTitles[TQPRJIdentifierConverter::kAchievementCount] = {
    "Achievement_00_FirstLevelCompleted", "Achievement_01_World_I_Completed",
    "Achievement_02_World_II_Completed",  "Achievement_03_World_III_Completed",
    "Achievement_04_World_I_AllStars",    "Achievement_05_World_II_AllStars",
    "Achievement_06_World_III_AllStars",  "Achievement_07_Curious_LookedAtCredits",
    "Achievement_08_UnlockedABonusLevel", "Achievement_09_Played30Minutes",
    "Achievement_10_Played2Hours",        "Achievement_11_UsedChickenWings",
    "Achievement_12_World_IV_Completed",  "Achievement_13_World_IV_AllStars",
};

}  // namespace

// For k = 7 the result is "tolmo.ach.0007".
std::string TQPRJIdentifierConverter::gameIdentifier(int k) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "tolmo.ach.%04d", k);
    return buffer;
}

int TQPRJIdentifierConverter::rowOf(const std::string& id, bool game, bool current,
                                    bool other) const {
    // Without this, an empty text in a configured list would match an empty identifier and give
    // its row.
    if (id.empty()) {
        return -1;
    }
    const TQConfig& config = TQConfig::shared();
    const std::vector<std::string> currentIds =
        config.getStringList(TQConfig::kAchievementServiceIdsKey);
    const std::vector<std::string> otherIds =
        config.getStringList(TQConfig::kAchievementOtherServiceIdsKey);
    for (int k = 0; k < kAchievementCount; ++k) {
        const size_t i = static_cast<size_t>(k);
        // The size checks let a list be missing or shorter than the table; its absent rows just
        // never match. When an identifier stands in more than one row, the lowest row wins.
        if ((game && id == gameIdentifier(k)) ||
            (current && i < currentIds.size() && id == currentIds[i]) ||
            (other && i < otherIds.size() && id == otherIds[i])) {
            return k;
        }
    }
    return -1;
}

std::string TQPRJIdentifierConverter::getCurrentPlatformIdentifierForOriginalIdentifier(
    const std::string& id) const {
    const int row = rowOf(id, true, false, false);
    const std::vector<std::string> ids =
        TQConfig::shared().getStringList(TQConfig::kAchievementServiceIdsKey);
    // The row may exist while the list is too short for it: row 12 with 10 configured texts gives
    // "".
    return row >= 0 && static_cast<size_t>(row) < ids.size() ? ids[static_cast<size_t>(row)]
                                                             : std::string();
}

std::string TQPRJIdentifierConverter::getOriginalIdentifierForCurrentPlatformIdentifier(
    const std::string& serviceId) const {
    const int row = rowOf(serviceId, false, true, false);
    return row >= 0 ? gameIdentifier(row) : std::string();
}

std::string TQPRJIdentifierConverter::getAchievementEventTitleForFlurry(
    const std::string& id) const {
    // Searches all three columns, so an achievement gets the same title whichever of its
    // identifiers comes in.
    const int row = rowOf(id, true, true, true);
    return row >= 0 ? kEventTitles[row] : kUnknownEventTitle;
}
