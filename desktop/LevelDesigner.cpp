/*
 * Steers one running level from key presses and from changes on disk. setUp comes before the level
 * starts and levelStarted after it; then update, framesFor and beforeDraw serve each display
 * frame. A change seen by the file watch goes through reload, which refreshes the caches, tries
 * the file on the side, restarts the level and checks it. Keys, playback and reload share restart,
 * which closes a recording and begins a new attempt. What is on screen is rebuilt from the member
 * fields by refreshOverlay, so code that changes them calls it afterwards or waits for beforeDraw.
 */
#include "desktop/LevelDesigner.h"

#include <SDL2/SDL_keycode.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "TQGameKit/application/StringToSceneConverter.h"
#include "TQGameKit/application/TQGKGameManager.h"
#include "TQGameKit/physics/StringToTQB2NodeConverter.h"
#include "TQGameKit/physics/TQB2DebugDrawNode.h"
#include "desktop/DesignerOverlay.h"
#include "desktop/HostOptions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/particles/EmitterCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/level/TQPRJGameNode.h"
#include "game/replay/TLMLevelRun.h"
#include "tools/tlm-level/GameDataText.h"
#include "tools/tlm-level/LevelChecker.h"
#include "tools/tlm-level/LevelDocument.h"
#include "tools/tlm-level/LevelLoader.h"
#include "tools/tlm-level/LevelRecordingGameNode.h"

namespace {

// The files the level uses are listed again this often (a level reads some in its first frames).
constexpr std::chrono::seconds kFileListInterval{1};

// F3, F11 and Esc are listed for the player, but handleKey returns false for them and leaves them
// to its caller.
const char* const kHelpText =
    "Space      pause / resume        . or Right  one frame (paused)\n"
    "1 2 3 4 5  speed x0.25 x0.5 x1 x2 x4\n"
    "F5  restart the level            F6  start / stop recording\n"
    "F7  restart and play the last recording back\n"
    "F8  level lab on the last recording\n"
    "F3  physics drawing              F4  names and chicken states\n"
    "Esc back key   F11 full screen   F1 or H  these keys";

bool endsWith(const std::string& text, const char* suffix) {
    const size_t length = std::char_traits<char>::length(suffix);
    // The size test comes first: with a shorter text the subtraction would wrap round and compare
    // would throw.
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

// Whether the level reader's read of a file gave any object the game makes: a file without one
// is refused as the level scene refuses it.
bool makesAnObject(const LevelRecord& raw) {
    // One registered "obj" value is enough; bodies without game data are skipped.
    for (const LevelRecord::Body& body : raw.bodies) {
        if (!body.gameData) {
            continue;
        }
        for (const GameDataText::Pair& pair : GameDataText::readPairs(*body.gameData)) {
            if (pair.key == "obj" &&
                StringToTQB2NodeConverter::isNodeRegistered(GameDataText::objectName(pair.value))) {
                return true;
            }
        }
    }
    return false;
}

std::string speedText(float speed) {
    char text[16];
    // %g drops trailing zeros, so 0.25 gives x0.25 and 1.0 gives x1.
    std::snprintf(text, sizeof text, "x%g", static_cast<double>(speed));
    return text;
}

}  // namespace

// Both arguments are kept as references, so they must outlive the designer.
LevelDesigner::LevelDesigner(const HostOptions& options, TLMLevelRun& run)
    : options(options), run(run) {}

// Only closes the file: the closing line and the update of lastRecording come from endRun, which
// has to be called before this for them to happen.
LevelDesigner::~LevelDesigner() {
    if (recording != nullptr) {
        std::fclose(recording);
        recording = nullptr;
    }
    // The overlay is detached only if the director still exists and still shows this one, so an
    // overlay set later by other code stays.
    if (engine::Director::hasInstance() && overlay &&
        engine::Director::getInstance()->getOverlayNode() == overlay.get()) {
        engine::Director::getInstance()->setOverlayNode(nullptr);
    }
}

void LevelDesigner::setUp() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::error_code ignored;
    // A path that names a file as given wins; otherwise the name is looked up through FileUtils.
    // The error_code overloads keep a bad path from throwing.
    if (std::filesystem::is_regular_file(options.level, ignored)) {
        levelPath = std::filesystem::absolute(options.level, ignored).lexically_normal().string();
    } else {
        levelPath = files->fullPathForFilename(options.level);
    }
    overlay = DesignerOverlay::create();
    engine::Director* director = engine::Director::getInstance();
    overlay->layOut(director->getWinSize());
    director->setOverlayNode(overlay.get());
    // Registered before the level starts, because checkLevel needs the scene's node to be a
    // LevelRecordingGameNode and gives up without warnings on another type.
    if (options.watch) {
        // The level scene keeps what the reader reported to it, so the checker sees the level as
        // the game made it; it plays exactly as the game's own.
        StringToSceneConverter::registerScene(TQGKGameManager::kGameSceneName, [] {
            return TQPRJGameNode::sceneWithLayer(LevelRecordingGameNode::create());
        });
    }
}

