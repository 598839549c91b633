/*
 * Runs a list of actions at the same time. update turns the shared progress into seconds, then
 * into each action's own progress by dividing by that action's duration. The finished flags,
 * shared by startWithTarget, update and stop, make sure an action that ended early is neither
 * updated nor stopped again in that run.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>

#include "engine/base/Scheduler.h"

namespace engine {

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> list) {
    return create(std::vector<FiniteTimeAction*>(list));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& list) {
    return createAutoreleased(new Spawn(),
                              [&](Spawn* spawn) { return spawn->initWithActions(list); });
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& list) {
    if (std::find(list.begin(), list.end(), nullptr) != list.end()) {
        return false;
    }
    // An empty list keeps this zero and makes a spawn of no duration.
    float longest = 0.0f;
    actions.reserve(list.size());
    for (FiniteTimeAction* action : list) {
        actions.emplace_back(action);
        longest = std::max(longest, action->getDuration());
    }
    finished.assign(actions.size(), 0);
    initWithDuration(longest);
    return true;
}

void Spawn::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    for (size_t i = 0; i < actions.size(); ++i) {
        finished[i] = 0;
        actions[i]->startWithTarget(node);
    }
}

void Spawn::update(float t) {
    const double time = static_cast<double>(t) * duration;
    const bool atEnd = t >= 1.0f;
    for (size_t i = 0; i < actions.size(); ++i) {
        if (finished[i]) {
            continue;
        }
        FiniteTimeAction* action = actions[i].get();
        const double length = action->getDuration();
        // With actions of 1 s and 2 s, t = 0.75 is 1.5 s: the first gets 1 and is stopped, the
        // second gets 0.75. A zero-length action ends in the first update.
        const bool ends = atEnd || time >= length - Scheduler::kTimeEpsilon;
        action->update(ends ? 1.0f : length > 0.0 ? static_cast<float>(time / length) : 0.0f);
        // Our own stop has by then stopped every unfinished action, this one included; going on
        // would stop it a second time if it ends in this frame.
        if (!target) {
            return;  // stopped from inside the action
        }
        if (ends) {
            finished[i] = 1;
            action->stop();
        }
    }
}

void Spawn::stop() {
    // The flags are also 0 before the first start, so this test is what keeps actions that never
    // ran from being stopped.
    if (target) {
        for (size_t i = 0; i < actions.size(); ++i) {
            if (!finished[i]) {
                // Flagged before the call, so a stop re-entered from the action passes over it.
                finished[i] = 1;
                actions[i]->stop();
            }
        }
    }
    ActionInterval::stop();
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(actions.size());
    for (const auto& action : actions) {
        copies.push_back(action->clone());
    }
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(actions.size());
    for (const auto& action : actions) {
        // Each reversed action still begins at the start of the spawn: a 1 s action beside a 2 s
        // one plays back in the first second, not the last.
        FiniteTimeAction* back = action->reverse();
        if (!back) {
            return nullptr;
        }
        reversed.push_back(back);
    }
    return create(reversed);
}

}  // namespace engine
