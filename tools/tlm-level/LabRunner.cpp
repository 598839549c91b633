/*
 * Plays a batch of jobs on one level in forked worker processes and returns one JSON result per
 * job, in job order. run() hands each worker a 4-byte job index through a pipe and reads back a
 * line of JSON; the jobs, the path and the ground edges reach the workers through the fork itself.
 * In a worker, a job becomes either a single attempt in playOnce() or a search in window(), which
 * repeats playOnce() through wins() with one input moved sideways. Attempts in a worker share the
 * process's managers and director, so playOnce() resets them at its start and tears the scene down
 * at its end.
 */
#include "tools/tlm-level/LabRunner.h"

#include <box2d/b2_body.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <thread>

#include "TQGameKit/application/TQGKGameManager.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/scene/Scene.h"
#include "game/hud/TQPRJHUD.h"
#include "game/level/TQPRJGameNode.h"
#include "game/objects/Chicken.h"
#include "game/progression/TLMWorldsManager.h"
#include "game/replay/TLMLevelRun.h"
#include "tools/tlm-level/LevelLoader.h"

namespace {

// Turns body positions into level points: a body at (6, 4) metres stands at (240, 160), the middle
// of the 480 x 320 screen.
constexpr float kPointsPerMetre = 40.0f;
constexpr uint16_t kHeroType = 2;
constexpr uint16_t kChickenType = 4;
// A chicken that moves less than this (points) stands still.
constexpr float kStillPoints = 6.0f;
const engine::Rect kScreen(0.0f, 0.0f, 480.0f, 320.0f);

engine::Vec2 pointsOf(const TQB2Node* node) {
    const b2Vec2 p = node->getB2Body()->GetPosition();
    return engine::Vec2(p.x * kPointsPerMetre, p.y * kPointsPerMetre);
}

// All four borders count as on the screen, so x = 480 is still inside. Callers pass a body's
// position, so an object half over the border is not outside yet.
bool onScreen(const engine::Vec2& p) {
    return p.x >= kScreen.origin.x && p.x <= kScreen.origin.x + kScreen.size.width &&
           p.y >= kScreen.origin.y && p.y <= kScreen.origin.y + kScreen.size.height;
}

void deliver(const TLMReplayInput& input, const engine::Vec2& point, TQPRJGameNode* level) {
    engine::Director* director = engine::Director::getInstance();
    // Back carries no position, so it leaves before the coordinate conversion.
    if (input.kind == TLMReplayInput::Kind::Back) {
        director->handleKeyBackClicked();
        return;
    }
    // The point is in the level's own coordinates while the director's touch handlers are given
    // frame coordinates. Converting at delivery uses the level's transform of that moment.
    const engine::Vec2 frame = director->convertPointsToFrame(level->convertToWorldSpace(point));
    switch (input.kind) {
        case TLMReplayInput::Kind::Down:
            director->handleTouchBegin(TLMLevelRun::kTouchId, frame.x, frame.y);
            break;
        case TLMReplayInput::Kind::Move:
            director->handleTouchMove(TLMLevelRun::kTouchId, frame.x, frame.y);
            break;
        default:
            director->handleTouchEnd(TLMLevelRun::kTouchId, frame.x, frame.y);
            break;
    }
}

// What one object did on the screen during an attempt.
struct Watch {
    // Read when the object is seen: a lost chicken's node may be freed before the attempt ends.
    int objectType = -1;
    // Total steps off the screen, with trailingOutside as the unbroken run up to now. Out for 10
    // frames, back, then out for the last 30 gives outside 40 and trailingOutside 30.
    long outside = 0;
    long trailingOutside = 0;
    // Frame of the first step outside; coming back does not reset it. -1 means never outside.
    long firstOutside = -1;
};

// One attempt: the level made anew, the gestures played, the outcome described.
nlohmann::json playOnce(engine::HeadlessHost& host, const std::string& path,
                        const std::vector<LabLayout::Edge>& ground, const LabJob& job) {
    // Progress and temporary values of the previous attempt in this process would otherwise carry
    // over, and the result would depend on which jobs the worker had before.
    TQSettingsManager::sharedManager()->eraseProfile();
    TQSettingsManager::sharedManager()->removeAllTempValues();
    // The game's default seed: the same inputs play the same way every time.
    srand48(0);
    engine::RefPtr<engine::Scene> scene = TQPRJGameNode::scene();
    auto* made =
        scene ? dynamic_cast<TQPRJGameNode*>(TQGKGameManager::sharedManager()->getCurrentGameNode())
              : nullptr;
    // Covers both a scene that was not made and a current game node of another type.
    if (made == nullptr) {
        return {{"error", "the level scene cannot be made"}};
    }
    made->loadWorldWithFileName(path);
    host.runScene(scene.get());

    // Each gesture's inputs in frame order, with the gesture they belong to.
    struct Pending {
        TLMReplayInput input;
        // Sorting by frame mixes the gestures, but aiming is kept per gesture, so each input
        // remembers its own.
        size_t gesture;
    };
    std::vector<Pending> pending;
    for (size_t g = 0; g < job.gestures.size(); ++g) {
        for (const TLMReplayInput& in : job.gestures[g].inputs) {
            pending.push_back({in, g});
        }
    }
    // The sort must be stable: a Down and an Up of one frame keep their order, where a plain sort
    // could deliver the Up first.
    std::stable_sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) {
        return a.input.frame < b.input.frame;
    });
    // One point per gesture, set at its Down and reused for the rest of that gesture.
    std::vector<engine::Vec2> aimed(job.gestures.size());
    const long lastInput = pending.empty() ? 0 : pending.back().input.frame;

    std::map<const TQB2Node*, Watch> watches;
    // Where each object stood when it last counted as moved. Comparing with this and not with the
    // previous frame lets slow motion add up: at 1 point a frame, the seventh frame exceeds
    // kStillPoints.
    std::map<const TQB2Node*, engine::Vec2> anchors;
    nlohmann::json samples = nlohmann::json::array();
    size_t nextInput = 0;
    size_t nextSample = 0;
    // Stays -1 until the level is seen running, so frames spent getting there do not shift the
    // inputs' timing.
    long levelFrame = -1;
    long lastMove = 0;
    long lastAnyMove = 0;
    long lostAt = -1;
    bool idle = false;
    std::vector<engine::Vec2> still;
    std::string deadEnd;
    long deadEndFrame = -1;
    long stepped = 0;
    TQPRJGameNode* level = nullptr;
    // The frames until the new scene runs are few; a level that never runs is reported.
    const long limit = job.frameLimit + 120;
    // Bounded by host steps and not by level frames, since levelFrame does not advance while no
    // level runs.
    while (stepped < limit) {
        level = TLMLevelRun::getRunningLevel();
        if (level != nullptr && levelFrame < 0) {
            levelFrame = 0;
        }
        if (level != nullptr) {
            // Inputs go in before the step: those of frame 0 act on the first counted step, which
            // then makes levelFrame 1. Using <= also delivers several inputs of one frame
            // together.
            while (nextInput < pending.size() && pending[nextInput].input.frame <= levelFrame) {
                const Pending& p = pending[nextInput++];
                const LabGesture& gesture = job.gestures[p.gesture];
                engine::Vec2 point = p.input.point;
                if (gesture.aimChicken >= 0) {
                    // Aimed at the chicken where it is when the gesture starts.
                    if (p.input.kind == TLMReplayInput::Kind::Down) {
                        // The recorded point is the fallback when there is no chicken with that
                        // index.
                        aimed[p.gesture] = point;
                        int index = 0;
                        for (const engine::RefPtr<TQB2Node>& node : level->getRegistry()) {
                            if (node->getObjectType() == kChickenType && node->getB2Body()) {
                                // Counts chickens with a body in registry order, from 0:
                                // aimChicken 1 is the second one found at this moment.
                                if (index++ == gesture.aimChicken) {
                                    aimed[p.gesture] = pointsOf(node.get()) + gesture.aimOffset;
                                }
                            }
                        }
                    }
                    // Moves and the end reuse the point fixed at the Down, so the gesture does not
                    // follow the chicken and its later recorded points are not used.
                    point = aimed[p.gesture];
                }
                deliver(p.input, point, level);
            }
        }
        host.step(1);
        ++stepped;
        // Asked again because the step may have started or ended the running level. A step in
        // which the level first appears is not counted.
        level = TLMLevelRun::getRunningLevel();
        if (level == nullptr || levelFrame < 0) {
            continue;
        }
        ++levelFrame;
        const uint32_t state = level->getGameState();
        const bool ended = (state & (kTQGKGameStateWon | kTQGKGameStateGameOver)) != 0;
        nlohmann::json sample = nlohmann::json::array();
        // Just the next entry is compared, and for equality, so sampleFrames must rise strictly
        // and start at 1 or later.
        const bool sampling =
            nextSample < job.sampleFrames.size() && job.sampleFrames[nextSample] == levelFrame;
        bool moved = false;
        bool heroMoved = false;
        still.clear();
        for (const engine::RefPtr<TQB2Node>& node : level->getRegistry()) {
            const uint16_t type = node->getObjectType();
            // The body check must come before pointsOf(), which dereferences the body.
            if ((type != kHeroType && type != kChickenType) || node->getB2Body() == nullptr) {
                continue;
            }
            const engine::Vec2 p = pointsOf(node.get());
            if (type == kChickenType) {
                // Samples take in every chicken that has a body, also saved or dying ones, unlike
                // the stillness test below.
                if (sampling) {
                    sample.push_back({p.x, p.y});
                }
                const auto* chicken = dynamic_cast<const Chicken*>(node.get());
                // A chicken that is saved, in the door or dying has nothing left to walk to, so it
                // neither counts as movement nor as stuck.
                const bool walking = chicken != nullptr && !chicken->isSaved() &&
                                     !chicken->isInDoor() && !chicken->isDying();
                if (walking) {
                    auto anchor = anchors.find(node.get());
                    if (anchor == anchors.end()) {
                        // The first sighting sets the anchor and is not a move.
                        anchors[node.get()] = p;
                    } else if (std::fabs(p.x - anchor->second.x) > kStillPoints ||
                               std::fabs(p.y - anchor->second.y) > kStillPoints) {
                        anchor->second = p;
                        moved = true;
                    }
                    // Holds every walking chicken, moving or not; the boxed-in test below needs
                    // them all.
                    still.push_back(p);
                }
            } else {
                auto anchor = anchors.find(node.get());
                if (anchor == anchors.end()) {
                    anchors[node.get()] = p;
                } else if (std::fabs(p.x - anchor->second.x) > kStillPoints ||
                           std::fabs(p.y - anchor->second.y) > kStillPoints) {
                    anchor->second = p;
                    heroMoved = true;
                }
            }
            Watch& watch = watches[node.get()];
            watch.objectType = node->getObjectType();
            if (!onScreen(p)) {
                ++watch.outside;
                ++watch.trailingOutside;
                if (watch.firstOutside < 0) {
                    watch.firstOutside = levelFrame;
                }
            } else {
                watch.trailingOutside = 0;
            }
        }
        if (sampling) {
            samples.push_back(sample);
            ++nextSample;
        }
        // The clock for "stuck" looks at chickens alone. Outside the playing state it is held at
        // the current frame, so such time does not count as standing still.
        if (moved || (state & kTQGKGameStatePlaying) == 0) {
            lastMove = levelFrame;
        }
        // The clock for "idle" is also held by the hero's movement and by inputs still to come, so
        // a late gesture is not cut off by a quiet wait before it.
        if (moved || heroMoved || (state & kTQGKGameStatePlaying) == 0 || levelFrame <= lastInput) {
            lastAnyMove = levelFrame;
        }
        // Checked before the dead ends, so a level that ends on this frame is reported by its real
        // state.
        if (ended) {
            break;
        }
        if (level->getLostChickensCount() > 0 && lostAt < 0) {
            lostAt = levelFrame;
        }
        // The level gets kDeadEndFrames after the first loss to end by itself. The frame reported
        // is that of the loss, not of the detection.
        if (lostAt >= 0 && levelFrame - lostAt >= LabRunner::kDeadEndFrames) {
            deadEnd = "lost";
            deadEndFrame = lostAt;
            break;
        }
        // all_of is true for an empty list, so without the first test a level with no walking
        // chicken would count as boxed in.
        const bool boxed =
            !still.empty() && std::all_of(still.begin(), still.end(), [&](const engine::Vec2& c) {
                return LabRunner::boxedIn(ground, c);
            });
        // Uses the chickens' clock: neither hero movement nor a pending input delays this verdict.
        if (boxed && levelFrame - lastMove >= LabRunner::kDeadEndFrames) {
            deadEnd = "stuck";
            deadEndFrame = lastMove;
            break;
        }
        if (!boxed && levelFrame - lastAnyMove >= LabRunner::kIdleFrames) {
            idle = true;
            break;
        }
        // Leaving here keeps deadEnd empty and idle false, which tells a run out of time from the
        // other endings.
        if (levelFrame >= job.frameLimit) {
            break;
        }
    }

    nlohmann::json result;
    // The last step may have left no running level; the manager's current node then still supplies
    // the counts.
    if (level == nullptr) {
        level =
            dynamic_cast<TQPRJGameNode*>(TQGKGameManager::sharedManager()->getCurrentGameNode());
    }
    const uint32_t state = level != nullptr ? level->getGameState() : 0;
    result["state"] = TLMLevelRun::stateName(state);
    result["frames"] = levelFrame < 0 ? 0 : levelFrame;
    result["saved"] = level ? level->getSavedChickensCount() : 0;
    result["lost"] = level ? level->getLostChickensCount() : 0;
    result["total"] = level ? level->getChickensCount() : 0;
    result["pieces"] = level ? level->getPuzzleCount() : 0;
    result["piecesTotal"] = level ? level->getPuzzleTotalCount() : 0;
    result["stars"] = state == kTQGKGameStateWon ? level->getFinalStarsCount() : 0;
    // A fall out of the level is the outside stretch an object ends with when it was lost (a
    // lost chicken, or the hero whose fall ends the game).
    long outside = 0;
    long firstOutside = -1;
    for (const auto& entry : watches) {
        const Watch& watch = entry.second;
        // Takes the final fall off the count: with outside 40 and trailingOutside 30, a lost
        // chicken counts 10. The hero's last stretch is taken off only when the game is over.
        long counted = watch.outside;
        const bool lostAtEnd = watch.trailingOutside > 0 && (watch.objectType == kChickenType ||
                                                             state == kTQGKGameStateGameOver);
        if (lostAtEnd) {
            counted -= watch.trailingOutside;
        }
        // An object that left the screen only in its final fall counts 0 and must not set the
        // first frame either.
        if (counted > 0 && (firstOutside < 0 || watch.firstOutside < firstOutside)) {
            firstOutside = watch.firstOutside;
        }
        outside += counted;
    }
    result["outside"] = outside;
    result["outsideFirst"] = firstOutside;
    result["deadEnd"] = deadEnd;
    result["deadEndFrame"] = deadEndFrame;
    result["idle"] = idle;
    result["samples"] = samples;

    // Everything needed is already copied into result, as the level pointers must not be used from
    // here on. The scene's reference goes first, so that the drain can free what the pool still
    // holds before the worlds manager is purged.
    scene = nullptr;
    engine::AutoreleasePool::current().drain();
    TLMWorldsManager::purgeManager();
    return result;
}

