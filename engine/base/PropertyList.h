#pragma once

#include <string>
#include <string_view>

#include "engine/base/Value.h"

namespace engine {

// Outcome of reading a property list: the value, or an error text and a null value.
struct PlistResult {
    Value value;
    std::string error;

    bool ok() const { return error.empty(); }
};

// Reads and writes XML property lists (plist version 1.0): the format of sprite sheets, particle
// emitters, world lists, texts and the settings store. A <date> is kept as its text; <data> as
// bytes. Reading never throws and never logs: a malformed document gives a one-line error.
class PropertyList {
  public:
    // Containers nested deeper than this are refused, so hostile input cannot exhaust the stack.
    static constexpr int kMaxNestingDepth = 64;

    static PlistResult parse(std::string_view text);
    // Errors name the file.
    static PlistResult readFile(const std::string& path);
    // The dictionary at the root of a file; logs one line and gives an empty dictionary when the
    // file cannot be read, is malformed or holds something else. `error`, when given, receives
    // the error text ("" on success).
    static ValueMap readDictionary(const std::string& path, std::string* error = nullptr);

    // The whole document, keys in sorted order, reals in the shortest text that reads back to
    // the same double. Property lists have no null: a null is written as an empty string. Text
    // that is not valid UTF-8 has each bad byte replaced by U+FFFD so the document stays
    // readable; NUL characters are replaced likewise.
    static std::string toXml(const Value& value);

    // Base64 of the standard alphabet with '=' padding; white space between characters is
    // ignored when decoding. Decoding gives false on any other character or bad padding.
    static std::string encodeBase64(const ValueData& data);
    static bool decodeBase64(std::string_view text, ValueData& out);
};

}  // namespace engine
