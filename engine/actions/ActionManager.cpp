#include "engine/actions/ActionManager.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

struct ActionSlot {
    // Null once removed; the slot is dropped after the pass.
    Action* action = nullptr;
    // Pass number during which it was added: it waits for the next pass.
    uint64_t addedInPass = 0;
};

struct TargetActions {
    Node* target = nullptr;  // retained while the record exists
    std::vector<ActionSlot> slots;
    size_t live = 0;
    bool paused = false;
    bool dirty = false;
};

}  // namespace

struct ActionManager::Impl {
    // Targets in order of their first action; records are only erased outside a pass.
    std::vector<std::unique_ptr<TargetActions>> records;
    std::unordered_map<const Node*, TargetActions*> recordByTarget;
    bool dirty = false;
    // References to drop once the structures are consistent again (after the pass).
    std::vector<Ref*> pendingReleases;
    std::vector<Ref*> releasing;

    uint64_t pass = 0;
    bool updating = false;
    // The action being stepped, and whether it was removed meanwhile.
    Action* current = nullptr;
    bool currentRemoved = false;

    TargetActions* find(const Node* target) const {
        auto it = recordByTarget.find(target);
        return it == recordByTarget.end() ? nullptr : it->second;
    }

    void detach(TargetActions* record, ActionSlot& slot) {
        Action* action = slot.action;
        slot.action = nullptr;
        --record->live;
        record->dirty = true;
        dirty = true;
        if (action == current) {
            currentRemoved = true;
        }
        action->stop();
        pendingReleases.push_back(action);
    }

    // Detaches without touching a slot reference across the stop call: a stop may not add
    // actions, but the slot vector of another target may grow, so work by index.
    void removeAt(TargetActions* record, size_t index) {
        ActionSlot& slot = record->slots[index];
        if (slot.action) {
            detach(record, slot);
        }
    }

    void removeAllOf(TargetActions* record) {
        for (size_t i = 0; i < record->slots.size(); ++i) {
            removeAt(record, i);
        }
    }

    // Outside a pass: compacts the slot lists, drops empty targets, then releases.
    void sweep() {
        if (updating) {
            return;
        }
        if (dirty) {
            dirty = false;
            for (auto& record : records) {
                if (!record->dirty) {
                    continue;
                }
                record->dirty = false;
                auto& slots = record->slots;
                slots.erase(std::remove_if(slots.begin(), slots.end(),
                                           [](const ActionSlot& s) { return !s.action; }),
                            slots.end());
                if (record->live == 0) {
                    recordByTarget.erase(record->target);
                    pendingReleases.push_back(record->target);
                    record.reset();
                }
            }
            records.erase(std::remove(records.begin(), records.end(), nullptr), records.end());
        }
        // Releases may destroy nodes whose destructors come back here: work on a private list.
        while (!pendingReleases.empty()) {
            releasing.swap(pendingReleases);
            for (Ref* object : releasing) {
                object->release();
            }
            releasing.clear();
        }
    }
};

ActionManager::ActionManager() : impl(new Impl) {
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
    // Records are not erased and slots not compacted during the pass; both only grow, so
    // indices stay valid while actions add and remove others.
    for (size_t r = 0; r < impl->records.size(); ++r) {
        TargetActions* record = impl->records[r].get();
        for (size_t i = 0; i < record->slots.size() && !record->paused; ++i) {
            Action* action = record->slots[i].action;
            if (!action || record->slots[i].addedInPass == impl->pass) {
                continue;
            }
            impl->current = action;
            impl->currentRemoved = false;
            action->step(dt);
            impl->current = nullptr;
            if (!impl->currentRemoved && action->isDone()) {
                impl->detach(record, record->slots[i]);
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
        auto created = std::make_unique<TargetActions>();
        created->target = target;
        created->paused = paused;
        target->retain();
        record = created.get();
        impl->records.push_back(std::move(created));
        impl->recordByTarget[target] = record;
    }
    action->retain();
    record->slots.push_back({action, impl->updating ? impl->pass : 0});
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
    for (size_t i = 0; i < record->slots.size(); ++i) {
        if (record->slots[i].action == action) {
            impl->removeAt(record, i);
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
    for (size_t i = 0; i < record->slots.size(); ++i) {
        Action* action = record->slots[i].action;
        if (action && action->getTag() == tag) {
            impl->removeAt(record, i);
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
    for (size_t i = 0; i < record->slots.size(); ++i) {
        Action* action = record->slots[i].action;
        if (action && action->getTag() == tag) {
            impl->removeAt(record, i);
        }
    }
    impl->sweep();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (TargetActions* record = impl->find(target)) {
        impl->removeAllOf(record);
        impl->sweep();
    }
}

void ActionManager::removeAllActions() {
    for (size_t r = 0; r < impl->records.size(); ++r) {
        if (impl->records[r]) {
            impl->removeAllOf(impl->records[r].get());
        }
    }
    impl->sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const TargetActions* record = impl->find(target);
    if (!record || tag == Action::kInvalidTag) {
        return nullptr;
    }
    for (const ActionSlot& slot : record->slots) {
        if (slot.action && slot.action->getTag() == tag) {
            return slot.action;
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

}  // namespace engine
