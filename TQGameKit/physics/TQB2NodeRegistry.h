#pragma once

#include <box2d/b2_math.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/RefPtr.h"

class TQB2Node;
class b2Body;

// The game objects of a level, in order of creation, and the queries by object type and
// distance that the game layer answers for them. An object is of type t when its type and t
// share a bit; distances are between body positions, in metres. Owned by the game layer, which
// forwards to it (as b2World forwards to its contact manager).
class TQB2NodeRegistry {
  public:
    // Out of line: the objects are of a type this header only declares.
    TQB2NodeRegistry();
    ~TQB2NodeRegistry();
    TQB2NodeRegistry(const TQB2NodeRegistry&) = delete;
    TQB2NodeRegistry& operator=(const TQB2NodeRegistry&) = delete;

    // Registers `node` (retained) unless it already is; false when it was.
    bool add(TQB2Node* node);
    bool contains(const TQB2Node* node) const;
    void remove(const TQB2Node* node);
    // Takes out every object bound to `body` (a body may carry more than one object), in
    // registry order, and returns them (still retained by the result).
    std::vector<engine::RefPtr<TQB2Node>> removeAllOfBody(const b2Body* body);
    void clear();
    void reserve(size_t capacity);
    bool empty() const { return nodes.empty(); }
    size_t size() const { return nodes.size(); }
    const std::vector<engine::RefPtr<TQB2Node>>& getNodes() const { return nodes; }

    int countOfType(uint16_t type) const;
    // Within `radius` (inclusive).
    int countOfType(uint16_t type, const b2Vec2& point, float radius) const;
    // Horizontal distance at most dx and vertical at most dy; 0 means no limit on that axis.
    int countOfType(uint16_t type, const b2Vec2& point, float dx, float dy) const;
    std::vector<engine::RefPtr<TQB2Node>> arrayOfType(uint16_t type) const;
    // Closer than `radius` (strictly), appended to `out`.
    void appendOfType(uint16_t type, const b2Vec2& point, float radius,
                      std::vector<TQB2Node*>& out) const;
    // The nearest object of the type (any object for type 0); the first found wins a tie; null
    // when there is none.
    TQB2Node* closestOfType(uint16_t type, const b2Vec2& point) const;

    // Objects of `type`, or every object for type 0.
    static bool isOfTypeOrAny(const TQB2Node* node, uint16_t type);
    static bool isOfType(const TQB2Node* node, uint16_t type);

  private:
    std::vector<engine::RefPtr<TQB2Node>> nodes;
};
