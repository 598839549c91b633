/*
 * Calls per-frame updates and keyed timers, and lets callbacks change the schedule while it runs.
 * Each target has one record that ties its update entry and its timers together and carries the
 * paused flag. Removal just marks an entry, new updates queue in pendingUpdates and new timers are
 * appended to their record, so nothing a running pass is walking over gets freed or reordered.
 * Impl::sweep later applies the marks; it returns at once while a pass is running, so the
 * scheduling methods can call it freely, and update() calls it when the pass ends.
 */
#include "engine/base/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace engine {

namespace {

struct TargetRecord;

struct UpdateEntry {
    TargetRecord* record = nullptr;
    int priority = 0;
    // Order of first scheduling; a replaced callback keeps its place.
    uint64_t order = 0;
    Scheduler::Callback callback;
    bool removed = false;
};

struct TimerEntry {
    std::string key;
    Scheduler::Callback callback;
    double interval = 0.0;
    double delay = 0.0;
    unsigned repeat = 0;
    unsigned timesCalled = 0;
    // Seconds accumulated towards the next call (may be a hair negative after an early call).
    double elapsed = 0.0;
    bool waitingForDelay = false;
    bool removed = false;
    // Pass number during which it was scheduled: it waits for the next pass.
    uint64_t scheduledInPass = 0;
};

// Holds what is scheduled for one target. Update entries and the lookup map keep raw pointers to
// it, so records live on the heap and stay put when the vector grows.
struct TargetRecord {
    void* target = nullptr;
    bool paused = false;
    // The live update entry (active or pending), if any.
    UpdateEntry* update = nullptr;
    std::vector<std::unique_ptr<TimerEntry>> timers;
    size_t liveTimers = 0;
    bool timersDirty = false;

    bool isEmpty() const { return update == nullptr && liveTimers == 0; }
    // Skips marked timers, since a replaced one with the same key can stay in the list until the
    // next sweep.
    TimerEntry* findTimer(const std::string& key) const {
        for (const auto& timer : timers) {
            if (!timer->removed && timer->key == key) {
                return timer.get();
            }
        }
        return nullptr;
    }
};

// Ties on priority fall back to order, so entries (0, 3) and (0, 5) run in that sequence and (-1,
// 9) runs before both.
bool runsBefore(const UpdateEntry* a, const UpdateEntry* b) {
    return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
}

double clampTime(float seconds) {
    return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0;
}

}  // namespace

struct Scheduler::Impl {
    // Active updates in calling order; never restructured during a pass.
    std::vector<std::unique_ptr<UpdateEntry>> updates;
    // Updates scheduled during a pass, merged after it.
    std::vector<std::unique_ptr<UpdateEntry>> pendingUpdates;
    bool updatesDirty = false;

    // Targets in order of first scheduling; records are only erased outside a pass.
    std::vector<std::unique_ptr<TargetRecord>> records;
    std::unordered_map<void*, TargetRecord*> recordByTarget;
    bool recordsDirty = false;

    uint64_t nextOrder = 1;
    uint64_t pass = 0;
    bool updating = false;

    TargetRecord* find(void* target) const {
        auto it = recordByTarget.find(target);
        return it == recordByTarget.end() ? nullptr : it->second;
    }

    TargetRecord* findOrCreate(void* target, bool paused) {
        if (TargetRecord* record = find(target)) {
            return record;
        }
        auto record = std::make_unique<TargetRecord>();
        record->target = target;
        record->paused = paused;
        TargetRecord* raw = record.get();
        records.push_back(std::move(record));
        recordByTarget[target] = raw;
        return raw;
    }

    // Detaches the entry at once, so hasUpdate() turns false immediately, while the entry itself
    // waits for the sweep. The record may now be empty, hence recordsDirty.
    void removeUpdate(TargetRecord* record) {
        if (record->update) {
            record->update->removed = true;
            record->update = nullptr;
            updatesDirty = true;
            recordsDirty = true;
        }
    }

    void removeTimer(TargetRecord* record, TimerEntry* timer) {
        if (!timer->removed) {
            timer->removed = true;
            --record->liveTimers;
            record->timersDirty = true;
            recordsDirty = true;
        }
    }

    void removeAll(TargetRecord* record) {
        removeUpdate(record);
        for (auto& timer : record->timers) {
            removeTimer(record, timer.get());
        }
    }