void LevelDesigner::levelStarted() {
    if (!options.watch) {
        return;
    }
    checkLevel();
    updateWatchedFiles();
}

void LevelDesigner::updateWatchedFiles() {
    // The level file is first and always in the list, even when the caches are empty.
    std::vector<std::string> paths = {levelPath};
    const auto add = [&paths](const std::vector<std::string>& more) {
        for (const std::string& path : more) {
            // Only absolute paths are taken, so cache keys that are not full paths are left out,
            // and a file known to two caches is listed once.
            if (!path.empty() && path.front() == '/' &&
                std::find(paths.begin(), paths.end(), path) == paths.end()) {
                paths.push_back(path);
            }
        }
    };
    add(engine::SpriteFrameCache::getInstance()->getLoadedFiles());
    add(engine::TextureCache::getInstance()->getFileKeys());
    add(engine::EmitterCache::keys());
    watch.setFiles(paths);
    lastFileListUpdate = Clock::now();
}

void LevelDesigner::update() {
    const Clock::time_point now = Clock::now();
    // Tested ahead of the poll below, so a reload begun in this call is timed in a later one, once
    // the restarted level has reached frame 1.
    if (timingReload && run.getLevelFrame() >= 1) {
        // The restarted level has run (and drawn) its first frame.
        timingReload = false;
        lastReloadMilliseconds =
            std::chrono::duration<double, std::milli>(now - changeSeen).count();
        std::fprintf(stderr, "tlm: the level runs again %.0f ms after the change was seen\n",
                     lastReloadMilliseconds);
    }
    if (options.watch) {
        if (now - lastFileListUpdate >= kFileListInterval) {
            updateWatchedFiles();
        }
        std::vector<std::string> changed;
        if (watch.poll(now, changed)) {
            // Taken before the reload, so the measured time includes refreshing the caches,
            // reading the file and restarting.
            changeSeen = now;
            reload(changed);
        }
    }
    // A true result is handled as the end of a lab run: Done shows the report's summary, any other
    // state shows the error.
    if (lab.poll()) {
        if (lab.getState() == LabRun::State::Done) {
            overlay->setText(DesignerOverlay::Block::Lab, LabRun::summarize(lab.getReport()));
            notice("the level lab is done", kNoticeSeconds);
        } else {
            overlay->setText(DesignerOverlay::Block::Lab, "level lab: " + lab.getError());
        }
        std::fprintf(stderr, "tlm: %s\n", overlay->getText(DesignerOverlay::Block::Lab).c_str());
    }
    // A notice goes as soon as its time is reached, and the rest keep their order, which
    // refreshOverlay relies on to show the newest last.
    notices.erase(std::remove_if(notices.begin(), notices.end(),
                                 [now](const Notice& n) { return n.until <= now; }),
                  notices.end());
    // restart sets the flag; it is cleared here when the run has no more replay to play, which
    // takes PLAYBACK off the status line.
    if (playingBack && !run.isReplaying()) {
        playingBack = false;
    }
}

