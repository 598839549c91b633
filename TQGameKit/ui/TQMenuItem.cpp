/*
 * Gives a menu item a picture, a press animation and a click sound. createContentFromNode()
 * records the picture's scale, which selected() and unselected() then use as the reference for
 * swelling and shrinking. activate() plays the sound and then hands over to the engine's own
 * activation.
 */
#include "TQGameKit/ui/TQMenuItem.h"

#include "TQGameKit/services/TQAudioEngine.h"
#include "engine/actions/ActionScale.h"

TQMenuItem* TQMenuItem::create(engine::MenuCallback callback) {
    return engine::createAutoreleased(new TQMenuItem(), [&](TQMenuItem* item) {
        return item->initWithCallback(std::move(callback));
    });
}

bool TQMenuItem::initWithCallback(engine::MenuCallback callback) {
    if (!engine::MenuItem::initWithCallback(std::move(callback))) {
        return false;
    }
    content = nullptr;
    baseScale = 1.0f;
    hasSoundName = false;
    soundName.clear();
    soundMute = false;
    soundPitch = 1.0f;
    soundGain = 1.0f;
    animated = false;
    return true;
}

void TQMenuItem::createContentFromNode(engine::Node* node) {
    if (!node) {
        return;
    }
    content = node;
    // The qualified call goes straight to the engine's version, past any addChild override in a
    // subclass.
    engine::MenuItem::addChild(node, node->getLocalZOrder(), node->getTag());
    const engine::Size& size = node->getContentSize();
    node->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    setContentSize(size);
    // Read from the node, so set its scale before handing it over: at 0.5 the pressed picture
    // grows to 0.5 * 1.2 = 0.6 and returns to 0.5.
    baseScale = node->getScale();
    animated = true;
}

void TQMenuItem::setSFXName(const std::string& name) {
    soundName = name;
    hasSoundName = true;
}

void TQMenuItem::scaleChildrenTo(float scale) {
    for (const engine::RefPtr<engine::Node>& child : getChildren()) {
        // A quick tap can release before the press animation is over; stopping the tagged action
        // keeps two scalings from pulling at the same child. Every direct child gets the same
        // target scale, whatever its own was.
        child->stopActionByTag(kPressActionTag);
        engine::Action* action = engine::ScaleTo::create(kPressDuration, scale);
        action->setTag(kPressActionTag);
        child->runAction(action);
    }
}

void TQMenuItem::selected() {
    if (!isEnabled()) {
        return;
    }
    engine::MenuItem::selected();
    if (animated) {
        scaleChildrenTo(baseScale * kPressScale);
    }
}

void TQMenuItem::unselected() {
    // Also when the item was disabled while pressed: the picture never stays swollen.
    engine::MenuItem::unselected();
    if (animated) {
        scaleChildrenTo(baseScale);
    }
}

void TQMenuItem::playClick() {
    TQAudioEngine* audio = TQAudioEngine::sharedEngine();
    if (hasSoundName && soundPitch == 0.0f) {
        audio->playEffect(soundName);
        return;
    }
    // A gain of 0 is replaced by 1 here, so silence needs setSFXMute() and not a zero gain.
    audio->playEffect(hasSoundName ? soundName : std::string(kDefaultSound),
                      soundPitch == 0.0f ? 1.0f : soundPitch, 0.0f,
                      soundGain == 0.0f ? 1.0f : soundGain, false);
}

void TQMenuItem::activate() {
    if (!isEnabled()) {
        return;
    }
    if (!soundMute) {
        // The click starts before the base class fires, so it does not depend on what the
        // activation does to the item.
        playClick();
    }
    engine::MenuItem::activate();
}
