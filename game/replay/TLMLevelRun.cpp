/*
 * Plays a level from a list of timed inputs and reports the outcome as JSON. startLevel() resolves
 * the name, makes the level's world current and switches the scene. Around each engine frame,
 * beforeFrame() delivers the inputs that are due, and afterFrame() stores the frame's time and
 * file reads and advances the frame count. Counting starts with the first frame that finds the
 * level on stage, so the fade before it does not shift the inputs. recordInput() produces inputs
 * in the same form, and addToReport() works with or without a level.
 */
#include "game/replay/TLMLevelRun.h"

#include <box2d/b2_body.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include "TQGameKit/application/TQGKGameManager.h"
#include "TQGameKit/physics/TQB2Node.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "engine/base/FileReadLog.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelProtocol.h"
#include "game/hud/TQPRJHUD.h"
#include "game/level/TQPRJGameNode.h"
#include "game/progression/TLMWorldsManager.h"

namespace {

// The switch to the level: as short a fade as a frame, so that the level starts straight away.
constexpr float kStartFadeSeconds = 1.0f / 60.0f;

}  // namespace

TLMLevelRun::TLMLevelRun(std::vector<TLMReplayInput> inputs) : inputs(std::move(inputs)) {}

bool TLMLevelRun::startLevel(const std::string& requested, std::string& error) {
    // A level of the resources by its bare name; otherwise a file from the working directory.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // A bare name found in the resources wins over a file of the same name in the working
    // directory. Only when the resources do not have it is the request tried as a path and made
    // absolute.
    std::string name = requested;
    const bool inResources =
        name.find('/') == std::string::npos && files->isFileExist(files->fullPathForFilename(name));
    // The overloads taking an error code do not throw; a path that cannot be examined just counts
    // as no regular file.
    std::error_code ignored;
    if (!inResources && std::filesystem::is_regular_file(requested, ignored)) {
        name = std::filesystem::absolute(requested, ignored).lexically_normal().string();
    }
    if (!inResources) {
        // A directory or a device is refused by what it is, whatever its name.
        const std::string why = engine::FileUtils::whyNotARegularFile(requested);
        // "no such file" is let through because the checks below give a clearer message for it.
        // The comparison depends on the exact wording that whyNotARegularFile() returns, so the
        // two must change together.
        if (!why.empty() && why != "no such file") {
            error = requested + ": " + why + ", not a level file";
            return false;
        }
    }
    if (!TQGKGameManager::isLevelName(name)) {
        error = "'" + name + "' is not a level file (.svg or .svgz)";
        return false;
    }
    if (!files->isFileExist(files->fullPathForFilename(name))) {
        error = name.find('/') != std::string::npos ? "no level file " + name
                                                    : "no level " + name + " in the resources";
        return false;
    }
    TLMWorldsManager* worlds = TLMWorldsManager::sharedManager();
    const uint16_t world = worlds->findWorldOfLevelName(name);
    // The world has to be current before the scene is made, since positions and the next level are
    // looked up in its lists. A level that belongs to no world, such as a designer's file, leaves
    // the current world as it is.
    if (world != 0) {
        worlds->setCurrentWorldNumber(world);
    }
    if (!TQGKGameManager::sharedManager()->forceReplaceWithSceneName(name, true, kStartFadeSeconds,
                                                                     engine::Color3B::black())) {
        error = "the level scene of " + name + " could not be made";
        return false;
    }
    // The scene has read the file: one that cannot be played is refused with the reader's reason.
    const auto* level =
        dynamic_cast<const TQB2GameNode*>(TQGKGameManager::sharedManager()->getCurrentGameNode());
    // Making the scene can succeed although the file could not be used, so the load result is
    // checked separately. A current node that is not of this type is not questioned.
    if (level != nullptr && !level->isLevelLoaded()) {
        error = name + " cannot be played: " + level->getLoadError();
        return false;
    }
    return true;
}