void LevelDesigner::refreshCaches(const std::vector<std::string>& changed) {
    engine::SpriteFrameCache* sheets = engine::SpriteFrameCache::getInstance();
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    // The three lists are copied before anything is removed, since the steps below change the
    // caches they come from.
    const std::vector<std::string> loadedSheets = sheets->getLoadedFiles();
    const std::vector<std::string> texturesHeld = textures->getFileKeys();
    const std::vector<std::string> emitters = engine::EmitterCache::keys();
    bool pictureChanged = false;
    bool emitterChanged = false;
    for (const std::string& path : changed) {
        if (std::find(texturesHeld.begin(), texturesHeld.end(), path) != texturesHeld.end()) {
            textures->removeTextureForKey(path);
            pictureChanged = true;
        }
        // Keeps an earlier match: once one changed path is an emitter file, later paths cannot
        // reset the flag.
        emitterChanged =
            emitterChanged || std::find(emitters.begin(), emitters.end(), path) != emitters.end();
    }
    // A sheet's frames point at its picture: a new picture, or a new list, loads the sheets
    // again (the pictures that did not change come from the texture cache).
    for (const std::string& sheet : loadedSheets) {
        const bool listChanged = std::find(changed.begin(), changed.end(), sheet) != changed.end();
        if (listChanged || pictureChanged) {
            // Taken out before being added, so that a frame the new list no longer names does not
            // linger from the old one.
            sheets->removeSpriteFramesFromFile(sheet);
            sheets->addSpriteFramesWithFile(sheet);
        }
    }
    if (emitterChanged) {
        // Emitters copy their description when made: the old level's are unaffected.
        engine::EmitterCache::purge();
    }
}

void LevelDesigner::reload(const std::vector<std::string>& changed) {
    // Done even if the level file is then refused, so changed pictures and sheets are fresh in the
    // caches either way.
    refreshCaches(changed);
    // The file is read first on the side: one that does not read leaves the level running.
    LevelRecord raw;
    const std::string resources = engine::FileUtils::getInstance()->getResourceRoots().empty()
                                      ? std::string()
                                      : engine::FileUtils::getInstance()->getResourceRoots()[0];
    std::string why;
    // Two ways to be refused: the reader fails, or it succeeds but finds nothing the game would
    // make. A non-empty reason is what marks the refusal below.
    if (!LevelLoader::readRaw(levelPath, resources, raw)) {
        why =
            raw.loadError.empty() ? std::string("the level reader cannot read it") : raw.loadError;
    } else if (!makesAnObject(raw)) {
        why = "the file holds no game object";
    }
    if (!why.empty()) {
        // Stays on screen through refreshOverlay until a later reload succeeds, unlike a notice,
        // which expires.
        readError = why;
        ++refusedReloads;
        // Drops a timing still pending from an earlier reload: changeSeen has already moved on to
        // this change, so the figure would be wrong.
        timingReload = false;
        std::fprintf(stderr, "tlm: %s cannot be played: %s (the level before it keeps running)\n",
                     levelPath.c_str(), why.c_str());
        refreshOverlay();
        return;
    }
    readError.clear();
    ++reloads;
    timingReload = true;
    std::fprintf(stderr, "tlm: %s changed: the level is read again\n", levelPath.c_str());
    // The order matters: checkLevel looks at the current game node and updateWatchedFiles at the
    // filled caches, so both must follow the restart.
    restart();
    checkLevel();
    updateWatchedFiles();
}

void LevelDesigner::checkLevel() {
    // Cleared before the early returns, so a level that cannot be checked shows no warnings left
    // from the one before.
    warnings.clear();
    auto* node = dynamic_cast<LevelRecordingGameNode*>(
        TQGKGameManager::sharedManager()->getCurrentGameNode());
    if (node == nullptr) {
        return;
    }
    const std::string resources = engine::FileUtils::getInstance()->getResourceRoots().empty()
                                      ? std::string()
                                      : engine::FileUtils::getInstance()->getResourceRoots()[0];
    // The raw read after the level's own load: the sheets its pictures name are loaded now.
    LevelRecord raw;
    LevelRecord level;
    LevelDocument document;
    std::string error;
    // Evaluated left to right: readRaw must have filled raw before recordGameScene combines it
    // with what the live node recorded. If one step fails, the check ends silently.
    if (!LevelLoader::readRaw(levelPath, resources, raw) || !document.load(levelPath, error) ||
        !LevelLoader::recordGameScene(*node, levelPath, raw, level)) {
        return;
    }
    const std::string name = std::filesystem::path(levelPath).filename().string();
    for (const LevelChecker::Warning& warning : LevelChecker::check(document, level)) {
        std::string line = name;
        if (warning.line > 0) {
            line += ":" + std::to_string(warning.line);
        }
        line += ": warning: " + warning.message;
        std::fprintf(stderr, "%s\n", line.c_str());
        // The list keeps the warning until the next check, while the notice made from the same
        // text disappears after kWarningSeconds.
        warnings.push_back(line);
        notice(line, kWarningSeconds);
    }
    std::fprintf(stderr, "tlm: %s\n", LevelChecker::summary(name, level, warnings.size()).c_str());
}

