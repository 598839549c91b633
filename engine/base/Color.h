/*
 * Plain colour values with byte channels (Color3B, Color4B) or float channels (Color4F), all
 * defaulting to opaque white. A Color3B gains an alpha to become a Color4B, and a Color4B converts
 * to a Color4F.
 */
#pragma once

#include <cstdint>

namespace engine {

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;

    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
    constexpr bool operator==(Color3B o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(Color3B o) const { return !(*this == o); }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : r(r), g(g), b(b), a(a) {}
    constexpr Color4B(Color3B c, uint8_t a) : r(c.r), g(c.g), b(c.b), a(a) {}
    constexpr Color3B rgb() const { return {r, g, b}; }
    constexpr bool operator==(Color4B o) const {
        return r == o.r && g == o.g && b == o.b && a == o.a;
    }
    constexpr bool operator!=(Color4B o) const { return !(*this == o); }
};

// Colour with float channels in [0, 1], as vertices carry it.
struct Color4F {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

    constexpr Color4F() = default;
    constexpr Color4F(float r, float g, float b, float a) : r(r), g(g), b(b), a(a) {}
    // Dividing by 255 rather than 256 makes 255 exactly 1; 51 becomes 0.2. The constructor is
    // explicit, so a byte colour does not turn into floats unnoticed.
    constexpr explicit Color4F(Color4B c)
        : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
    // Compares exactly, so channels that differ by a rounding step are unequal.
    constexpr bool operator==(Color4F o) const {
        return r == o.r && g == o.g && b == o.b && a == o.a;
    }
};

}  // namespace engine
