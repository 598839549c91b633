/*
 * Maps node names to creator functions in one process-wide list and makes a node for a body by
 * looking its name up. Names stay unique, since registering a known name replaces or removes its
 * entry and only an unknown one is appended.
 */
#include "TQGameKit/physics/StringToTQB2NodeConverter.h"

#include <utility>
#include <vector>

namespace {

struct Entry {
    std::string name;
    StringToTQB2NodeConverter::NodeCreator creator;
};

std::vector<Entry>& table() {
    static std::vector<Entry> entries;
    return entries;
}

// The pointer is good only until the list changes, as adding or erasing entries can move them in
// memory.
Entry* find(const std::string& name) {
    for (Entry& entry : table()) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

void StringToTQB2NodeConverter::registerNode(const std::string& name, NodeCreator creator) {
    std::vector<Entry>& entries = table();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->name == name) {
            if (creator) {
                it->creator = std::move(creator);
            } else {
                // Erasing invalidates the iterator, so the loop must be left straight afterwards.
                entries.erase(it);
            }
            return;
        }
    }
    if (creator) {
        entries.push_back({name, std::move(creator)});
    }
}

bool StringToTQB2NodeConverter::isNodeRegistered(const std::string& name) {
    return find(name) != nullptr;
}

void StringToTQB2NodeConverter::unregisterAllNodes() {
    table().clear();
}

TQB2Node* StringToTQB2NodeConverter::getBNForString(const std::string& name, b2Body* body,
                                                    TQB2GameNode* gameNode) const {
    // Without a body no creator is called; gameNode is handed to the creator as it is, null
    // included.
    if (body == nullptr) {
        return nullptr;
    }
    const Entry* entry = find(name);
    if (entry == nullptr) {
        return nullptr;
    }
    // Copied: a creator may register names itself.
    const NodeCreator creator = entry->creator;
    return creator(body, gameNode);
}
