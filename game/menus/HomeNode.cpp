/*
 * Runs the home page: a logo that leads to the worlds when touched, and a row of settings that
 * opens while the logo turns round to show the credits on its back. init builds everything and
 * moves it off the window, and toggle slides it in or out. btnToggleParams changes sides through
 * flipHide and flipReveal, whose tween comes back through updateTweenAction and whose timed
 * callbacks swap the two faces half-way. paramsShown also tells update whether to cycle the
 * credits or blink the eyes.
 */
#include "game/menus/HomeNode.h"

#include <cmath>
#include <vector>

#include "TQGameKit/application/TQGKGameManager.h"
#include "TQGameKit/application/TQRandom.h"
#include "TQGameKit/services/TQAnalytics.h"
#include "TQGameKit/services/TQAudioEngine.h"
#include "TQGameKit/services/TQConfig.h"
#include "TQGameKit/services/TQPlatformHelper.h"
#include "TQGameKit/services/TQTextLabels.h"
#include "TQGameKit/services/TQTextManager.h"
#include "TQGameKit/services/TQVideoPlayerManager.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "TQGameKit/sprites/TQPRJAnimatedSprite.h"
#include "TQGameKit/ui/TQDialogBox.h"
#include "TQGameKit/ui/TQMenuItemSprite.h"
#include "TQGameKit/ui/TQMenuItemToggle.h"
#include "engine/actions/Actions.h"
#include "engine/base/Value.h"
#include "engine/director/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "game/menus/TitleTexts.h"

namespace {

constexpr const char* kVersion = "v1.0";
constexpr uint8_t kVersionOpacity = 127;
constexpr float kCaptionsFadeSeconds = 0.1f;
constexpr float kCreditsFadeSeconds = 1.0f;
constexpr float kPulseSeconds = 1.0f;
constexpr float kPulseScale = 0.9f;
constexpr float kTintSeconds = 0.25f;
constexpr float kItemFadeSeconds = 0.5f;
constexpr float kItemFadeStep = 0.085f;
constexpr const char* kFlipSound = "tlm_fx_ui_flip";
constexpr const char* kBlinkSound = "tlm_fx_tolmo_blink";
constexpr const char* kCreditsEntry = "10002";
constexpr uint16_t kTitleLine = 2;
constexpr uint16_t kSubtitleLine = 11;
constexpr uint16_t kThanksLine = 3;

TQAudioEngine* audio() {
    return TQAudioEngine::sharedEngine();
}

// Dark text on the light card of the logo's back.
const engine::Color3B kCardInk{74, 44, 58};
const engine::Color4B kCardPaper{255, 248, 232, 255};
const engine::Color4B kCardEdge{74, 44, 58, 255};

engine::Node* captionLabel(const std::string& text, float scale, float x, float y) {
    engine::Node* label = TQTextLabels::createText(text);
    label->setColor(kCardInk);
    // The wanted scale is set before the shrinking, which then measures the label at that scale
    // against the greatest width the card allows.
    label->setScale(scale);
    TitleTexts::shrinkToWidth(label, HomeNode::kCreditsMaxWidth);
    label->setPosition(x, y);
    return label;
}

// The credits lines of the localisation file: its strings, or the current language's string of
// each inner list.
std::vector<std::string> creditsLines() {
    std::vector<std::string> lines;
    const TQTextManager* texts = TQTextManager::sharedManager();
    const engine::Value* root = texts->getStringsDictionnary();
    const engine::Value* entry = root != nullptr ? root->find(kCreditsEntry) : nullptr;
    // A missing entry, or one that is not a list, gives no lines; the card then shows its captions
    // alone.
    if (entry == nullptr || !entry->isArray()) {
        return lines;
    }
    for (const engine::Value& item : entry->asValueVector()) {
        if (item.isString()) {
            lines.push_back(item.asString());
        } else if (item.isArray() && texts->getLanguageIndex() < item.asValueVector().size()) {
            lines.push_back(item.asValueVector()[texts->getLanguageIndex()].asString());
        }
    }
    return lines;
}

}  // namespace

