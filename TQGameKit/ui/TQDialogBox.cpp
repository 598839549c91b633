/*
 * Builds a message box as a node tree, lays it out once from the sizes of its labels and buttons,
 * and then hands it to the dialog queue, which decides when it starts. Starting puts the box on
 * the current scene and sets its timer; touches are taken only once the scene has finished
 * entering. A press is tested against screen rectangles stored during layout, and leads through
 * the item's callback to one choice, which hides the box. Hiding ends the activation, either at
 * once or after the closing animation, and that passes the turn to the next box. Flags make the
 * choice, the hiding and the touch registration safe to ask for twice.
 */
#include "TQGameKit/ui/TQDialogBox.h"

#include <algorithm>
#include <climits>

#include "TQGameKit/application/TQScenesManager.h"
#include "TQGameKit/services/TQTextLabels.h"
#include "TQGameKit/ui/TQDialogBoxManager.h"
#include "TQGameKit/ui/TQMenuItemSprite.h"
#include "TQGameKit/ui/TQScale9Sprite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionScale.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/LabelTTF.h"

namespace {

// The two timers have separate keys so that each can be unscheduled by name.
constexpr const char* kAutoHideKey = "tqdb_autohide";
constexpr const char* kEndKey = "tqdb_end";
constexpr float kLabelSpacing = 15.0f;
constexpr float kButtonGap = 5.0f;
constexpr float kButtonPadding = 5.0f;
constexpr float kButtonRowShrink = 0.93f;

// The content size leaves out the node's own scale, so layout has to use this: a label 200 wide at
// scale 0.5 takes up 100.
engine::Size scaledSize(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return engine::Size(size.width * node->getScaleX(), size.height * node->getScaleY());
}

// Shrinks a label so that it stays `limit` points wide at most.
void fitWidth(engine::Node* label, float limit) {
    // The new scale replaces the old one. With a limit of 450, a label 400 wide at scale 1.5 would
    // show 600, so it gets 450 / 400 = 1.125. An empty label has width 0 and is skipped, which
    // avoids a division by zero.
    const float width = label->getContentSize().width;
    if (width > 0.0f && width * label->getScaleX() > limit) {
        label->setScale(limit / width);
    }
}

}  // namespace

TQDialogBox* TQDialogBox::createWithTitle(const std::string& title, const std::string& text,
                                          float textScale, engine::Ref* target, bool hasOK,
                                          Selector okSelector, bool hasNo, Selector noSelector,
                                          bool openAnimated, bool closeAnimated) {
    return engine::createAutoreleased(new TQDialogBox(), [&](TQDialogBox* box) {
        return box->initWithTitle(title, text, textScale, target, hasOK, std::move(okSelector),
                                  hasNo, std::move(noSelector), openAnimated, closeAnimated, 0.0f);
    });
}

// There is no target and no button here, so only the timer, a call to hide() or the queue ends
// such a box.
TQDialogBox* TQDialogBox::createWithDelay(float delay, const std::string& title,
                                          const std::string& text, float textScale,
                                          bool openAnimated, bool closeAnimated) {
    return engine::createAutoreleased(new TQDialogBox(), [&](TQDialogBox* box) {
        return box->initWithTitle(title, text, textScale, nullptr, false, nullptr, false, nullptr,
                                  openAnimated, closeAnimated, delay);
    });
}

TQDialogBox::~TQDialogBox() {
    unregisterTouch();
}

