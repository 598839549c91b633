#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

// A picture of the frame to write during a headless run.
struct HostScreenshot {
    std::string path;
    long frame = -1;  // counted from 0: the picture after that many frames plus one
};

// What the tlm command line asks for.
struct HostOptions {
    bool headless = false;
    // Frames to run; 0 runs until the application ends (the window host) or is an error headless.
    long frames = 0;
    engine::Size frameSize{960, 640};  // pixels
    std::string dataDir;               // empty: the user's data directory
    std::string resourcesDir;          // empty: the built-in resource root
    std::string language;              // empty: from the environment
    long seed = 0;
    bool report = false;
    bool help = false;
    // Headless only: PNG pictures through an off-screen GL context (no GL without them).
    std::vector<HostScreenshot> screenshots;
    // Headless: after each of these frames the report's "layout" gets the labels on screen and
    // what is wrong with their layout (text over text, out of its button or the window, too
    // small).
    std::vector<long> layoutFrames;
    // The physics debug drawing starts switched on (F3 switches it in the window).
    bool debugDraw = false;
    // Start straight in this level (a level name of the resources or a path to an .svg/.svgz).
    std::string level;
    // The inputs of the level, from a replay file (needs a level); the window plays it too.
    std::string replayFile;
    // Headless: touches of the whole run from a replay-like file (run frames, window points),
    // for the menus and end screens; a --replay then plays the first level they enter.
    std::string tapsFile;
    // Window: the player's inputs of the first level played, written as a replay file.
    std::string recordFile;
    // End the run at the first frame in which the level is won or lost.
    bool stopAtEnd = false;
    // Log everything; otherwise a window logs warnings and a headless run errors only.
    bool verbose = false;
    // Headless: the game is stepped without visiting the scene for drawing (no draw commands are
    // built); the game plays exactly as when drawn. For runs that only want the report.
    bool noDraw = false;
    // With a level: the level file and the sheets, pictures and emitter files it uses are
    // watched; a change reads the level again and restarts it in place.
    bool watch = false;
};

// Parses argv; on a mistake returns false with a message naming the option.
bool parseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error);

const char* hostUsage();
