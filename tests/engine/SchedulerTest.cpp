/*
 * Drives a scheduler by hand with chosen time steps and checks which callbacks run, in what order,
 * in which frame and with what time. The fixture raises its frame counter just before each update,
 * so a callback that records the counter tells the step it ran in. Targets are told apart by
 * address alone. The table-driven tests run their rows on one scheduler, so each row has to reset
 * the counter and remove what it scheduled before the next one starts.
 */
#include "engine/base/Scheduler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// At this step 0.5 s takes 30 frames and 0.1 s takes 6, which is where the expected frame numbers
// come from.
constexpr float kFrame = 1.0f / 60.0f;

// A scheduler of its own for each test, and distinct addresses to act as targets.
// Public: the table-driven cases reach the fixture from their lambdas.
class SchedulerTest : public ::testing::Test {
  public:
    // The RefPtr takes a reference of its own, so the one that came with `new` is given up here.
    // Without the release the scheduler would outlive the fixture.
    SchedulerTest() : scheduler(new Scheduler()) { scheduler->release(); }

    // The counter goes up before the update, so callbacks of the first step see frame 1. It
    // carries on across calls until a test sets it back to 0.
    void stepFrames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) {
            ++frame;
            scheduler->update(dt);
        }
    }

    RefPtr<Scheduler> scheduler;
    int frame = 0;
    // Only the addresses matter, as keys for the scheduler; the values are never read.
    int targets[8] = {};
    std::vector<std::string> log;
    // Kept in the fixture because the callback stored here reads it again to reschedule itself,
    // long after the set-up lambda that filled it has returned.
    Scheduler::Callback again;
};

// Lower priorities run first and equal ones keep the order in which they were scheduled: INT_MIN,
// -3, then the two zeros c and f, then the two fives a and d.
TEST_F(SchedulerTest, UpdatesRunByPriorityThenInSchedulingOrder) {
    struct Entry {
        const char* name;
        int priority;
    };
    const Entry kEntries[] = {{"a", 5}, {"b", -3}, {"c", 0}, {"d", 5}, {"e", INT_MIN}, {"f", 0}};
    for (size_t i = 0; i < std::size(kEntries); ++i) {
        // The callback takes its own copy of the name, as this variable is gone before the first
        // update.
        std::string name = kEntries[i].name;
        scheduler->scheduleUpdate(&targets[i], kEntries[i].priority, false,
                                  [this, name](float) { log.push_back(name); });
    }
    stepFrames(1);
    EXPECT_THAT(log, ElementsAre("e", "b", "c", "f", "a", "d"));

    // Same priority: the callback is replaced and keeps its place. New priority: it moves to
    // the end of its new group.
    log.clear();
    // Target 2 is "c", still at priority 0, so "C" stays ahead of "f". Target 0 is "a", going from
    // 5 to -3, so "A" lands behind "b".
    scheduler->scheduleUpdate(&targets[2], 0, false, [this](float) { log.push_back("C"); });
    scheduler->scheduleUpdate(&targets[0], -3, false, [this](float) { log.push_back("A"); });
    stepFrames(1);
    EXPECT_THAT(log, ElementsAre("e", "b", "A", "C", "f", "d"));
    EXPECT_TRUE(scheduler->hasUpdate(&targets[0]));

    log.clear();
    scheduler->unscheduleUpdate(&targets[1]);
    EXPECT_FALSE(scheduler->hasUpdate(&targets[1]));
    stepFrames(1);
    EXPECT_THAT(log, ElementsAre("e", "A", "C", "f", "d"));
}