// Gives the level only when it can take input: it is running, no transition is under way and it
// sits directly in the running scene. In all other cases the result is null, which beforeFrame()
// takes as a frame outside play.
TQPRJGameNode* TLMLevelRun::getRunningLevel() {
    auto* level =
        dynamic_cast<TQPRJGameNode*>(TQGKGameManager::sharedManager()->getCurrentGameNode());
    const engine::Director* director = engine::Director::getInstance();
    if (level == nullptr || director->isTransitionRunning() || !level->isRunning() ||
        level->getParent() != director->getRunningScene()) {
        return nullptr;
    }
    return level;
}

double TLMLevelRun::getWorldStepSeconds() {
    // The current node is asked directly, without the on-stage test of getRunningLevel(), so the
    // figure is available during a transition too.
    const auto* level =
        dynamic_cast<TQPRJGameNode*>(TQGKGameManager::sharedManager()->getCurrentGameNode());
    return level != nullptr ? level->getWorldStepSeconds() : 0.0;
}

bool TLMLevelRun::isLevelOver() {
    const TQPRJGameNode* level = getRunningLevel();
    // The states are bits, so one mask covers both endings. A level that is no longer on stage
    // counts as not over.
    return level != nullptr &&
           (level->getGameState() & (kTQGKGameStateWon | kTQGKGameStateGameOver)) != 0;
}

void TLMLevelRun::beforeFrame() {
    TQPRJGameNode* level = getRunningLevel();
    // The file count is taken before any input is delivered, so files read in response to an input
    // are charged to this frame.
    filesReadBeforeFrame = engine::FileReadLog::getCount();
    frameInLevel = level != nullptr;
    if (level == nullptr) {
        return;
    }
    // -1 means the level has not been on stage yet. The first frame that finds it there becomes
    // frame 0.
    if (levelFrame < 0) {
        levelFrame = 0;
    }
    // The inputs must be sorted by frame, because the loop stops at the first one not yet due.
    // With frames 0, 0 and 5, the first two go out together in frame 0 and the third waits. Inputs
    // that fell due while the level was off stage are delivered, in order, once it is back.
    while (nextInput < inputs.size() && inputs[nextInput].frame <= levelFrame) {
        deliver(inputs[nextInput], level);
        ++nextInput;
    }
}

// Only the inputs and the frame count start over. Frame times and file reads keep adding up, so a
// later report covers all the levels played by this object.
void TLMLevelRun::restart(std::vector<TLMReplayInput> newInputs) {
    inputs = std::move(newInputs);
    nextInput = 0;
    levelFrame = -1;
}

void TLMLevelRun::afterFrame() {
    // This uses the answer beforeFrame() saved, so a frame that began in the level is measured
    // even if the level left the stage during it.
    if (frameInLevel) {
        frameSeconds.push_back(engine::Director::getInstance()->getLastFrameUpdateSeconds());
        const unsigned long read = engine::FileReadLog::getCount() - filesReadBeforeFrame;
        if (read > 0) {
            filesReadInPlay += read;
            const std::vector<std::string> recent = engine::FileReadLog::getRecentPaths();
            // The log keeps a limited number of paths, so more files may have been read than it
            // can name. The smaller number keeps the iterator below within the list.
            const size_t kept = std::min<size_t>(read, recent.size());
            filesReadInPlayPaths.insert(filesReadInPlayPaths.end(), recent.end() - kept,
                                        recent.end());
            // Only the latest paths are kept, while filesReadInPlay goes on counting every read;
            // the total can therefore exceed the number of paths reported.
            if (filesReadInPlayPaths.size() > engine::FileReadLog::kRecentPaths) {
                filesReadInPlayPaths.erase(
                    filesReadInPlayPaths.begin(),
                    filesReadInPlayPaths.end() - engine::FileReadLog::kRecentPaths);
            }
        }
    }
    frameInLevel = false;
    // Once started, the count also advances in frames where the level is off stage, for instance
    // during a later transition.
    if (levelFrame >= 0) {
        ++levelFrame;
    }
}

