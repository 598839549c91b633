/*
 * Builds the row of world buttons with their captions and moves it in and out of the window. init
 * reads which worlds are open, chooses a frame, a handler and a caption to match, and places the
 * row one window above its final position. toggle slides buttons and captions down on entry and
 * back up on exit. A press on an open playable world stores it as the current world and leaves for
 * the levels page; a press on another world shows a message and stays. The button's tag is its
 * world number, which btnShowLevels and btnWorldLocked read.
 */
#include "game/menus/WorldsNode.h"

#include <cstdio>
#include <vector>

#include "TQGameKit/application/TQGKGameManager.h"
#include "TQGameKit/services/TQTextLabels.h"
#include "TQGameKit/services/TQTextManager.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "TQGameKit/ui/TQMenuItemSprite.h"
#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/menus/TitleTexts.h"
#include "game/progression/TLMWorldsManager.h"

namespace {

// Frame numbers for worlds that cannot be entered, clear of 1 to 4, which the open worlds use as
// their own.
constexpr int kLockedFrame = 98;
constexpr int kUnavailableFrame = 99;
constexpr const char* kErrorSound = "tlm_fx_ui_btn_error";
constexpr float kNarrowWindow = 500.0f;
constexpr float kNarrowScale = 0.8f;
constexpr float kCaptionScale = 0.6f;
constexpr float kCaptionMaxWidth = 90.0f;
constexpr float kStarScale = 0.2f;

// World 3 gives "tlm_ui_btn_w_e0003.png" and a locked one "tlm_ui_btn_w_e0098.png".
std::string worldFrame(int number) {
    char name[48];
    std::snprintf(name, sizeof name, "%s%s%02d%s", "tlm_ui", "_btn_w_e00", number, ".png");
    return name;
}

}  // namespace

WorldsNode* WorldsNode::create() {
    return engine::createAutoreleased(new WorldsNode(),
                                      [](WorldsNode* page) { return page->init(); });
}

bool WorldsNode::isWorldOpen(uint16_t world) {
    return world == 1 || TQSettingsManager::sharedManager()->getBool(
                             TLMWorldsManager::worldKey(world, TLMWorldsManager::kUnlockedSuffix));
}

// A locked world waits for the one before it: tag 3 names world 2. The numeral is passed twice
// because format wants as many values as the line has placeholders.
std::string WorldsNode::lockedWorldText(int tag) {
    const std::string numeral = TLMWorldsManager::romanNumeralForWorld(tag - 1);
    return TitleTexts::format(TQTextManager::sharedManager()->getLine(kLockedWorldLine),
                              {numeral, numeral});
}

