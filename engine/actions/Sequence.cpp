/*
 * Plays a list of actions one at a time by comparing elapsed seconds with each action's end time.
 * initWithActions turns the durations into running totals, and update walks forward through them,
 * starting, finishing and stopping as many actions as the time covers. The position is held in
 * current and currentStarted, which stop uses to find the one action that may still be running.
 */
#include "engine/actions/Sequence.h"

#include <algorithm>

#include "engine/base/Scheduler.h"

namespace engine {

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> list) {
    return create(std::vector<FiniteTimeAction*>(list));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& list) {
    return createAutoreleased(new Sequence(),
                              [&](Sequence* sequence) { return sequence->initWithActions(list); });
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& list) {
    // Checked before anything is stored, so a refused list leaves no partial state.
    if (std::find(list.begin(), list.end(), nullptr) != list.end()) {
        return false;
    }
    actions.reserve(list.size());
    double total = 0.0;
    for (FiniteTimeAction* action : list) {
        total += action->getDuration();
        // Durations of 0.5, 0 and 1 s give ends of 0.5, 0.5 and 1.5.
        actions.push_back({action, total});
    }
    initWithDuration(static_cast<float>(total));
    return true;
}

void Sequence::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    // Only the position is reset here. Each action is started by update when its turn comes, so it
    // starts from the state its predecessors left the target in.
    current = 0;
    currentStarted = false;
}

void Sequence::update(float t) {
    const double time = static_cast<double>(t) * duration;
    const bool atEnd = t >= 1.0f;
    // With ends 0.5, 0.5 and 1.5, t = 0.5 means 0.75 s: the first action finishes, the instant one
    // runs, and the third gets (0.75 - 0.5) / 1 = 0.25, all in one call.
    while (current < actions.size()) {
        FiniteTimeAction* action = actions[current].action.get();
        if (!currentStarted) {
            action->startWithTarget(target);
            currentStarted = true;
        }
        const double begin = current == 0 ? 0.0 : actions[current - 1].end;
        const double end = actions[current].end;
        // The tolerance counts a time that rounding left just short of the end as reached. At t =
        // 1 the comparison is bypassed, so rounding cannot leave a last action unfinished.
        if (!atEnd && time < end - Scheduler::kTimeEpsilon) {
            const double length = end - begin;
            action->update(length > 0.0 ? static_cast<float>((time - begin) * (1.0 / length))
                                        : 0.0f);
            return;
        }
        action->update(1.0f);
        if (!target) {
            return;  // stopped from inside the action (a call-back stopped us)
        }
        action->stop();
        ++current;
        currentStarted = false;
    }
}

void Sequence::stop() {
    // Earlier actions were already stopped by update and later ones never started. After the last
    // action current equals the list size, so nothing is stopped again.
    if (currentStarted && current < actions.size()) {
        currentStarted = false;
        actions[current].action->stop();
    }
    ActionInterval::stop();
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(actions.size());
    for (const Entry& entry : actions) {
        copies.push_back(entry.action->clone());
    }
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(actions.size());
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
        FiniteTimeAction* action = it->action->reverse();
        if (!action) {
            return nullptr;
        }
        reversed.push_back(action);
    }
    return create(reversed);
}

}  // namespace engine
