#include "engine/actions/ActionManager.h"

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/actions/CompactAction.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

struct ActionSlot {
    // First, so that the record's first line starts the slot (and the target's record).
    CompactAction record;
    // Null once removed; the slot is dropped after the pass.
    Action* action = nullptr;
    // Pass number during which it was added: it waits for the next pass.
    uint64_t addedInPass = 0;
    // Whether the action runs as `record` rather than stepping itself.
    bool compact = false;
};

// The actions of one target. Most targets run one action at a time, so the first slot (with its
// compact record) lives in the record itself: a frame then reads records one after the other
// and jumps only to nodes and to the actions that step themselves.
struct TargetActions {
    ActionSlot first;
    // Slots in use, removed ones included until the sweep.
    uint32_t slotCount = 0;
    uint32_t live = 0;
    bool paused = false;
    bool dirty = false;
    Node* target = nullptr;  // retained while the record exists
    std::vector<ActionSlot> more;

    // The common case the pass steps itself: one live compact action that does not fade, on a
    // running target. Called after every change of what it depends on.
    void markDue() {
        const bool due =
            slotCount == 1 && first.action && first.compact && !first.record.fades && !paused;
        first.record.dueAfterPass = due ? first.addedInPass : CompactAction::kNotDue;
    }

    ActionSlot& slot(size_t i) { return i == 0 ? first : more[i - 1]; }
    const ActionSlot& slot(size_t i) const { return i == 0 ? first : more[i - 1]; }

    ActionSlot& push() {
        ++slotCount;
        if (slotCount == 1) {
            return first;
        }
        more.emplace_back();
        return more.back();
    }

    // Drops the removed slots, keeping the order of the others.
    void compact() {
        uint32_t kept = 0;
        for (uint32_t i = 0; i < slotCount; ++i) {
            if (slot(i).action) {
                if (kept != i) {
                    slot(kept) = slot(i);
                }
                ++kept;
            }
        }
        slotCount = kept;
        more.resize(kept > 0 ? kept - 1 : 0);
        if (kept == 0) {
            first = ActionSlot();
        }
        markDue();
    }
};

}  // namespace

struct ActionManager::Impl {
    // Stored by value and stepped in storage order. They may move (the vector grows during a
    // pass, and an emptied record is replaced by the last one after it), so code that calls out
    // re-reads them by index.
    std::vector<TargetActions> records;
    std::unordered_map<const Node*, size_t> indexByTarget;
    // Targets whose records have removed slots, swept after the pass.
    std::vector<const Node*> dirtyTargets;
    // References to drop once the structures are consistent again (after the pass).
    std::vector<Ref*> pendingReleases;
    std::vector<Ref*> releasing;
    bool flushing = false;

    uint64_t pass = 0;
    bool updating = false;
    // The action being stepped, and whether it was removed meanwhile.
    Action* current = nullptr;
    bool currentRemoved = false;

    TargetActions* find(const Node* target) {
        auto it = indexByTarget.find(target);
        return it == indexByTarget.end() ? nullptr : &records[it->second];
    }

    // The running compact record that keeps the time of `timed`, if any.
    const CompactAction* recordOf(const ActionInterval& timed) {
        const TargetActions* actions = find(timed.getOriginalTarget());
        for (uint32_t i = 0; actions && i < actions->slotCount; ++i) {
            const ActionSlot& slot = actions->slot(i);
            if (slot.action && slot.compact && slot.record.timed == &timed) {
                return &slot.record;
            }
        }
        return nullptr;
    }

    // Removes one slot: the record is updated first, then the action is stopped (it is already
    // out of the manager when its stop runs) and its release is queued.
    [[gnu::noinline]] void removeSlot(TargetActions& record, size_t index) {
        ActionSlot& slot = record.slot(index);
        Action* action = slot.action;
        if (!action) {
            return;
        }
        slot.action = nullptr;
        record.markDue();
        if (slot.compact) {
            // The object takes its running time back from the record.
            slot.record.timed->endCompactRun(slot.record.elapsed, slot.record.stepped);
        }
        --record.live;
        if (!record.dirty) {
            record.dirty = true;
            dirtyTargets.push_back(record.target);
        }
        if (action == current) {
            currentRemoved = true;
        }
        action->stop();
        pendingReleases.push_back(action);
    }

    void removeAllOf(TargetActions& record) {
        for (size_t i = 0; i < record.slotCount; ++i) {
            removeSlot(record, i);
        }
    }