HomeNode* HomeNode::create() {
    return engine::createAutoreleased(new HomeNode(), [](HomeNode* page) { return page->init(); });
}

bool HomeNode::init() {
    if (!Page::init()) {
        return false;
    }
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    settingsButton = TQMenuItemSprite::createWithSpriteFrameName(
        "tlm_ui_btn_params.png", engine::menuSelector(this, &HomeNode::btnToggleParams));
    logo = TQMenuItemSprite::createFromImage("tlm_ui_pic_logo_back.pvr.ccz",
                                             engine::menuSelector(this, &HomeNode::btnPlay));
    achievementsButton = TQMenuItemSprite::createWithSpriteFrameName(
        "tlm_ui_btn_ach.png", engine::menuSelector(this, &HomeNode::btnShowAchievements));
    // These three buttons are required, and the page fails without any one of them. The eyes are
    // optional, which is why they are tested for null wherever they are used.
    if (settingsButton == nullptr || logo == nullptr || achievementsButton == nullptr) {
        return false;
    }
    // btnToggleParams plays the flip sound itself, at a different level for opening and closing.
    settingsButton->setSFXMute(true);
    const engine::Size logoSize = logo->getContentSize();
    eyes = TQPRJAnimatedSprite::createWithSpriteFrameName("tlm_ui_pic_logo_eyes_e0000.png");
    if (eyes != nullptr) {
        eyes->setDisplayFrameWithPrefix(TQPRJAnimatedSprite::kPrefixLogoEyes, 0);
        eyes->setPosition(logoSize.width / 2.0f, logoSize.height / 2.0f);
        logo->addChild(eyes);
    }
    buildBackPanel();

    engine::Menu* menu = addMenu({settingsButton, logo, achievementsButton}, 0.0f);
    const engine::Size settingsSize = settingsButton->getContentSize();
    const engine::Vec2 corner(0.375f * settingsSize.width, 0.5f * settingsSize.height);
    settingsButton->setPosition(corner);
    logo->setPosition(win.width / 2.0f, win.height / 2.0f);
    achievementsButton->setPosition(win.width - corner.x, corner.y);

    // The settings row is laid out from the settings button's position, so the button must already
    // stand in its corner.
    buildSettingsMenu();
    // The page starts hidden: the logo one and a half window heights up, both menus half a height
    // down. toggle moves them by the same amounts, relative to where they are, so the figures here
    // and there must agree. In a window 320 high the logo goes from 160 to 640, and the first
    // showing brings it back by 480.
    logo->setPositionY(logo->getPositionY() + 1.5f * win.height);
    menu->setPositionY(menu->getPositionY() - win.height / 2.0f);
    settingsMenu->setPositionY(settingsMenu->getPositionY() - win.height / 2.0f);
    scheduleUpdate();
    return true;
}

