/*
 * Hosts the game on the desktop, either as a headless loop of fixed frames or in a window, and can
 * report the run as JSON. The constructor sets up the process-wide state (paths, language, random
 * seed, platform bridge, director), which must exist before the application starts. Both ways of
 * running then load the input files, start the application, start the chosen level and step
 * frames, with the level run called around each one. Frame statistics, screenshots and layout
 * findings gather in members until makeReport reads them. The run methods return 0 for success, 1
 * for a failed start or picture and 2 for unusable input or no display.
 */
#include "desktop/DesktopHost.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "TQGameKit/physics/TQB2DebugDrawNode.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "desktop/DesktopPlatformBridge.h"
#include "desktop/LayoutCheck.h"
#include "desktop/LevelDesigner.h"
#include "desktop/StopSignals.h"
#include "desktop/WindowHost.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/EGLOffscreenContext.h"
#include "engine/renderer/GLRenderer.h"
#include "engine/renderer/RecordingRenderer.h"
#include "engine/renderer/Screenshot.h"
#include "engine/scene/Scene.h"
#include "game/application/TQPRJApplication.h"
#include "game/menus/TitleReport.h"
#include "game/replay/TLMLevelRun.h"

namespace {
// Game time advances by this fixed step, not by the clock, so a replay's frame numbers mean the
// same moments on a slow and a fast machine.
constexpr float kFrameSeconds = 1.0f / 60.0f;

// Resident bytes of the process now (0 where the kernel does not say).
long residentBytes() {
    long pages = 0;
    long resident = 0;
    // The first two fields of statm are the total and the resident size, both in pages; 25000
    // resident pages of 4096 bytes make 102400000 bytes.
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// The most the process has held resident so far.
long peakResidentBytes() {
    rusage usage{};
    // Linux gives ru_maxrss in kilobytes, hence the factor.
    return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss * 1024L : 0;
}
}  // namespace

// The resident size is read here, before the application exists, so that the report can show what
// the run added.
DesktopHost::DesktopHost(const HostOptions& options)
    : options(options), startResidentBytes(residentBytes()) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!options.dataDir.empty()) {
        files->setWritablePath(options.dataDir);
    }
    files->setResourceRoot(options.resourcesDir.empty() ? std::string(TLM_DEFAULT_RESOURCES)
                                                        : options.resourcesDir);
    if (!options.language.empty()) {
        engine::Device::setLanguageCode(options.language);
    }
    // Seeds the drand48 family: runs with the same seed draw the same sequence of numbers, which a
    // replay needs to come out alike.
    srand48(options.seed);
    TQB2DebugDrawNode::setDebugDrawEnabled(options.debugDraw);

    // A headless run never starts a browser; the link still goes to the log.
    DesktopPlatformBridge::Launcher launcher;
    // Returning true tells the bridge that the link was opened. With a window the launcher stays
    // empty.
    if (options.headless) {
        launcher = [](const std::vector<std::string>&) { return true; };
    }
    bridge = std::make_unique<DesktopPlatformBridge>(std::string(), launcher);
    // The game's end comes the way it comes on Android: through the bridge's finish.
    bridge->setFinishHandler([this] {
        // The flag ends the headless loop, which has no window; the window's own loop has to be
        // asked to quit. `window` is null until runWindow creates it.
        finished = true;
        if (window) {
            window->requestQuit();
        }
    });
    TQPlatformBridge::setCurrent(bridge.get());

    renderer = std::make_unique<engine::RecordingRenderer>();
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(options.frameSize);
    // Without drawing the director steps the scene and visits nothing: no draw commands.
    director->setRenderer(options.noDraw ? nullptr : renderer.get());
}

DesktopHost::~DesktopHost() {
    // The order matters. The designer goes first because it was built on the level run and may
    // still use the game. The application goes before the director, and the bridge stays current
    // until both are gone, so that quitting can still reach them.
    designer.reset();
    if (recordFile != nullptr) {
        std::fclose(recordFile);
        recordFile = nullptr;
    }
    // The application's quit saves the settings and ends the single instances.
    delete application;
    application = nullptr;
    engine::Director::purgeInstance();
    TQPlatformBridge::setCurrent(nullptr);
}

bool DesktopHost::startApplication() {
    // Kept even when run() fails; the destructor deletes it in either case.
    application = new TQPRJApplication();
    if (!application->run()) {
        engine::log(engine::LogLevel::Error, "tlm: the application did not start");
        return false;
    }
    return true;
}

