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
// the running pass, and an unscheduled callback is never called again.
class Scheduler : public Ref {
public:
    using Callback = std::function<void(float dt)>;
    // Repeat count meaning "until unscheduled".
    static constexpr unsigned kRepeatForever = 0xFFFFFFFEu;

    Scheduler();
    ~Scheduler() override;

    // Advances every update and timer by `dt` seconds (scaled by the time scale).
    void update(float dt);
    float getTimeScale() const { return timeScale; }
    void setTimeScale(float value) { timeScale = value; }

    // Per-frame update of `target`. Scheduling an already scheduled target changes its
    // priority only if it differs; the callback is replaced.
    void scheduleUpdate(void* target, int priority, bool paused, Callback callback);
    void unscheduleUpdate(void* target);
    bool hasUpdate(void* target) const;

    // A timer called every `interval` seconds (0: every frame) after a first wait of `delay`
    // seconds, `repeat` further times after the first call. Re-scheduling an existing key of the
    // same target changes its interval, repeat and delay and restarts it.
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

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

private:
    struct Impl;
    Impl* impl;
    float timeScale = 1.0f;
};

}  // namespace engine
