/*
 * Turns a body's game-data text into key and value strings, copying the views that TQLevelText
 * yields so that the results outlive the source text.
 */
#include "TQGameKit/physics/TQB2GameData.h"

#include <cctype>

std::vector<TQB2GameData::Pair> TQB2GameData::readPairs(std::string_view gameData) {
    std::vector<Pair> pairs;
    TQLevelText::forEachPair(gameData, ',', [&](std::string_view key, std::string_view value) {
        Pair pair{std::string(key), std::string(value)};
        for (char& c : pair.key) {
            // tolower is undefined for negative values other than EOF, hence the step through
            // unsigned char.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        pairs.push_back(std::move(pair));
    });
    return pairs;
}

std::string TQB2GameData::objectName(std::string_view value) {
    std::string name(value);
    if (!name.empty()) {
        // Only the first letter changes: "door" becomes "Door", while "DOOR" stays as it is.
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    }
    return name;
}

engine::ValueMap TQB2GameData::readParameters(std::string_view list) {
    engine::ValueMap parameters;
    forEachParameter(list, [&](std::string_view name, std::string_view value) {
        parameters[std::string(name)] = engine::Value(std::string(value));
    });
    return parameters;
}
