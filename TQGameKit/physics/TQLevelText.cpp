/*
 * Reads level text by scanning forward from the start and stopping at the first character that
 * does not fit, so "12px" reads as 12. The two number readers share the same opening steps,
 * skipping blanks and then taking one sign, and pass a single index from helper to helper. No step
 * throws or allocates, and no state is kept between calls.
 */
#include "TQGameKit/physics/TQLevelText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The index of the first character at or after `at` that is not a blank.
size_t skipBlanks(std::string_view text, size_t at) {
    while (at < text.size() && isBlank(text[at])) {
        ++at;
    }
    return at;
}

// Reads an optional '+' or '-' at `at` (moving past it); true for a '-'.
bool readSign(std::string_view text, size_t& at) {
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        return text[at++] == '-';
    }
    return false;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `text` continues at `at` with `word`, ignoring case.
bool startsWithWord(std::string_view text, size_t at, std::string_view word) {
    // The subtraction is unsigned, so `at` must not exceed the size. skipBlanks and readSign stop
    // at the end of the text, which keeps this true for the calls below.
    if (text.size() - at < word.size()) {
        return false;
    }
    for (size_t i = 0; i < word.size(); ++i) {
        // Only the text is folded, so `word` has to be given in lower case.
        if (lower(text[at + i]) != word[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool TQLevelText::splitPair(std::string_view piece, std::string_view& key,
                            std::string_view& value) {
    // Pieces after the second are counted but dropped: "a=b=c" gives key "a" and value "b". With a
    // single piece the key is already written when false is returned, so callers must test the
    // result first.
    int found = 0;
    forEachPiece(piece, '=', [&](std::string_view part) {
        if (found == 0) {
            key = part;
        } else if (found == 1) {
            value = part;
        }
        ++found;
    });
    return found >= 2;
}

double TQLevelText::readNumber(std::string_view text, size_t* consumed) {
    if (consumed != nullptr) {
        *consumed = 0;
    }
    size_t i = skipBlanks(text, 0);
    const bool negative = readSign(text, i);
    const size_t mantissaStart = i;

    // Named values, so that a "NaN" written into a level is seen and rejected downstream.
    if (startsWithWord(text, i, "nan")) {
        if (consumed != nullptr) {
            *consumed = i + 3;
        }
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (startsWithWord(text, i, "inf")) {
        // "infinity" also begins with "inf", so the longer word decides the length: "-Infinity"
        // consumes 9 characters, "-inf" 4.
        const size_t length = startsWithWord(text, i, "infinity") ? 8 : 3;
        if (consumed != nullptr) {
            *consumed = i + length;
        }
        const double inf = std::numeric_limits<double>::infinity();
        return negative ? -inf : inf;
    }

    // Digits on both sides of the point count together, so ".5" and "5." are numbers while "."
    // alone is not.
    size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return 0.0;
    }
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent is scanned with its own index and accepted only if a digit follows. "2em"
        // therefore reads as 2 with one character consumed.
        size_t j = i + 1;
        negativeExponent = readSign(text, j);
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) {
                ++j;
            }
            i = j;
        } else {
            negativeExponent = false;
        }
    }
    if (consumed != nullptr) {
        *consumed = i;
    }

    double value = 0.0;
    // from_chars does not accept a leading '+', so it is given the text after the sign, and the
    // sign is applied at the end.
    const char* first = text.data() + mantissaStart;
    const char* last = text.data() + i;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    // This error covers both too large and too small and leaves `value` untouched, so the
    // exponent's sign tells them apart: "1e400" becomes infinity, "1e-400" becomes 0.
    if (result.ec == std::errc::result_out_of_range) {
        value = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (result.ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

int64_t TQLevelText::readInteger(std::string_view text) {
    size_t i = skipBlanks(text, 0);
    const bool negative = readSign(text, i);
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    int64_t value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        const int digit = text[i] - '0';
        // Tested before multiplying, because signed overflow is undefined. At 922337203685477580 a
        // further 7 still fits and gives the maximum exactly, while an 8 saturates.
        if (value > (kMax - digit) / 10) {
            return negative ? std::numeric_limits<int64_t>::min() : kMax;
        }
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

bool TQLevelText::readBool(std::string_view text) {
    return !(text.empty() || text == "0" || text == "false");
}
