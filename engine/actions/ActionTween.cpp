/*
 * Interpolates a number and passes it with its key to the target, whose delegate interface is
 * looked up once at the start.
 */
#include "engine/actions/ActionTween.h"

#include "engine/scene/Node.h"

namespace engine {

ActionTween* ActionTween::create(float duration, const std::string& key, float from, float to) {
    return createAutoreleased(new ActionTween(), [&](ActionTween* action) {
        action->initWithDuration(duration);
        action->key = key;
        action->from = from;
        action->to = to;
    });
}

void ActionTween::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    // Gives null when the node does not implement the interface; update then does nothing.
    delegate = dynamic_cast<ActionTweenDelegate*>(node);
}

void ActionTween::update(float t) {
    if (delegate) {
        // From 10 to 20, t = 0.25 sends 12.5.
        delegate->updateTweenAction(t == 1.0f ? to : from + (to - from) * t, key);
    }
}

ActionTween* ActionTween::clone() const {
    return create(duration, key, from, to);
}

ActionTween* ActionTween::reverse() const {
    return create(duration, key, to, from);
}

}  // namespace engine