// Runs before the application starts, so a bad replay, taps or record path ends the run early;
// both callers turn false into status 2.
bool DesktopHost::prepareLevelRun() {
    std::vector<TLMReplayInput> inputs;
    std::string error;
    if (!options.replayFile.empty() && !TLMReplay::load(options.replayFile, inputs, error)) {
        engine::log(engine::LogLevel::Error, "tlm: replay %s", error.c_str());
        return false;
    }
    // Made without a replay too, with an empty input list, because the frame loops call it
    // unconditionally.
    levelRun = std::make_unique<TLMLevelRun>(std::move(inputs));
    if (!options.tapsFile.empty() && !TLMSceneTaps::load(options.tapsFile, taps, error)) {
        engine::log(engine::LogLevel::Error, "tlm: taps %s", error.c_str());
        return false;
    }
    if (!options.recordFile.empty()) {
        // Mode "w" empties an existing file. The replay has been read into memory by now.
        recordFile = std::fopen(options.recordFile.c_str(), "w");
        if (recordFile == nullptr) {
            engine::log(engine::LogLevel::Error, "tlm: --record %s cannot be written",
                        options.recordFile.c_str());
            return false;
        }
        std::fputs("# frame  event  x  y   (design points of the level layer)\n", recordFile);
    }
    return true;
}

bool DesktopHost::startLevel() {
    // No level asked for is a success: the application goes on from its own first scene.
    if (options.level.empty()) {
        return true;
    }
    std::string error;
    if (!TLMLevelRun::startLevel(options.level, error)) {
        engine::log(engine::LogLevel::Error, "tlm: --level %s", error.c_str());
        return false;
    }
    return true;
}

void DesktopHost::recordInput(int input, const engine::Vec2& framePixel) {
    // Indexed by the window's input value, so the order here must match that of WindowHost::Input:
    // Down, Move, Up, Back.
    static constexpr TLMReplayInput::Kind kKinds[] = {
        TLMReplayInput::Kind::Down, TLMReplayInput::Kind::Move, TLMReplayInput::Kind::Up,
        TLMReplayInput::Kind::Back};
    // The designer gets its inputs whether or not a record file is open, and for every level, not
    // just the first.
    if (designer && levelRun) {
        TLMReplayInput attempt;
        if (levelRun->recordInput(kKinds[input], framePixel, attempt)) {
            designer->noteInput(attempt);
        }
    }
    if (recordFile == nullptr || !levelRun) {
        return;
    }
    // Only the first level played: its replay ends when another scene takes over.
    const void* level = TLMLevelRun::getRunningLevel();
    // Stays null while no level runs, so taps in the menus before the first level do not use up
    // the choice. The pointer is only compared, never followed.
    if (recordedLevel == nullptr) {
        recordedLevel = level;
    }
    TLMReplayInput line;
    if (level == nullptr || level != recordedLevel ||
        !levelRun->recordInput(kKinds[input], framePixel, line)) {
        return;
    }
    std::fprintf(recordFile, "%s\n", TLMReplay::formatLine(line).c_str());
    // Flushed line by line, so that a game that crashes or is killed still leaves the inputs that
    // led there.
    std::fflush(recordFile);
}

void DesktopHost::runGameFrame() {
    engine::Director* director = engine::Director::getInstance();
    levelRun->beforeFrame();
    // Drawn once per display frame, after its game frames.
    engine::Renderer* drawing = director->getRenderer();
    // Without a renderer the director only steps the scene. The old one must be put back before
    // returning, or drawScene in stepDesignerWindow would have nothing to draw with.
    director->setRenderer(nullptr);
    director->mainLoop(kFrameSeconds);
    director->setRenderer(drawing);
    levelRun->afterFrame();
}

void DesktopHost::stepDesignerWindow(float seconds) {
    designer->update();
    // May be 0, as when no game frame is due; the scene is still drawn below, so the overlay stays
    // current. With 4, the game steps four times and is drawn once.
    const int frames = designer->framesFor(seconds);
    for (int i = 0; i < frames && !engine::Director::getInstance()->isEndRequested(); ++i) {
        runGameFrame();
        if (options.stopAtEnd && TLMLevelRun::isLevelOver()) {
            window->requestQuit();
            // Leaves out the remaining game frames, but the level's last state is still drawn.
            break;
        }
    }
    // Repeated each display frame, because a game frame or a reload may have brought a new level
    // without the node.
    if (TQB2DebugDrawNode::isDebugDrawEnabled()) {
        TQB2DebugDrawNode::attachToCurrentGameNode();
    }
    designer->beforeDraw();
    engine::Director::getInstance()->drawScene();
    addFrameStats();
}