void HomeNode::buildBackPanel() {
    const engine::Size logoSize = logo->getContentSize();
    backPanel = engine::Node::create();
    backPanel->setVisible(false);
    // The flip ends with the logo at a horizontal scale of -1. The panel's own -1 cancels that, so
    // the texts on the back read the right way round.
    backPanel->setScaleX(-1.0f);
    logo->addChild(backPanel);
    // The card, centred on the logo (the panel is mirrored: its x runs from 0 to -logo width),
    // with a dark edge: it is the panel of the captions and credits.
    const engine::Vec2 centre(-logoSize.width / 2.0f, logoSize.height / 2.0f);
    // The edge is a larger rectangle, wider than the card by the border on each side, and is added
    // first so that the card is drawn over it.
    engine::LayerColor* edge = engine::LayerColor::create(
        kCardEdge, kCardWidth + 2.0f * kCardBorder, kCardHeight + 2.0f * kCardBorder);
    edge->setPosition(centre.x - kCardWidth / 2.0f - kCardBorder,
                      centre.y - kCardHeight / 2.0f - kCardBorder);
    backPanel->addChild(edge);
    engine::LayerColor* card = engine::LayerColor::create(kCardPaper, kCardWidth, kCardHeight);
    card->setPosition(centre.x - kCardWidth / 2.0f, centre.y - kCardHeight / 2.0f);
    card->setName(kCardPanelName);
    backPanel->addChild(card);
    engine::Node* version = TQTextLabels::createText(kVersion);
    version->setColor(kCardInk);
    version->setScale(0.6f);
    version->setPosition(centre.x, centre.y + kCardHeight / 2.0f - 12.0f);
    version->setOpacity(kVersionOpacity);
    backPanel->addChild(version);
    // The children of this node are the steps of the credits cycle: the captions first, then one
    // child for each credits line. cycleCredits walks them by index, so anything else added here
    // would become a step too.
    creditsHolder = engine::Node::create();
    backPanel->addChild(creditsHolder);

    // The captions: the game's name, what it is, and thanks.
    const TQTextManager* texts = TQTextManager::sharedManager();
    const float x = version->getPositionX();
    engine::Node* captions = engine::Node::create();
    // The captions fade as one: the opacity set on their holder has to reach the three labels
    // inside it.
    captions->setCascadeOpacityEnabled(true);
    creditsHolder->addChild(captions);
    engine::Node* title =
        captionLabel(texts->getLine(kTitleLine), 0.75f, x, centre.y + kCardHeight / 2.0f - 40.0f);
    // Each caption under the one before, their scaled boxes 2 points apart.
    const auto under = [](engine::Node* above, engine::Node* label) {
        // Positions are centres, so half of both scaled heights is taken off, then the gap. With a
        // label 20 high at y 100 and one 10 high below it, the lower gets 100 - 15 - 2 = 83: the
        // upper ends at 90 and the lower begins at 88. The upper label must have its final place
        // and scale before this is called.
        label->setPositionY(above->getPositionY() -
                            (above->getContentSize().height * above->getScaleY() +
                             label->getContentSize().height * label->getScaleY()) /
                                2.0f -
                            2.0f);
    };
    engine::Node* subtitle = captionLabel(texts->getLine(kSubtitleLine), 0.55f, x, 0.0f);
    under(title, subtitle);
    engine::Node* thanks = captionLabel(texts->getLine(kThanksLine), 0.65f, x, 0.0f);
    under(subtitle, thanks);
    captions->addChild(title);
    captions->addChild(subtitle);
    captions->addChild(thanks);
    captions->runAction(engine::FadeTo::create(kCaptionsFadeSeconds, kCreditsOpacity));

    // Each line is a copy, because its colons are turned into line breaks: "a:b" becomes two rows
    // of one label.
    for (std::string line : creditsLines()) {
        for (char& c : line) {
            if (c == ':') {
                c = '\n';
            }
        }
        engine::Node* credit = captionLabel(line, 0.65f, x, centre.y - 6.0f);
        // Credits lines wait unseen until cycleCredits brings them in; only the captions show when
        // the card is first turned.
        credit->setOpacity(0);
        credit->setVisible(false);
        creditsHolder->addChild(credit);
    }
    // An index equal to the number of children means that the captions are showing. With captions
    // and four credits lines there are five children, and the cycle starts at 5.
    creditsIndex = static_cast<uint16_t>(creditsHolder->getChildrenCount());
}

