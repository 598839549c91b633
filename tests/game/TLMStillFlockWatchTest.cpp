// The watch that tells when a level has come to a standstill: 20 s of play (1200 frames) in which
// no chicken moved more than 0.1 m from where it last moved.

#include "game/level/TLMStillFlockWatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Chicken = TLMStillFlockWatch::Chicken;

// A chicken is identified by the address of its object. These three constants only lend distinct
// addresses that stay the same from frame to frame.
const int kA = 1;
const int kB = 2;
const int kC = 3;

// The first update only sets the reference positions, so n updates amount to n - 1 still frames.
// That is why kStillFrames updates are one short and kStillFrames + 1 are enough.
TEST(TLMStillFlockWatchTest, StillAfterTwentySecondsWithoutAMoveOfATenthOfAMetre) {
    struct Case {
        const char* name;
        // The flock at frame `frame` (0-based) of the run.
        std::function<std::vector<Chicken>(int frame)> flock;
        int frames;
        bool still;
    };
    const std::vector<Case> kCases = {
        {"standing from the start, one frame short",
         [](int) {
             return std::vector<Chicken>{{&kA, {1, 1}}, {&kB, {2, 1}}};
         },
         TLMStillFlockWatch::kStillFrames, false},
        {"standing from the start",
         [](int) {
             return std::vector<Chicken>{{&kA, {1, 1}}, {&kB, {2, 1}}};
         },
         TLMStillFlockWatch::kStillFrames + 1, true},
        {"shuffling 0.09 m back and forth is standing",
         [](int f) {
             return std::vector<Chicken>{{&kA, {1.0f + (f % 2) * 0.09f, 1}}};
         },
         TLMStillFlockWatch::kStillFrames + 1, true},
        {"creeping: 0.1 m a second adds up past a tenth of a metre",
         [](int f) {
             // Each frame adds about 0.0017 m, far below the limit, yet after about 60 frames the
             // sum exceeds 0.1 m. A watch comparing only neighbouring frames would wrongly call
             // this flock still.
             return std::vector<Chicken>{{&kA, {1.0f + f * 0.1f / 60.0f, 1}}};
         },
         3 * TLMStillFlockWatch::kStillFrames, false},
        {"one chicken of three still walking",
         [](int f) {
             return std::vector<Chicken>{
                 {&kA, {1, 1}}, {&kB, {2, 1}}, {&kC, {3.0f + f * 0.02f, 1}}};
         },
         2 * TLMStillFlockWatch::kStillFrames, false},
        {"walking, then standing 20 s",
         [](int f) {
             // The walk ends at frame 600 and the last update is frame 1800, so 1200 still frames
             // fit in between.
             const float x = f < 600 ? f * 0.02f : 12.0f;
             return std::vector<Chicken>{{&kA, {x, 1}}};
         },
         600 + TLMStillFlockWatch::kStillFrames + 1, true},
        {"a chicken saved 10 s in counts as a move",
         [](int f) {
             std::vector<Chicken> flock{{&kA, {1, 1}}};
             // The second chicken vanishes at frame 600, leaving 600 still frames at the last
             // update. If its going were ignored, the first one, which never moves, would make the
             // flock still.
             if (f < 600) {
                 flock.push_back({&kB, {2, 1}});
             }
             return flock;
         },
         TLMStillFlockWatch::kStillFrames + 1, false},
        {"no chicken left: never still", [](int) { return std::vector<Chicken>{}; },
         2 * TLMStillFlockWatch::kStillFrames, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new watch for each case keeps the reference positions of one flock out of the next.
        TLMStillFlockWatch watch;
        for (int frame = 0; frame < c.frames; ++frame) {
            watch.update(c.flock(frame));
        }
        EXPECT_EQ(watch.isStill(), c.still) << watch.getStillFrames();
        watch.reset();
        EXPECT_FALSE(watch.isStill());
        EXPECT_EQ(watch.getStillFrames(), 0);
    }
}

}  // namespace