    // Applies the marks outside a pass. Removed entries leave the structures first and are
    // destroyed last, so a callback whose destruction reaches back into the scheduler finds it
    // consistent.
    void sweep() {
        if (updating) {
            return;
        }
        std::vector<std::unique_ptr<UpdateEntry>> deadUpdates;
        std::vector<std::unique_ptr<TimerEntry>> deadTimers;
        std::vector<std::unique_ptr<TargetRecord>> deadRecords;

        if (updatesDirty) {
            updatesDirty = false;
            auto live = std::stable_partition(updates.begin(), updates.end(),
                                              [](const auto& entry) { return !entry->removed; });
            std::move(live, updates.end(), std::back_inserter(deadUpdates));
            updates.erase(live, updates.end());
            for (auto& entry : pendingUpdates) {
                if (entry->removed) {
                    deadUpdates.push_back(std::move(entry));
                }
            }
            pendingUpdates.erase(std::remove(pendingUpdates.begin(), pendingUpdates.end(), nullptr),
                                 pendingUpdates.end());
        }
        // Inserts each pending entry by priority and order. Replaced entries have already left, so
        // a new callback that inherited order 2 lands exactly where the old one was: between
        // orders 1 and 3 of the same priority.
        for (auto& entry : pendingUpdates) {
            auto at = std::upper_bound(
                updates.begin(), updates.end(), entry,
                [](const auto& a, const auto& b) { return runsBefore(a.get(), b.get()); });
            updates.insert(at, std::move(entry));
        }
        pendingUpdates.clear();

        if (recordsDirty) {
            recordsDirty = false;
            for (auto& record : records) {
                if (record->timersDirty) {
                    record->timersDirty = false;
                    auto& timers = record->timers;
                    auto live =
                        std::stable_partition(timers.begin(), timers.end(),
                                              [](const auto& timer) { return !timer->removed; });
                    std::move(live, timers.end(), std::back_inserter(deadTimers));
                    timers.erase(live, timers.end());
                }
                // The paused state goes with the record, so a target scheduled again later starts
                // with the state passed then, and at the end of the target order.
                if (record->isEmpty()) {
                    recordByTarget.erase(record->target);
                    deadRecords.push_back(std::move(record));
                }
            }
            records.erase(std::remove(records.begin(), records.end(), nullptr), records.end());
        }
        // The dead entries are destroyed here, after every structure is consistent again.
    }

    // Calls a timer once; the last call unschedules it first, so that the callback may
    // schedule the same key again.
    void fire(TargetRecord* record, TimerEntry* timer, float dt) {
        // Counts the call before making it: repeat 0 is passed by the first call (1 > 0), repeat 2
        // by the third. A timer with kRepeatForever skips the comparison.
        ++timer->timesCalled;
        if (timer->repeat != kRepeatForever && timer->timesCalled > timer->repeat) {
            removeTimer(record, timer);
        }
        timer->callback(dt);
    }

    bool stillRuns(const TargetRecord* record, const TimerEntry* timer) const {
        return !timer->removed && !record->paused;
    }

    // Adds the frame to the timer's time and makes each call that has come due. With a delay of 1
    // s, an interval of 0.5 s and a frame of 1.6 s, the first call gets 1.0 and leaves 0.6, the
    // second gets 0.5 and leaves 0.1 for later frames.
    void stepTimer(TargetRecord* record, TimerEntry* timer, double dt, float frameDt) {
        timer->elapsed += dt;
        bool everyFrame = timer->interval <= kTimeEpsilon;
        if (timer->waitingForDelay) {
            if (timer->elapsed < timer->delay - kTimeEpsilon) {
                return;
            }
            timer->elapsed -= timer->delay;
            timer->waitingForDelay = false;
            fire(record, timer, static_cast<float>(timer->delay));
            if (everyFrame) {
                timer->elapsed = 0.0;
                return;
            }
        } else if (everyFrame) {
            // Such a timer must not reach the loop below: with interval 0 the subtraction changes
            // nothing, and it would make all its repeats in one frame.
            timer->elapsed = 0.0;
            fire(record, timer, frameDt);
            return;
        }
        // Checked before each call, because the callback may unschedule or pause its own timer.
        // After a pause the unspent time stays in `elapsed`, and calls still due are made once the
        // target resumes.
        while (stillRuns(record, timer) && timer->elapsed >= timer->interval - kTimeEpsilon) {
            // Subtracted before the call, so that moveTarget() run from the callback copies a
            // timer that does not count this interval again.
            timer->elapsed -= timer->interval;
            fire(record, timer, static_cast<float>(timer->interval));
        }
    }
};

Scheduler::Scheduler() : impl(new Impl) {}

Scheduler::~Scheduler() {
    // Callbacks are destroyed while the scheduler still works: their captures may call back.
    unscheduleAll();
    delete impl;
}