// The repeat count is the number of calls after the first one, so 2 repeats make three calls. A
// delay replaces the first interval and is not added to it: 0.25 s then every 0.5 s fires in
// frames 15, 45 and 75.
TEST_F(SchedulerTest, TimersFireInTheFrameTheirTimeIsReached) {
    struct Case {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        int frames;
        std::vector<int> callFrames;
        // Comes last with a default so that just the rows with another step length need to give
        // it.
        float dt = kFrame;
    };
    const unsigned kForever = Scheduler::kRepeatForever;
    const Case kCases[] = {
        {"every frame", 0.0f, kForever, 0.0f, 4, {1, 2, 3, 4}},
        {"every frame, 2 repeats", 0.0f, 2, 0.0f, 6, {1, 2, 3}},
        {"0.5 s forever", 0.5f, kForever, 0.0f, 100, {30, 60, 90}},
        {"0.5 s, 1 repeat", 0.5f, 1, 0.0f, 200, {30, 60}},
        {"0.1 s", 0.1f, kForever, 0.0f, 20, {6, 12, 18}},
        {"1/3 s", 1.0f / 3.0f, kForever, 0.0f, 60, {20, 40, 60}},
        {"once after 1 s", 0.0f, 0, 1.0f, 120, {60}},
        {"0.25 s delay, then every 0.5 s, 2 repeats", 0.5f, 2, 0.25f, 300, {15, 45, 75}},
        {"0.1 s delay, then every frame, 3 repeats", 0.0f, 3, 0.1f, 30, {6, 7, 8, 9}},
        {"negative interval and delay count as 0", -1.0f, 1, -2.0f, 5, {1, 2}},
        // 0.01f is a hair under 0.01: fifty of them fall short of 0.5 by about 1e-8 s.
        {"0.5 s in frames of 0.01 s", 0.5f, kForever, 0.0f, 100, {50, 100}, 0.01f},
        {"0.2 s delay in frames of 0.01 s", 0.0f, 0, 0.2f, 100, {20}, 0.01f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        frame = 0;
        std::vector<int> calls;
        scheduler->schedule([&](float) { calls.push_back(frame); }, &targets[0], c.interval,
                            c.repeat, c.delay, false, "timer");
        stepFrames(c.frames, c.dt);
        EXPECT_EQ(calls, c.callFrames);
        // The finite rows run long enough to use up their repeats, and a timer that has done so is
        // no longer scheduled. The endless ones still are.
        EXPECT_EQ(scheduler->isScheduled("timer", &targets[0]), c.repeat == kForever);
        // The callback refers to this row's `calls`, so it must be gone before that vector is
        // destroyed, and the next row reuses the same target and key.
        scheduler->unscheduleAllForTarget(&targets[0]);
    }
}

// A timer with no interval is given the length of the frame. Otherwise a call gets the time it
// waited for: the delay for the first call, the interval for the next.
TEST_F(SchedulerTest, TimerCallbacksGetTheTimeTheirCallStandsFor) {
    std::vector<float> received;
    auto record = [&](float dt) { received.push_back(dt); };
    scheduler->schedule(record, &targets[0], 0.0f, 1, 0.0f, false, "frame");
    stepFrames(2, 0.02f);
    EXPECT_THAT(received, ElementsAre(0.02f, 0.02f));

    // The first timer ended after its two calls, so it adds nothing to the values checked below.
    received.clear();
    scheduler->schedule(record, &targets[0], 0.25f, 1, 0.5f, false, "delayed");
    stepFrames(1, 0.5f);
    stepFrames(1, 0.25f);
    EXPECT_THAT(received, ElementsAre(0.5f, 0.25f));
}

TEST_F(SchedulerTest, LongFrameCatchesUpAndCarriesTheRemainder) {
    int calls = 0;
    scheduler->schedule([&](float) { ++calls; }, &targets[0], 0.1f, false, "t");
    // 0.35 s holds three whole intervals of 0.1 s, so the callback runs three times within this
    // one update.
    stepFrames(1, 0.35f);
    EXPECT_EQ(calls, 3);
    // 0.05 s were left over: another 0.05 s completes the fourth interval.
    stepFrames(1, 0.05f);
    EXPECT_EQ(calls, 4);
    // The fourth call used up the remainder, so this step only brings the timer to 0.05 s of the
    // next 0.1 s.
    stepFrames(1, 0.05f);
    EXPECT_EQ(calls, 4);
}

// At half speed a frame counts for 1/120 s, so 0.5 s takes 60 frames instead of 30, and update
// callbacks receive the scaled step.
TEST_F(SchedulerTest, TimeScaleStretchesTime) {
    std::vector<int> calls;
    float updateDt = 0.0f;
    scheduler->setTimeScale(0.5f);
    scheduler->schedule([&](float) { calls.push_back(frame); }, &targets[0], 0.5f, false, "t");
    scheduler->scheduleUpdate(&targets[1], 0, false, [&](float dt) { updateDt = dt; });
    stepFrames(120);
    EXPECT_THAT(calls, ElementsAre(60, 120));
    EXPECT_FLOAT_EQ(updateDt, kFrame * 0.5f);
}

TEST_F(SchedulerTest, PausedTargetsNeitherUpdateNorAccumulateTime) {
    int updates = 0;
    std::vector<int> timerFrames;
    int otherUpdates = 0;
    scheduler->scheduleUpdate(&targets[0], 0, false, [&](float) { ++updates; });
    scheduler->schedule([&](float) { timerFrames.push_back(frame); }, &targets[0], 0.5f, false,
                        "t");
    scheduler->scheduleUpdate(&targets[1], 0, false, [&](float) { ++otherUpdates; });

    stepFrames(10);
    scheduler->pauseTarget(&targets[0]);
    EXPECT_TRUE(scheduler->isTargetPaused(&targets[0]));
    EXPECT_FALSE(scheduler->isTargetPaused(&targets[1]));
    stepFrames(100);
    EXPECT_EQ(updates, 10);
    EXPECT_THAT(timerFrames, IsEmpty());
    // The other target ran through the pause as well: 10 + 100 frames.
    EXPECT_EQ(otherUpdates, 110);

    scheduler->resumeTarget(&targets[0]);
    stepFrames(20);
    // 10 frames before the pause and 20 after reach 0.5 s.
    EXPECT_THAT(timerFrames, ElementsAre(130));
    EXPECT_EQ(updates, 30);

    // A target scheduled paused waits for its resume.
    int late = 0;
    // The third argument schedules the target as paused.
    scheduler->scheduleUpdate(&targets[2], 0, true, [&](float) { ++late; });
    stepFrames(3);
    EXPECT_EQ(late, 0);
    scheduler->resumeTarget(&targets[2]);
    stepFrames(3);
    EXPECT_EQ(late, 3);
}

// Each row changes the schedule while an update pass is running. Removals take effect at once,
// even for callbacks still to come in the same pass, while additions wait for the next frame. The
// expected logs also show that timers run after the updates of a frame.
TEST_F(SchedulerTest, ChangesFromInsideCallbacksAreSafe) {
    struct Case {
        const char* name;
        // Installs the callbacks; `log` collects "name@frame".
        std::function<void(SchedulerTest&)> setUp;
        int frames;
        std::vector<std::string> expected;
    };
    // Refers to the fixture but copies the name, so the returned callback reads the frame number
    // at the time of its call and does not depend on the caller's string.
    auto logger = [](SchedulerTest& t, std::string name) {
        return [&t, name](float) { t.log.push_back(name + "@" + std::to_string(t.frame)); };
    };
    const Case kCases[] = {
        {"an update unschedules itself",
         [](SchedulerTest& t) {
             // The capture is used after the unschedule: it must still be alive.
             std::string name = "self";
             t.scheduler->scheduleUpdate(&t.targets[0], 0, false, [&t, name](float) {
                 t.scheduler->unscheduleUpdate(&t.targets[0]);
                 t.log.push_back(name + "@" + std::to_string(t.frame));
             });
         },
         3,
         {"self@1"}},
        {"an update unschedules a later one",
         [&](SchedulerTest& t) {
             t.scheduler->scheduleUpdate(&t.targets[0], 0, false, [&t](float) {
                 t.log.push_back("first@" + std::to_string(t.frame));
                 t.scheduler->unscheduleUpdate(&t.targets[1]);
             });
             // Priority 1 puts this one after the callback that removes it, so it is dropped
             // before its first call.
             t.scheduler->scheduleUpdate(&t.targets[1], 1, false, logger(t, "later"));
         },
         2,
         {"first@1", "first@2"}},
        {"an update unschedules an earlier one",
         [&](SchedulerTest& t) {
             // Runs before its remover in frame 1, so it logs once and is gone from frame 2 on.
             t.scheduler->scheduleUpdate(&t.targets[0], 0, false, logger(t, "earlier"));
             t.scheduler->scheduleUpdate(&t.targets[1], 1, false, [&t](float) {
                 t.log.push_back("second@" + std::to_string(t.frame));
                 t.scheduler->unscheduleUpdate(&t.targets[0]);
             });
         },
         2,
         {"earlier@1", "second@1", "second@2"}},
        {"an update unschedules everything, timers included",
         [&](SchedulerTest& t) {
             t.scheduler->scheduleUpdate(&t.targets[0], 0, false, [&t](float) {
                 t.log.push_back("all@" + std::to_string(t.frame));
                 t.scheduler->unscheduleAll();
             });
             t.scheduler->scheduleUpdate(&t.targets[1], 1, false, logger(t, "update"));
             // The timer is still to come when the update clears the schedule, so it must not run
             // even in frame 1.
             t.scheduler->schedule(logger(t, "timer"), &t.targets[2], 0.0f, false, "k");
         },
         2,
         {"all@1"}},
        {"an update schedules a new one, which starts next frame",
         [&](SchedulerTest& t) {
             t.scheduler->scheduleUpdate(&t.targets[0], 0, false, [&t, logger](float) {
                 t.log.push_back("maker@" + std::to_string(t.frame));
                 // Only the first call adds something. In frame 2 the check finds the update
                 // there, so it is not replaced.
                 if (!t.scheduler->hasUpdate(&t.targets[1])) {
                     // Runs before the maker once merged, by priority.
                     t.scheduler->scheduleUpdate(&t.targets[1], -1, false, logger(t, "new"));
                     t.scheduler->schedule(logger(t, "timer"), &t.targets[1], 0.0f, false, "k");
                     // The new entries are reported at once, although neither runs before frame 2.
                     EXPECT_TRUE(t.scheduler->hasUpdate(&t.targets[1]));
                     EXPECT_TRUE(t.scheduler->isScheduled("k", &t.targets[1]));
                 }
             });
         },
         2,
         {"maker@1", "new@2", "maker@2", "timer@2"}},
        {"a timer unschedules itself",
         [&](SchedulerTest& t) {
             t.scheduler->schedule(
                 [&t](float) {
                     t.scheduler->unschedule("k", &t.targets[0]);
                     t.log.push_back("timer@" + std::to_string(t.frame));
                 },
                 &t.targets[0], 0.0f, false, "k");
         },
         3,
         {"timer@1"}},
        {"a one-shot timer schedules itself again",
         [&](SchedulerTest& t) {
             t.again = [&t](float) {
                 t.log.push_back("shot@" + std::to_string(t.frame));
                 // The log already holds this call, so the first two calls schedule another shot
                 // and the third ends the chain.
                 if (t.log.size() < 3) {
                     // A one-shot timer counts as finished while its callback runs, which leaves
                     // the key free for use again.
                     EXPECT_FALSE(t.scheduler->isScheduled("k", &t.targets[0]));
                     t.scheduler->scheduleOnce(t.again, &t.targets[0], 2.0f * kFrame, "k");
                 }
             };
             t.scheduler->scheduleOnce(t.again, &t.targets[0], 2.0f * kFrame, "k");
         },
         10,
         {"shot@2", "shot@4", "shot@6"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        log.clear();
        frame = 0;
        c.setUp(*this);
        stepFrames(c.frames);
        EXPECT_EQ(log, c.expected);
        // Rows reuse the same targets and keys, so leftovers would run in the next row.
        scheduler->unscheduleAll();
    }
}

// A step of 0.5 s would allow five calls at 0.1 s. The first one pauses the target, which must end
// the catching up without losing the time that is left.
TEST_F(SchedulerTest, LongFrameStopsCatchingUpWhenTheTargetPauses) {
    int ticks = 0;
    scheduler->schedule(
        [&](float) {
            ++ticks;
            scheduler->pauseTarget(&targets[0]);
        },
        &targets[0], 0.1f, false, "k");
    stepFrames(1, 0.5f);
    EXPECT_EQ(ticks, 1);
    scheduler->resumeTarget(&targets[0]);
    // The accumulated 0.4 s are still owed.
    stepFrames(1, 0.0f);
    EXPECT_EQ(ticks, 2);
}

TEST_F(SchedulerTest, ReschedulingAKeyRestartsIt) {
    std::vector<int> calls;
    auto record = [&](float) { calls.push_back(frame); };
    scheduler->schedule(record, &targets[0], 0.5f, false, "k");
    stepFrames(20);
    scheduler->schedule(record, &targets[0], 0.25f, false, "k");
    stepFrames(30);
    // The 20 frames already counted are thrown away. The new 0.25 s take 15 frames from there,
    // giving 35 and 50; the old timer would have fired at 30.
    EXPECT_THAT(calls, ElementsAre(35, 50));
    // Keys are per target.
    scheduler->schedule(record, &targets[1], 0.25f, false, "k");
    EXPECT_TRUE(scheduler->isScheduled("k", &targets[0]));
    scheduler->unschedule("k", &targets[0]);
    EXPECT_FALSE(scheduler->isScheduled("k", &targets[0]));
    EXPECT_TRUE(scheduler->isScheduled("k", &targets[1]));
}

// Both callbacks hold a copy of the token, and after the reset they are its only owners. The weak
// pointer therefore expires only when both callbacks have been destroyed.
TEST_F(SchedulerTest, CallbacksAreDestroyedWhenUnscheduledOutsideAPass) {
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    scheduler->schedule([token](float) {}, &targets[0], 0.0f, false, "k");
    scheduler->scheduleUpdate(&targets[0], 0, false, [token](float) {});
    token.reset();
    stepFrames(1);
    EXPECT_FALSE(watch.expired());
    scheduler->unscheduleAllForTarget(&targets[0]);
    EXPECT_TRUE(watch.expired());
    // Nothing is scheduled for the target any more, and an unknown target counts as not paused.
    EXPECT_FALSE(scheduler->isTargetPaused(&targets[0]));
}

TEST_F(SchedulerTest, BadInputIsHarmless) {
    int calls = 0;
    scheduler->schedule([&](float) { ++calls; }, &targets[0], 0.5f, false, "k");
    // An empty callback is not registered, neither as a timer nor as an update.
    scheduler->schedule(Scheduler::Callback(), &targets[1], 0.0f, false, "empty");
    scheduler->scheduleUpdate(&targets[1], 0, false, Scheduler::Callback());
    EXPECT_FALSE(scheduler->isScheduled("empty", &targets[1]));
    EXPECT_FALSE(scheduler->hasUpdate(&targets[1]));
    // Negative, NaN and infinite steps must leave no trace in the timer's accumulated time. The
    // single call after 30 normal frames below confirms it.
    scheduler->update(-5.0f);
    scheduler->update(std::numeric_limits<float>::quiet_NaN());
    scheduler->update(std::numeric_limits<float>::infinity());
    EXPECT_EQ(calls, 0);
    scheduler->unschedule("missing", &targets[3]);
    // Pausing a target that has nothing scheduled is not remembered.
    scheduler->pauseTarget(&targets[3]);
    EXPECT_FALSE(scheduler->isTargetPaused(&targets[3]));
    stepFrames(30);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace engine
