#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// How the texts of a level file read: list-valued attributes ("physics", "game_config", game
// data, "color") are split at a separator with empty pieces dropped, pairs at "="; numbers,
// integers and flags are read from the leading part of a text. Shared by the level reader and
// the object factory, so that every list in a level obeys the same rule.
class TQLevelText {
  public:
    // Calls `onPiece(std::string_view)` for every non-empty piece of `text` between occurrences
    // of `separator`, in order (",," and a trailing separator do no harm). The pieces are views
    // into `text`; nothing is allocated.
    template <typename OnPiece>
    static void forEachPiece(std::string_view text, char separator, OnPiece&& onPiece) {
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find(separator, start);
            if (end == std::string_view::npos) {
                end = text.size();
            }
            if (end > start) {
                onPiece(text.substr(start, end - start));
            }
            start = end + 1;
        }
    }

    // Calls `onPair(key, value)` for every "key=value" piece of a list split at `separator`. A
    // pair is split at "=" by the same rule; its first piece is the key, the second the value.
    // A piece that yields no value (no "=", or nothing after it) is skipped.
    template <typename OnPair>
    static void forEachPair(std::string_view text, char separator, OnPair&& onPair) {
        forEachPiece(text, separator, [&](std::string_view piece) {
            std::string_view key;
            std::string_view value;
            if (splitPair(piece, key, value)) {
                onPair(key, value);
            }
        });
    }

    // The first two non-empty pieces of `piece` at "=". False when there are fewer than two.
    static bool splitPair(std::string_view piece, std::string_view& key, std::string_view& value);

    // The decimal floating-point number at the start of `text` (after blanks): optional sign,
    // digits with an optional fraction, optional exponent. 0 when there is none. The words
    // "nan", "inf" and "infinity" read as what they name, and a number too large for a double
    // reads as infinity, so that callers can reject such values instead of seeing them as 0.
    // `consumed`, when given, receives the count of characters read (0 when none).
    static double readNumber(std::string_view text, size_t* consumed = nullptr);
    static float readFloat(std::string_view text) { return static_cast<float>(readNumber(text)); }
    // The decimal integer at the start of `text` (after blanks), saturated at the limits of
    // int64; 0 when there is none.
    static int64_t readInteger(std::string_view text);
    // False for an empty text, "0" or "false" (exactly); true for anything else.
    static bool readBool(std::string_view text);
};
