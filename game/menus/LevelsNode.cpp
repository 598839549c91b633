/*
 * Builds and runs the page that shows the current world's levels as a grid of tiles between the
 * two black bands. Each time the page is toggled, the base class switches it, the menu and grid
 * slide, and the world's plants fade; entering builds the grid first if the world has changed.
 * Each tile carries what its handler needs, the level name as user object and, when locked, a
 * number as tag, so the handlers look nothing up in the grid. Stars, wins and unlock flags are
 * read from the settings only while a grid is built. Starting a level clears the shown flag, which
 * makes later presses on a tile or the back button do nothing.
 */
#include "game/menus/LevelsNode.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "TQGameKit/application/TQGKGameManager.h"
#include "TQGameKit/services/TQTextLabels.h"
#include "TQGameKit/services/TQTextManager.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "TQGameKit/ui/TQMenuItemSprite.h"
#include "engine/actions/Actions.h"
#include "engine/base/String.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/menus/TitleTexts.h"
#include "game/progression/TLMWorldsManager.h"

namespace {

constexpr const char* kStartSound = "tlm_fx_ui_start_game";
constexpr float kStartPitch = 0.5f;
constexpr const char* kErrorSound = "tlm_fx_ui_btn_error";
constexpr float kStartFadeSeconds = 1.0f;
constexpr float kDecorationHideSeconds = 0.25f;
// All four normal levels of a quarter with three stars.
constexpr int kQuarterStars = 12;
// How far a tile's star badge reaches past its lower edge, and the room kept between the grid's
// badges and the black bands.
constexpr float kStarsOverhang = 4.0f;
constexpr float kGridBandMargin = 1.0f;
constexpr float kNeverWonMarkScale = 1.5f;
// The widest a tile's numeral or letter may be: two digits stay inside the tile's rim.
constexpr float kCaptionMaxWidth = 30.0f;

// Indexed by bonus number less one, so the order here is the order of the bonus tiles down the
// grid.
const engine::Color3B kBonusTints[] = {
    {196, 70, 255}, {5, 255, 255}, {118, 255, 90}, {255, 255, 5}};

struct Decoration {
    int world;
    const char* frame;
    // Position: x = xOfWidth * W + xOfSprite * w + dx, y = b + dy.
    float xOfWidth;
    // Multiples of the sprite's own width, so a plant can be set against a window edge whatever
    // its size: 1.0 of W with -1.0 of w gives x = W - w.
    float xOfSprite;
    float dx;
    // Measured from the top of the lower band, not from the window's lower edge; a negative value
    // sets the plant's position inside the band's height.
    float dy;
    float rotation;
};

constexpr Decoration kDecorations[] = {
    {1, "tlm_deco_tree_e0000.png", 0.0f, 0.0f, 0.0f, 25.0f, 0.0f},
    {1, "tlm_deco_tree_e0001.png", 1.0f, 0.0f, -10.0f, 40.0f, -15.0f},
    {1, "tlm_deco_bush_e0000.png", 0.0f, 0.75f, 0.0f, -15.0f, 0.0f},
    {1, "tlm_deco_bush_e0001.png", 1.0f, -1.0f, 0.0f, 0.0f, 0.0f},
    {2, "tlm_deco_bush_e0003.png", 1.0f, 0.0f, -30.0f, 25.0f, 0.0f},
    {2, "tlm_deco_bush_e0004.png", 0.0f, 0.0f, 20.0f, 0.0f, -15.0f},
    {3, "tlm_deco_bush_e0005.png", 0.0f, 0.0f, 0.0f, 30.0f, -30.0f},
    {3, "tlm_deco_bush_e0007.png", 1.0f, 0.0f, -20.0f, 20.0f, 70.0f},
    {3, "tlm_deco_bush_e0006.png", 0.0f, 0.75f, 0.0f, -20.0f, 0.0f},
    {3, "tlm_deco_bush_e0008.png", 1.0f, -1.0f, 0.0f, -10.0f, -50.0f},
    {4, "tlm_deco_tree_e0003.png", 1.0f, 0.0f, -25.0f, 20.0f, 0.0f},
    {4, "tlm_deco_tree_e0002.png", 0.0f, 0.0f, 10.0f, 60.0f, 0.0f},
};

TQSettingsManager* settings() {
    return TQSettingsManager::sharedManager();
}

// Puts the child at the middle of the button, in the button's own coordinates, and hands it back.
// The child must not be null: callers test their sprites first.
engine::Node* centred(engine::Node* child, engine::Node* button) {
    child->setAnchorPoint({0.5f, 0.5f});
    const engine::Size size = button->getContentSize();
    child->setPosition(size.width / 2.0f, size.height / 2.0f);
    button->addChild(child);
    return child;
}

}  // namespace

