/*
 * Builds a pop-up from a frame, a picture and two labels, then slides it down from above the
 * window and back up. The layout is done once in initWithTitle, around the node's own origin, so
 * moving the node moves the whole pop-up. startActivation puts the node into a scene and runs
 * slide-in, pause and hide as one sequence; hide slides it out and then calls endActivation. The
 * slides use sizes stored by initWithTitle, which therefore has to succeed first.
 */
#include "TQGameKit/services/TQSocialGamingNotification.h"

#include <climits>

#include "TQGameKit/application/TQScenesManager.h"
#include "TQGameKit/services/TQTextLabels.h"
#include "TQGameKit/ui/TQDialogBox.h"
#include "TQGameKit/ui/TQScale9Sprite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionMove.h"
#include "engine/actions/Sequence.h"
#include "engine/director/Director.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/LabelTTF.h"

namespace {

// Scales the labels start from; a label too large for its room ends up smaller.
constexpr float kTitleScale = 0.8f;
constexpr float kTextScale = 0.5f;
// Taken off the frame's width once, not once per side, to get the widest a label may be.
constexpr float kLabelMargin = 5.0f;
// Room kept between the title's top and the frame's outer edge.
constexpr float kTitleTopMargin = 3.0f;

// Shrinks a label whose scaled width exceeds the limit and leaves others alone. The content size
// ignores the node's scale, so the new scale is limit / width: 600 wide at 0.8 covers 480, and a
// limit of 371 gives about 0.62.
void fitWidth(engine::Node* label, float limit) {
    const float width = label->getContentSize().width;
    if (width > 0.0f && width * label->getScaleX() > limit) {
        label->setScale(limit / width);
    }
}

}  // namespace

TQSocialGamingNotification* TQSocialGamingNotification::createWithTitle(
    const std::string& title, const std::string& text, const std::string& pictureFrame) {
    return engine::createAutoreleased(
        new TQSocialGamingNotification(),
        [&](TQSocialGamingNotification* n) { return n->initWithTitle(title, text, pictureFrame); });
}

// The fonts depend on the current alphabet, so the text manager has to be loaded before this call.
void TQSocialGamingNotification::preloadResources() {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheetFile);
    engine::TextureCache::getInstance()->addImage(TQScale9Sprite::kPictureFile);
    TQTextLabels::preloadFonts();
}

bool TQSocialGamingNotification::initWithTitle(const std::string& title, const std::string& text,
                                               const std::string& pictureFrame) {
    if (!TQQueueObject::init()) {
        return false;
    }
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // 1. The frame, and the pictures' sheet.
    background = TQScale9Sprite::create();
    addChild(background.get());
    // Must precede the lookup by frame name below; done here too so that a pop-up works without
    // preloadResources.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheetFile);
    // 2. The picture at the frame's left end.
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(pictureFrame);
    if (!sprite) {
        // No such picture: an empty square of the usual size keeps the layout.
        sprite = engine::Sprite::create();
        sprite->setTextureRect(engine::Rect(0, 0, 52, 52));
        // Transparent, so the square counts in the layout without being seen.
        sprite->setOpacity(0);
    }
    picture = sprite;
    sprite->setAnchorPoint(engine::Vec2(0, 0.5f));
    const float w = sprite->getContentSize().width;
    const float h = sprite->getContentSize().height;
    // The origin will stand at the window's middle, so -win.width / 2 is its left edge. With a
    // window 480 wide and a picture 52 wide, the picture starts at -188, 52 from that edge.
    sprite->setPosition(engine::Vec2(w - win.width / 2, 0));
    addChild(sprite);
    // 3. The frame spans the window less a picture's width on each side.
    background->setContentSize(engine::Size(win.width - 2 * w, h));
    const float backgroundWidth = win.width - 2 * w;
    // 4. Title, in the upper half.
    titleLabel = TQTextLabels::createTitle(title);
    // Only a system-font title is tinted; a bitmap title font keeps its own colours.
    if (dynamic_cast<engine::LabelTTF*>(titleLabel.get())) {
        titleLabel->setColor(TQDialogBox::kTextColor);
    }
    titleLabel->setScale(kTitleScale);
    // The title stands on the frame's middle: a tall title font (the Japanese one) is scaled down
    // so that its top stays inside the frame, which ends at the window's top edge.
    const float titleRoom = h / 2 + background->getBorderSize().height - kTitleTopMargin;
    const float titleHeight = titleLabel->getContentSize().height;
    // With h = 52 and a border of 10 the room is 26 + 10 - 3 = 33. A title 50 high would take 40
    // at the usual scale, so it gets 33 / 50 = 0.66.
    if (titleHeight * kTitleScale > titleRoom && titleHeight > 0.0f) {
        titleLabel->setScale(titleRoom / titleHeight);
    }
    // w / 2 is the middle of the room right of the picture: in the example above it runs from -136
    // to 188, centred on 26.
    titleLabel->setPosition(
        engine::Vec2(w / 2, titleLabel->getContentSize().height * titleLabel->getScale() / 2));
    addChild(titleLabel.get());
    fitWidth(titleLabel.get(), backgroundWidth - kLabelMargin);
    // 5. Text, under it.
    textLabel = TQTextLabels::createText(text, engine::TextAlignment::Center);
    textLabel->setColor(TQDialogBox::kTextColor);
    textLabel->setScale(kTextScale);
    textLabel->setPosition(
        engine::Vec2(w / 2, -textLabel->getContentSize().height * titleLabel->getScale() / 2));
    addChild(textLabel.get());
    fitWidth(textLabel.get(), backgroundWidth - kLabelMargin);
    // 6. Waiting just above the window.
    backgroundHeight = h;
    backgroundBorderHeight = background->getBorderSize().height;
    setPosition(engine::Vec2(win.width / 2, win.height + backgroundHeight / 2));
    return true;
}

void TQSocialGamingNotification::startActivation() {
    TQQueueObject::startActivation();
    engine::Scene* scene = TQScenesManager::sharedManager()->getCurrentScene();
    if (!scene) {
        scene = engine::Director::getInstance()->getRunningScene();
    }
    // A notification that already has a parent stays there; otherwise the highest z-order draws it
    // over the rest of the scene.
    if (scene && !getParent()) {
        scene->addChild(this, INT_MAX);
    }
    // The move is relative to the waiting position. With a window 320 high, h = 52 and a border of
    // 10, the node goes from 346 down by 62 to 284, where the frame's top, 284 + 26 + 10, meets
    // the window's edge.
    runAction(engine::Sequence::create(
        {engine::EaseElasticOut::create(
             engine::MoveBy::create(kSlideDuration,
                                    engine::Vec2(0, -(backgroundHeight + backgroundBorderHeight))),
             kElasticPeriod),
         engine::DelayTime::create(kShowDuration), engine::CallFunc::create([this] { hide(); })}));
}

void TQSocialGamingNotification::hide() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // Drops the pending pause and its call of hide, so an early hide is not followed by a second
    // one.
    stopAllActions();
    // An absolute target, unlike the slide-in, so the pop-up returns to its waiting position even
    // when hidden halfway.
    runAction(engine::Sequence::create(
        {engine::EaseElasticIn::create(
             engine::MoveTo::create(kSlideDuration,
                                    engine::Vec2(win.width / 2, win.height + backgroundHeight / 2)),
             kElasticPeriod),
         engine::CallFunc::create([this] { endActivation(); })}));
}
