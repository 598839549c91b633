#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/tlm-level/LabInputs.h"
#include "tools/tlm-level/LabLayout.h"

// The level lab's plays: each attempt is the level read into the game's real level scene and
// stepped at fixed 1/60 s frames without drawing, as `tlm-level play` does, with the game's
// default seed. Attempts are spread over worker processes (the game's single instances allow
// one level scene at a time per process); each worker plays many attempts, one after another.
struct LabJob {
    enum class Kind {
        Play,    // play `gestures` once
        Window,  // how far input `input` of `gestures` moves in x (by `direction`) and still wins
    };
    Kind kind = Kind::Play;
    std::vector<LabGesture> gestures;
    long frameLimit = 3600;
    // Play: frames at which to report where each chicken is (design points).
    std::vector<long> sampleFrames;
    // Window: the input's index in the joined replay, the side (+1 or -1) and the largest reach
    // tried (points).
    size_t input = 0;
    int direction = 1;
    float maxReach = 24.0f;
};

// What one Play job found, as the worker reports it (JSON):
//   state, frames (level frames run), saved, lost, total, pieces, piecesTotal, stars,
//   outside (frames in which the hero or a chicken stood outside the 480 x 320 screen, not
//   counting a fall out of the level), outsideFirst (first such frame, -1),
//   deadEnd ("" , "lost": a chicken lost and no end screen 20 s later, "stuck": no chicken moved
//   for 20 s while each stands boxed in by ground on both sides), deadEndFrame, idle (the run
//   stopped early: after the last input nothing moved for 10 s, so nothing would change),
//   samples ([[x, y] per chicken] per sample frame).
// A Window job reports {reach}: the largest shift (1-point steps) that still wins.
namespace LabRunner {

// Frames without a chicken moving that make a flock stuck, and frames after a loss within
// which an end screen must show: 20 s.
constexpr long kDeadEndFrames = 1200;
// Frames after the last input without anything moving that end a run: nothing will change.
constexpr long kIdleFrames = 600;
// A still chicken with ground this close (points) on both sides at its height is boxed in.
constexpr float kBoxedInPoints = 120.0f;

// Runs `jobs` in `workers` processes; `progress(done, total)` after each job. Results in job
// order. A worker that dies leaves {"error": ...} for its unfinished jobs.
// `ground`: the level's ground edges (design points), for telling a boxed-in flock.
std::vector<nlohmann::json> run(const std::string& levelPath, const std::string& resources,
                                const std::vector<LabLayout::Edge>& ground,
                                const std::vector<LabJob>& jobs, int workers,
                                const std::function<void(size_t, size_t)>& progress);

// The number of workers to use by default: the machine's cores.
int defaultWorkers();

// Whether a chicken standing at `p` (its centre, design points) has ground on both sides
// within kBoxedInPoints at its height.
bool boxedIn(const std::vector<LabLayout::Edge>& ground, const engine::Vec2& p);

}  // namespace LabRunner