// An off-screen context of the frame's size takes the recording renderer's place.
bool DesktopHost::setUpScreenshots() {
    // The context has to exist before the GL renderer's init, which makes GL calls.
    offscreen = std::make_unique<engine::EGLOffscreenContext>();
    const engine::Size& frame = options.frameSize;
    if (!offscreen->create(static_cast<unsigned>(frame.width),
                           static_cast<unsigned>(frame.height))) {
        engine::log(engine::LogLevel::Error, "tlm: no off-screen GL context for screenshots: %s",
                    offscreen->getLastError().c_str());
        return false;
    }
    glRenderer = std::make_unique<engine::GLRenderer>();
    if (!glRenderer->init()) {
        engine::log(engine::LogLevel::Error, "tlm: %s", glRenderer->getLastError().c_str());
        return false;
    }
    glRenderer->setSurfaceSize(frame);
    engine::Director::getInstance()->setRenderer(glRenderer.get());
    return true;
}

void DesktopHost::afterFrame() {
    addFrameStats();
    // Each level's physics layer gets its debug-draw node while the drawing is on (F3 switches).
    if (TQB2DebugDrawNode::isDebugDrawEnabled()) {
        TQB2DebugDrawNode::attachToCurrentGameNode();
    }
}

void DesktopHost::addFrameStats() {
    engine::Director* director = engine::Director::getInstance();
    // Frames the director skipped (animation stopped) drew nothing new.
    if (director->getTotalFrames() == lastCountedFrame || !director->getRenderer()) {
        return;
    }
    lastCountedFrame = director->getTotalFrames();
    // Read from whichever renderer drew this frame, so a headless run with screenshots mixes
    // recorded and GL frames in one sum.
    const engine::FrameStats& frame = director->getRenderer()->getFrameStats();
    ++stats.frames;
    stats.drawCalls += frame.drawCalls;
    stats.skippedCommands += frame.skippedCommands;
    stats.textureBinds += frame.textureBinds;
    stats.blendChanges += frame.blendChanges;
    stats.vertices += frame.vertices;
}

// Must follow the drawing of its frame directly, since it captures what the GL surface holds now.
// `written` is only ever set to false, so one failure lasts through later successes.
void DesktopHost::takeScreenshot(const HostScreenshot& shot, bool& written) {
    engine::Screenshot picture;
    if (!picture.capture(glRenderer->getViewport()) || !picture.saveToFile(shot.path)) {
        engine::log(engine::LogLevel::Error, "tlm: screenshot %s at frame %ld not written",
                    shot.path.c_str(), shot.frame);
        written = false;
        return;
    }
    // A picture of one colour shows nothing: the screen was not drawn.
    const std::vector<uint8_t>& pixels = picture.getPixels();
    bool uniform = true;
    // Compares each pixel's red, green and blue with the first pixel's, ignoring alpha, and stops
    // at the first difference. For the two pixels 0 0 0 255 and 0 0 1 255 the blue differs at i =
    // 4, so the picture is not uniform.
    for (size_t i = 4; i + 3 < pixels.size() && uniform; i += 4) {
        uniform =
            pixels[i] == pixels[0] && pixels[i + 1] == pixels[1] && pixels[i + 2] == pixels[2];
    }
    uniformShots += uniform ? 1 : 0;
    shots.push_back({{"path", shot.path}, {"frame", shot.frame}, {"uniform", uniform}});
}

void DesktopHost::recordLayout(long frame) {
    engine::Director* director = engine::Director::getInstance();
    const engine::Size window = director->getWinSize();
    const std::vector<LayoutCheck::Label> labels =
        LayoutCheck::collect(director->getRunningScene(), window);
    const std::vector<std::string> found = LayoutCheck::problems(labels, window);
    // A total over all the frames checked; the entry below keeps each frame's own findings.
    layoutProblems += found.size();
    nlohmann::json entry = LayoutCheck::toJson(labels, found);
    entry["frame"] = frame;
    layouts.push_back(entry);
}

