#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

// A replay: the player's inputs of one level, one per line, "frame event [x y]". The frame is
// the level frame the input arrives before (0 is the first frame after the level scene's entry);
// the events are "down", "move" and "up" of one finger, with x and y in design points of the
// level layer (480 x 320 design, y up, as the level file's page maps to the scene), and "back"
// (the back key) without coordinates. "#" starts a comment; blank lines are allowed. Frames never
// go back.
struct TLMReplayInput {
    enum class Kind { Down, Move, Up, Back };

    long frame = 0;
    Kind kind = Kind::Down;
    engine::Vec2 point;  // design points of the level layer; unused for Back
};

class TLMReplay {
  public:
    // Reads a replay text. A malformed line is an error naming its line number; nothing is
    // skipped.
    static bool parse(const std::string& text, std::vector<TLMReplayInput>& inputs,
                      std::string& error);
    static bool load(const std::string& path, std::vector<TLMReplayInput>& inputs,
                     std::string& error);
    // One line of a replay file, without its line break ("12 move 180 64").
    static std::string formatLine(const TLMReplayInput& input);
    static const char* kindName(TLMReplayInput::Kind kind);
};