    // Outside a pass: compacts the slot lists, drops empty targets, then releases.
    [[gnu::noinline]] void sweep() {
        if (updating) {
            return;
        }
        for (const Node* target : dirtyTargets) {
            auto it = indexByTarget.find(target);
            if (it == indexByTarget.end()) {
                continue;
            }
            const size_t index = it->second;
            TargetActions& record = records[index];
            record.dirty = false;
            record.compact();
            if (record.live > 0) {
                continue;
            }
            pendingReleases.push_back(record.target);
            indexByTarget.erase(it);
            if (index + 1 != records.size()) {
                records[index] = std::move(records.back());
                indexByTarget[records[index].target] = index;
            }
            records.pop_back();
        }
        dirtyTargets.clear();
        // Releases may destroy nodes whose destructors come back here; a nested sweep only
        // queues, and this loop drains until nothing is left.
        if (flushing) {
            return;
        }
        flushing = true;
        while (!pendingReleases.empty()) {
            releasing.swap(pendingReleases);
            for (Ref* object : releasing) {
                object->release();
            }
            releasing.clear();
        }
        flushing = false;
    }

    // Steps the actions of one target from its slot `from` on.
    [[gnu::noinline]] void stepTarget(size_t r, size_t from, float dt) {
        for (size_t i = from;; ++i) {
            TargetActions& record = records[r];
            if (i >= record.slotCount || record.paused) {
                break;
            }
            ActionSlot& slot = record.slot(i);
            Action* action = slot.action;
            if (!action || slot.addedInPass == pass) {
                continue;
            }
            if (slot.compact && !slot.record.fades) {
                // Built-in actions call nobody back.
                if (slot.record.step(dt) && slot.record.isDone()) {
                    removeSlot(record, i);
                }
                continue;
            }
            if (slot.compact) {
                // The node's opacity setter may run actions and so move the records: the step
                // runs on a copy, put back if the action is still there.
                CompactAction running = slot.record;
                running.step(dt);
                ActionSlot& after = records[r].slot(i);
                if (after.action != action) {
                    continue;
                }
                after.record = running;
                if (running.isDone()) {
                    removeSlot(records[r], i);
                }
                continue;
            }
            current = action;
            currentRemoved = false;
            action->step(dt);
            current = nullptr;
            if (!currentRemoved && action->isDone()) {
                removeSlot(records[r], i);
            }
        }
    }
};

ActionManager::ActionManager() : impl(new Impl) {
    impl->dirtyTargets.reserve(64);
    impl->pendingReleases.reserve(64);
    impl->releasing.reserve(64);
}

ActionManager::~ActionManager() {
    removeAllActions();
    delete impl;
}

// Flattened: the compact step and its ease are inlined into the pass (-fPIC would keep them
// apart); what is rare (removals, the object path, the turns of a step) stays out of line.
[[gnu::flatten]] void ActionManager::update(float dt) {
    if (impl->updating) {
        return;
    }
    impl->updating = true;
    const uint64_t pass = ++impl->pass;
    const double seconds = dt;
    // No record is dropped and no slot compacted during the pass; both only grow, so indices
    // stay valid while actions add and remove others. What calls out (removals, the object
    // path, a node's own opacity setter) may add records and move them: the loop takes their
    // place again after it. Records added during the pass hold only actions that wait for the
    // next one.
    std::vector<TargetActions>& records = impl->records;
    TargetActions* base = records.data();
    TargetActions* end = base + records.size();
    size_t r = 0;
    for (TargetActions* record = base; record < end; ++record, ++r) {
        if (record->first.record.dueAfterPass < pass) {
            // The common case, stepped here without a call: one compact action.
            if (!record->first.record.step(seconds) || !record->first.record.isDone()) {
                continue;
            }
            impl->removeSlot(*record, 0);
        } else if (!record->paused && record->slotCount > 0) {
            impl->stepTarget(r, 0, dt);
        } else {
            continue;
        }
        base = records.data();
        end = base + records.size();
        record = base + r;
    }
    impl->updating = false;
    impl->sweep();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target || action->getTarget()) {
        return;
    }
    TargetActions* record = impl->find(target);
    if (!record) {
        target->retain();
        impl->indexByTarget[target] = impl->records.size();
        impl->records.emplace_back();
        record = &impl->records.back();
        record->target = target;
        record->paused = paused;
    }
    action->retain();
    ActionSlot& slot = record->push();
    slot.action = action;
    slot.addedInPass = impl->updating ? impl->pass : 0;
    ++record->live;
    const bool compact = CompactAction::compile(action, slot.record);
    record->markDue();
    if (compact) {
        // The object keeps its description and learns its target (so that it is known to be
        // running, and stop() lets it go); the record does the running and keeps its time.
        slot.compact = true;
        record->markDue();
        action->Action::startWithTarget(target);
        if (slot.record.timed != action) {
            slot.record.timed->Action::startWithTarget(target);
        }
        slot.record.timed->beginCompactRun(this);
        slot.record.start(target);
        return;
    }
    action->startWithTarget(target);
}