LevelsNode* LevelsNode::create() {
    return engine::createAutoreleased(new LevelsNode(),
                                      [](LevelsNode* page) { return page->init(); });
}

bool LevelsNode::init() {
    if (!Page::init()) {
        return false;
    }
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // No real world has this number, so the first call of showLevelGrid always builds.
    displayedWorld = kNoWorld;
    TQMenuItemSprite* back =
        makeBackButton(engine::menuSelector(this, &LevelsNode::btnBackToWorlds));
    std::vector<engine::MenuItem*> items;
    if (back != nullptr) {
        items.push_back(back);
    }
    // The menu starts half a window below its place, which is the distance the entry slide moves
    // it up. It is added even when the back button's picture is missing.
    addMenu(items, -win.height / 2.0f);
    return true;
}

// Index i here matches entries[i], because showLevelGrid adds a tile and its entry together or not
// at all.
TQMenuItemSprite* LevelsNode::getLevelButton(size_t index) const {
    if (gridMenu == nullptr || index >= gridMenu->getChildrenCount()) {
        return nullptr;
    }
    return dynamic_cast<TQMenuItemSprite*>(gridMenu->getChildren()[index].get());
}

void LevelsNode::toggle() {
    // The order matters: the base class updates the flags first, then the slide may build the grid
    // and its plants, and only then are the plants faded by the new value of shown.
    Page::toggle();
    slideMenuAndGrid(gridHolder, [this] { showLevelGrid(); });
    if (decorationHolder) {
        for (const engine::RefPtr<engine::Node>& decoration : decorationHolder->getChildren()) {
            // Ends a fade still running from the last toggle, which would otherwise go on changing
            // the opacity against the new one.
            decoration->stopAllActions();
            decoration->runAction(shown ? slide(engine::FadeIn::create(kSlideSeconds))
                                        : slide(engine::FadeOut::create(kDecorationHideSeconds)));
        }
    }
}

void LevelsNode::addDecorations(int world) {
    if (world < 1 || world > TLMWorldsManager::kPlayableWorlds) {
        return;
    }
    char sheet[32];
    // Sheet numbers start at zero: world 1 loads "tlm_deco_00.plist". The sheet must be loaded
    // before the loop asks for its frames.
    std::snprintf(sheet, sizeof sheet, "%s%02d%s", "tlm_deco_", world - 1, ".plist");
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const float band = getBandHeight();
    for (const Decoration& item : kDecorations) {
        if (item.world != world) {
            continue;
        }
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(item.frame);
        if (sprite == nullptr) {
            continue;
        }
        const float width = sprite->getContentSize().width;
        sprite->setPosition(item.xOfWidth * win.width + item.xOfSprite * width + item.dx,
                            band + item.dy);
        sprite->setRotation(item.rotation);
        // Starts invisible; the fade in toggle brings it up.
        sprite->setOpacity(0);
        decorationHolder->addChild(sprite);
    }
}

