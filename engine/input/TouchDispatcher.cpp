/*
 * Keeps two priority-sorted lists of delegates and turns each batch of host input into calls on
 * them. handleTouches maps finger ids to tracked Touch objects and hands them to dispatch, which
 * offers each touch to the targeted list and then gives what is left to the standard list as one
 * batch. A claim recorded at Began decides which targeted delegates hear the later phases of that
 * touch. While dispatchDepth is above 0 the lists keep their shape: removals only set a flag,
 * additions wait in pending, and both are settled once the handlers have returned.
 */
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/input/StandardTouchDelegate.h"
#include "engine/input/TargetedTouchDelegate.h"
#include "engine/input/Touch.h"

namespace engine {

namespace {

// Position after the last entry whose priority is not above `priority`: equal priorities keep
// the order of registration.
template <typename Entries>
size_t insertionIndex(const Entries& entries, int priority) {
    size_t index = 0;
    // With priorities 0, 0, 5 a new 0 gets index 2: it passes both zeros and stops before the 5.
    // This relies on the list being sorted already.
    while (index < entries.size() && entries[index].priority <= priority) {
        ++index;
    }
    return index;
}

// Flagged entries are skipped because they stay in the list until the event is over. A delegate
// removed during an event therefore counts as unregistered here, although its old entry still
// exists.
template <typename Entries, typename Delegate>
auto findLive(Entries& entries, const Delegate* delegate) {
    return std::find_if(entries.begin(), entries.end(), [delegate](const auto& entry) {
        return entry.delegate == delegate && !entry.removed;
    });
}

}  // namespace

TouchDispatcher::TouchDispatcher() {
    eventTouches.reserve(8);
    unswallowed.reserve(8);
}

// Defined here because destroying activeTouches needs the complete Touch type, which the header
// only forward declares.
TouchDispatcher::~TouchDispatcher() = default;

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority,
                                          bool swallowsTouches) {
    if (!delegate) {
        return;
    }
    // Inserting now could shift the entries under dispatch, which holds an index into the list and
    // a reference to an entry's claims.
    if (dispatchDepth > 0) {
        pending.push_back({delegate, nullptr, true, priority, swallowsTouches});
        return;
    }
    applyTargetedAdd(delegate, priority, swallowsTouches);
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* delegate, int priority) {
    if (!delegate) {
        return;
    }
    if (dispatchDepth > 0) {
        pending.push_back({nullptr, delegate, true, priority, false});
        return;
    }
    applyStandardAdd(delegate, priority);
}

void TouchDispatcher::applyTargetedAdd(TargetedTouchDelegate* delegate, int priority,
                                       bool swallows) {
    // Reached only with dispatchDepth at 0, either directly from the public call or from
    // applyPendingChanges, so changing the vector is allowed.
    auto found = findLive(targeted, delegate);
    if (found != targeted.end()) {
        // Same priority: the entry keeps its place and its claims, and only the swallowing
        // changes.
        if (found->priority == priority) {
            found->swallows = swallows;
            return;
        }
        // A new priority moves the delegate after the others of that priority; claims are kept.
        TargetedEntry entry = std::move(*found);
        // The erase must come before insertionIndex so that the index fits the shortened list.
        // Moving A from 0 to 5 in A0, B0, C5 leaves B0, C5, gives index 2 and ends as B0, C5, A5.
        targeted.erase(found);
        entry.priority = priority;
        entry.swallows = swallows;
        targeted.insert(targeted.begin() + insertionIndex(targeted, priority), std::move(entry));
        return;
    }
    TargetedEntry entry;
    entry.delegate = delegate;
    entry.priority = priority;
    entry.swallows = swallows;
    targeted.insert(targeted.begin() + insertionIndex(targeted, priority), std::move(entry));
}

void TouchDispatcher::applyStandardAdd(StandardTouchDelegate* delegate, int priority) {
    auto found = findLive(standard, delegate);
    if (found != standard.end()) {
        if (found->priority == priority) {
            return;
        }
        // Standard entries hold no claims, so dropping the old one and building a new one below
        // loses nothing.
        standard.erase(found);
    }
    StandardEntry entry;
    entry.delegate = delegate;
    entry.priority = priority;
    standard.insert(standard.begin() + insertionIndex(standard, priority), entry);
}

void TouchDispatcher::removeTargetedDelegate(TargetedTouchDelegate* delegate) {
    if (!delegate) {
        return;
    }
    auto found = findLive(targeted, delegate);
    if (dispatchDepth > 0) {
        // Silenced at once, erased after the event; a pending add of it is undone in order.
        if (found != targeted.end()) {
            found->removed = true;
        }
        // Queued even when no live entry was found, because an add of the same delegate may be
        // waiting in pending. Add then remove ends unregistered; remove then add ends registered
        // with a fresh entry that has no claims.
        pending.push_back({delegate, nullptr, false, 0, false});
        return;
    }
    if (found != targeted.end()) {
        // The claims go with the entry, and the delegate gets no cancel call for touches it had
        // claimed.
        targeted.erase(found);
    }
}