// Replays the job with one input moved along x by shift points, to the side given by the sign of
// job.direction. job.input indexes the joined list of all gestures' inputs; an index past its end
// plays the job unmoved. An attempt that returns an error has no state and counts as not won.
bool wins(engine::HeadlessHost& host, const std::string& path,
          const std::vector<LabLayout::Edge>& ground, const LabJob& job, float shift) {
    LabJob play = job;
    play.kind = LabJob::Kind::Play;
    std::vector<TLMReplayInput> inputs = LabInputs::join(job.gestures);
    if (job.input < inputs.size()) {
        inputs[job.input].point.x += shift * static_cast<float>(job.direction);
    }
    play.gestures = LabInputs::split(inputs);
    return playOnce(host, path, ground, play).value("state", "") == "won";
}

// The reach of one point: doubling steps from 3 points while the level is still won, then
// halving the last step down to 1 point.
nlohmann::json window(engine::HeadlessHost& host, const std::string& path,
                      const std::vector<LabLayout::Edge>& ground, const LabJob& job) {
    // good is the largest shift known to win and bad the smallest known to lose, -1 while none
    // has. Shift 0 is taken as won without being played.
    float good = 0.0f;
    float bad = -1.0f;
    // With maxReach 48 the steps are 3, 6, 12, 24 and 48. If 24 is the first to lose, the border
    // lies between 12 and 24.
    for (float step = 3.0f; step <= job.maxReach; step *= 2.0f) {
        if (!wins(host, path, ground, job, step)) {
            bad = step;
            break;
        }
        good = step;
    }
    // No step lost, so the reach is a lower bound: with maxReach 40 the last step played is 24,
    // and 24 is reported.
    if (bad < 0.0f) {
        return {{"reach", good}, {"capped", true}};
    }
    // Both ends are whole numbers, so a gap above 1 leaves a whole number between them and the
    // loop ends. From 12 and 24 with a border between 16 and 17: 18 loses, 15 wins, 16 wins, 17
    // loses, reach 16. This takes winning to stop at a single border.
    while (bad - good > 1.0f) {
        const float middle = std::floor((good + bad) * 0.5f);
        if (wins(host, path, ground, job, middle)) {
            good = middle;
        } else {
            bad = middle;
        }
    }
    return {{"reach", good}, {"capped", false}};
}