void TLMLevelRun::addFrameTimesToReport(nlohmann::json& report) const {
    // A copy is sorted because slowestFrame needs the original order.
    std::vector<double> sorted = frameSeconds;
    std::sort(sorted.begin(), sorted.end());
    // Rounds to a tenth of a microsecond: 0.00123456 s becomes 12345.6, then 12346, then 1234.6.
    const auto micros = [](double seconds) { return std::round(seconds * 1.0e7) / 10.0; };
    nlohmann::json times = {{"frames", frameSeconds.size()}};
    if (!sorted.empty()) {
        const size_t n = sorted.size();
        const auto slowest = std::max_element(frameSeconds.begin(), frameSeconds.end());
        // With an even number of frames this takes the lower of the two middle values: place 1 of
        // 4.
        times["medianUs"] = micros(sorted[(n - 1) / 2]);
        // The rank is 99% of the count rounded up, then made 0-based: 200 frames give rank 198,
        // place 197. A single frame gives place 0, so the index stays valid for any non-empty
        // list.
        times["p99Us"] = micros(sorted[(n * 99 + 99) / 100 - 1]);
        times["slowestUs"] = micros(*slowest);
        // Counts from 0 over the measured frames; of equally slow frames the first is named.
        times["slowestFrame"] = slowest - frameSeconds.begin();
    }
    double total = 0;
    for (double seconds : frameSeconds) {
        total += seconds;
    }
    times["totalUs"] = micros(total);
    times["worldStepUs"] = micros(getWorldStepSeconds());
    report["frameTimes"] = times;
}

void TLMLevelRun::deliver(const TLMReplayInput& input, TQPRJGameNode* level) const {
    engine::Director* director = engine::Director::getInstance();
    // The back key has no position, so it is handled before the point is converted.
    if (input.kind == TLMReplayInput::Kind::Back) {
        director->handleKeyBackClicked();
        return;
    }
    // Input points are stored in the level's own coordinates and converted at delivery, so a touch
    // lands on the same spot of the level wherever the level has moved on screen and whatever the
    // window size.
    const engine::Vec2 frame =
        director->convertPointsToFrame(level->convertToWorldSpace(input.point));
    switch (input.kind) {
        case TLMReplayInput::Kind::Down:
            director->handleTouchBegin(kTouchId, frame.x, frame.y);
            break;
        case TLMReplayInput::Kind::Move:
            director->handleTouchMove(kTouchId, frame.x, frame.y);
            break;
        default:
            director->handleTouchEnd(kTouchId, frame.x, frame.y);
            break;
    }
}

bool TLMLevelRun::recordInput(TLMReplayInput::Kind kind, const engine::Vec2& framePixel,
                              TLMReplayInput& input) const {
    const TQPRJGameNode* level = getRunningLevel();
    // The second test covers a level that is on stage but has not been through beforeFrame() yet,
    // so there is no frame number to store. `input` is left untouched when the result is false.
    if (level == nullptr || levelFrame < 0) {
        return false;
    }
    input.frame = levelFrame;
    input.kind = kind;
    // The exact reverse of the conversion in deliver(); a change to one needs the matching change
    // in the other for recordings to replay in place.
    input.point = level->convertToNodeSpace(
        engine::Director::getInstance()->convertFrameToPoints(framePixel));
    return true;
}

const char* TLMLevelRun::stateName(uint32_t state) {
    // Compares the whole value, unlike the mask in isLevelOver(), so a combination of several
    // state bits gives "unknown".
    switch (state) {
        case kTQGKGameStateLoading:
            return "loading";
        case kTQGKGameStatePaused:
            return "paused";
        case kTQGKGameStatePlaying:
            return "playing";
        case kTQGKGameStateGameOver:
            return "gameover";
        case kTQGKGameStateWon:
            return "won";
        default:
            return "unknown";
    }
}

