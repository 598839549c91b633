#pragma once

#include <ostream>
#include <string>

class LevelLoader;

// tlm-level play: the level read into the game's level scene and played from a replay at fixed
// 1/60 s frames, as the headless game does, until it is won or lost or the frames run out; prints
// the same report. Designers check a level this way without the game's start-up around it.
class LevelPlayer {
  public:
    static constexpr long kDefaultFrames = 3600;

    // `loader` has set up the director, files and settings; `path` is absolute. Returns the
    // tool's exit status (2 for a malformed replay, 1 when the level cannot be played).
    // `noDraw`: the scene is stepped but never visited for drawing (the same game).
    static int play(LevelLoader& loader, const std::string& path, const std::string& replayPath,
                    long frames, bool noDraw, std::ostream& out, std::ostream& err);
};
