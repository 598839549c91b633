#pragma once

#include <cstdint>

// The collision category and mask bits of every kind of game object. Two fixtures touch when
// each one's mask shares a bit with the other's category (Box2D's own rule; no custom contact
// filter is installed), so these pairs decide who meets whom:
// - chickens meet the ground, the hero, crates and the all-category objects, but neither each
//   other nor a Tolmoblocker;
// - the hero meets everything except the fall-through category;
// - a Tolmoblocker meets only the hero and the all-category objects;
// - the fall-through category (dying chickens, broken or switched-off wood) meets only itself,
//   so those fall out of the level.
// The door and the rusher keep the default filter but are sensors, so they never push anything.
struct TLMCollisionFilter {
    uint16_t categoryBits;
    uint16_t maskBits;

    // Whether fixtures with these two filters collide (group 0).
    static constexpr bool collide(const TLMCollisionFilter& a, const TLMCollisionFilter& b) {
        return (a.maskBits & b.categoryBits) != 0 && (b.maskBits & a.categoryBits) != 0;
    }
};

// Every object's starting filter (TQB2Node's): Ground, Wood, Button, Gate, Door, Rusher, Puzzle,
// Geysersource.
constexpr TLMCollisionFilter kTLMFilterDefault{0x1000, 0x2777};
constexpr TLMCollisionFilter kTLMFilterChicken{0x0100, 0x3677};
// Dying chickens and broken or switched-off wood.
constexpr TLMCollisionFilter kTLMFilterFallThrough{0x8888, 0x8888};
constexpr TLMCollisionFilter kTLMFilterTolmo{0x0010, 0x7777};
// Box, Magicbox, Flute, Geyser and Borderblocker: every category bit.
constexpr TLMCollisionFilter kTLMFilterAllCategories{0xFFFF, 0x7777};
constexpr TLMCollisionFilter kTLMFilterTolmoblocker{0x4000, 0x0010};
