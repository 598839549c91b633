/*
 * Scans a path's "d" text once and records which of its features the level reader would skip or
 * misread. It does not check the path's syntax: it follows only the latest command letter and how
 * many numbers came after it, and steps over whatever else it meets.
 */
#include "tools/tlm-level/PathDataCommands.h"

#include <cctype>

namespace {

// The reader drops line feeds, tabs and carriage returns before it reads, so only these keep a
// letter apart from what follows.
bool isSeparator(char c) {
    return c == ' ' || c == ',';
}

bool isDropped(char c) {
    return c == '\n' || c == '\t' || c == '\r';
}

bool startsNumber(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '+' || c == '.';
}

// Past the number starting at `i`: sign, digits, fraction, exponent.
size_t skipNumber(std::string_view data, size_t i) {
    if (i < data.size() && (data[i] == '-' || data[i] == '+')) {
        ++i;
    }
    while (i < data.size() && (std::isdigit(static_cast<unsigned char>(data[i])) != 0)) {
        ++i;
    }
    if (i < data.size() && data[i] == '.') {
        ++i;
        while (i < data.size() && std::isdigit(static_cast<unsigned char>(data[i])) != 0) {
            ++i;
        }
    }
    // The exponent is taken only if a digit follows, so "2e5" is one number while "2e" ends after
    // the 2. Without this step, analyse would take the "e" for a command letter.
    if (i < data.size() && (data[i] == 'e' || data[i] == 'E')) {
        size_t j = i + 1;
        if (j < data.size() && (data[j] == '-' || data[j] == '+')) {
            ++j;
        }
        if (j < data.size() && std::isdigit(static_cast<unsigned char>(data[j])) != 0) {
            i = j;
            while (i < data.size() && std::isdigit(static_cast<unsigned char>(data[i])) != 0) {
                ++i;
            }
        }
    }
    return i;
}

}  // namespace

PathDataCommands PathDataCommands::analyse(std::string_view data) {
    PathDataCommands result;
    char command = 0;
    int numbers = 0;
    size_t i = 0;
    while (i < data.size()) {
        const char c = data[i];
        if (std::isalpha(static_cast<unsigned char>(c)) != 0) {
            command = c;
            numbers = 0;
            const bool read = c == 'M' || c == 'L' || c == 'C' || c == 'Z' || c == 'z';
            if (!read && result.skippedCommands.find(c) == std::string::npos) {
                result.skippedCommands += c;
            }
            size_t next = i + 1;
            // Dropped characters do not separate: "M", a line feed and "0,0" reach the reader as
            // "M0,0", so the test below must look past them. A letter at the very end, such as a
            // closing "Z", needs no separator.
            while (next < data.size() && isDropped(data[next])) {
                ++next;
            }
            if (next < data.size() && !isSeparator(data[next])) {
                result.letterWithoutSeparator = true;
            }
            ++i;
        } else if (startsNumber(c)) {
            const size_t end = skipNumber(data, i);
            if (end == i) {
                ++i;
                continue;
            }
            ++numbers;
            // In "M 0,0 5,5" the third number sets this. A relative "m" is already listed among
            // the skipped commands.
            if (command == 'M' && numbers > 2) {
                result.implicitMoves = true;
            }
            i = end;
        } else {
            ++i;
        }
    }
    return result;
}