void TouchDispatcher::removeStandardDelegate(StandardTouchDelegate* delegate) {
    if (!delegate) {
        return;
    }
    auto found = findLive(standard, delegate);
    if (dispatchDepth > 0) {
        if (found != standard.end()) {
            found->removed = true;
        }
        pending.push_back({nullptr, delegate, false, 0, false});
        return;
    }
    if (found != standard.end()) {
        standard.erase(found);
    }
}

void TouchDispatcher::removeAllDelegates() {
    if (dispatchDepth > 0) {
        for (auto& entry : targeted) {
            entry.removed = true;
        }
        for (auto& entry : standard) {
            entry.removed = true;
        }
        // Drops additions queued earlier in this event, which would otherwise bring delegates back
        // after it. Additions requested after this call are queued as usual and do take effect.
        pending.clear();
        return;
    }
    targeted.clear();
    standard.clear();
    pending.clear();
}

// Pending changes are seen unevenly during an event: a removal shows at once through the flag,
// while a queued addition gives false until the event is over.
bool TouchDispatcher::hasTargetedDelegate(const TargetedTouchDelegate* delegate) const {
    return std::any_of(targeted.begin(), targeted.end(), [delegate](const TargetedEntry& entry) {
        return entry.delegate == delegate && !entry.removed;
    });
}

bool TouchDispatcher::hasStandardDelegate(const StandardTouchDelegate* delegate) const {
    return std::any_of(standard.begin(), standard.end(), [delegate](const StandardEntry& entry) {
        return entry.delegate == delegate && !entry.removed;
    });
}

Touch* TouchDispatcher::findActive(intptr_t id) const {
    for (const auto& touch : activeTouches) {
        if (touch->getId() == id) {
            return touch.get();
        }
    }
    return nullptr;
}

// Drops every stored pointer to the touch. Claims are raw pointers, so one left behind would
// dangle and could match a later Touch at the same address. A claim can outlast the end of its
// touch when a swallowing delegate has since been moved ahead of the claimer and stops the loop in
// dispatch first.
void TouchDispatcher::forgetTouch(Touch* touch) {
    for (auto& entry : targeted) {
        auto& claimed = entry.claimed;
        claimed.erase(std::remove(claimed.begin(), claimed.end(), touch), claimed.end());
    }
    auto found = std::find(activeTouches.begin(), activeTouches.end(), touch);
    if (found != activeTouches.end()) {
        activeTouches.erase(found);
    }
}

void TouchDispatcher::handleTouches(TouchPhase phase, size_t count, const intptr_t* ids,
                                    const Vec2* locations) {
    // The depth test also protects eventTouches, unswallowed and replaced, which a nested call
    // would overwrite while the outer one is still using them.
    if (count == 0 || !ids || !locations || dispatchDepth > 0) {
        return;
    }
    std::vector<Touch*>& touches = eventTouches;
    touches.clear();

    if (phase == TouchPhase::Began) {
        if (!dispatchEvents) {
            return;
        }
        replaced.clear();
        // Collected before any dispatch, since forgetTouch below erases from the list that
        // findActive searches.
        for (size_t i = 0; i < count; ++i) {
            if (Touch* old = findActive(ids[i])) {
                replaced.push_back(old);
            }
        }
        if (!replaced.empty()) {
            // The host lost the end of these fingers: close them before reusing their ids.
            std::vector<RefPtr<Touch>> keepAlive(replaced.begin(), replaced.end());
            dispatch(TouchPhase::Cancelled, replaced);
            for (Touch* touch : replaced) {
                forgetTouch(touch);
            }
        }
        for (size_t i = 0; i < count; ++i) {
            Touch* touch = Touch::create(ids[i], locations[i]);
            // Tracked before dispatching, so handlers already see the new touches in
            // getActiveTouchCount.
            activeTouches.emplace_back(touch);
            touches.push_back(touch);
        }
        dispatch(phase, touches);
        return;
    }

    for (size_t i = 0; i < count; ++i) {
        Touch* touch = findActive(ids[i]);
        // An id repeated within one event counts once and its first location wins: for ids 7, 7
        // the second location is dropped.
        if (!touch || std::find(touches.begin(), touches.end(), touch) != touches.end()) {
            continue;
        }
        // Done for Ended and Cancelled as well, so handlers of those phases see the final
        // location.
        touch->moveTo(locations[i]);
        touches.push_back(touch);
    }
    if (touches.empty()) {
        return;
    }
    if (phase == TouchPhase::Moved) {
        dispatch(phase, touches);
        return;
    }
    // Ended or cancelled: the touches stay alive through the handlers, then are forgotten.
    std::vector<RefPtr<Touch>> keepAlive(touches.begin(), touches.end());
    dispatch(phase, touches);
    for (Touch* touch : touches) {
        forgetTouch(touch);
    }
}