void Scheduler::update(float dt) {
    if (impl->updating) {
        return;
    }
    // The scaled product is clamped, so a negative time scale also gives 0. Callbacks still run in
    // such a frame, with a time of 0.
    const float frameDt = static_cast<float>(clampTime(dt * timeScale));
    const double step = frameDt;
    impl->updating = true;
    // Numbers passes from 1, which leaves 0 in scheduledInPass to mean scheduled outside a pass.
    ++impl->pass;

    // The vector is not restructured during the pass: new updates wait in pendingUpdates.
    for (size_t i = 0; i < impl->updates.size(); ++i) {
        UpdateEntry* entry = impl->updates[i].get();
        if (!entry->removed && !entry->record->paused) {
            entry->callback(frameDt);
        }
    }

    // Records and timer lists only grow during the pass, and entries are heap-stable.
    for (size_t r = 0; r < impl->records.size(); ++r) {
        TargetRecord* record = impl->records[r].get();
        // The size is read anew each round because callbacks may append timers; those carry the
        // current pass number and are skipped. Pausing the target holds back its remaining timers
        // for this frame.
        for (size_t t = 0; t < record->timers.size() && !record->paused; ++t) {
            TimerEntry* timer = record->timers[t].get();
            if (!timer->removed && timer->scheduledInPass != impl->pass) {
                impl->stepTimer(record, timer, step, frameDt);
            }
        }
    }

    impl->updating = false;
    impl->sweep();
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, Callback callback) {
    if (!callback) {
        return;
    }
    TargetRecord* record = impl->findOrCreate(target, paused);
    auto entry = std::make_unique<UpdateEntry>();
    entry->record = record;
    entry->priority = priority;
    entry->callback = std::move(callback);
    // Must look at the old entry before removeUpdate() detaches it. With another priority the
    // target takes a fresh order and goes behind the entries already at that priority.
    if (record->update && record->update->priority == priority) {
        // Same place in the order, new callback.
        entry->order = record->update->order;
    } else {
        entry->order = impl->nextOrder++;
    }
    impl->removeUpdate(record);
    record->update = entry.get();
    impl->pendingUpdates.push_back(std::move(entry));
    impl->sweep();
}

void Scheduler::unscheduleUpdate(void* target) {
    if (TargetRecord* record = impl->find(target)) {
        impl->removeUpdate(record);
        impl->sweep();
    }
}

bool Scheduler::hasUpdate(void* target) const {
    const TargetRecord* record = impl->find(target);
    return record && record->update;
}

void Scheduler::schedule(Callback callback, void* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
    if (!callback) {
        return;
    }
    TargetRecord* record = impl->findOrCreate(target, paused);
    // Keeps at most one live timer per key. The replacement is appended, so it runs after the
    // target's other timers.
    if (TimerEntry* old = record->findTimer(key)) {
        impl->removeTimer(record, old);
    }
    auto timer = std::make_unique<TimerEntry>();
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = clampTime(interval);
    timer->delay = clampTime(delay);
    timer->repeat = repeat;
    timer->waitingForDelay = timer->delay > 0.0;
    timer->scheduledInPass = impl->updating ? impl->pass : 0;
    record->timers.push_back(std::move(timer));
    ++record->liveTimers;
    impl->sweep();
}

void Scheduler::unschedule(const std::string& key, void* target) {
    TargetRecord* record = impl->find(target);
    if (!record) {
        return;
    }
    if (TimerEntry* timer = record->findTimer(key)) {
        impl->removeTimer(record, timer);
        impl->sweep();
    }
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    const TargetRecord* record = impl->find(target);
    return record && record->findTimer(key);
}

void Scheduler::unscheduleAllForTarget(void* target) {
    if (TargetRecord* record = impl->find(target)) {
        impl->removeAll(record);
        impl->sweep();
    }
}

void Scheduler::unscheduleAll() {
    // This loop just marks entries, so no callback is destroyed, and none can call back, while the
    // records are being walked.
    for (auto& record : impl->records) {
        impl->removeAll(record.get());
    }
    impl->sweep();
}

void Scheduler::pauseTarget(void* target) {
    if (TargetRecord* record = impl->find(target)) {
        record->paused = true;
    }
}

void Scheduler::resumeTarget(void* target) {
    if (TargetRecord* record = impl->find(target)) {
        record->paused = false;
    }
}

bool Scheduler::isTargetPaused(void* target) const {
    const TargetRecord* record = impl->find(target);
    return record && record->paused;
}

// Copies the live entries into the destination, replacing its update for the target and its timers
// with the same keys, then removes the originals. The source record is read until the end, so
// removal must come last.
void Scheduler::moveTarget(void* target, Scheduler& destination) {
    TargetRecord* record = impl->find(target);
    if (!record || &destination == this) {
        return;
    }
    // Copies, not moves: the callback being copied may be the one running now.
    if (UpdateEntry* update = record->update) {
        destination.scheduleUpdate(target, update->priority, record->paused, update->callback);
    }
    TargetRecord* moved = destination.impl->findOrCreate(target, record->paused);
    for (const auto& timer : record->timers) {
        if (timer->removed) {
            continue;
        }
        if (TimerEntry* old = moved->findTimer(timer->key)) {
            destination.impl->removeTimer(moved, old);
        }
        // Carries over elapsed time, pending delay and calls made: a timer with repeat 4 that was
        // called twice has three calls left.
        auto copy = std::make_unique<TimerEntry>(*timer);
        // Pass numbers are local to each scheduler; a stamp from this one could match the
        // destination's pass by chance and hold the timer back.
        copy->scheduledInPass = destination.impl->updating ? destination.impl->pass : 0;
        moved->timers.push_back(std::move(copy));
        ++moved->liveTimers;
    }
    // An empty record (a target with nothing live) is dropped by the sweep.
    destination.impl->recordsDirty = true;
    destination.impl->sweep();
    impl->removeAll(record);
    impl->sweep();
}

}  // namespace engine