// Builds one tile and also fills the caption, stars and mark of the entry, whose name, playable
// and bonus must already be set. Returns null when the tile's picture is missing, leaving the
// entry without those values.
TQMenuItemSprite* LevelsNode::makeLevelButton(LevelEntry& entry, int bonusIndex, int normalNumber) {
    const std::string& name = entry.name;
    const bool playable = entry.playable;
    const bool bonus = entry.bonus;
    TQMenuItemSprite* button = nullptr;
    if (playable) {
        button = TQMenuItemSprite::createWithSpriteFrameName(
            "tlm_ui_btn_lvl_back.png", engine::menuSelector(this, &LevelsNode::btnRunLevel));
    } else {
        button = TQMenuItemSprite::createWithSpriteFrameName(
            "tlm_ui_btn_lvl_back_lock.png",
            bonus ? engine::menuSelector(this, &LevelsNode::btnLevelBonusLocked)
                  : engine::menuSelector(this, &LevelsNode::btnLevelNormalLocked));
    }
    if (button == nullptr) {
        return nullptr;
    }
    // Guards the tint table: a bonus tile numbered outside 1 to 4 turns white instead of reading
    // past the array.
    const bool tinted = bonus && bonusIndex >= 1 && bonusIndex <= 4;
    const engine::Color3B tint =
        bonus ? (tinted ? kBonusTints[bonusIndex - 1] : engine::Color3B{255, 255, 255})
              : engine::Color3B::black();
    if (playable) {
        button->setSFXName(kStartSound);
        button->setSFXPitch(kStartPitch);
        char number[16];
        std::snprintf(number, sizeof number, "%d", normalNumber);
        entry.caption = bonus ? TLMWorldsManager::bonusLetterForIndex(bonusIndex) : number;
        engine::Node* label = TQTextLabels::create(entry.caption, TQTextLabels::Kind::Text);
        if (bonus) {
            label->setColor(engine::Color3B::black());
        }
        const float width = label->getContentSize().width;
        // Only shrinks: a label 40 wide is scaled by 30 / 40 = 0.75, while a narrow one keeps its
        // size.
        if (width > kCaptionMaxWidth) {
            label->setScale(kCaptionMaxWidth / width);
        }
        centred(label, button);
    } else {
        button->setSFXName(kErrorSound);
        if (engine::Sprite* lock =
                engine::Sprite::createWithSpriteFrameName("tlm_ui_btn_lvl_lock.png")) {
            if (bonus) {
                lock->setColor(engine::Color3B::black());
            }
            centred(lock, button);
        }
    }
    button->setColor(tint);
    if (playable) {
        if (engine::Sprite* frame =
                engine::Sprite::createWithSpriteFrameName("tlm_ui_btn_lvl_stars_e0000.png")) {
            // The empty star frame goes in first so that the earned stars, added next, lie over
            // it.
            centred(frame, button);
        }
        const int stars =
            settings()->getInt(TLMWorldsManager::levelKey(name, TLMWorldsManager::kStarsSuffix));
        // Zero or an out-of-range value draws no stars and leaves entry.stars at 0. Two stars pick
        // "tlm_ui_btn_lvl_stars_e0002.png".
        if (stars >= 1 && stars <= 3) {
            entry.stars = stars;
            char frameName[48];
            std::snprintf(frameName, sizeof frameName, "%s_btn_lvl_stars_e00%02d%s", "tlm_ui",
                          stars, ".png");
            if (engine::Sprite* earned = engine::Sprite::createWithSpriteFrameName(frameName)) {
                centred(earned, button);
            }
        }
        if (settings()->getInt(TLMWorldsManager::levelKey(name, TLMWorldsManager::kWinsSuffix)) ==
            0) {
            entry.mark = true;
            // Larger than the mark's own size: "never won" reads at a glance on the tile.
            if (engine::Sprite* mark = TitleTexts::addBlinkingMark(button, 0.8f, 1.0f)) {
                mark->setScale(kNeverWonMarkScale);
            }
        }
    } else {
        // The tag means two things: stars already earned for a bonus tile, the tile's normal
        // number for the others. Each locked handler must stay paired with its own kind of tag.
        button->setTag(bonus
                           ? TLMWorldsManager::sharedManager()->getStarsCountForBonusLevelName(name)
                           : normalNumber);
    }
    // btnRunLevel reads the level to start from here, so a tile without this string cannot start
    // anything.
    button->setUserObject(engine::String::create(name));
    return button;
}