void HomeNode::buildSettingsMenu() {
    std::vector<engine::MenuItem*> items;
    if (TQMenuItemSprite* video = TQMenuItemSprite::createWithSpriteFrameName(
            "tlm_ui_btn_replay_intro_video.png",
            engine::menuSelector(this, &HomeNode::btnShowIntroVideo))) {
        items.push_back(video);
    }
    // The toggle is told whether it starts in its off state, so the mute flag is passed as it is,
    // while the cloud setting below has to be negated.
    soundButton = TQMenuItemToggle::createWithOffSpriteFrameName(
        "tlm_ui_btn_sound_off.png", "tlm_ui_btn_sound_on.png", audio()->isMute(),
        engine::menuSelector(this, &HomeNode::btnToggleSound));
    if (soundButton != nullptr) {
        items.push_back(soundButton);
    }
    if (TQSettingsManager::isCloudAvailable()) {
        if (TQMenuItemToggle* cloud = TQMenuItemToggle::createWithOffSpriteFrameName(
                "tlm_ui_btn_cloud_off.png", "tlm_ui_btn_cloud_on.png",
                !TQSettingsManager::sharedManager()->isCloudOn(),
                engine::menuSelector(this, &HomeNode::btnToggleCloud))) {
            items.push_back(cloud);
        }
    }
    for (auto [frame, handler] :
         {std::pair{"tlm_ui_btn_twitter.png", &HomeNode::btnShowTwitter},
          std::pair{"tlm_ui_btn_facebook.png", &HomeNode::btnShowFacebook}}) {
        if (TQMenuItemSprite* link = TQMenuItemSprite::createWithSpriteFrameName(
                frame, engine::menuSelector(this, handler))) {
            items.push_back(link);
        }
    }
    // The row spreads to the right of the settings button, from the last item back to the first.
    const engine::Size settingsSize = settingsButton->getContentSize();
    const engine::Vec2 corner = settingsButton->getPosition();
    // Each button clear of the one before (and the first of the settings button) by a gap.
    float x = corner.x + settingsSize.width / 2.0f;
    // x is the right edge of what has been placed so far. If that edge is at 70 and the gap is 4,
    // a button 40 wide gets its centre at 94, and the next one starts from 114. Going backwards
    // puts the last link next to the settings button and the video button farthest out.
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
        const float half = (*item)->getContentSize().width / 2.0f;
        (*item)->setPosition(x + kSettingsRowGap + half, corner.y);
        (*item)->setOpacity(0);
        (*item)->setVisible(false);
        x = (*item)->getPositionX() + half;
    }
    settingsMenu = engine::Menu::createWithItems(items);
    // With anchor and position at zero, the items' places count from the page's corner. init and
    // toggle then move the whole row by moving this menu.
    settingsMenu->setAnchorPoint({0.0f, 0.0f});
    settingsMenu->setPosition(0.0f, 0.0f);
    addChild(settingsMenu.get());
}

void HomeNode::startLogoPulse() {
    // One beat lasts two seconds, down to 0.9 and back to 1. It scales the logo in both
    // directions, so it must not run during a flip, which drives the horizontal scale: flipHide
    // and flipReveal stop it, and revealAnimationFinish starts it again.
    logo->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::EaseExponentialIn::create(engine::ScaleTo::create(kPulseSeconds, kPulseScale)),
         engine::EaseExponentialOut::create(engine::ScaleTo::create(kPulseSeconds, 1.0f))})));
}

void HomeNode::toggle() {
    // This comes first because the code below reads shown to choose between sliding in and sliding
    // out.
    Page::toggle();
    const float height = engine::Director::getInstance()->getWinSize().height;
    logo->stopAllActions();
    if (eyes != nullptr) {
        eyes->stopAllActions();
    }
    getMenu()->stopAllActions();
    settingsMenu->stopAllActions();
    if (paramsShown) {
        // Leaving always shows the front again; the flip needs the page's permission.
        canChangePage = true;
        // The flip back must be started before the slides below, since flipReveal stops all the
        // logo's actions and would cancel a slide already running.
        btnToggleParams(nullptr);
        canChangePage = false;
    }
    if (shown) {
        startLogoPulse();
        logo->runAction(slide(engine::MoveBy::create(kSlideSeconds, {0.0f, -1.5f * height})));
        getMenu()->runAction(slide(engine::MoveBy::create(kSlideSeconds, {0.0f, height / 2.0f})));
        settingsMenu->runAction(
            slide(engine::MoveBy::create(kSlideSeconds, {0.0f, height / 2.0f})));
    } else {
        if (eyes != nullptr) {
            eyes->setScale(1.0f);
        }
        logo->runAction(slide(engine::MoveBy::create(kSlideSeconds, {0.0f, 1.5f * height})));
        getMenu()->runAction(slide(engine::MoveBy::create(kSlideSeconds, {0.0f, -height / 2.0f})));
        settingsMenu->runAction(
            slide(engine::MoveBy::create(kSlideSeconds, {0.0f, -height / 2.0f})));
    }
}