bool TQDialogBox::initWithTitle(const std::string& title, const std::string& text, float textScale,
                                engine::Ref* boxTarget, bool withOK, Selector ok, bool withNo,
                                Selector no, bool animateOpen, bool animateClose, float delay) {
    if (!TQQueueObject::init()) {
        return false;
    }
    hasOK = withOK;
    // A No button exists only beside an OK button; asking for No alone gives a box without
    // buttons.
    hasNo = withOK && withNo;
    openAnimated = animateOpen;
    closeAnimated = animateClose;
    autoHideDelay = delay;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const float maxWidth = win.width - kSideMargin;

    // 1. The box's origin is the middle of the window; the container holds everything.
    setPosition(engine::Vec2(win.width / 2, win.height / 2));
    container = engine::Node::create();
    // Only the container is scaled, so the box keeps its own position and scale while
    // startActivation grows the content from 0 to 1.
    if (openAnimated) {
        container->setScale(0.0f);
    }
    background = TQScale9Sprite::create();
    // The box's texts belong to it (the headless layout check finds panels by this name).
    background->setName("layout.panel");
    container->addChild(background.get());

    // 2. Title.
    engine::Size content;
    if (!title.empty()) {
        titleLabel = TQTextLabels::createTitle(title);
        if (dynamic_cast<engine::LabelTTF*>(titleLabel.get())) {
            // System-font titles have no outline of their own: dark, like the text.
            titleLabel->setColor(kTextColor);
        }
        fitWidth(titleLabel.get(), maxWidth);
        container->addChild(titleLabel.get());
        content = scaledSize(titleLabel.get());
    }
    // 3. Text, under the title.
    if (!text.empty()) {
        textLabel = TQTextLabels::createText(text, engine::TextAlignment::Center);
        textLabel->setColor(kTextColor);
        // The caller's scale has to be set before fitWidth, which measures the scaled width and
        // may reduce it again.
        if (textScale != 0.0f) {
            textLabel->setScale(textScale);
        }
        fitWidth(textLabel.get(), maxWidth);
        container->addChild(textLabel.get());
        const engine::Size textSize = scaledSize(textLabel.get());
        if (titleLabel) {
            // The title is centred on 0 and the text hangs below it. A title 40 high and a text 60
            // high give y = -(20 + 15 + 30) = -65 and a content height of 40 + 15 + 60 = 115.
            textLabel->setPosition(
                engine::Vec2(0, -(content.height / 2 + kLabelSpacing + textSize.height / 2)));
            content.width = std::max(content.width, textSize.width);
            content.height += kLabelSpacing + textSize.height;
        } else {
            textLabel->setPosition(engine::Vec2(0, 0));
            content = textSize;
        }
    }
    // 4. Buttons, under the lowest label.
    if (hasOK) {
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheetFile);
        okItem = TQMenuItemSprite::createWithSpriteFrameName(
            kOkFrame, [this](engine::Ref* sender) { btnOK(sender); });
        if (!okItem) {
            // The sheet is missing: a plain picture stands in, so the box can still be closed.
            okItem = TQMenuItemSprite::createFromImage(
                kOkFrame, [this](engine::Ref* sender) { btnOK(sender); });
        }
        if (hasNo) {
            noItem = TQMenuItemSprite::createWithSpriteFrameName(
                kNoFrame, [this](engine::Ref* sender) { btnNo(sender); });
            if (!noItem) {
                noItem = TQMenuItemSprite::createFromImage(
                    kNoFrame, [this](engine::Ref* sender) { btnNo(sender); });
            }
            menu = engine::Menu::createWithItems({noItem.get(), okItem.get()});
            menu->alignItemsHorizontallyWithPadding(kButtonPadding);
        } else {
            menu = engine::Menu::createWithItems({okItem.get()});
        }
        const engine::Size okSize = okItem->getContentSize();
        // Continuing with a text at -65 and 60 high, the lowest edge is -95; a button 50 high then
        // puts the menu at -95 - 5 - 25 = -125. Without labels the edge stays at 0.
        float lowest = 0.0f;  // bottom edge of the lowest label
        if (textLabel) {
            lowest = textLabel->getPositionY() - scaledSize(textLabel.get()).height / 2;
        } else if (titleLabel) {
            lowest = titleLabel->getPositionY() - scaledSize(titleLabel.get()).height / 2;
        }
        menu->setPosition(engine::Vec2(0, lowest - kButtonGap - okSize.height / 2));
        container->addChild(menu.get());
        // Screen rectangles with the container at its full scale.
        auto screenRect = [&](TQMenuItemSprite* item) {
            // The positions are added by hand because the container may be at scale 0 now, which
            // would collapse a rectangle converted through the node tree.
            const engine::Rect box = item->getBoundingBox();
            return engine::Rect(getPosition().x + menu->getPositionX() + box.origin.x,
                                getPosition().y + menu->getPositionY() + box.origin.y,
                                box.size.width, box.size.height);
        };
        okRect = screenRect(okItem.get());
        if (noItem) {
            noRect = screenRect(noItem.get());
        }
        // Two buttons 100 wide need 100 + 100 + 10 = 210. If the labels are only 180 wide and 115
        // high, the width becomes 210 and the height 115 * 0.93 = 106.95; the button row then adds
        // 0.93 * 50 = 46.5.
        const float buttonsWidth =
            okSize.width + (noItem ? noItem->getContentSize().width : 0.0f) + 2 * kButtonGap;
        if (buttonsWidth > content.width) {
            content.width = buttonsWidth;
            content.height *= kButtonRowShrink;
        }
        content.height += kButtonRowShrink * okSize.height;
        target = boxTarget;
        okSelector = std::move(ok);
        if (hasNo) {
            noSelector = std::move(no);
        }
    }
    // 5. The frame around it all.
    background->setContentSize(content);
    boxContentSize = content;
    // 6. With a title (or without a text) the labels and buttons move up into the frame.
    if (!textLabel || titleLabel) {
        // A box with text alone skips this move, since its text is already centred on the frame.
        // The frame itself stays at the origin.
        const float shift = content.height / 2 - background->getBorderSize().height;
        for (const engine::RefPtr<engine::Node>& child : container->getChildren()) {
            if (child.get() != background.get()) {
                child->setPositionY(child->getPositionY() + shift);
            }
        }
        // The rectangles were computed before the move and are plain numbers, so they must be
        // shifted by the same amount or touches would miss the buttons.
        okRect.origin.y += shift;
        noRect.origin.y += shift;
    }
    // 7. Shown when its turn comes.
    addChild(container.get());
    // This must come last: an empty queue starts the box inside this very call, so the container,
    // rectangles and selectors have to be ready.
    TQDialogBoxManager::sharedManager()->addObjectToQueue(this);
    return true;
}

