/*
 * Actions that do their whole work in a single step. The first step marks the action done and
 * calls update, where each subclass changes the target or calls a function. Since the work needs
 * the target, startWithTarget must come before the step.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/scene/Node.h"

namespace engine {

void ActionInstant::startWithTarget(Node* node) {
    FiniteTimeAction::startWithTarget(node);
    // Cleared at each start, so an action that has already run can run again.
    done = false;
}

void ActionInstant::step(float) {
    // Set before update, so code called from there already sees the action as done.
    done = true;
    update(1.0f);
}

Show* Show::create() {
    return createAutoreleased(new Show());
}

void Show::update(float) {
    target->setVisible(true);
}

Show* Show::clone() const {
    return create();
}

ActionInstant* Show::reverse() const {
    return Hide::create();
}

Hide* Hide::create() {
    return createAutoreleased(new Hide());
}

void Hide::update(float) {
    target->setVisible(false);
}

Hide* Hide::clone() const {
    return create();
}

ActionInstant* Hide::reverse() const {
    return Show::create();
}

ToggleVisibility* ToggleVisibility::create() {
    return createAutoreleased(new ToggleVisibility());
}

void ToggleVisibility::update(float) {
    target->setVisible(!target->isVisible());
}

ToggleVisibility* ToggleVisibility::clone() const {
    return create();
}

// Toggling twice gives back the first visibility, so the opposite of a toggle is another toggle.
ToggleVisibility* ToggleVisibility::reverse() const {
    return create();
}

Place* Place::create(const Vec2& position) {
    auto* action = new Place();
    action->position = position;
    return createAutoreleased(action);
}

void Place::update(float) {
    target->setPosition(position);
}

Place* Place::clone() const {
    return create(position);
}

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* action = new CallFunc();
    action->function = std::move(function);
    return createAutoreleased(action);
}

void CallFunc::update(float) {
    // Calling an empty std::function throws, so an action without a function simply finishes.
    if (function) {
        function();
    }
}

CallFunc* CallFunc::clone() const {
    // The std::function is copied, so state it captured by value is separate in each clone.
    return create(function);
}

CallFunc* CallFunc::reverse() const {
    // A plain call has no opposite, so a reversed sequence calls the same function again.
    return create(function);
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    auto* action = new CallFuncN();
    action->function = std::move(function);
    return createAutoreleased(action);
}

void CallFuncN::update(float) {
    if (function) {
        // Hands over the node this action was started on, so clones on several nodes each report
        // their own.
        function(target);
    }
}

CallFuncN* CallFuncN::clone() const {
    return create(function);
}

CallFuncN* CallFuncN::reverse() const {
    return create(function);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* action = new RemoveSelf();
    action->cleanup = cleanup;
    return createAutoreleased(action);
}

void RemoveSelf::update(float) {
    target->removeFromParentAndCleanup(cleanup);
}

RemoveSelf* RemoveSelf::clone() const {
    return create(cleanup);
}

}  // namespace engine