void HomeNode::btnPlay(engine::Ref*) {
    if (canLeave()) {
        leaveTo(kWorlds);
    }
}

void HomeNode::btnShowAchievements(engine::Ref*) {
    if (canLeave()) {
        leaveTo(kAchievements);
    }
}

void HomeNode::btnToggleParams(engine::Ref*) {
    // Touches are ignored while the page may not change. The sender is not used, so toggle can
    // call this with null.
    if (!canChangePage) {
        return;
    }
    paramsShown = !paramsShown;
    settingsButton->stopAllActions();
    if (paramsShown) {
        achievementsButton->setOpacity(0);
        achievementsButton->setVisible(false);
        achievementsButton->setEnabled(false);
        TQGKGameManager::sharedManager()->unlockAchievement(kCreditsAchievement);
        // 1620 degrees is 4 x 360 + 180, so the button comes to rest half-turned; closing brings
        // it back to 0.
        settingsButton->runAction(
            engine::EaseExponentialOut::create(engine::RotateTo::create(0.4f, 1620.0f)));
        flipHide();
        audio()->playEffect(kFlipSound, 0.8f, 0.0f, 0.185f);
    } else {
        // The button was both hidden and made fully transparent at opening, so it has to be made
        // visible as well as faded in.
        achievementsButton->setVisible(true);
        achievementsButton->runAction(engine::FadeIn::create(kItemFadeStep));
        achievementsButton->setEnabled(true);
        settingsButton->runAction(
            engine::EaseExponentialOut::create(engine::RotateTo::create(0.5f, 0.0f)));
        flipReveal();
        audio()->playEffect(kFlipSound, 1.0f, 0.0f, 0.2f);
    }
    // All items start to fade together but each takes 0.085 seconds longer than the one before:
    // 0.585 for the first and 0.925 for a fifth. Closing hides them at once, without a fade.
    unsigned k = 1;
    for (const engine::RefPtr<engine::Node>& item : settingsMenu->getChildren()) {
        item->stopAllActions();
        if (paramsShown) {
            item->setVisible(true);
            item->runAction(engine::EaseExponentialOut::create(
                engine::FadeIn::create(kItemFadeSeconds + kItemFadeStep * k)));
        } else {
            item->setVisible(false);
        }
        ++k;
    }
}

