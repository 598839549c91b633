/*
 * Keeps what a layer wants (touches, back key) apart from what is registered with the director's
 * dispatchers. The setters record the wish and pass a change on only while the layer is running or
 * registered; onEnter turns the wishes into registrations and onExit withdraws them. The
 * registered flags and registeredMode tell the unregister methods what to take back, so a repeated
 * call does nothing.
 */
#include "engine/scene/Layer.h"

#include "engine/director/Director.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/FullWindow.h"

namespace engine {

Layer* Layer::create() {
    return createAutoreleased(new Layer(), [&](Layer* layer) { return layer->init(); });
}

bool Layer::init() {
    if (!Node::init()) {
        return false;
    }
    setUpFullWindow(*this);
    return true;
}

// The unregister methods reach the dispatchers through Director::getInstance, so they run only
// while a director exists.
Layer::~Layer() {
    // A layer is normally unregistered by onExit; this covers one destroyed while registered.
    if (Director::hasInstance()) {
        unregisterTouches();
        unregisterKeypad();
    }
}

// --- Touches ----------------------------------------------------------------------------------

void Layer::setTouchEnabled(bool value) {
    if (touchEnabled == value) {
        return;
    }
    touchEnabled = value;
    // Outside the running scene the value is just stored; the next onEnter acts on it.
    if (!isRunning()) {
        return;
    }
    if (value) {
        registerTouches();
    } else {
        unregisterTouches();
    }
}

void Layer::setTouchMode(TouchMode mode) {
    if (touchMode == mode) {
        return;
    }
    touchMode = mode;
    if (touchesRegistered) {
        // The two modes use separate add and remove calls, so the layer must leave under the old
        // mode before it joins under the new one.
        unregisterTouches();
        registerTouches();
    }
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority == priority) {
        return;
    }
    touchPriority = priority;
    if (touchesRegistered) {
        registerTouches();  // updates the priority in place
    }
}

void Layer::setSwallowsTouches(bool value) {
    if (swallowsTouches == value) {
        return;
    }
    swallowsTouches = value;
    if (touchesRegistered) {
        registerTouches();
    }
}

void Layer::registerTouches() {
    TouchDispatcher* dispatcher = Director::getInstance()->getTouchDispatcher();
    // Only the targeted call takes swallowsTouches; in AllAtOnce mode the flag is kept but not
    // passed on.
    if (touchMode == TouchMode::OneByOne) {
        dispatcher->addTargetedDelegate(this, touchPriority, swallowsTouches);
    } else {
        dispatcher->addStandardDelegate(this, touchPriority);
    }
    touchesRegistered = true;
    // setTouchMode changes touchMode before it unregisters, so the mode actually joined is kept
    // here for the matching removal.
    registeredMode = touchMode;
}

void Layer::unregisterTouches() {
    if (!touchesRegistered) {
        return;
    }
    TouchDispatcher* dispatcher = Director::getInstance()->getTouchDispatcher();
    if (registeredMode == TouchMode::OneByOne) {
        dispatcher->removeTargetedDelegate(this);
    } else {
        dispatcher->removeStandardDelegate(this);
    }
    touchesRegistered = false;
}

bool Layer::touchBegan(Touch*) {
    return false;
}

void Layer::touchMoved(Touch*) {}
void Layer::touchEnded(Touch*) {}
void Layer::touchCancelled(Touch*) {}
void Layer::touchesBegan(const std::vector<Touch*>&) {}
void Layer::touchesMoved(const std::vector<Touch*>&) {}
void Layer::touchesEnded(const std::vector<Touch*>&) {}
void Layer::touchesCancelled(const std::vector<Touch*>&) {}

// --- Back key ---------------------------------------------------------------------------------

void Layer::setKeypadEnabled(bool value) {
    if (keypadEnabled == value) {
        return;
    }
    keypadEnabled = value;
    if (!isRunning()) {
        return;
    }
    if (value) {
        registerKeypad();
    } else {
        unregisterKeypad();
    }
}

void Layer::registerKeypad() {
    Director::getInstance()->getKeypadDispatcher()->addDelegate(this);
    keypadRegistered = true;
}

void Layer::unregisterKeypad() {
    if (!keypadRegistered) {
        return;
    }
    Director::getInstance()->getKeypadDispatcher()->removeDelegate(this);
    keypadRegistered = false;
}

void Layer::keyBackClicked() {}

// --- Life cycle -------------------------------------------------------------------------------

void Layer::onEnter() {
    if (touchEnabled) {
        registerTouches();
    }
    if (keypadEnabled) {
        registerKeypad();
    }
    Node::onEnter();
}

void Layer::onExit() {
    // Both calls go by the registered flags and not by the wishes, which stay set so that a later
    // onEnter registers again.
    unregisterTouches();
    unregisterKeypad();
    Node::onExit();
}

}  // namespace engine