// A pipe may accept just part of the text, so the rest is offered again; a call interrupted by a
// signal is repeated. False means the text did not go out whole.
bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// A worker: reads job indices (4 bytes each) and answers each with one JSON line.
[[noreturn]] void workerMain(int commands, int answers, const std::string& levelPath,
                             const std::string& resources,
                             const std::vector<LabLayout::Edge>& ground,
                             const std::vector<LabJob>& jobs) {
    {
        // The inner block destroys the loader before _exit(), which runs no destructors or exit
        // handlers. That also keeps the forked child from running the parent's handlers.
        LevelLoader loader(resources);
        engine::HeadlessHost& host = loader.getHost();
        // Simulation only: nothing of the lab looks at pictures.
        host.director().setRenderer(nullptr);
        uint32_t index = 0;
        // End of file, when the parent's end of the pipe is closed, ends the loop like a stop
        // index does.
        while (::read(commands, &index, sizeof index) == static_cast<ssize_t>(sizeof index)) {
            if (index >= jobs.size()) {
                break;
            }
            const LabJob& job = jobs[index];
            nlohmann::json answer = job.kind == LabJob::Kind::Window
                                        ? window(host, levelPath, ground, job)
                                        : playOnce(host, levelPath, ground, job);
            // The parent files the answer under this index.
            answer["job"] = index;
            // dump() without indentation gives one line and escapes newlines inside strings, so
            // the newline marks the end of an answer.
            if (!writeAll(answers, answer.dump() + "\n")) {
                break;
            }
        }
    }
    ::_exit(0);
}

}  // namespace

