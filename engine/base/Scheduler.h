#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// Drives time: per-frame updates ordered by priority (lower first, equal priority in order of
// scheduling) and keyed timers with interval, repeat count and delay. Targets are opaque
// pointers (usually nodes) that can be paused and resumed as a whole. Scheduling and
// unscheduling from inside any callback is safe: the change takes effect without invalidating
// the running pass, and an unscheduled callback is never called again. Updates and timers
// scheduled during a pass get their first call in the next frame.
//
// Each frame runs the updates in order, then the timers, target by target in order of first
// scheduling. A timer accumulates the time of the frames it lives through and is called when
// the accumulated time reaches its interval, keeping the remainder, so it never drifts; a long
// frame that spans several intervals gives several calls.
class Scheduler : public Ref {
  public:
    using Callback = std::function<void(float dt)>;
    // Repeat count meaning "until unscheduled".
    static constexpr unsigned kRepeatForever = 0xFFFFFFFEu;
    // Seconds by which a time counts as reached early. Frame times are floats: thirty frames of
    // 1/60 s may sum to a hair under 0.5 s, and must still fire a 0.5 s timer in frame 30. This
    // is far below any frame (16.7 ms) and far above the rounding of summed frame times.
    static constexpr double kTimeEpsilon = 1e-5;

    Scheduler();
    ~Scheduler() override;

    // Advances every update and timer by `dt` seconds (scaled by the time scale). A negative or
    // non-finite `dt` counts as 0. A call from inside a callback of this scheduler is ignored.
    void update(float dt);
    float getTimeScale() const { return timeScale; }
    void setTimeScale(float value) { timeScale = value; }

    // Per-frame update of `target`. Scheduling an already scheduled target changes its
    // priority only if it differs; the callback is replaced. `paused` is the state of a target
    // that has nothing scheduled yet; a target that has keeps its state.
    void scheduleUpdate(void* target, int priority, bool paused, Callback callback);
    void unscheduleUpdate(void* target);
    bool hasUpdate(void* target) const;

    // A timer called every `interval` seconds (0: every frame) after a first wait of `delay`
    // seconds, `repeat` further times after the first call. Re-scheduling an existing key of the
    // same target changes its interval, repeat and delay and restarts it. The callback receives
    // the time its call stands for: the delay for the first call after a delay, else the
    // interval, or the frame time for a timer called every frame. Negative times count as 0.
    void schedule(Callback callback, void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(Callback callback, void* target, float interval, bool paused,
                  const std::string& key) {
        schedule(std::move(callback), target, interval, kRepeatForever, 0.0f, paused, key);
    }
    void scheduleOnce(Callback callback, void* target, float delay, const std::string& key) {
        schedule(std::move(callback), target, 0.0f, 0, delay, false, key);
    }
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, void* target) const;

    // Removes the target's update and timers.
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    // Pausing concerns a target that has something scheduled; its update and timers keep their
    // place and their accumulated time.
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Hands the target's update and timers to `destination` as they stand (priority, callback,
    // time accumulated, calls made, paused state), after what it already holds; nothing of the
    // target is left here. Used when a node moves to a tree driven by another scheduler.
    void moveTarget(void* target, Scheduler& destination);

  private:
    struct Impl;
    Impl* impl;
    float timeScale = 1.0f;
};

}  // namespace engine