int DesktopHost::runHeadless() {
    if (!prepareLevelRun()) {
        return 2;
    }
    // Comes before the application, so that a machine without off-screen GL fails before the game
    // is started.
    if (!options.screenshots.empty() && !setUpScreenshots()) {
        return 1;
    }
    if (!startApplication()) {
        return 1;
    }
    if (options.watch) {
        // Built once the application runs but before the level starts, so that it is set up when
        // levelStarted is called.
        designer = std::make_unique<LevelDesigner>(options, *levelRun);
        designer->setUp();
    }
    if (!startLevel()) {
        return 2;
    }
    if (designer) {
        designer->levelStarted();
    }
    engine::Director* director = engine::Director::getInstance();
    // Frames the director counted before this point are left out of the averages.
    lastCountedFrame = director->getTotalFrames();
    long framesRun = 0;
    bool screenshotsWritten = true;
    bool levelOver = false;
    // Frames count from 0, so 600 frames run as 0 to 599. The game's finish, a stop signal or the
    // level's end (when asked for) leaves the loop early, and the report is still printed.
    while (framesRun < options.frames && !finished && !levelOver && getStopSignal() == 0) {
        // Taps, then the designer, then the level run's inputs act before the step, so that what
        // they do counts in this same frame.
        taps.beforeFrame(framesRun);
        if (designer) {
            designer->update();
            designer->beforeDraw();
        }
        levelRun->beforeFrame();
        // Only the frames pictured go through GL (slow off-screen); the others are recorded.
        if (glRenderer) {
            bool pictured = false;
            for (const HostScreenshot& shot : options.screenshots) {
                pictured = pictured || shot.frame == framesRun;
            }
            // Chosen anew for each frame, so the recording renderer is back after a picture. The
            // cast gives both branches one pointer type.
            director->setRenderer(pictured ? static_cast<engine::Renderer*>(glRenderer.get())
                                           : renderer.get());
        }
        director->mainLoop(kFrameSeconds);
        afterFrame();
        levelRun->afterFrame();
        levelOver = options.stopAtEnd && TLMLevelRun::isLevelOver();
        // Several pictures may name the same frame; each is written.
        for (const HostScreenshot& shot : options.screenshots) {
            if (shot.frame == framesRun) {
                takeScreenshot(shot, screenshotsWritten);
            }
        }
        for (long frame : options.layoutFrames) {
            if (frame == framesRun) {
                recordLayout(frame);
            }
        }
        ++framesRun;
    }
    for (const HostScreenshot& shot : options.screenshots) {
        // With 300 frames the last one is 299, so a picture at 300 was never reached and fails the
        // run. A level that ended under stopAtEnd excuses the rest, as the length was then not
        // known beforehand.
        if (shot.frame >= framesRun && !levelOver) {
            engine::log(engine::LogLevel::Error,
                        "tlm: the game ended before frame %ld; %s not written", shot.frame,
                        shot.path.c_str());
            screenshotsWritten = false;
        }
    }
    // Comes before the report, which reads the designer's last recording and counts.
    if (designer) {
        designer->endRun();
    }
    if (options.report) {
        printReport(framesRun);
    }
    return screenshotsWritten ? 0 : 1;
}

int DesktopHost::runWindow() {
    if (!prepareLevelRun()) {
        return 2;
    }
    // A variable that is set but empty counts as unset.
    const auto unset = [](const char* name) {
        const char* value = std::getenv(name);
        return value == nullptr || value[0] == '\0';
    };
    // Without a display SDL falls back to drawing off-screen: nothing would be seen.
    if (unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("SDL_VIDEODRIVER")) {
        engine::log(engine::LogLevel::Error,
                    "tlm: no display to open a window on ($DISPLAY and $WAYLAND_DISPLAY are "
                    "empty); to play without one run it headless, e.g. tlm --headless --frames "
                    "600 --screenshot shot.png --at 599 --report");
        return 2;
    }
    window = std::make_unique<WindowHost>(options.frameSize);
    std::string error;
    if (!window->open(error)) {
        engine::log(engine::LogLevel::Error, "tlm: %s", error.c_str());
        // Tells a missing display from other failures by the first 10 characters of the message,
        // so that wording in WindowHost must stay in step with this.
        return error.compare(0, 10, "no display") == 0 ? 2 : 1;
    }
    if (!startApplication()) {
        return 1;
    }
    engine::Director* director = engine::Director::getInstance();
    lastCountedFrame = director->getTotalFrames();
    // A level in the window is the designer's: fixed frames at a pace its keys set.
    if (!options.level.empty()) {
        designer = std::make_unique<LevelDesigner>(options, *levelRun);
        designer->setUp();
    }
    if (!startLevel()) {
        return 2;
    }
    if (designer) {
        designer->levelStarted();
        // The stepper replaces the window's own stepping: stepDesignerWindow then runs the game
        // frames, draws and counts them, which is why the frame callback below only calls the
        // hook.
        window->setStepper([this](float seconds) { stepDesignerWindow(seconds); });
        window->setKeyCallback([this](int32_t key) { return designer->handleKey(key); });
        window->setFrameCallback([this](long frame) {
            if (windowFrameHook) {
                windowFrameHook(frame);
            }
        });
    } else {
        // Called once per frame: it closes the frame just run, then readies the level run for the
        // next one. Swapping the two would put inputs on the wrong side of the frame count.
        window->setFrameCallback([this](long frame) {
            afterFrame();
            levelRun->afterFrame();
            levelRun->beforeFrame();
            if (options.stopAtEnd && TLMLevelRun::isLevelOver()) {
                window->requestQuit();
            }
            if (windowFrameHook) {
                windowFrameHook(frame);
            }
        });
    }
    // Both kinds of window run report their inputs here; recordInput itself decides whether anyone
    // wants them.
    window->setInputCallback([this](WindowHost::Input input, const engine::Vec2& framePixel) {
        recordInput(static_cast<int>(input), framePixel);
    });
    // Blocks until the window closes or the frames are used up; the callbacks above must be set by
    // then.
    const int status = window->run(options.frames);
    if (designer) {
        designer->endRun();
    }
    if (options.report) {
        printReport(window->getFramesDrawn());
    }
    return status;
}