void LevelsNode::showLevelGrid() {
    TLMWorldsManager* worlds = TLMWorldsManager::sharedManager();
    const int world = worlds->getCurrentWorldNumber();
    if (world == displayedWorld && gridHolder) {
        return;
    }
    displayedWorld = static_cast<int16_t>(world);
    ++gridBuilds;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    if (!gridHolder) {
        gridHolder = engine::Node::create();
        addChild(gridHolder.get());
    } else {
        // The holder is kept and only emptied, so its pointer stays good across worlds. The old
        // menu goes with its children, so nothing may use gridMenu until it is assigned again
        // below.
        gridHolder->removeAllChildrenWithCleanup(true);
    }
    if (!decorationHolder) {
        decorationHolder = engine::Node::create();
        addChild(decorationHolder.get(), kDecorationZOrder);
    } else {
        decorationHolder->removeAllChildrenWithCleanup(true);
    }
    addDecorations(world);
    // One window height above its place; the entry slide brings it down by that much.
    gridHolder->setPosition(0.0f, win.height);

    const std::vector<std::string> grid = worlds->getCurrentWorldAllLevelsGrid();
    std::vector<engine::MenuItem*> buttons;
    entries.clear();
    // Two separate counts, so bonus tiles leave no gap in the numbers: after four normal levels
    // and a bonus, the sixth tile is normal number 5.
    int bonusIndex = 0;
    int normalNumber = 0;
    for (size_t j = 0; j < grid.size(); ++j) {
        LevelEntry entry;
        entry.name = grid[j];
        // The first level of the grid is always playable.
        entry.playable = j == 0 || settings()->getBool(TLMWorldsManager::levelKey(
                                       entry.name, TLMWorldsManager::kUnlockedSuffix));
        entry.bonus = TLMWorldsManager::isBonus(entry.name);
        if (entry.bonus) {
            ++bonusIndex;
        } else {
            ++normalNumber;
        }
        if (TQMenuItemSprite* button = makeLevelButton(entry, bonusIndex, normalNumber)) {
            buttons.push_back(button);
            // Copied only after makeLevelButton has filled it in; pushing it earlier would lose
            // the caption, stars and mark.
            entries.push_back(entry);
        }
    }
    gridMenu = engine::Menu::createWithItems(buttons);
    // One value per row, each the number of tiles in it, so a change of kGridRows needs a change
    // here too.
    gridMenu->alignItemsInColumns({kGridColumns, kGridColumns, kGridColumns, kGridColumns});
    // Four rows of tiles whose star badges reach 4 points below them are taller than the room
    // between the black bands: the grid is scaled down, about the window's centre, until its
    // lowest and highest badges keep clear of the bands.
    float low = 0.0f;
    float high = 0.0f;
    for (engine::MenuItem* button : buttons) {
        const float half = button->getContentSize().height * 0.5f + kStarsOverhang;
        low = std::min(low, button->getPositionY() - half);
        high = std::max(high, button->getPositionY() + half);
    }
    // With a 320-point window and 40-point bands the room is 320 - 2 * 41 = 238; tiles spanning
    // 280 are then scaled by 0.85.
    const float room = win.height - 2.0f * (getBandHeight() + kGridBandMargin);
    // A grid that fits keeps its full size. The second test prevents a division by zero when there
    // are no tiles.
    if (high - low > room && high - low > 0.0f) {
        gridMenu->setScale(room / (high - low));
    }
    gridHolder->addChild(gridMenu);
}

void LevelsNode::btnRunLevel(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    auto* name = item != nullptr ? dynamic_cast<engine::String*>(item->getUserObject()) : nullptr;
    // Needs only shown, so a tile can be pressed while the page is still sliding in.
    if (!shown || name == nullptr) {
        return;
    }
    finalRunLevelNamed(name->getText());
}

void LevelsNode::finalRunLevelNamed(const std::string& name) {
    TQGKGameManager::sharedManager()->replaceWithSceneName(name, true, kStartFadeSeconds,
                                                           engine::Color3B::black());
    // Set directly instead of through toggle, so the page does not slide out while the scene fades
    // to black.
    shown = false;
}

std::string LevelsNode::lockedNormalText(int tag) const {
    char level[16];
    // Names the level just before the locked one: tag 6 gives "5".
    std::snprintf(level, sizeof level, "%d", tag - 1);
    return TitleTexts::format(TQTextManager::sharedManager()->getLine(kLockedNormalLine),
                              {TLMWorldsManager::romanNumeralForWorld(displayedWorld), level});
}

std::string LevelsNode::lockedBonusText(int tag) {
    char missing[16];
    // Stars still missing in the quarter: with 9 earned, 12 - 9 gives "3". The value is passed
    // twice because format returns the line unchanged unless placeholders and values match in
    // number.
    std::snprintf(missing, sizeof missing, "%d", kQuarterStars - tag);
    return TitleTexts::format(TQTextManager::sharedManager()->getLine(kLockedBonusLine),
                              {missing, missing});
}

void LevelsNode::btnLevelNormalLocked(engine::Ref* sender) {
    if (auto* item = dynamic_cast<engine::Node*>(sender)) {
        TQGKGameManager::sharedManager()->showDialogBox(lockedNormalText(item->getTag()), 2.0f);
    }
}

void LevelsNode::btnLevelBonusLocked(engine::Ref* sender) {
    if (auto* item = dynamic_cast<engine::Node*>(sender)) {
        TQGKGameManager::sharedManager()->showDialogBox(lockedBonusText(item->getTag()), 2.0f);
    }
}

void LevelsNode::btnBackToWorlds(engine::Ref*) {
    // Stricter than starting a level: the page must also have finished entering.
    if (canLeave()) {
        leaveTo(kWorlds);
    }
}
