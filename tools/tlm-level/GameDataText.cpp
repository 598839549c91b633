#include "tools/tlm-level/GameDataText.h"

#include <cctype>

#include "TQGameKit/physics/TQLevelText.h"

std::vector<GameDataText::Pair> GameDataText::readPairs(std::string_view gameData) {
    std::vector<Pair> pairs;
    TQLevelText::forEachPair(gameData, ',', [&](std::string_view key, std::string_view value) {
        Pair pair{std::string(key), std::string(value)};
        for (char& c : pair.key) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        pairs.push_back(std::move(pair));
    });
    return pairs;
}

std::string GameDataText::objectName(std::string_view value) {
    std::string name(value);
    if (!name.empty()) {
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    }
    return name;
}

LevelRecord::Texts GameDataText::readParameters(std::string_view list) {
    LevelRecord::Texts parameters;
    TQLevelText::forEachPiece(list, ';', [&](std::string_view parameter) {
        std::string_view pieces[2];
        int count = 0;
        TQLevelText::forEachPiece(parameter, ':', [&](std::string_view piece) {
            if (count < 2) {
                pieces[count] = piece;
            }
            ++count;
        });
        if (count >= 2) {
            parameters[std::string(pieces[0])] = std::string(pieces[1]);
        }
    });
    return parameters;
}
