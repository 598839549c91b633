#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/replay/TLMReplay.h"

class TQPRJGameNode;

// One level played by a host: it starts a level by name with its world loaded, feeds the inputs
// of a replay to the director at their level frames, turns the player's own inputs into replay
// lines, and describes the level's outcome for the host's report. Level frame 0 is the first frame
// run once the level scene is the running scene (its entry transition over).
class TLMLevelRun {
  public:
    // The director's touch id of the replay's finger.
    static constexpr intptr_t kTouchId = 1;

    explicit TLMLevelRun(std::vector<TLMReplayInput> inputs = {});

    // Switches to the level NAME: a level file name of the resources, or else an .svg or .svgz
    // file from the working directory; the world whose list holds the name becomes the current
    // world. The switch cuts
    // in at the next frame. False with `error` set for a name that is no level file.
    static bool startLevel(const std::string& requested, std::string& error);

    // The level layer once its scene runs (entered, no transition); null before.
    static TQPRJGameNode* getRunningLevel();
    // Before each frame: the inputs of the level frame about to run go to the director.
    void beforeFrame();
    // After each frame: one more level frame once the level runs, with the frame's time outside
    // drawing and the files it read.
    void afterFrame();
    // The level starts again (the host switches to it anew): the frames count from 0 once the
    // new level scene runs, and `newInputs` are played from there (none: the player's alone).
    void restart(std::vector<TLMReplayInput> newInputs);
    // Inputs of the replay still to be played.
    bool isReplaying() const { return nextInput < inputs.size(); }
    // Level frames run so far; -1 until the level runs.
    long getLevelFrame() const { return levelFrame; }
    // Wall-clock seconds of each level frame outside drawing, by level frame.
    const std::vector<double>& getFrameSeconds() const { return frameSeconds; }
    // Seconds the current level's world spent in its steps (Box2D's clock); 0 without a level.
    static double getWorldStepSeconds();
    // The level is won or lost.
    static bool isLevelOver();

    // The player's input at `framePixel` (the director's frame pixels, origin top-left) as a
    // replay input of the current level frame; false while no level runs.
    bool recordInput(TLMReplayInput::Kind kind, const engine::Vec2& framePixel,
                     TLMReplayInput& input) const;

    // The level's part of the report: "level", "state", "levelFrames", "chickens" {total, saved,
    // lost}, "puzzles" {total, collected}, "stars" (the final stars when won, else 0) and
    // "bodies" (every object's body position in metres, in registry order), and "records", what
    // the settings store holds for the level ("plays", "wins", "stars", "next", "nextUnlocked"),
    // "hud", what the level's HUD shows, and "temporary" {retries, helpOfferRetries, titlePage},
    // the temporary values that outlive a level scene (reported without a level too);
    // "filesReadInPlay", the files opened in the level's frames (0: everything it needed was
    // loaded with it), with "filesReadInPlayPaths", the last of them; and "frameTimes" {frames,
    // medianUs, p99Us, slowestUs, slowestFrame, totalUs, worldStepUs}, wall-clock figures of the
    // level's frames outside drawing and of its world's steps (they differ from run to run,
    // unlike the rest).
    void addToReport(nlohmann::json& report) const;
    static const char* stateName(uint32_t state);

  private:
    void deliver(const TLMReplayInput& input, TQPRJGameNode* level) const;
    // The HUD's part: "hud" {pausePanel, retryHint (the pause button pulses: the level stands
    // still), tutorial (the page's frame), helpScreen, helpUsed,
    // endScreen ("win", "gameover" or ""), starsShown, next (offered), bonusBadge (quarter or -1),
    // and on a win winScreen {stars (each shown earned), puzzles (the count's text), chickens,
    // bonusLetter (the badge's letter, "" without a badge)}}.
    static void addHudToReport(const TQPRJGameNode* level, nlohmann::json& report);

    void addFrameTimesToReport(nlohmann::json& report) const;

    std::vector<TLMReplayInput> inputs;
    size_t nextInput = 0;
    long levelFrame = -1;
    // The frame about to run is one of the running level's.
    bool frameInLevel = false;
    unsigned long filesReadBeforeFrame = 0;
    unsigned long filesReadInPlay = 0;
    std::vector<std::string> filesReadInPlayPaths;
    // Seconds outside drawing of each level frame, by level frame.
    std::vector<double> frameSeconds;
};
