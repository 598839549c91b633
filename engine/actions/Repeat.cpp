/*
 * Plays an inner action a set number of times or endlessly. Repeat is driven by progress: update
 * turns t into seconds of the whole run and uses loopsDone to find the loop that time falls in.
 * RepeatForever is driven by frame time instead: step advances the inner action and hands each
 * loop's surplus to the next. Both bracket every loop with the inner action's startWithTarget and
 * stop, and check target after running it, because the inner action may have stopped the repeat.
 */
#include "engine/actions/Repeat.h"

#include "engine/base/Scheduler.h"

namespace engine {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        return nullptr;
    }
    return createAutoreleased(new Repeat(), [&](Repeat* repeat) {
        repeat->inner = action;
        repeat->times = times;
        repeat->initWithDuration(action->getDuration() * static_cast<float>(times));
    });
}

void Repeat::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    loopsDone = 0;
    // With zero times the inner action is never started; update's loop and the test in stop then
    // skip it as well.
    if (times > 0) {
        inner->startWithTarget(node);
    }
}

void Repeat::update(float t) {
    const double loopLength = inner->getDuration();
    const double time = static_cast<double>(t) * duration;
    const bool atEnd = t >= 1.0f;
    // One call can finish several loops. With a 0.5 s action, 4 times and t = 0.6, time is 1.2 s:
    // the loops ending at 0.5 and 1.0 complete, then the third gets (1.2 - 1.0) / 0.5 = 0.4.
    while (loopsDone < times) {
        const double loopStart = loopsDone * loopLength;
        if (!atEnd && time < loopStart + loopLength - Scheduler::kTimeEpsilon) {
            inner->update(loopLength > 0.0 ? static_cast<float>((time - loopStart) / loopLength)
                                           : 0.0f);
            return;
        }
        inner->update(1.0f);
        if (!target) {
            return;  // stopped from inside the action
        }
        inner->stop();
        // Restarts only between loops, so the inner action is not left running after the last one.
        if (++loopsDone < times) {
            inner->startWithTarget(target);
        }
    }
}

void Repeat::stop() {
    if (target && loopsDone < times) {
        // Set before the inner stop, so that a stop re-entered from there does not stop the inner
        // action twice.
        loopsDone = times;
        inner->stop();
    }
    ActionInterval::stop();
}

Repeat* Repeat::clone() const {
    return create(inner->clone(), times);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* back = inner->reverse();
    return back ? create(back, times) : nullptr;
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        return nullptr;
    }
    return createAutoreleased(new RepeatForever(), [&](RepeatForever* repeat) {
        repeat->inner = action;
        repeat->initWithDuration(action->getDuration());
    });
}

void RepeatForever::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    inner->startWithTarget(node);
}

void RepeatForever::step(float dt) {
    inner->advance(dt);
    for (unsigned loops = 1; target && inner->isDone(); ++loops) {
        // Read before the stop and restart, while the inner action still holds the state of the
        // finished loop. With a 0.5 s loop and a 1.2 s frame, 0.7 s goes into the second loop and
        // 0.2 s into the third.
        const double overrun = inner->getOverrun();
        inner->stop();
        inner->startWithTarget(target);
        // Tested after the restart, so the inner action is already running for the next step.
        // Without the duration test a zero-length loop would spin up to the cap in every frame.
        if (inner->getDuration() <= Scheduler::kTimeEpsilon || loops >= kMaxLoopsPerStep) {
            return;
        }
        inner->advance(overrun);
    }
}

void RepeatForever::stop() {
    if (target) {
        inner->stop();
    }
    ActionInterval::stop();
}

RepeatForever* RepeatForever::clone() const {
    return create(inner->clone());
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* back = inner->reverse();
    return back ? create(back) : nullptr;
}

}  // namespace engine
