#pragma once

#include <vector>

// A point of the ear-clipping triangulator: two floats, in whatever units the caller's outline
// uses (scene points for the ground).
struct Vector2d {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2d() = default;
    constexpr Vector2d(float x, float y) : x(x), y(y) {}

    float GetX() const { return x; }
    float GetY() const { return y; }
    void Set(float newX, float newY) {
        x = newX;
        y = newY;
    }
};

using Vector2dVector = std::vector<Vector2d>;