void DesktopHost::printReport(long framesRun) const {
    // dump() without an indent gives a single line, so a script can pick the report out of the
    // output by line.
    std::printf("%s\n", makeReport(framesRun).dump().c_str());
}

nlohmann::json DesktopHost::makeReport(long framesRun) const {
    engine::Director* director = engine::Director::getInstance();
    const engine::Scene* scene = director->getRunningScene();
    nlohmann::json report;
    // Without a running scene the name is an empty string, so the key is there in any case.
    report["scene"] = scene ? scene->getName() : std::string();
    report["frames"] = framesRun;
    report["launches"] = TQSettingsManager::sharedManager()->getInt("ncs_tqgk_alc");
    report["minutesPlayed"] = application ? application->getTimeSpentInApp() : 0;
    report["ended"] = director->isEndRequested();
    // Per drawn frame, from the renderer's statistics.
    nlohmann::json averages;
    // The 1.0 avoids dividing by zero when nothing was drawn, as with noDraw; the sums are then 0
    // as well. Otherwise 1200 draw calls in 600 drawn frames give 2.0. This count can be lower
    // than the report's "frames", which counts the frames run.
    const double frames = stats.frames > 0 ? static_cast<double>(stats.frames) : 1.0;
    averages["frames"] = stats.frames;
    averages["drawCalls"] = stats.drawCalls / frames;
    averages["skippedCommands"] = stats.skippedCommands / frames;
    averages["textureBinds"] = stats.textureBinds / frames;
    averages["blendChanges"] = stats.blendChanges / frames;
    averages["vertices"] = stats.vertices / frames;
    report["renderer"] = averages;
    // Draw commands the GL renderer refused (malformed, or a texture it could not make).
    report["rejectedCommands"] = glRenderer ? glRenderer->getRejectedCommands() : 0;
    // The screenshot and layout keys appear only when they were asked for, so an absent key means
    // not checked, while a 0 means checked and nothing found.
    if (!options.screenshots.empty()) {
        report["screenshots"] = shots;
        report["uniformScreenshots"] = uniformShots;
    }
    if (!options.layoutFrames.empty()) {
        report["layout"] = layouts;
        report["layoutProblems"] = layoutProblems;
    }
    // Bytes of texture pixels held in memory and on the GPU (0 without a GL renderer).
    const engine::GLRenderer* gl = glRenderer ? glRenderer.get() : nullptr;
    // A headless run with pictures has its own GL renderer; a window run uses the window's.
    if (!gl && window) {
        gl = window->getRenderer();
    }
    report["textureBytes"] = {{"cpu", engine::Texture2D::getLiveCpuBytes()},
                              {"gpu", gl ? gl->getTextureBytes() : 0}};
    // The process's peak resident bytes and those before the application started: what the
    // run added, against the texture bytes it keeps. They differ from run to run.
    report["memory"] = {{"peakRssBytes", peakResidentBytes()},
                        {"startRssBytes", startResidentBytes}};
    // Each part adds its own keys to the same object, and a run without a level run or designer
    // lacks theirs.
    if (levelRun) {
        levelRun->addToReport(report);
    }
    addTitleToReport(report);
    if (designer) {
        report["designer"] = {{"paused", designer->isPaused()},
                              {"speed", designer->getSpeed()},
                              {"reloads", designer->getReloads()},
                              {"refusedReloads", designer->getRefusedReloads()},
                              {"readError", designer->getReadError()},
                              {"lastReloadMs", designer->getLastReloadMilliseconds()},
                              {"warnings", designer->getWarnings()},
                              {"lastRecording", designer->getLastRecording()}};
    }
    return report;
}
