/*
 * Blinks a node by turning progress into visible or hidden, and puts back the visibility read at
 * the start.
 */
#include "engine/actions/ActionBlink.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

Blink* Blink::create(float duration, unsigned times) {
    return createAutoreleased(new Blink(), [&](Blink* action) {
        action->initWithDuration(duration);
        action->times = times;
    });
}

void Blink::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    originalVisible = node->isVisible();
}

void Blink::update(float t) {
    if (times == 0 || t >= 1.0f) {
        target->setVisible(originalVisible);
        return;
    }
    // With 4 times a slice is 0.25: t = 0.30 leaves 0.05, below 0.125, so hidden; t = 0.40 leaves
    // 0.15, so shown.
    float slice = 1.0f / static_cast<float>(times);
    target->setVisible(std::fmod(t, slice) >= slice * 0.5f);
}

void Blink::stop() {
    // Restored before the base stop, because Action::stop clears the target.
    if (target) {
        target->setVisible(originalVisible);
    }
    ActionInterval::stop();
}

Blink* Blink::clone() const {
    return create(duration, times);
}

Blink* Blink::reverse() const {
    return create(duration, times);
}

}  // namespace engine
