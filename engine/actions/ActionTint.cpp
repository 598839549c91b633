/*
 * Tints a node by computing each colour channel from the colour stored at the start, either
 * towards an end colour or by signed amounts. Both actions share one helper that rounds and
 * clamps, and rounded results are never fed back into the next update.
 */
#include "engine/actions/ActionTint.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {

// One channel from `from` moved by `delta` times t, rounded and kept within a byte.
uint8_t channel(uint8_t from, float delta, float t) {
    // The clamp has to precede the cast, because converting an out-of-range float to a byte is
    // undefined: 200 + 100 * 1 gives 300 and is written as 255.
    return static_cast<uint8_t>(std::clamp(std::round(from + delta * t), 0.0f, 255.0f));
}

}  // namespace

TintTo* TintTo::create(float duration, const Color3B& color) {
    return createAutoreleased(new TintTo(), [&](TintTo* action) {
        action->initWithDuration(duration);
        action->endColor = color;
    });
}

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return create(duration, Color3B{red, green, blue});
}

void TintTo::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    startColor = node->getColor();
}

void TintTo::update(float t) {
    auto towards = [t](uint8_t from, uint8_t to) {
        // The float subtraction keeps the sign: 200 to 50 gives -150, so half way is 125. Byte
        // values are exact in float, so t = 1 lands on the end without a special case.
        return channel(from, static_cast<float>(to) - from, t);
    };
    target->setColor({towards(startColor.r, endColor.r), towards(startColor.g, endColor.g),
                      towards(startColor.b, endColor.b)});
}

TintTo* TintTo::clone() const {
    return create(duration, endColor);
}

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    return createAutoreleased(new TintBy(), [&](TintBy* action) {
        action->initWithDuration(duration);
        action->deltaRed = deltaRed;
        action->deltaGreen = deltaGreen;
        action->deltaBlue = deltaBlue;
    });
}

void TintBy::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    startColor = node->getColor();
}

void TintBy::update(float t) {
    target->setColor({channel(startColor.r, deltaRed, t), channel(startColor.g, deltaGreen, t),
                      channel(startColor.b, deltaBlue, t)});
}

TintBy* TintBy::clone() const {
    return create(duration, deltaRed, deltaGreen, deltaBlue);
}

// Negates the amounts and starts from the colour it then finds, so a clamped channel does not
// return: 200 + 100 stops at 255, and -100 leads to 155.
TintBy* TintBy::reverse() const {
    return create(duration, static_cast<int16_t>(-deltaRed), static_cast<int16_t>(-deltaGreen),
                  static_cast<int16_t>(-deltaBlue));
}

}  // namespace engine
