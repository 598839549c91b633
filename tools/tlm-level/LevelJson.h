#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "tools/tlm-level/LevelRecord.h"

class b2Fixture;

// The level tool's JSON form of a level: document size and settings, bodies in creation order
// (metres, radians) with their fixtures, game data and objects, and sprites (points, degrees).
// Keys keep the order written here. Every float is written as the shortest decimal that reads
// back to the same float, so a reader of the dump can compare values exactly.
class LevelJson {
  public:
    using Json = nlohmann::ordered_json;

    // The whole document (see the README's "Making levels" for the keys).
    static Json levelToJson(const LevelRecord& record);
    static Json bodyToJson(const LevelRecord::Body& body);
    static Json fixtureToJson(const b2Fixture& fixture);
    static Json spriteToJson(const LevelRecord::Sprite& sprite);

    // The document as text, two spaces per level; arrays of numbers (points, vertex lists) stay
    // on one line each.
    static std::string write(const Json& json);

    // `value` as the double whose shortest decimal form is the shortest decimal that reads back
    // to `value` as a float (0.1f is written 0.1, not 0.10000000149011612).
    static double floatValue(float value);
    // Box2D body types: "static", "kinematic", "dynamic".
    static const char* bodyTypeName(int type);
};
