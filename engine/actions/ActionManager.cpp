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
    // Null once removed; the slot is dropped after the pass.
    Action* action = nullptr;
    // Pass number during which it was added: it waits for the next pass.
    uint64_t addedInPass = 0;
    // Index of its compact record, or kObjectPath when the action steps itself.
    uint32_t compact = kObjectPath;

    static constexpr uint32_t kObjectPath = UINT32_MAX;
};

// The actions of one target. Most targets run one action at a time, so the first slot lives in
// the record itself: a frame then reads records one after the other and jumps only to actions.
struct TargetActions {
    Node* target = nullptr;  // retained while the record exists
    ActionSlot first;
    std::vector<ActionSlot> more;
    // Slots in use, removed ones included until the sweep.
    size_t slotCount = 0;
    size_t live = 0;
    bool paused = false;
    bool dirty = false;

    ActionSlot& slot(size_t i) { return i == 0 ? first : more[i - 1]; }
    const ActionSlot& slot(size_t i) const { return i == 0 ? first : more[i - 1]; }

    void push(const ActionSlot& added) {
        if (slotCount == 0) {
            first = added;
        } else {
            more.push_back(added);
        }
        ++slotCount;
    }

    // Drops the removed slots, keeping the order of the others.
    void compact() {
        size_t kept = 0;
        for (size_t i = 0; i < slotCount; ++i) {
            if (slot(i).action) {
                slot(kept++) = slot(i);
            }
        }
        slotCount = kept;
        more.resize(kept > 0 ? kept - 1 : 0);
        if (kept == 0) {
            first = ActionSlot();
        }
    }
};

}  // namespace

struct ActionManager::Impl {
    // The records of the actions that run compact, stepped in their slots' turn. A removed one
    // keeps its place (action null) until the sweep, which fills the hole with the last record.
    std::vector<CompactAction> compact;
    size_t deadCompact = 0;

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

    // Removes one slot: the record is updated first, then the action is stopped (it is already
    // out of the manager when its stop runs) and its release is queued.
    void removeSlot(TargetActions& record, size_t index) {
        ActionSlot& slot = record.slot(index);
        Action* action = slot.action;
        if (!action) {
            return;
        }
        slot.action = nullptr;
        if (slot.compact != ActionSlot::kObjectPath) {
            compact[slot.compact].action = nullptr;
            ++deadCompact;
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

    ActionSlot* slotOf(const CompactAction& record) {
        TargetActions* actions = find(record.target);
        for (size_t i = 0; actions && i < actions->slotCount; ++i) {
            if (actions->slot(i).action == record.action) {
                return &actions->slot(i);
            }
        }
        return nullptr;
    }

    // Drops the records of removed compact actions; the last record fills each hole.
    void sweepCompact() {
        for (size_t i = 0; deadCompact > 0 && i < compact.size();) {
            if (compact[i].action) {
                ++i;
                continue;
            }
            --deadCompact;
            if (i + 1 != compact.size()) {
                compact[i] = compact.back();
                if (ActionSlot* moved = slotOf(compact[i])) {
                    moved->compact = static_cast<uint32_t>(i);
                }
            }
            compact.pop_back();
        }
        deadCompact = 0;
    }

    // Outside a pass: compacts the slot lists, drops empty targets, then releases.
    void sweep() {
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
        sweepCompact();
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

void ActionManager::update(float dt) {
    if (impl->updating) {
        return;
    }
    impl->updating = true;
    ++impl->pass;
    // No record is dropped and no slot compacted during the pass; both only grow, so indices
    // stay valid while actions add and remove others.
    for (size_t r = 0; r < impl->records.size(); ++r) {
        for (size_t i = 0;; ++i) {
            TargetActions& record = impl->records[r];
            if (i >= record.slotCount || record.paused) {
                break;
            }
            const ActionSlot& slot = record.slot(i);
            Action* action = slot.action;
            if (!action || slot.addedInPass == impl->pass) {
                continue;
            }
            if (slot.compact != ActionSlot::kObjectPath) {
                // No call leaves the manager here: built-in actions call nobody back.
                CompactAction& compact = impl->compact[slot.compact];
                compact.step(dt);
                if (compact.isDone()) {
                    impl->removeSlot(record, i);
                }
                continue;
            }
            impl->current = action;
            impl->currentRemoved = false;
            action->step(dt);
            impl->current = nullptr;
            if (!impl->currentRemoved && action->isDone()) {
                impl->removeSlot(impl->records[r], i);
            }
        }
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
    const uint64_t addedInPass = impl->updating ? impl->pass : 0;
    CompactAction compact;
    if (CompactAction::compile(action, compact)) {
        // The object keeps its description and learns its target (so that it is known to be
        // running, and stop() lets it go); the record does the running.
        compact.action = action;
        record->push({action, addedInPass, static_cast<uint32_t>(impl->compact.size())});
        ++record->live;
        action->Action::startWithTarget(target);
        impl->compact.push_back(compact);
        impl->compact.back().start(target);
        return;
    }
    record->push({action, addedInPass});
    ++record->live;
    action->startWithTarget(target);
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
    }
}

void ActionManager::resumeTarget(Node* target) {
    if (TargetActions* record = impl->find(target)) {
        record->paused = false;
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
        TargetActions& moved = *to.find(target);
        if (slot.compact != ActionSlot::kObjectPath) {
            moved.push({action, addedInPass, static_cast<uint32_t>(to.compact.size())});
            to.compact.push_back(impl->compact[slot.compact]);
            impl->compact[slot.compact].action = nullptr;
            ++impl->deadCompact;
        } else {
            moved.push({action, addedInPass});
        }
        ++moved.live;
        slot.action = nullptr;
        --record->live;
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
