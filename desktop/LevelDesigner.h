#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "desktop/FileWatch.h"
#include "desktop/LabRun.h"
#include "engine/base/RefPtr.h"
#include "game/replay/TLMReplay.h"

class DesignerOverlay;
class TLMLevelRun;
struct HostOptions;

// The level designer's loop around one level run (tlm --level FILE): with --watch the level's
// file and the sheets, pictures and emitter files it uses are watched, and a change reads the
// level again and restarts it in place (a file that does not read keeps the level running and
// says why until the next save; the level checker's warnings show for a few seconds). In the
// window its keys pause, step, slow down and speed up the game, restart the level, record the
// attempt as a replay, play the last recording back and run the level lab on it, with what they
// do shown in the overlay (DesignerOverlay).
//
// The game is stepped in fixed 1/60 s frames, as headless, so a recording made here plays the
// same headless; the speed sets how many of them a second of display time runs.
class LevelDesigner {
  public:
    // Seconds the checker's warnings and a key's answer stay on screen.
    static constexpr float kWarningSeconds = 6.0f;
    static constexpr float kNoticeSeconds = 2.5f;
    static constexpr float kSpeeds[] = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f};
    static constexpr int kNormalSpeed = 2;
    // Game frames one display frame may run at most; time beyond is dropped.
    static constexpr int kMaxFramesPerDisplayFrame = 8;

    LevelDesigner(const HostOptions& options, TLMLevelRun& run);
    ~LevelDesigner();
    LevelDesigner(const LevelDesigner&) = delete;
    LevelDesigner& operator=(const LevelDesigner&) = delete;

    // Once the application runs, before the level starts: the overlay, and with --watch the
    // level scene that keeps what the reader reported (for the checker).
    void setUp();
    // The level was started (by the host, the first time): the checker and the watched files.
    void levelStarted();

    // Before each display frame (headless: each frame): changes on disk, the lab, the messages'
    // time. May restart the level.
    void update();
    // A key of the window (an SDL key code); true when it is one of the designer's.
    bool handleKey(int32_t key);
    // Game frames to run for `seconds` of display time.
    int framesFor(float seconds);
    // What the player's input was, as a replay input of the current attempt.
    void noteInput(const TLMReplayInput& input);
    // After the game frames of a display frame, before it is drawn.
    void beforeDraw();

    // --- State, for the host's report and for tests ------------------------------------------
    bool isPaused() const { return paused; }
    float getSpeed() const { return kSpeeds[speedIndex]; }
    bool isRecording() const { return recording != nullptr; }
    const std::string& getLastRecording() const { return lastRecording; }
    // Reloads done after a change on disk, and refused ones (a file that did not read).
    int getReloads() const { return reloads; }
    int getRefusedReloads() const { return refusedReloads; }
    // Why the last change did not read ("" when it did).
    const std::string& getReadError() const { return readError; }
    const std::vector<std::string>& getWarnings() const { return warnings; }
    const LabRun& getLab() const { return lab; }
    DesignerOverlay* getOverlay() const { return overlay.get(); }
    const FileWatch& getWatch() const { return watch; }
    // Milliseconds from the moment a change was seen to the restarted level's first frame, for
    // the last reload (-1 before any).
    double getLastReloadMilliseconds() const { return lastReloadMilliseconds; }

    // The run ends: a recording still going is closed (and becomes the last recording).
    void endRun();
    // Restarts the level; with `inputs`, plays them back.
    void restart(std::vector<TLMReplayInput> inputs = {});
    void toggleRecording();
    void playLastRecording();
    void runLab();

  private:
    using Clock = std::chrono::steady_clock;
    struct Notice {
        std::string text;
        Clock::time_point until;
    };

    void reload(const std::vector<std::string>& changed);
    // The sheets, pictures and emitter files that changed are read again by what uses them next.
    static void refreshCaches(const std::vector<std::string>& changed);
    void checkLevel();
    void updateWatchedFiles();
    void notice(const std::string& text, float seconds);
    void refreshOverlay();
    std::string recordingPath() const;

    const HostOptions& options;
    TLMLevelRun& run;
    // The level's file, full path.
    std::string levelPath;
    engine::RefPtr<DesignerOverlay> overlay;

    FileWatch watch;
    Clock::time_point lastFileListUpdate{};
    // A reload waits for the restarted level's first frame to be timed.
    Clock::time_point changeSeen{};
    bool timingReload = false;
    double lastReloadMilliseconds = -1;
    int reloads = 0;
    int refusedReloads = 0;
    std::string readError;
    std::vector<std::string> warnings;
    std::vector<Notice> notices;

    bool paused = false;
    int pendingSteps = 0;
    int speedIndex = kNormalSpeed;
    double owedSeconds = 0;
    bool helpShown = false;
    bool namesShown = false;

    // The inputs of the current attempt, and the file being recorded.
    std::vector<TLMReplayInput> attempt;
    std::FILE* recording = nullptr;
    std::string recordingFile;
    std::string lastRecording;
    bool playingBack = false;

    LabRun lab;
};
