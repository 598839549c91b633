#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/tlm-level/LevelDocument.h"
#include "tools/tlm-level/LevelRecord.h"

// What a level designer would want to know about a level file before playing it: paths drawn
// with commands the reader skips, layers whose label almost reads "physics:" or "gfx:",
// sublayers, game data with unknown object names, keys or misplaced "set", physics and settings
// keys the game does not know, a hero or door missing or doubled, bodies without fixtures,
// object parameters and partners (ObjectChecks), and everything the reader itself left out.
class LevelChecker {
  public:
    struct Warning {
        // Line in the document; 0 for the level as a whole.
        int line = 0;
        std::string message;
    };

    // The object type names of the game's level files, as the game compares them.
    static const std::vector<std::string>& getGameObjectNames();

    // Every warning, in document order (by line; within a line in the order of the checks), the
    // level-wide ones last. `level` is the level as read into the game scene (or raw when there
    // is none).
    static std::vector<Warning> check(const LevelDocument& document, const LevelRecord& level);
    // What is worth knowing but not wrong in the file: objects of the game's table that this
    // build of the game does not make yet.
    static std::vector<Warning> notes(const LevelDocument& document);

    static std::vector<Warning> checkLayers(const LevelDocument& document);
    static std::vector<Warning> checkPaths(const LevelDocument& document);
    static std::vector<Warning> checkGameData(const LevelDocument& document);
    static std::vector<Warning> checkPhysicsKeys(const LevelDocument& document);
    static std::vector<Warning> checkGameConfig(const LevelDocument& document);
    static std::vector<Warning> checkHeroAndDoor(const LevelDocument& document);
    static std::vector<Warning> checkBodies(const LevelRecord& level);
    static std::vector<Warning> checkSkippedItems(const LevelRecord& level);

    // "NAME: 12 bodies, 3 objects (Door 1, Tolmoblocker 2), 7 sprites, 2 warnings".
    static std::string summary(const std::string& name, const LevelRecord& level,
                               size_t warningCount);

    // Whether `label` is meant as a layer with `prefix` but will not be read as one: the same
    // letters in another case, a blank or other character for the colon, a letter or two off.
    static bool isNearMiss(std::string_view label, std::string_view prefix);
    // Levenshtein distance.
    static size_t editDistance(std::string_view a, std::string_view b);
};