bool ActionManager::readCompactTime(const ActionInterval& timed, double& elapsed,
                                    bool& stepped) const {
    const CompactAction* record = impl->recordOf(timed);
    if (!record) {
        return false;
    }
    elapsed = record->elapsed;
    stepped = record->stepped;
    return true;
}

void ActionManager::removeAction(Action* action) {
    if (!action) {
        return;
    }
    TargetActions* record = impl->find(action->getOriginalTarget());
    if (!record) {
        return;
    }
    for (size_t i = 0; i < record->slotCount; ++i) {
        if (record->slot(i).action == action) {
            impl->removeSlot(*record, i);
            impl->sweep();
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    TargetActions* record = impl->find(target);
    if (!record || tag == Action::kInvalidTag) {
        return;
    }
    for (size_t i = 0; i < record->slotCount; ++i) {
        Action* action = record->slot(i).action;
        if (action && action->getTag() == tag) {
            impl->removeSlot(*record, i);
            impl->sweep();
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    TargetActions* record = impl->find(target);
    if (!record || tag == Action::kInvalidTag) {
        return;
    }
    for (size_t i = 0; i < record->slotCount; ++i) {
        Action* action = record->slot(i).action;
        if (action && action->getTag() == tag) {
            impl->removeSlot(*record, i);
        }
    }
    impl->sweep();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (TargetActions* record = impl->find(target)) {
        impl->removeAllOf(*record);
        impl->sweep();
    }
}

void ActionManager::removeAllActions() {
    for (TargetActions& record : impl->records) {
        impl->removeAllOf(record);
    }
    impl->sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const TargetActions* record = impl->find(target);
    if (!record || tag == Action::kInvalidTag) {
        return nullptr;
    }
    for (size_t i = 0; i < record->slotCount; ++i) {
        Action* action = record->slot(i).action;
        if (action && action->getTag() == tag) {
            return action;
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const TargetActions* record = impl->find(target);
    return record ? record->live : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (TargetActions* record = impl->find(target)) {
        record->paused = true;
        record->markDue();
    }
}

void ActionManager::resumeTarget(Node* target) {
    if (TargetActions* record = impl->find(target)) {
        record->paused = false;
        record->markDue();
    }
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const TargetActions* record = impl->find(target);
    return record && record->paused;
}

void ActionManager::moveTarget(Node* target, ActionManager& destination) {
    TargetActions* record = impl->find(target);
    if (!record || &destination == this) {
        return;
    }
    Impl& to = *destination.impl;
    if (!to.find(target)) {
        target->retain();
        to.indexByTarget[target] = to.records.size();
        to.records.emplace_back();
        to.records.back().target = target;
        to.records.back().paused = record->paused;
    }
    const uint64_t addedInPass = to.updating ? to.pass : 0;
    for (size_t i = 0; i < record->slotCount; ++i) {
        ActionSlot& slot = record->slot(i);
        Action* action = slot.action;
        if (!action) {
            continue;
        }
        // The destination takes its own reference; ours is dropped after the pass, as for a
        // removal, but the action is not stopped: it goes on running there.
        action->retain();
        TargetActions& movedTo = *to.find(target);
        ActionSlot& moved = movedTo.push();
        // A compact action takes its record along; its clock is read from the new manager.
        moved = slot;
        moved.addedInPass = addedInPass;
        if (slot.compact) {
            moved.record.timed->beginCompactRun(&destination);
        }
        ++movedTo.live;
        movedTo.markDue();
        slot.action = nullptr;
        --record->live;
        record->markDue();
        if (action == impl->current) {
            impl->currentRemoved = true;
        }
        impl->pendingReleases.push_back(action);
    }
    if (!record->dirty) {
        record->dirty = true;
        impl->dirtyTargets.push_back(target);
    }
    impl->sweep();
}

}  // namespace engine
