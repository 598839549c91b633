/*
 * Keeps the level's objects in one vector of retaining pointers, in the order they were added, and
 * answers queries by scanning it from the front. Nothing is indexed or cached, so a changed object
 * type or body position shows in the next query. The type tests are shared by the queries, and
 * those that measure distance pass over nodes without a body, which have no position.
 */
#include "TQGameKit/physics/TQB2NodeRegistry.h"

#include <box2d/b2_body.h>

#include <algorithm>
#include <cmath>

#include "TQGameKit/physics/TQB2Node.h"

TQB2NodeRegistry::TQB2NodeRegistry() = default;
TQB2NodeRegistry::~TQB2NodeRegistry() = default;

bool TQB2NodeRegistry::isOfType(const TQB2Node* node, uint16_t type) {
    // Types are bit masks: an object of type 4 matches a query for 6, while type 0 on either side
    // matches nothing.
    return (node->getObjectType() & type) != 0;
}

bool TQB2NodeRegistry::isOfTypeOrAny(const TQB2Node* node, uint16_t type) {
    return type == 0 || isOfType(node, type);
}

bool TQB2NodeRegistry::add(TQB2Node* node) {
    // Refusing duplicates keeps the counts right and lets remove stop at the first match.
    if (node == nullptr || contains(node)) {
        return false;
    }
    nodes.emplace_back(node);
    return true;
}

bool TQB2NodeRegistry::contains(const TQB2Node* node) const {
    return std::any_of(nodes.begin(), nodes.end(),
                       [&](const engine::RefPtr<TQB2Node>& entry) { return entry.get() == node; });
}

void TQB2NodeRegistry::remove(const TQB2Node* node) {
    const auto found =
        std::find_if(nodes.begin(), nodes.end(),
                     [&](const engine::RefPtr<TQB2Node>& entry) { return entry.get() == node; });
    if (found != nodes.end()) {
        // Drops the registry's reference, which may be the last one to the node; an unknown node
        // changes nothing.
        nodes.erase(found);
    }
}

std::vector<engine::RefPtr<TQB2Node>> TQB2NodeRegistry::removeAllOfBody(const b2Body* body) {
    std::vector<engine::RefPtr<TQB2Node>> removed;
    // Without this test a null body would match the nodes that have lost their body link.
    if (body == nullptr) {
        return removed;
    }
    // Moves the matches to the end without disturbing either order: A, B, C, D with B and D on the
    // body becomes A, C, then B, D.
    const auto kept = std::stable_partition(
        nodes.begin(), nodes.end(),
        [&](const engine::RefPtr<TQB2Node>& entry) { return entry->getB2Body() != body; });
    // Copied out before the erase, so the removed nodes stay retained throughout.
    removed.assign(kept, nodes.end());
    nodes.erase(kept, nodes.end());
    return removed;
}

void TQB2NodeRegistry::reserve(size_t capacity) {
    nodes.reserve(capacity);
}

void TQB2NodeRegistry::clear() {
    nodes.clear();
}

int TQB2NodeRegistry::countOfType(uint16_t type) const {
    return static_cast<int>(std::count_if(
        nodes.begin(), nodes.end(),
        [&](const engine::RefPtr<TQB2Node>& node) { return isOfType(node.get(), type); }));
}

int TQB2NodeRegistry::countOfType(uint16_t type, const b2Vec2& point, float radius) const {
    int count = 0;
    for (const engine::RefPtr<TQB2Node>& node : nodes) {
        const b2Body* body = node->getB2Body();
        if (body != nullptr && isOfType(node.get(), type) &&
            b2Distance(body->GetPosition(), point) <= radius) {
            ++count;
        }
    }
    return count;
}

int TQB2NodeRegistry::countOfType(uint16_t type, const b2Vec2& point, float dx, float dy) const {
    int count = 0;
    for (const engine::RefPtr<TQB2Node>& node : nodes) {
        const b2Body* body = node->getB2Body();
        if (body == nullptr || !isOfType(node.get(), type)) {
            continue;
        }
        const b2Vec2& position = body->GetPosition();
        // With dx 0 and dy 2 this counts objects in a horizontal band 4 metres high, however far
        // away sideways.
        const bool withinX = dx == 0.0f || std::fabs(position.x - point.x) <= dx;
        const bool withinY = dy == 0.0f || std::fabs(position.y - point.y) <= dy;
        if (withinX && withinY) {
            ++count;
        }
    }
    return count;
}

std::vector<engine::RefPtr<TQB2Node>> TQB2NodeRegistry::arrayOfType(uint16_t type) const {
    std::vector<engine::RefPtr<TQB2Node>> found;
    for (const engine::RefPtr<TQB2Node>& node : nodes) {
        if (isOfType(node.get(), type)) {
            // The result retains its nodes, so it stays usable if the registry changes while a
            // caller walks it.
            found.push_back(node);
        }
    }
    return found;
}

void TQB2NodeRegistry::appendOfType(uint16_t type, const b2Vec2& point, float radius,
                                    std::vector<TQB2Node*>& out) const {
    for (const engine::RefPtr<TQB2Node>& node : nodes) {
        const b2Body* body = node->getB2Body();
        if (body != nullptr && isOfType(node.get(), type) &&
            b2Distance(body->GetPosition(), point) < radius) {
            // Plain pointers, valid only while something else retains the nodes; what `out`
            // already held is kept.
            out.push_back(node.get());
        }
    }
}

TQB2Node* TQB2NodeRegistry::closestOfType(uint16_t type, const b2Vec2& point) const {
    TQB2Node* closest = nullptr;
    float closestDistance = 0.0f;
    for (const engine::RefPtr<TQB2Node>& node : nodes) {
        const b2Body* body = node->getB2Body();
        if (body == nullptr || !isOfTypeOrAny(node.get(), type)) {
            continue;
        }
        const float distance = b2Distance(body->GetPosition(), point);
        // The first candidate is taken whatever its distance; the strict comparison then leaves a
        // tie with the earlier node.
        if (closest == nullptr || distance < closestDistance) {
            closest = node.get();
            closestDistance = distance;
        }
    }
    return closest;
}