// Targeted delegates are called touch by touch, standard ones once each with the whole list of
// open touches. So the targeted handlers for all touches of the event run before the first
// standard handler.
void TouchDispatcher::dispatch(TouchPhase phase, const std::vector<Touch*>& touches) {
    ++dispatchDepth;
    std::vector<Touch*>& open = unswallowed;
    open.clear();

    // Entries are neither added nor erased while dispatching, so indices stay valid.
    for (Touch* touch : touches) {
        bool swallowed = false;
        for (size_t i = 0; i < targeted.size() && !swallowed; ++i) {
            if (targeted[i].removed) {
                continue;
            }
            TargetedTouchDelegate* delegate = targeted[i].delegate;
            if (phase == TouchPhase::Began) {
                // The flag is checked again after the call because the handler may have removed
                // its own delegate. Its answer then counts for nothing: no claim is stored and the
                // touch goes on to the next delegate.
                if (delegate->touchBegan(touch) && !targeted[i].removed) {
                    targeted[i].claimed.push_back(touch);
                    swallowed = targeted[i].swallows;
                }
                continue;
            }
            auto& claimed = targeted[i].claimed;
            auto found = std::find(claimed.begin(), claimed.end(), touch);
            if (found == claimed.end()) {
                continue;
            }
            // Set before the handler runs, so a delegate that removes itself while handling the
            // touch still keeps it from the others for this event.
            swallowed = targeted[i].swallows;
            switch (phase) {
                case TouchPhase::Moved:
                    delegate->touchMoved(touch);
                    break;
                case TouchPhase::Ended:
                    // The iterator is used up before the handler is called, and the claim is
                    // already gone when the handler runs.
                    claimed.erase(found);
                    delegate->touchEnded(touch);
                    break;
                case TouchPhase::Cancelled:
                    claimed.erase(found);
                    delegate->touchCancelled(touch);
                    break;
                case TouchPhase::Began:
                    break;
            }
        }
        // Open touches are those nobody claimed and those claimed only by delegates that do not
        // swallow.
        if (!swallowed) {
            open.push_back(touch);
        }
    }

    if (!open.empty()) {
        for (size_t i = 0; i < standard.size(); ++i) {
            if (standard[i].removed) {
                continue;
            }
            StandardTouchDelegate* delegate = standard[i].delegate;
            switch (phase) {
                case TouchPhase::Began:
                    delegate->touchesBegan(open);
                    break;
                case TouchPhase::Moved:
                    delegate->touchesMoved(open);
                    break;
                case TouchPhase::Ended:
                    delegate->touchesEnded(open);
                    break;
                case TouchPhase::Cancelled:
                    delegate->touchesCancelled(open);
                    break;
            }
        }
    }

    // Must drop before the pending changes are applied: above 0, the remove calls made there would
    // only flag and queue themselves again.
    --dispatchDepth;
    applyPendingChanges();
}

void TouchDispatcher::eraseRemoved() {
    targeted.erase(std::remove_if(targeted.begin(), targeted.end(),
                                  [](const TargetedEntry& entry) { return entry.removed; }),
                   targeted.end());
    standard.erase(std::remove_if(standard.begin(), standard.end(),
                                  [](const StandardEntry& entry) { return entry.removed; }),
                   standard.end());
}

void TouchDispatcher::applyPendingChanges() {
    // Flagged entries go first, so a delegate removed and added again in one event starts from a
    // new entry.
    eraseRemoved();
    // Swap out first: applying never dispatches, but keep the list stable regardless.
    std::vector<PendingChange> changes;
    changes.swap(pending);
    for (const PendingChange& change : changes) {
        // Exactly one of the two pointers is set in a queued change, and it tells which list the
        // change is for.
        if (change.targeted) {
            if (change.add) {
                applyTargetedAdd(change.targeted, change.priority, change.swallows);
            } else {
                removeTargetedDelegate(change.targeted);
            }
        } else if (change.standard) {
            if (change.add) {
                applyStandardAdd(change.standard, change.priority);
            } else {
                removeStandardDelegate(change.standard);
            }
        }
    }
    changes.clear();
    // After the swap pending is empty but holds the old buffer, so the next event with changes can
    // reuse it.
    if (pending.empty()) {
        pending.swap(changes);  // keep the capacity
    }
}

}  // namespace engine