void HomeNode::flipHide() {
    // With its back showing, the logo must not start the game when touched; flipReveal enables it
    // again.
    logo->setEnabled(false);
    // This ends the pulse, and also the callbacks of an earlier flip that have not run yet. It
    // must come before the new actions are started.
    logo->stopAllActions();
    logo->runAction(
        engine::EaseExponentialOut::create(engine::TintTo::create(kTintSeconds, 0, 0, 0)));
    if (eyes != nullptr) {
        eyes->stopAllActions();
        eyes->runAction(
            engine::EaseExponentialOut::create(engine::TintTo::create(kTintSeconds, 0, 0, 0)));
    }
    // The tween runs on the page, not on the logo, because it is the page's updateTweenAction that
    // receives the values. The width goes from 1 to 0 and on to -1, slowest at both ends and
    // fastest where the logo is edge-on.
    runAction(
        engine::Sequence::create({engine::EaseExponentialIn::create(engine::ActionTween::create(
                                      kFlipHalfSeconds, kFlipKey, 1.0f, 0.0f)),
                                  engine::EaseExponentialOut::create(engine::ActionTween::create(
                                      kFlipHalfSeconds, kFlipKey, 0.0f, -1.0f))}));
    // These delays match the two halves of the tween: the faces are swapped when the width reaches
    // 0 and the change cannot be seen, and the final scale is set at the end. Change the tween's
    // times and these together.
    logo->runAction(
        engine::Sequence::create({engine::DelayTime::create(kFlipHalfSeconds),
                                  engine::CallFunc::create([this] { showInfos(); }),
                                  engine::DelayTime::create(kFlipHalfSeconds),
                                  engine::CallFunc::create([this] { hideAnimationFinish(); })}));
}

void HomeNode::flipReveal() {
    // The logo can be touched as soon as it starts to turn back, not only when its front is fully
    // shown.
    logo->setEnabled(true);
    logo->stopAllActions();
    logo->runAction(
        engine::EaseExponentialIn::create(engine::TintTo::create(kTintSeconds, 255, 255, 255)));
    if (eyes != nullptr) {
        eyes->stopAllActions();
        eyes->runAction(
            engine::EaseExponentialIn::create(engine::TintTo::create(kTintSeconds, 255, 255, 255)));
    }
    runAction(
        engine::Sequence::create({engine::EaseExponentialIn::create(engine::ActionTween::create(
                                      kFlipHalfSeconds, kFlipKey, -1.0f, 0.0f)),
                                  engine::EaseExponentialOut::create(engine::ActionTween::create(
                                      kFlipHalfSeconds, kFlipKey, 0.0f, 1.0f))}));
    // As in flipHide, the card goes at the half-way point; the pulse waits for the end, when
    // nothing else drives the logo's width.
    logo->runAction(
        engine::Sequence::create({engine::DelayTime::create(kFlipHalfSeconds),
                                  engine::CallFunc::create([this] { hideInfos(); }),
                                  engine::DelayTime::create(kFlipHalfSeconds),
                                  engine::CallFunc::create([this] { revealAnimationFinish(); })}));
}

void HomeNode::updateTweenAction(float value, const std::string& key) {
    // Values sent under any other key are ignored, so another tween on the page would not disturb
    // the logo.
    if (key == kFlipKey) {
        logo->setScaleX(value);
    }
}

void HomeNode::showInfos() {
    backPanel->setVisible(true);
    backPanel->setScaleX(-1.0f);
    if (eyes != nullptr) {
        // The eyes belong to the logo and turn with it, so without this they would remain on its
        // back.
        eyes->setVisible(false);
    }
}

void HomeNode::hideInfos() {
    backPanel->setVisible(false);
    if (eyes != nullptr) {
        eyes->setVisible(true);
    }
}

void HomeNode::hideAnimationFinish() {
    logo->setScaleX(-1.0f);
}

void HomeNode::revealAnimationFinish() {
    // The exact scale is set before the pulse starts, so that the pulse begins from the full,
    // unmirrored logo.
    logo->setScaleX(1.0f);
    startLogoPulse();
}

void HomeNode::btnToggleSound(engine::Ref*) {
    audio()->toggleMute();
}

void HomeNode::btnToggleCloud(engine::Ref*) {
    TQSettingsManager* store = TQSettingsManager::sharedManager();
    // The old state is kept because it picks the message after the change: if the cloud was on, it
    // has just been switched off.
    const bool wasOn = store->isCloudOn();
    store->setCloudOn(!wasOn);
    TQDialogBox::createWithDelay(
        2.0f, std::string(),
        TQTextManager::sharedManager()->getLine(wasOn ? kCloudOffLine : kCloudOnLine), 1.0f, true,
        true);
}

