/*
 * Turns replay text into a list of inputs, and single inputs back into lines of text. load reads a
 * file whole and hands it to parse, which splits each line into words and checks them with small
 * readers that return false on a bad word. parse then words the error with its line number, and
 * load puts the path in front. Reading and writing both take the event words from kindName, so
 * they share one spelling.
 */
#include "game/replay/TLMReplay.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/platform/FileUtils.h"

namespace {

// The whole word must be a number: end has to reach the terminator, so "12a" fails. On failure
// frame keeps its old value.
bool readFrame(const std::string& word, long& frame) {
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so a value left by an earlier call would
    // reject a good number.
    errno = 0;
    const long value = std::strtol(word.c_str(), &end, 10);
    if (errno != 0 || end == word.c_str() || *end != '\0' || value < 0) {
        return false;
    }
    frame = value;
    return true;
}

bool readCoordinate(const std::string& word, float& out) {
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(word.c_str(), &end);
    // strtod also accepts "nan" and "inf". A NaN compares false with the limit, so the limit alone
    // would let it through.
    if (errno != 0 || end == word.c_str() || *end != '\0' || !std::isfinite(value) ||
        std::fabs(value) > 1e6) {
        return false;
    }
    out = static_cast<float>(value);
    return true;
}

// Case counts, so "Down" is unknown. A new kind must join this list as well as the switch in
// kindName, or it could be written but not read.
bool readKind(const std::string& word, TLMReplayInput::Kind& kind) {
    for (TLMReplayInput::Kind candidate : {TLMReplayInput::Kind::Down, TLMReplayInput::Kind::Move,
                                           TLMReplayInput::Kind::Up, TLMReplayInput::Kind::Back}) {
        if (word == TLMReplay::kindName(candidate)) {
            kind = candidate;
            return true;
        }
    }
    return false;
}

// A word of the file as an error message shows it: bytes that are not printable ASCII as \xNN,
// so that a binary file cannot write control sequences to the terminal, and at most
// kShownWordBytes of it.
constexpr size_t kShownWordBytes = 40;

std::string shown(const std::string& word) {
    std::string text;
    for (size_t i = 0; i < word.size() && i < kShownWordBytes; ++i) {
        // Unsigned, so that 0xe9 is not negative where char is signed. It prints as \xe9: four
        // characters and the terminator fill the five bytes.
        const auto byte = static_cast<unsigned char>(word[i]);
        if (byte < 0x20 || byte > 0x7e) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            text += escaped;
        } else {
            text += static_cast<char>(byte);
        }
    }
    if (word.size() > kShownWordBytes) {
        text += "...";
    }
    return text;
}

}  // namespace

const char* TLMReplay::kindName(TLMReplayInput::Kind kind) {
    switch (kind) {
        case TLMReplayInput::Kind::Down:
            return "down";
        case TLMReplayInput::Kind::Move:
            return "move";
        case TLMReplayInput::Kind::Up:
            return "up";
        case TLMReplayInput::Kind::Back:
            return "back";
    }
    return "";
}

bool TLMReplay::parse(const std::string& text, std::vector<TLMReplayInput>& inputs,
                      std::string& error) {
    inputs.clear();
    std::istringstream lines(text);
    std::string line;
    long number = 0;
    long lastFrame = 0;
    // Number is captured by reference, so the message names the line being read. Clearing the
    // inputs means a failed parse leaves none of the earlier lines behind.
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(number) + ": " + what;
        inputs.clear();
        return false;
    };
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so the number matches the one an
        // editor shows.
        ++number;
        const size_t comment = line.find('#');
        if (comment != std::string::npos) {
            line.erase(comment);
        }
        std::istringstream words(line);
        std::vector<std::string> parts;
        for (std::string word; words >> word;) {
            parts.push_back(word);
        }
        if (parts.empty()) {
            continue;
        }
        TLMReplayInput input;
        if (!readFrame(parts[0], input.frame)) {
            return fail("'" + shown(parts[0]) + "' is not a frame number (0 or more)");
        }
        // Equal frames pass, so a down and an up may share frame 12; they stay in file order.
        if (input.frame < lastFrame) {
            return fail("frame " + shown(parts[0]) + " comes after frame " +
                        std::to_string(lastFrame));
        }
        if (parts.size() < 2 || !readKind(parts[1], input.kind)) {
            return fail(parts.size() < 2
                            ? "an event (down, move, up or back) is missing"
                            : "unknown event '" + shown(parts[1]) + "' (down, move, up or back)");
        }
        // Frame and event, plus x and y for a finger event. Surplus words are an error too: "12
        // back 5" has three words and fails.
        const size_t expected = input.kind == TLMReplayInput::Kind::Back ? 2 : 4;
        if (parts.size() != expected) {
            return fail(expected == 2 ? "back takes no coordinates"
                                      : std::string(kindName(input.kind)) + " needs x and y");
        }
        if (expected == 4 && (!readCoordinate(parts[2], input.point.x) ||
                              !readCoordinate(parts[3], input.point.y))) {
            return fail("x and y must be numbers of design points");
        }
        lastFrame = input.frame;
        inputs.push_back(input);
    }
    error.clear();
    return true;
}

// A missing file passes the first check and gets its error from the failed open. Both of these
// errors leave inputs as it was, while a parse error empties it.
bool TLMReplay::load(const std::string& path, std::vector<TLMReplayInput>& inputs,
                     std::string& error) {
    // A directory would read as an empty replay, a device might never end.
    if (const std::string why = engine::FileUtils::whyNotARegularFile(path);
        !why.empty() && why != "no such file") {
        error = path + ": " + why + ", not a replay file";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (!parse(text.str(), inputs, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

std::string TLMReplay::formatLine(const TLMReplayInput& input) {
    char line[96];
    if (input.kind == TLMReplayInput::Kind::Back) {
        std::snprintf(line, sizeof line, "%ld back", input.frame);
    } else {
        // Coordinates are rounded to hundredths: frame 12 at (180, 64.126) becomes "12 move 180.00
        // 64.13".
        std::snprintf(line, sizeof line, "%ld %s %.2f %.2f", input.frame, kindName(input.kind),
                      static_cast<double>(input.point.x), static_cast<double>(input.point.y));
    }
    return line;
}