void LevelDesigner::restart(std::vector<TLMReplayInput> inputs) {
    // Closed before anything is reset, because the closing line needs the old run's level frame
    // and the printed count needs the old attempt.
    if (recording != nullptr) {
        toggleRecording();
    }
    attempt.clear();
    // Read before the move below, after which inputs can no longer be relied on.
    playingBack = !inputs.empty();
    // The run gets its inputs before the level is started, so a playback has them from the first
    // frame.
    run.restart(std::move(inputs));
    std::string error;
    if (!TLMLevelRun::startLevel(options.level, error)) {
        notice("restart: " + error, kNoticeSeconds);
        std::fprintf(stderr, "tlm: %s\n", error.c_str());
    }
    refreshOverlay();
}

void LevelDesigner::notice(const std::string& text, float seconds) {
    // The cast is needed because a float duration does not convert implicitly to the clock's
    // integer ticks.
    notices.push_back({text, Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                std::chrono::duration<float>(seconds))});
    refreshOverlay();
}

bool LevelDesigner::handleKey(int32_t key) {
    switch (key) {
        case SDLK_SPACE:
            paused = !paused;
            // Drops the fraction of a frame owed from before, so that resuming starts from a clean
            // count.
            owedSeconds = 0;
            break;
        case SDLK_PERIOD:
        case SDLK_RIGHT:
            // The first press only pauses. Each further press queues one frame, which framesFor
            // hands out.
            if (!paused) {
                paused = true;
            } else {
                ++pendingSteps;
            }
            break;
        case SDLK_1:
        case SDLK_2:
        case SDLK_3:
        case SDLK_4:
        case SDLK_5:
            // SDL's digit key codes are consecutive, so the difference is the index into kSpeeds:
            // key 4 gives 3, which is x2.
            speedIndex = key - SDLK_1;
            owedSeconds = 0;
            break;
        case SDLK_F5:
            restart();
            notice("restarted", kNoticeSeconds);
            break;
        case SDLK_F6:
            toggleRecording();
            break;
        case SDLK_F7:
            playLastRecording();
            break;
        case SDLK_F8:
            runLab();
            break;
        case SDLK_F4:
            namesShown = !namesShown;
            // Names are drawn only along with the physics drawing, so turning them on turns that
            // on too. Turning them off leaves the drawing as it is.
            if (namesShown && !TQB2DebugDrawNode::isDebugDrawEnabled()) {
                TQB2DebugDrawNode::setDebugDrawEnabled(true);
            }
            break;
        case SDLK_F1:
        case SDLK_h:
            helpShown = !helpShown;
            break;
        default:
            // Leaves the key to the caller, without a refresh of the overlay.
            return false;
    }
    refreshOverlay();
    return true;
}

int LevelDesigner::framesFor(float seconds) {
    if (paused) {
        // One queued step for each call, so three quick presses run over three display frames.
        // Display time is not counted while paused.
        if (pendingSteps > 0) {
            --pendingSteps;
            return 1;
        }
        return 0;
    }
    // Time is scaled by the speed and the unused part carried over: at x0.25 on a 60 Hz display a
    // call owes a quarter frame, so one game frame runs on each fourth call.
    owedSeconds += static_cast<double>(seconds) * static_cast<double>(getSpeed());
    const double frame = 1.0 / 60.0;
    // A display frame a hair short of 1/60 s still runs its frame.
    int frames = static_cast<int>(std::floor(owedSeconds / frame + 0.05));
    // A long stall would otherwise be caught up in one burst. At x4, 0.05 s owes 12 frames: 8 run
    // and the rest is forgotten.
    if (frames > kMaxFramesPerDisplayFrame) {
        frames = kMaxFramesPerDisplayFrame;
        owedSeconds = 0;
    } else {
        // The tolerance can let a frame run slightly early, which would leave a negative debt; it
        // is held at zero instead.
        owedSeconds = std::max(0.0, owedSeconds - frames * frame);
    }
    return frames;
}

