#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "TQGameKit/physics/TQB2GameData.h"
#include "tools/tlm-level/LevelRecord.h"

// The game data of a body ("obj=Door,set=a:1;b:2") read as the game's level scene reads it:
// pairs split at ",", keys compared in lower case, object names with their first letter
// upper-cased, parameter lists split at ";" and ":". The level tool uses it to tell which
// object a body got, with which parameters, and to find mistakes in it.
struct GameDataText {
    using Pair = TQB2GameData::Pair;

    // The "key=value" pairs in order; pieces without a value are left out, as the game does.
    static std::vector<Pair> readPairs(std::string_view gameData);
    // The object type name an "obj" value asks for: its first character upper-cased.
    static std::string objectName(std::string_view value);
    // A "set" value as the dictionary the object receives; the last of a repeated name wins and
    // a parameter without a value is left out.
    static LevelRecord::Texts readParameters(std::string_view list);
};
