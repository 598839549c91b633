#include "tools/tlm-level/GameDataText.h"

#include "TQGameKit/physics/TQB2GameData.h"

// The reading itself is the kit's, so that the tool and the game never differ.

std::vector<GameDataText::Pair> GameDataText::readPairs(std::string_view gameData) {
    return TQB2GameData::readPairs(gameData);
}

std::string GameDataText::objectName(std::string_view value) {
    return TQB2GameData::objectName(value);
}

LevelRecord::Texts GameDataText::readParameters(std::string_view list) {
    LevelRecord::Texts parameters;
    TQB2GameData::forEachParameter(list, [&](std::string_view name, std::string_view value) {
        parameters[std::string(name)] = std::string(value);
    });
    return parameters;
}