void HomeNode::btnShowIntroVideo(engine::Ref*) {
    TQVideoPlayerManager::sharedManager()->playVideo(kIntroVideo);
}

void HomeNode::btnShowTwitter(engine::Ref*) {
    TQAnalytics::logEvent("Twitter_Link_Clicked");
    TQPlatformHelper().openUrl(TQConfig::shared().getString(TQConfig::kTwitterLinkKey));
}

void HomeNode::btnShowFacebook(engine::Ref*) {
    TQAnalytics::logEvent("Facebook_Link_Clicked");
    TQPlatformHelper().openUrl(TQConfig::shared().getString(TQConfig::kFacebookLinkKey));
}

void HomeNode::update(float) {
    // Frames are counted even while the page is hidden, so the pause between two blink checks may
    // already be over when the page returns. The credits count, by contrast, advances only while
    // the card is open.
    ++frameCounter;
    if (!shown) {
        return;
    }
    if (paramsShown) {
        cycleCredits();
    } else {
        blinkEyes();
    }
}

void HomeNode::cycleCredits() {
    // Closing the card resets neither this count nor creditsIndex, so the credits go on from where
    // they stopped.
    ++creditsFrames;
    const size_t count = creditsHolder->getChildrenCount();
    if (count == 0) {
        return;
    }
    // The captions have a waiting time of their own; every credits line has the other. Both are
    // counted in frames, so their length in seconds follows the frame rate.
    const unsigned wait = creditsIndex == count ? kCaptionsFrames : kCreditsLineFrames;
    if (creditsFrames < wait) {
        return;
    }
    creditsFrames = 0;
    // With five children, index 5 stands for the captions: it becomes 0, child 0 leaves and child
    // 1 enters. Later child 4 leaves, the index becomes 5 again and child 0 enters. The index is
    // therefore below the count whenever it picks the leaving child.
    if (creditsIndex == count) {
        creditsIndex = 0;
    }
    engine::Node* leaving = creditsHolder->getChildren()[creditsIndex].get();
    leaving->stopAllActions();
    leaving->runAction(engine::Sequence::create(
        {engine::FadeTo::create(kCreditsFadeSeconds, 0), engine::Hide::create()}));
    ++creditsIndex;
    engine::Node* entering =
        creditsHolder->getChildren()[creditsIndex == count ? 0 : creditsIndex].get();
    // With no credits lines the captions are both the leaving and the entering child. Stopping the
    // actions here cancels the fade-out just started, and the captions fade in anew.
    entering->stopAllActions();
    entering->setVisible(true);
    entering->setOpacity(0);
    // The next line comes in once the last one has gone: two lines never cover each other.
    entering->runAction(
        engine::Sequence::create({engine::DelayTime::create(kCreditsFadeSeconds),
                                  engine::FadeTo::create(kCreditsFadeSeconds, kCreditsOpacity)}));
}

void HomeNode::blinkEyes() {
    if (eyes == nullptr || frameCounter - lastBlinkCheck < kBlinkCheckFrames) {
        return;
    }
    // The time is noted whether or not the eyes change, so the next draw is a full interval away.
    lastBlinkCheck = frameCounter;
    // Frame 0 is drawn with the chance kEyesOpenChance, otherwise frame 1. Each check draws
    // afresh, so the eyes stay closed until a later check gives 0.
    const uint16_t wanted = TQRandomUnit() < kEyesOpenChance ? 0 : 1;
    if (eyes->getFileSuffixFrameNumber() != wanted) {
        eyes->setDisplayFrameWithPrefix(TQPRJAnimatedSprite::kPrefixLogoEyes, wanted);
        // The sound belongs to the change from 0 to 1 only: drawing 1 twice running plays it once,
        // and opening the eyes is silent.
        if (wanted == 1) {
            audio()->playEffect(kBlinkSound, 1.25f, 0.0f, 0.5f);
        }
    }
}
