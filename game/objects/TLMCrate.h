#pragma once

#include <box2d/b2_math.h>

#include <cstdint>

class TQB2Node;

// What the two crates (Box and Magicbox) share: their set-up as dynamic, all-category bodies
// with cut corners whose picture is scaled to their height, and the rule of their landing sound.

// The crate's picture (scaled so that a 1 m tall crate shows it at scale 1) in the objects
// batch, following the body and its rotation; begin and end contacts recorded; the box rebuilt
// with its corners cut by (cutX, cutY) metres; a dynamic body with `gravityScale` and the
// all-category filter. The caller sets the density and starts the per-frame step.
void setUpCrate(TQB2Node& crate, const char* frameName, float cutX, float cutY, float gravityScale);

// When a crate lands: more recorded contacts than in the previous frame, more than 10 frames
// after the last landing sound, and moving faster than 1 m/s. The speed is the one the crate had
// at the end of the previous frame, the speed it hit with: by the time the new contact is seen,
// the solver has already stopped it.
class TLMCrateLanding {
  public:
    static constexpr int kSoundInterval = 10;
    static constexpr float kMinSpeed = 1.0f;

    // `contacts`: the count the first frame compares with (999 for no sound in the first frame).
    explicit TLMCrateLanding(uint16_t contacts) : previousContactCount(contacts) {}

    // Once per playing frame: the larger of the two speeds the crate hit with when a landing
    // sound is due in this frame (it is then counted as played), 0 otherwise.
    float update(int32_t counter, uint16_t contacts, const b2Vec2& velocity);

    uint16_t getPreviousContactCount() const { return previousContactCount; }
    uint32_t getLastSoundFrame() const { return lastSoundFrame; }

  private:
    uint16_t previousContactCount;
    uint32_t lastSoundFrame = 0;
    b2Vec2 previousVelocity{0.0f, 0.0f};
};
