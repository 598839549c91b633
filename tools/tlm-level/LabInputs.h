#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "game/replay/TLMReplay.h"

// The level lab's inputs: a replay cut into gestures, the same replay played with a player's
// slack, and the trivial plays every level is tried with. Pure functions of their arguments and
// of a seeded generator, so a lab run is repeatable and the jitter can be unit tested.

// A 64-bit generator with its own uniform draws (splitmix64): the same numbers from every
// standard library.
class LabRandom {
  public:
    explicit LabRandom(uint64_t seed) : state(seed) {}
    uint64_t next();
    // Uniform in [0, 1).
    double uniform();
    // Uniform in [low, high].
    double between(double low, double high) { return low + (high - low) * uniform(); }
    // Uniform integer in [low, high].
    long integer(long low, long high);

  private:
    uint64_t state;
};

// One finger gesture of a replay: a down with its moves and its up (or a lone back key). A tap
// aimed at a chicken names it (its index among the level's chickens) and where on it the finger
// lies, so that a shifted tap can follow the chicken as a player's eye would.
struct LabGesture {
    std::vector<TLMReplayInput> inputs;
    int aimChicken = -1;
    engine::Vec2 aimOffset;

    long startFrame() const { return inputs.empty() ? 0 : inputs.front().frame; }
    long endFrame() const { return inputs.empty() ? 0 : inputs.back().frame; }
    bool isBack() const {
        return inputs.size() == 1 && inputs[0].kind == TLMReplayInput::Kind::Back;
    }
    // A down and an up without moves, within a few frames and a few points.
    bool isTap() const;
};

// The slack a player has: each gesture as a whole starts up to `frames` early or late and lies
// up to `offset` points off in x and y; each of its points wobbles by up to `wobble` more.
struct LabSlack {
    long frames = 6;
    float offset = 10.0f;
    float wobble = 3.0f;
};

namespace LabInputs {

// The gestures of a replay in order. Inputs outside a down..up (a stray move or up) stay in a
// gesture of their own.
std::vector<LabGesture> split(const std::vector<TLMReplayInput>& inputs);
// The gestures back as replay inputs in frame order.
std::vector<TLMReplayInput> join(const std::vector<LabGesture>& gestures);

// The gestures with a player's slack. A gesture never starts before frame 0 nor before the
// previous one has ended (one finger); the back key keeps its frame. The tap that closes a
// tutorial picture (the first gesture when `keepFirst`) is shifted in place only.
std::vector<LabGesture> jitter(const std::vector<LabGesture>& gestures, const LabSlack& slack,
                               LabRandom& random, bool keepFirst);

// The gesture count a player makes: back keys and the tutorial-closing tap not counted.
int playerGestureCount(const std::vector<LabGesture>& gestures, bool tutorialShown);

// The tap that closes the tutorial picture (when the level shows one), at the screen centre.
std::vector<TLMReplayInput> tutorialCloser(bool tutorialShown);
// One tap on the hero at `hero` (design points), after the closer.
std::vector<TLMReplayInput> tapOn(const engine::Vec2& hero, bool tutorialShown);
// One straight drag of the hero from `hero` to x `toX` at its height over `frames` frames, the
// finger lifted 30 frames after it arrives.
std::vector<TLMReplayInput> dragTo(const engine::Vec2& hero, float toX, long frames,
                                   bool tutorialShown);
// A random single drag: grabs the hero at `hero` between frames 4 and 124, drags it in a
// straight line to a random point of the 480 x 320 screen over 10 to 120 frames, holds it there
// up to 120 frames and lets go.
std::vector<TLMReplayInput> randomDrag(const engine::Vec2& hero, LabRandom& random,
                                       bool tutorialShown);

}  // namespace LabInputs
