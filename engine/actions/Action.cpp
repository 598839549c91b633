/*
 * Default life cycle of an action: stop clears the current target but keeps the original one.
 */
#include "engine/actions/Action.h"

namespace engine {

void Action::startWithTarget(Node* node) {
    originalTarget = node;
    target = node;
}

void Action::stop() {
    target = nullptr;
}

void Action::step(float) {}

void Action::update(float) {}

}  // namespace engine