void TLMLevelRun::addToReport(nlohmann::json& report) const {
    const auto* level =
        dynamic_cast<TQPRJGameNode*>(TQGKGameManager::sharedManager()->getCurrentGameNode());
    // The temporary values that carry over from one level scene to the next.
    TQSettingsManager* temporary = TQSettingsManager::sharedManager();
    report["temporary"] = {
        {"retries", temporary->getTempInt(TQPRJHUD::kRetriesKey)},
        {"helpOfferRetries", temporary->getTempInt(TQPRJHUD::kHelpOfferRetriesKey)},
        {"titlePage", temporary->getTempInt(TQPRJHUD::kTitlePageKey)}};
    report["filesReadInPlay"] = filesReadInPlay;
    report["filesReadInPlayPaths"] = filesReadInPlayPaths;
    addFrameTimesToReport(report);
    // Without a level the report ends here, with the temporary values, file reads and frame times
    // already in it; readers must not expect the keys added below.
    if (level == nullptr) {
        report["level"] = "";
        report["state"] = "none";
        return;
    }
    const uint32_t state = level->getGameState();
    report["level"] = level->getFilesName();
    report["state"] = stateName(state);
    report["levelFrames"] = levelFrame < 0 ? 0 : levelFrame;
    report["chickens"] = {{"total", level->getChickensCount()},
                          {"saved", level->getSavedChickensCount()},
                          {"lost", level->getLostChickensCount()}};
    report["puzzles"] = {{"total", level->getPuzzleTotalCount()},
                         {"collected", level->getPuzzleCount()}};
    // Stars are reported only for a won level; in any other state the value is 0.
    report["stars"] = state == kTQGKGameStateWon ? level->getFinalStarsCount() : 0;
    nlohmann::json bodies = nlohmann::json::array();
    for (const engine::RefPtr<TQB2Node>& node : level->getRegistry()) {
        // Nodes without a body are passed over, so a place in this array is not a place in the
        // registry.
        if (const b2Body* body = node->getB2Body()) {
            bodies.push_back({body->GetPosition().x, body->GetPosition().y});
        }
    }
    report["bodies"] = bodies;

    // What the settings store holds for the level: a win shows here at once.
    TQSettingsManager* store = TQSettingsManager::sharedManager();
    addHudToReport(level, report);
    TLMWorldsManager* worlds = TLMWorldsManager::sharedManager();
    const std::string& name = level->getFilesName();
    report["records"] = {
        {"plays", store->getInt(TLMWorldsManager::levelKey(name, TLMWorldsManager::kPlaysSuffix))},
        {"wins", store->getInt(TLMWorldsManager::levelKey(name, TLMWorldsManager::kWinsSuffix))},
        {"stars", store->getInt(TLMWorldsManager::levelKey(name, TLMWorldsManager::kStarsSuffix))},
        {"next", worlds->getNextScreenAfterLevelName(name)},
        {"nextUnlocked", worlds->isContentUnlockedForLevelName(name)}};
}

void TLMLevelRun::addHudToReport(const TQPRJGameNode* level, nlohmann::json& report) {
    const TQPRJHUD* hud = level->getPRJHUD();
    if (hud == nullptr) {
        return;
    }
    report["hud"] = {{"pausePanel", hud->isPausePanelOpen()},
                     {"retryHint", hud->isRetryHintShown()},
                     {"tutorial", hud->getTutorialFrame()},
                     {"helpScreen", hud->isPlayerHelpScreenShown()},
                     {"helpUsed", level->isPlayerHelpUsed()},
                     {"endScreen", hud->getEndScreen()},
                     {"starsShown", hud->getWinScreenStars()},
                     {"next", hud->getEndNextButton() != nullptr},
                     {"bonusBadge", hud->getBonusUnlockedQuarter()}};
    // The "winScreen" object is added only on a win, so its absence means that screen was not up.
    if (hud->getEndScreen() == "win") {
        // What the win screen shows: each star earned or empty, the piece count, the chickens.
        nlohmann::json stars = nlohmann::json::array();
        for (int i = 0; i < 3; ++i) {
            stars.push_back(hud->isWinStarEarned(i));
        }
        // A missing label, or one that is not a text label, gives a null pointer here and is
        // reported as an empty string.
        const auto* count = dynamic_cast<const engine::LabelProtocol*>(hud->getPuzzleCountLabel());
        report["hud"]["winScreen"] = {{"bonusLetter", hud->getBonusBadgeLetter()},
                                      {"stars", stars},
                                      {"puzzles", count != nullptr ? count->getString() : ""},
                                      {"chickens", hud->getWinScreenChickens()}};
    }
}
