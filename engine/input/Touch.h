#pragma once

#include <cstdint>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

// One finger on the screen, from the moment it goes down until it is lifted or cancelled.
// Locations are in design points (origin bottom-left, y up), already converted from the frame
// pixels the host reports.
class Touch : public Ref {
  public:
    static Touch* create(intptr_t id, const Vec2& location);

    // The identifier the host gave this finger; unique among the fingers that are down.
    intptr_t getId() const { return id; }
    const Vec2& getLocation() const { return location; }
    const Vec2& getPreviousLocation() const { return previousLocation; }
    const Vec2& getStartLocation() const { return startLocation; }
    // Movement since the previous event of this touch, in points.
    Vec2 getDelta() const { return location - previousLocation; }

    // Records a new location; the old one becomes the previous location.
    void moveTo(const Vec2& newLocation) {
        previousLocation = location;
        location = newLocation;
    }

  private:
    Touch(intptr_t id, const Vec2& location)
        : id(id), location(location), previousLocation(location), startLocation(location) {}

    intptr_t id;
    Vec2 location;
    Vec2 previousLocation;
    Vec2 startLocation;
};

}  // namespace engine
