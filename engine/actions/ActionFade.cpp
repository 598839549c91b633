/*
 * Moves a node's opacity in a straight line from the value read at the start to a fixed end value.
 * Fading in and out are the same action with the end set to 255 or 0, and each reverses into the
 * other.
 */
#include "engine/actions/ActionFade.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

bool FadeTo::initWithOpacity(float seconds, uint8_t opacity) {
    initWithDuration(seconds);
    endOpacity = opacity;
    return true;
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createAutoreleased(new FadeTo(),
                              [&](FadeTo* action) { action->initWithOpacity(duration, opacity); });
}

void FadeTo::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    // Read at each start, so a clone or a rerun begins from the opacity the node has then.
    startOpacity = node->getOpacity();
}

void FadeTo::update(float t) {
    // Rounded, and clamped for eases that overshoot.
    float value = startOpacity + (static_cast<float>(endOpacity) - startOpacity) * t;
    // From 200 to 0, t = 1.1 gives -20, which the clamp makes 0; a negative float cast to uint8_t
    // would be undefined.
    target->setOpacity(static_cast<uint8_t>(std::clamp(std::round(value), 0.0f, 255.0f)));
}

FadeTo* FadeTo::clone() const {
    return create(duration, endOpacity);
}

FadeIn* FadeIn::create(float duration) {
    return createAutoreleased(new FadeIn(),
                              [&](FadeIn* action) { action->initWithOpacity(duration, 255); });
}

FadeIn* FadeIn::clone() const {
    return create(duration);
}

FadeTo* FadeIn::reverse() const {
    // Ends at 0, not at the opacity the node had before fading in.
    return FadeOut::create(duration);
}

FadeOut* FadeOut::create(float duration) {
    return createAutoreleased(new FadeOut(),
                              [&](FadeOut* action) { action->initWithOpacity(duration, 0); });
}

FadeOut* FadeOut::clone() const {
    return create(duration);
}

FadeTo* FadeOut::reverse() const {
    return FadeIn::create(duration);
}

}  // namespace engine