void TQDialogBox::startActivation() {
    // The base sets the activated flag, which onEnterTransitionDidFinish reads, so it has to run
    // before the box joins a scene.
    TQQueueObject::startActivation();
    if (openAnimated) {
        container->runAction(engine::EaseElasticInOut::create(
            engine::ScaleTo::create(kAnimationDuration, 1.0f), kElasticPeriod));
    }
    engine::Scene* scene = TQScenesManager::sharedManager()->getCurrentScene();
    if (!scene) {
        scene = engine::Director::getInstance()->getRunningScene();
    }
    // The highest depth draws the box over its siblings. A box that already has a parent is not
    // added again.
    if (scene && !getParent()) {
        scene->addChild(this, INT_MAX);
    }
    scheduleUpdateWithPriority(INT_MIN);
    if (autoHideDelay != 0.0f) {
        scheduleOnce([this](float) { hide(); }, kAutoHideKey, autoHideDelay);
    }
}

void TQDialogBox::onEnterTransitionDidFinish() {
    // Waiting for the end of the transition keeps the box from taking touches while the scene is
    // still coming in.
    TQQueueObject::onEnterTransitionDidFinish();
    if (isActivated()) {
        registerTouch();
    }
}

void TQDialogBox::onExit() {
    unregisterTouch();
    TQQueueObject::onExit();
}

void TQDialogBox::registerTouch() {
    // The flag keeps the box from being registered twice, and lets onExit, endActivation and the
    // destructor all call unregisterTouch without harm.
    if (!touchRegistered) {
        engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, INT_MIN,
                                                                                   true);
        touchRegistered = true;
    }
}

void TQDialogBox::unregisterTouch() {
    if (touchRegistered) {
        // A box can be destroyed after the director is gone; there is then no dispatcher to leave,
        // but the flag is still cleared.
        if (engine::Director::hasInstance()) {
            engine::Director::getInstance()->getTouchDispatcher()->removeTargetedDelegate(this);
        }
        touchRegistered = false;
    }
}

void TQDialogBox::update(float dt) {
    (void)dt;
    engine::Node* parent = getParent();
    if (parent && parent->getPosition() != engine::Vec2(0, 0)) {
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        setPosition(engine::Vec2(win.width / 2, win.height / 2) + parent->getPosition());
    }
}

