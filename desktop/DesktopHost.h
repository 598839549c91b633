#pragma once

#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "desktop/HostOptions.h"
#include "game/replay/TLMSceneTaps.h"

namespace engine {
class EGLOffscreenContext;
class GLRenderer;
class RecordingRenderer;
}  // namespace engine
class DesktopPlatformBridge;
class LevelDesigner;
class TLMLevelRun;
class TQPRJApplication;
class WindowHost;

// Runs the application as the platform would: sets up files, language, random seed and the
// outside services, creates the one application object, and steps frames.
class DesktopHost {
  public:
    explicit DesktopHost(const HostOptions& options);
    ~DesktopHost();

    // Fixed 1/60 s frames until the requested count or until the application ends; returns the
    // process exit code. With screenshots asked for, frames are drawn by the GL renderer into an
    // off-screen EGL context; otherwise no GL is used.
    int runHeadless();
    // The game in a window (WindowHost), in real time, until the window is closed, the
    // application ends, or --frames frames were drawn; returns the process exit code.
    int runWindow();
    // The level of --level (or the one played) after a run; null before.
    const TLMLevelRun* getLevelRun() const { return levelRun.get(); }

    // Called after every display frame of the window with its number (before the buffers are
    // swapped), for tests that drive the window with synthetic events.
    void setWindowFrameHook(std::function<void(long frame)> hook) {
        windowFrameHook = std::move(hook);
    }
    WindowHost* getWindow() const { return window.get(); }
    // The level designer of a --level run in the window or a --watch run; null otherwise.
    LevelDesigner* getDesigner() const { return designer.get(); }
    // What --report prints, after `framesRun` frames.
    nlohmann::json makeReport(long framesRun) const;

  private:
    // Averages of the renderer's frame statistics over the frames drawn.
    struct StatsTotals {
        long frames = 0;
        double drawCalls = 0;
        double skippedCommands = 0;
        double textureBinds = 0;
        double blendChanges = 0;
        double vertices = 0;
    };

    bool startApplication();
    // The replay read and the level of --level started; false (exit status 2) on a bad replay or
    // level name.
    bool prepareLevelRun();
    bool startLevel();
    void recordInput(int input, const engine::Vec2& framePixel);
    bool setUpScreenshots();
    // After every frame: statistics, and the debug-draw node of the current level when on.
    void afterFrame();
    void addFrameStats();
    void recordLayout(long frame);
    void takeScreenshot(const HostScreenshot& shot, bool& written);
    void printReport(long framesRun) const;
    // One display frame of a designer's window: the fixed game frames its pace asks for, then
    // the frame drawn.
    void stepDesignerWindow(float seconds);
    void runGameFrame();

    HostOptions options;
    std::unique_ptr<engine::RecordingRenderer> renderer;
    // GL for headless screenshots, and the window: members, so they outlive the application
    // (deleted first) and its textures are freed on a live context.
    std::unique_ptr<engine::EGLOffscreenContext> offscreen;
    std::unique_ptr<engine::GLRenderer> glRenderer;
    std::unique_ptr<WindowHost> window;
    StatsTotals stats;
    // The "layout" of the report (--layout-at) and the number of faults found in it.
    nlohmann::json layouts = nlohmann::json::array();
    size_t layoutProblems = 0;
    // The "screenshots" of the report: each picture written and whether it is one colour only.
    nlohmann::json shots = nlohmann::json::array();
    size_t uniformShots = 0;
    unsigned lastCountedFrame = 0;
    std::unique_ptr<DesktopPlatformBridge> bridge;
    // The level of --level (or the one played), its replay and its recording.
    std::unique_ptr<TLMLevelRun> levelRun;
    TLMSceneTaps taps;
    std::FILE* recordFile = nullptr;
    const void* recordedLevel = nullptr;
    TQPRJApplication* application = nullptr;
    // The game is over (the platform bridge's finish): the run ends after this frame.
    bool finished = false;
    // Resident bytes when the host was made, before the application.
    long startResidentBytes = 0;
    std::unique_ptr<LevelDesigner> designer;
    std::function<void(long)> windowFrameHook;
};