namespace LabRunner {

int defaultWorkers() {
    // The library returns 0 when the number of cores is unknown.
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 2 : static_cast<int>(cores);
}

// Probes the ground at p's height every 4 points to both sides, up to kBoxedInPoints, and stops
// once both sides have met ground. Ground narrower than 4 points can fall between two probes.
bool boxedIn(const std::vector<LabLayout::Edge>& ground, const engine::Vec2& p) {
    bool left = false;
    bool right = false;
    for (float d = 4.0f; d <= kBoxedInPoints && !(left && right); d += 4.0f) {
        left = left || LabLayout::insideGround(ground, p + engine::Vec2(-d, 0.0f));
        right = right || LabLayout::insideGround(ground, p + engine::Vec2(d, 0.0f));
    }
    return left && right;
}

std::vector<nlohmann::json> run(const std::string& levelPath, const std::string& resources,
                                const std::vector<LabLayout::Edge>& ground,
                                const std::vector<LabJob>& jobs, int workers,
                                const std::function<void(size_t, size_t)>& progress) {
    std::vector<nlohmann::json> results(jobs.size());
    if (jobs.empty()) {
        return results;
    }
    // At least one worker and no more than there are jobs: 8 workers for 3 jobs become 3, and 0
    // becomes 1.
    workers = std::max(1, std::min<int>(workers, static_cast<int>(jobs.size())));
    struct Worker {
        pid_t pid = -1;
        int commands = -1;
        int answers = -1;
        std::string buffer;
        // Index of the job the worker holds, -1 for none; it names the job to report if the worker
        // dies.
        long busy = -1;
    };
    std::vector<Worker> pool(static_cast<size_t>(workers));
    // Unflushed output would be copied into each child by the fork and could appear twice.
    std::fflush(nullptr);
    for (Worker& worker : pool) {
        int down[2];
        int up[2];
        if (::pipe(down) != 0 || ::pipe(up) != 0) {
            continue;
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(down[1]);
            ::close(up[0]);
            // The child inherits the parent's pipe ends of the workers forked before it. Left open
            // here, they would keep those workers from seeing the end of their command pipe.
            for (const Worker& other : pool) {
                if (other.pid > 0) {
                    ::close(other.commands);
                    ::close(other.answers);
                }
            }
            workerMain(down[0], up[1], levelPath, resources, ground, jobs);
        }
        ::close(down[0]);
        ::close(up[1]);
        if (pid < 0) {
            ::close(down[1]);
            ::close(up[0]);
            continue;
        }
        // Set last, so a pid above 0 marks a worker with both pipes ready; the loops below skip
        // the others.
        worker.pid = pid;
        worker.commands = down[1];
        worker.answers = up[0];
    }

    size_t next = 0;
    size_t done = 0;
    // Gives the worker its next job, or the stop index when none is left. That index is beyond any
    // job list, so the worker leaves its loop and its answer pipe then reaches its end.
    auto give = [&](Worker& worker) {
        if (next >= jobs.size()) {
            worker.busy = -1;
            const uint32_t stop = 0xFFFFFFFFu;
            writeAll(worker.commands, std::string(reinterpret_cast<const char*>(&stop), 4));
            return;
        }
        const uint32_t index = static_cast<uint32_t>(next++);
        worker.busy = static_cast<long>(index);
        if (!writeAll(worker.commands, std::string(reinterpret_cast<const char*>(&index), 4))) {
            results[index] = {{"error", "a lab worker stopped"}};
            worker.busy = -1;
        }
    };
    // One job each to begin with; further jobs go out as answers come in, so quick workers take
    // more of them.
    for (Worker& worker : pool) {
        if (worker.pid > 0) {
            give(worker);
        }
    }
    while (true) {
        // Rebuilt each round because finished workers drop out; owners[i] is the worker behind
        // fds[i].
        std::vector<pollfd> fds;
        std::vector<Worker*> owners;
        for (Worker& worker : pool) {
            if (worker.pid > 0 && worker.answers >= 0) {
                fds.push_back({worker.answers, POLLIN, 0});
                owners.push_back(&worker);
            }
        }
        if (fds.empty()) {
            break;
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (size_t i = 0; i < fds.size(); ++i) {
            // A worker's exit may show up as a hang-up without readable data, so that must lead to
            // the read as well.
            if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            Worker& worker = *owners[i];
            char chunk[65536];
            const ssize_t n = ::read(worker.answers, chunk, sizeof chunk);
            // The end of the pipe is normal after a stop index, when busy is -1. With a job still
            // held, it means the worker died on it.
            if (n <= 0) {
                if (worker.busy >= 0) {
                    results[static_cast<size_t>(worker.busy)] = {{"error", "a lab worker died"}};
                    ++done;
                }
                ::close(worker.answers);
                ::close(worker.commands);
                // Takes the worker out of the poll set; its pid stays for waitpid().
                worker.answers = -1;
                continue;
            }
            // One read may bring part of an answer or more than one, so the text is gathered here
            // and cut at newlines.
            worker.buffer.append(chunk, static_cast<size_t>(n));
            size_t line;
            while ((line = worker.buffer.find('\n')) != std::string::npos) {
                // Parsing without exceptions yields a non-object for broken text; the index then
                // becomes jobs.size() and nothing is stored.
                nlohmann::json answer =
                    nlohmann::json::parse(worker.buffer.substr(0, line), nullptr, false);
                worker.buffer.erase(0, line + 1);
                const size_t index =
                    answer.is_object() ? answer.value("job", jobs.size()) : jobs.size();
                if (index < jobs.size()) {
                    results[index] = std::move(answer);
                }
                ++done;
                if (progress) {
                    progress(done, jobs.size());
                }
                // The next job goes out only after an answer, so a worker holds one job at a time
                // and busy is enough to track it.
                give(worker);
            }
        }
    }
    // Jobs never handed out (every worker gone) are errors too.
    for (nlohmann::json& result : results) {
        if (result.is_null()) {
            result = {{"error", "no lab worker ran it"}};
        }
    }
    // Collects the exit of each forked child, so none is left as a zombie process.
    for (Worker& worker : pool) {
        if (worker.pid > 0) {
            int status = 0;
            ::waitpid(worker.pid, &status, 0);
        }
    }
    return results;
}

}  // namespace LabRunner