bool TQDialogBox::touchBegan(engine::Touch* touch) {
    // After a choice the box claims no further touches, even while its closing animation runs.
    if (buttonPressed) {
        return false;
    }
    const engine::Vec2 at = touch->getLocation();
    touchedItem = nullptr;
    if (noItem && noRect.containsPoint(at)) {
        touchedItem = noItem.get();
    } else if (okItem && okRect.containsPoint(at)) {
        touchedItem = okItem.get();
    }
    if (touchedItem) {
        touchedItem->selected();
    }
    // Touches outside the buttons are claimed too, so they do not reach what lies under the box.
    return true;
}

void TQDialogBox::touchMoved(engine::Touch* touch) {
    (void)touch;
}

void TQDialogBox::endTouch(engine::Touch* touch) {
    TQMenuItemSprite* item = touchedItem;
    // Cleared before the item fires, because firing can end the box.
    touchedItem = nullptr;
    if (!item) {
        return;
    }
    const engine::Rect& rect = item == noItem.get() ? noRect : okRect;
    // Firing can run through choose and hide to endActivation, where the queue and the parent let
    // go of the box. This reference keeps the box, and with it the item being called, alive until
    // the method returns.
    engine::RefPtr<TQDialogBox> keep(this);
    item->unselected();
    // The finger must lift inside the button it pressed; sliding off cancels the press. A null
    // touch, passed on cancelling, only restores the picture.
    if (touch && rect.containsPoint(touch->getLocation())) {
        item->activate();
    }
}

void TQDialogBox::touchEnded(engine::Touch* touch) {
    endTouch(touch);
}

void TQDialogBox::touchCancelled(engine::Touch* touch) {
    (void)touch;
    // A cancelled touch never fires.
    endTouch(nullptr);
}

void TQDialogBox::choose(const Selector& selector) {
    // Only the first choice counts: a second press during the closing animation must not call a
    // selector again.
    if (buttonPressed) {
        return;
    }
    buttonPressed = true;
    if (target && selector) {
        choiceMade = true;
        // Called at the next step of the actions, by the scene: the box itself may be gone by
        // then (a box without closing animation ends at once).
        Selector call = selector;
        engine::Node* runner = TQScenesManager::sharedManager()->getCurrentScene();
        if (!runner) {
            runner = engine::Director::getInstance()->getRunningScene();
        }
        if (runner) {
            // The action runs on the scene rather than on the box, whose own actions would be lost
            // when it leaves the scene. Without any scene the selector is called directly.
            runner->runAction(engine::CallFunc::create(call));
        } else {
            call();
        }
    }
    hide();
}

void TQDialogBox::btnOK(engine::Ref* sender) {
    (void)sender;
    choose(okSelector);
}

void TQDialogBox::btnNo(engine::Ref* sender) {
    (void)sender;
    choose(noSelector);
}

void TQDialogBox::hide() {
    // The flag is not reset, so a button press and the timer cannot both close the box, and a
    // hidden box is not shown again.
    if (hiding) {
        return;
    }
    hiding = true;
    unschedule(kAutoHideKey);
    if (closeAnimated) {
        launchEndAnimation();
    } else {
        endActivation();
    }
}

void TQDialogBox::launchEndAnimation() {
    // An opening animation may still be running and would fight over the same scale; closing
    // starts from whatever scale was reached.
    container->stopAllActions();
    container->runAction(engine::EaseElasticInOut::create(
        engine::ScaleTo::create(kAnimationDuration, 0.0f), kElasticPeriod));
    // The timer has the length of the animation, so the box stays first in its queue until it has
    // shrunk away.
    scheduleOnce([this](float) { endActivation(); }, kEndKey, kAnimationDuration);
}

void TQDialogBox::endActivation() {
    // The queue can end a box directly, without hide(), so touches and both timers are cleared
    // here whatever the path. The base call comes last because it starts the next box and removes
    // this one's children.
    engine::RefPtr<TQDialogBox> keep(this);
    unregisterTouch();
    unscheduleUpdate();
    unschedule(kAutoHideKey);
    unschedule(kEndKey);
    touchedItem = nullptr;
    TQQueueObject::endActivation();
}
