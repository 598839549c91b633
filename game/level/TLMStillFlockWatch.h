#pragma once

#include <box2d/b2_math.h>

#include <cstddef>
#include <vector>

// Tells when a level has come to a standstill, so that the player is shown it can be retried
// rather than left waiting: no chicken still in the level has moved more than kMoveMetres from
// where it last moved for kStillFrames frames of play (20 s at 60 frames a second). A chicken that
// leaves the level (saved, lost) or comes into it counts as movement.
class TLMStillFlockWatch {
  public:
    static constexpr float kMoveMetres = 0.1f;
    static constexpr int kStillFrames = 20 * 60;

    // Once per frame played, with each chicken's identity and body position (metres).
    struct Chicken {
        const void* id;
        b2Vec2 position;
    };
    void update(const std::vector<Chicken>& chickens);
    // Starts counting again (a restart, the level not running).
    void reset();

    // Frames since a chicken last moved.
    int getStillFrames() const { return stillFrames; }
    // The flock has stood still for kStillFrames (and there is a flock).
    bool isStill() const { return stillFrames >= kStillFrames; }

  private:
    // Where each chicken last moved from, in the order given.
    std::vector<Chicken> anchors;
    int stillFrames = 0;
};