bool WorldsNode::init() {
    if (!Page::init()) {
        return false;
    }
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("tlm_ui_worlds.plist");
    backButton = makeBackButton(engine::menuSelector(this, &WorldsNode::btnBackToHome));
    std::vector<engine::MenuItem*> items;
    if (backButton != nullptr) {
        // This page's menu stays put: the button starts half a window lower, below the screen,
        // and rises into the corner as the page enters (toggle).
        backButton->setPositionY(backButton->getPositionY() - win.height / 2.0f);
        items.push_back(backButton);
    }
    TLMWorldsManager* worlds = TLMWorldsManager::sharedManager();
    const float spacing = win.width / kWorldCount;
    for (uint16_t n = 1; n <= kWorldCount; ++n) {
        const bool open = isWorldOpen(n);
        const bool playable = n < kWorldCount;
        const int frame = playable ? (open ? n : kLockedFrame) : kUnavailableFrame;
        // The fifth world, while not open, gets the locked handler and so names world 4; once open
        // it reports that it is unavailable.
        engine::MenuCallback handler =
            playable && open    ? engine::menuSelector(this, &WorldsNode::btnShowLevels)
            : !playable && open ? engine::menuSelector(this, &WorldsNode::btnWorldUnavailable)
                                : engine::menuSelector(this, &WorldsNode::btnWorldLocked);
        TQMenuItemSprite* button =
            TQMenuItemSprite::createWithSpriteFrameName(worldFrame(frame), handler);
        if (button == nullptr) {
            continue;
        }
        worldButtons[n - 1] = button;
        button->setTag(n);
        if (!(playable && open)) {
            button->setSFXName(kErrorSound);
        }
        // The row starts one and a half windows high and stands at half a window after the entry
        // slide. In a window 500 wide the spacing is 100 and the buttons lie at 50, 150 and so on
        // to 450.
        button->setPosition(spacing / 2.0f + (n - 1) * spacing, 1.5f * win.height);
        if (win.width <= kNarrowWindow) {
            button->setScale(kNarrowScale);
        }
        items.push_back(button);

        // Uses the scale set just above: a button 100 high at 0.8 has its caption 52 below its own
        // position.
        const float captionY =
            button->getPositionY() - button->getContentSize().height * button->getScale() * 0.65f;
        if (!playable) {
            engine::Node* caption = TQTextLabels::createText(
                TQTextManager::sharedManager()->getLine(kUnavailableWorldLine));
            caption->setScale(kCaptionScale);
            caption->setColor(engine::Color3B::black());
            // Runs after setScale, since the limit applies to the scaled width.
            TitleTexts::shrinkToWidth(caption, kCaptionMaxWidth);
            caption->setPosition(button->getPositionX(), captionY);
            addChild(caption);
        } else if (open) {
            char stars[32];
            std::snprintf(stars, sizeof stars, "%d/%d", worlds->getAllPlayerStarsCountForWorld(n),
                          3 * TLMWorldsManager::getAllLevelsCountForWorld(n));
            engine::Node* label = TQTextLabels::create(stars, TQTextLabels::Kind::Text);
            label->setScale(kCaptionScale);
            engine::Sprite* star = engine::Sprite::createWithSpriteFrameName("tlm_ui_star_01.png");
            label->setPosition(button->getPositionX(), captionY);
            addChild(label);
            if (star != nullptr) {
                star->setScale(kStarScale);
                const engine::Size starSize = star->getContentSize();
                // Makes room for the star on the label's left: a star 50 wide covers 10 at its
                // scale, so the label moves right by 3 + 5 = 8 and the star is placed 5 + 5 = 10
                // left of the label's edge.
                label->setPositionX(label->getPositionX() + 3.0f +
                                    starSize.width * 0.5f * kStarScale);
                star->setPosition(label->getPositionX() - 5.0f -
                                      label->getContentSize().width * 0.5f * kCaptionScale -
                                      starSize.width * 0.5f * kStarScale,
                                  captionY + starSize.height * kStarScale * 0.1f);
                addChild(star);
            }
            if (!worlds->getAllLevelsWonForWorld(n)) {
                // A child of the button, so it moves with it and needs no slide of its own.
                TitleTexts::addBlinkingMark(button, 1.25f, 1.75f);
            }
        }
    }
    addMenu(items, 0.0f);
    return true;
}

TQMenuItemSprite* WorldsNode::getWorldButton(uint16_t world) const {
    return world >= 1 && world <= kWorldCount ? worldButtons[world - 1] : nullptr;
}

// Page::toggle comes first because it flips `shown`, from which the direction is taken. The moves
// are relative, so an entry has to finish before the exit starts or the row would end off its
// place; the handlers check canLeave for that.
void WorldsNode::toggle() {
    Page::toggle();
    const float height = engine::Director::getInstance()->getWinSize().height;
    const float sign = shown ? -1.0f : 1.0f;
    for (const engine::RefPtr<engine::Node>& child : getChildren()) {
        // The bands already run the slides that Page::toggle gave them, which stopAllActions would
        // cancel; the menu itself stays still because its items are moved one by one below.
        if (child.get() == getMenu() || child.get() == getBottomBand() ||
            child.get() == getTopBand() ||
            dynamic_cast<engine::SpriteBatchNode*>(child.get()) != nullptr) {
            continue;
        }
        child->stopAllActions();
        child->runAction(slide(engine::MoveBy::create(kSlideSeconds, {0.0f, sign * height})));
    }
    for (const engine::RefPtr<engine::Node>& item : getMenu()->getChildren()) {
        item->stopAllActions();
        // With a height of 320 the world buttons drop by 320 on entry while the back button rises
        // by 160.
        const float distance = item.get() == backButton ? -sign * height / 2.0f : sign * height;
        item->runAction(slide(engine::MoveBy::create(kSlideSeconds, {0.0f, distance})));
    }
}

void WorldsNode::btnShowLevels(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (item == nullptr || !canLeave()) {
        return;
    }
    finalShowLevelsForWorld(static_cast<uint16_t>(item->getTag()));
}

void WorldsNode::finalShowLevelsForWorld(uint16_t world) {
    // Set before leaving, because leaveTo brings in the levels page at once.
    TLMWorldsManager::sharedManager()->setCurrentWorldNumber(world);
    leaveTo(kLevels);
}

void WorldsNode::btnBackToHome(engine::Ref*) {
    if (canLeave()) {
        leaveTo(kHome);
    }
}

void WorldsNode::btnWorldLocked(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (item == nullptr) {
        return;
    }
    TQGKGameManager::sharedManager()->showDialogBox(lockedWorldText(item->getTag()), 2.0f);
}

void WorldsNode::btnWorldUnavailable(engine::Ref*) {
    TQGKGameManager::sharedManager()->showDialogBox(
        TQTextManager::sharedManager()->getLine(kUnavailableWorldLine), 2.0f);
}