void LevelDesigner::noteInput(const TLMReplayInput& input) {
    // Kept whether or not a recording is open, so that one started midway can still begin with the
    // attempt's first input.
    attempt.push_back(input);
    if (recording != nullptr) {
        std::fprintf(recording, "%s\n", TLMReplay::formatLine(input).c_str());
        // Flushed after each input, so the file is up to date even if the program ends abruptly.
        std::fflush(recording);
    }
}

std::string LevelDesigner::recordingPath() const {
    // stem removes one extension only: "a.svg" gives "a", but "a.svg.gz" gives "a.svg", whose
    // ending is cut below.
    std::string stem = std::filesystem::path(levelPath).stem().string();
    if (endsWith(stem, ".svg")) {
        stem.resize(stem.size() - 4);
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::filesystem::path folder =
        std::filesystem::path(engine::FileUtils::getInstance()->getWritablePath()) / "replays";
    std::filesystem::path path = folder / (stem + "_" + stamp + ".replay");
    // Two recordings in one second are two files.
    std::error_code ignored;
    // The first name has no number and the next one ends in _2. If the lookup itself fails, exists
    // returns false and the loop ends with the current name.
    for (int n = 2; std::filesystem::exists(path, ignored); ++n) {
        path = folder / (stem + "_" + stamp + "_" + std::to_string(n) + ".replay");
    }
    return path.string();
}

// Starts or stops depending on whether a file is open. restart and endRun also use it to stop, so
// they test recording first; without that test the call would open a new file.
void LevelDesigner::toggleRecording() {
    if (recording != nullptr) {
        std::fprintf(recording, "# the recording ended at level frame %ld\n", run.getLevelFrame());
        std::fclose(recording);
        recording = nullptr;
        // Set only when a recording is closed, so playback and the lab are never given the file
        // still being written.
        lastRecording = recordingFile;
        std::printf("tlm: recorded %zu inputs: %s\n", attempt.size(), lastRecording.c_str());
        std::fflush(stdout);
        notice("recorded " + lastRecording, kNoticeSeconds * 2);
        return;
    }
    recordingFile = recordingPath();
    std::error_code ignored;
    // A failure here is not reported by itself: fopen then fails as well, and that is reported.
    std::filesystem::create_directories(std::filesystem::path(recordingFile).parent_path(),
                                        ignored);
    recording = std::fopen(recordingFile.c_str(), "w");
    // recording stays null, so nothing counts as being recorded, and lastRecording still names the
    // earlier file.
    if (recording == nullptr) {
        notice("cannot write " + recordingFile, kNoticeSeconds * 2);
        std::fprintf(stderr, "tlm: cannot write %s\n", recordingFile.c_str());
        return;
    }
    // The attempt from its first frame: the inputs made before the key are part of it.
    std::fprintf(recording, "# %s, recorded in the window\n",
                 std::filesystem::path(levelPath).filename().string().c_str());
    // After 12 inputs the file starts with those 12 lines, and noteInput appends the later ones,
    // so it replays from the level's start.
    for (const TLMReplayInput& input : attempt) {
        std::fprintf(recording, "%s\n", TLMReplay::formatLine(input).c_str());
    }
    std::fflush(recording);
    std::printf("tlm: recording to %s\n", recordingFile.c_str());
    std::fflush(stdout);
}

void LevelDesigner::endRun() {
    // The test keeps a run without a recording from starting one as it ends.
    if (recording != nullptr) {
        toggleRecording();
    }
    lab.stop();
}

void LevelDesigner::playLastRecording() {
    // A copy, because restart may close an open recording and so change lastRecording; the notice
    // must still name the file being played.
    const std::string file = !lastRecording.empty() ? lastRecording : options.replayFile;
    if (file.empty()) {
        notice("nothing recorded yet: F6 starts and stops a recording", kNoticeSeconds);
        return;
    }
    std::vector<TLMReplayInput> inputs;
    std::string error;
    // Loaded before the restart, so a file that cannot be read leaves the current attempt running.
    if (!TLMReplay::load(file, inputs, error)) {
        notice("replay " + error, kNoticeSeconds * 2);
        return;
    }
    restart(std::move(inputs));
    notice("playing back " + file, kNoticeSeconds);
}

void LevelDesigner::runLab() {
    // Prefers the last closed recording to the replay given in the options. A recording still open
    // is not used.
    const std::string replay = !lastRecording.empty() ? lastRecording : options.replayFile;
    if (replay.empty()) {
        notice("the lab needs a recording: F6 starts and stops one", kNoticeSeconds);
        return;
    }
    // One lab at a time. The game goes on meanwhile, and update picks up the result.
    if (lab.getState() == LabRun::State::Running) {
        notice("the level lab is still running", kNoticeSeconds);
        return;
    }
    std::string error;
    if (!lab.start(LabRun::labArguments(levelPath, replay), error)) {
        overlay->setText(DesignerOverlay::Block::Lab, "level lab: " + error);
        return;
    }
    overlay->setText(
        DesignerOverlay::Block::Lab,
        "level lab: running on " + std::filesystem::path(replay).filename().string() + " ...");
}

void LevelDesigner::refreshOverlay() {
    // Lets notices and restarts happen before setUp has made the overlay; they are kept and appear
    // at the next refresh.
    if (!overlay) {
        return;
    }
    std::string status;
    if (paused) {
        status += "PAUSED (. steps)  ";
    }
    if (speedIndex != kNormalSpeed) {
        status += speedText(getSpeed()) + "  ";
    }
    if (recording != nullptr) {
        status += "REC  ";
    }
    if (playingBack) {
        status += "PLAYBACK  ";
    }
    if (!status.empty() || run.getLevelFrame() >= 0) {
        // A negative frame number, as before the level runs, is shown as 0.
        status += "frame " + std::to_string(std::max(0L, run.getLevelFrame()));
    }
    // The frame count is shown only while the game is held or slowed: it changes every frame.
    if (!paused && speedIndex == kNormalSpeed && recording == nullptr && !playingBack) {
        status.clear();
    }
    overlay->setText(DesignerOverlay::Block::Status, status);
    std::string message;
    if (!readError.empty()) {
        message = std::filesystem::path(levelPath).filename().string() +
                  " does not read: " + readError +
                  "\n(the level before it keeps running; save "
                  "again to retry)";
    }
    // The newest last; a long list says how many more there are.
    constexpr size_t kMostNotices = 8;
    // With 11 notices first is 3: the text says "... 3 more" and the last 8 follow.
    const size_t first = notices.size() > kMostNotices ? notices.size() - kMostNotices : 0;
    if (first > 0) {
        message +=
            (message.empty() ? "" : "\n") + std::string("... ") + std::to_string(first) + " more";
    }
    for (size_t i = first; i < notices.size(); ++i) {
        message += (message.empty() ? "" : "\n") + notices[i].text;
    }
    overlay->setText(DesignerOverlay::Block::Message, message);
    // The Lab block is not touched here: runLab and update set it, so a report stays up until the
    // next lab message.
    overlay->setText(DesignerOverlay::Block::Help, helpShown ? kHelpText : "");
}

// Needs the overlay, so setUp must have run. The refresh is repeated here because the frame number
// and expired notices change without a key press.
void LevelDesigner::beforeDraw() {
    refreshOverlay();
    // The cast gives null when the running level is not a TQB2GameNode or none is running, and
    // that null is passed on.
    const auto* level = dynamic_cast<const TQB2GameNode*>(TLMLevelRun::getRunningLevel());
    // Switching the physics drawing off hides the names but leaves namesShown set, so they return
    // with it.
    overlay->showObjectNames(level, namesShown && TQB2DebugDrawNode::isDebugDrawEnabled());
}
