#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "TQGameKit/physics/TQLevelText.h"
#include "engine/base/Value.h"

// The game data of a body ("obj=Door,set=a:1;b:2"), read one way for the game's level scene and
// for the level tool: pairs split at ",", keys compared in lower case, object names with their
// first letter upper-cased, parameter lists split at ";" and ":".
struct TQB2GameData {
    struct Pair {
        // Lower-cased.
        std::string key;
        std::string value;
    };

    // The "key=value" pairs in order; pieces without a value are left out.
    static std::vector<Pair> readPairs(std::string_view gameData);
    // The object type name an "obj" value asks for: its first character upper-cased.
    static std::string objectName(std::string_view value);
    // Calls `parameter(name, value)` for each "name:value" of a "set" list, in order; a
    // parameter without a value is passed over.
    template <typename Parameter>
    static void forEachParameter(std::string_view list, Parameter&& parameter);
    // A "set" value as the dictionary of texts the object receives; the last of a repeated name
    // wins.
    static engine::ValueMap readParameters(std::string_view list);
};

template <typename Parameter>
void TQB2GameData::forEachParameter(std::string_view list, Parameter&& parameter) {
    TQLevelText::forEachPiece(list, ';', [&](std::string_view text) {
        std::string_view pieces[2];
        int count = 0;
        TQLevelText::forEachPiece(text, ':', [&](std::string_view piece) {
            if (count < 2) {
                pieces[count] = piece;
            }
            ++count;
        });
        if (count >= 2) {
            parameter(pieces[0], pieces[1]);
        }
    });
}
