/*
 * Builds the parts that the title pages have in common and runs their entry and exit. init leaves
 * the page hidden with its two bands just outside the window; toggle flips `shown`, slides the
 * bands and, once the slide time is over, either sets canChangePage or hides the node. Derived
 * pages add a menu through addMenu and extend toggle with their own slides, which read the flipped
 * flag. leaveTo joins the exit of one page to the entry of the next.
 */
#include "game/menus/Page.h"

#include "TQGameKit/ui/TQMenuItemSprite.h"
#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/SpriteBatchNode.h"
#include "game/menus/ZonesGridSelection.h"

namespace {
// The page's own timed steps (the end of its entry or exit), replaced by a new toggle.
constexpr int kToggleActionTag = 0x7061;
}  // namespace

Page::~Page() = default;

bool Page::init() {
    if (!Node::init()) {
        return false;
    }
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const float band = getBandHeight();
    bottomBand = engine::LayerColor::create(engine::Color4B{0, 0, 0, 255}, win.width, band);
    bottomBand->setPosition(0.0f, -band);
    addChild(bottomBand.get(), kBottomBandZOrder);
    topBand = engine::LayerColor::create(engine::Color4B{0, 0, 0, 255}, win.width, band);
    topBand->setPosition(0.0f, win.height);
    addChild(topBand.get(), kTopBandZOrder);

    engine::Texture2D::setDefaultPixelFormat(engine::PixelFormat::RGBA4444);
    interfaceBatch = engine::SpriteBatchNode::create(kInterfaceTexture, kInterfaceBatchCapacity);
    if (interfaceBatch) {
        addChild(interfaceBatch.get());
    }
    // The page starts hidden and `shown` starts false, so the first toggle is an entry.
    setVisible(false);
    return true;
}

// A quarter of the window less 10: a window 320 high gets bands of 70.
float Page::getBandHeight() const {
    return engine::Director::getInstance()->getWinSize().height / 4.0f - 10.0f;
}

engine::ActionInterval* Page::slide(engine::ActionInterval* action) {
    return engine::EaseExponentialOut::create(action);
}

// Works from `shown`, so it must run after Page::toggle has flipped the flag. makeGrid has to
// leave a node in `grid`, which is used right after it, one window above its final place: with a
// height of 320 the menu rises 160 and the grid drops 320.
void Page::slideMenuAndGrid(engine::RefPtr<engine::Node>& grid,
                            const std::function<void()>& makeGrid) {
    const float height = engine::Director::getInstance()->getWinSize().height;
    menu->stopAllActions();
    if (grid) {
        grid->stopAllActions();
    }
    if (shown) {
        menu->runAction(slide(engine::MoveBy::create(kSlideSeconds, {0.0f, height / 2.0f})));
        makeGrid();
        grid->runAction(slide(engine::MoveBy::create(kSlideSeconds, {0.0f, -height})));
    } else {
        menu->runAction(slide(engine::MoveBy::create(kSlideSeconds, {0.0f, -height / 2.0f})));
        if (grid) {
            grid->runAction(slide(engine::MoveBy::create(kSlideSeconds, {0.0f, height})));
        }
    }
}

engine::Menu* Page::addMenu(const std::vector<engine::MenuItem*>& items, float y) {
    menu = engine::Menu::createWithItems(items);
    menu->setAnchorPoint({0.0f, 0.0f});
    menu->setPosition(0.0f, y);
    addChild(menu.get());
    return menu.get();
}

ZonesGridSelection* Page::getTitleLayer() const {
    return dynamic_cast<ZonesGridSelection*>(getParent());
}

// toggle is virtual, so a derived page's own slides run too. The next page enters while this one
// is still sliding out; without a title layer as parent the page just hides.
void Page::leaveTo(uint16_t number) {
    toggle();
    if (ZonesGridSelection* title = getTitleLayer()) {
        title->showPage(number);
    }
}

void Page::toggle() {
    shown = !shown;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const float band = getBandHeight();
    // Drops the end step of an unfinished toggle; a left-over Hide would otherwise blank a page
    // that has just entered again.
    stopActionByTag(kToggleActionTag);
    bottomBand->stopAllActions();
    topBand->stopAllActions();
    engine::Action* done = nullptr;
    if (shown) {
        setVisible(true);
        topBand->runAction(slide(engine::FadeIn::create(kSlideSeconds)));
        bottomBand->runAction(slide(engine::MoveTo::create(kSlideSeconds, {0.0f, 0.0f})));
        topBand->runAction(slide(engine::MoveTo::create(kSlideSeconds, {0.0f, win.height - band})));
        done =
            engine::Sequence::create({engine::DelayTime::create(kSlideSeconds),
                                      engine::CallFunc::create([this] { setCanChangePageOn(); })});
    } else {
        // Cleared at once, so a second press during the exit finds canLeave false.
        canChangePage = false;
        topBand->runAction(slide(engine::FadeOut::create(kSlideSeconds)));
        bottomBand->runAction(slide(engine::MoveTo::create(kSlideSeconds, {0.0f, -band})));
        topBand->runAction(slide(engine::MoveTo::create(kSlideSeconds, {0.0f, win.height})));
        done = engine::Sequence::create(
            {engine::DelayTime::create(kSlideSeconds), engine::Hide::create()});
    }
    done->setTag(kToggleActionTag);
    runAction(done);
}

TQMenuItemSprite* Page::makeBackButton(engine::MenuCallback handler) {
    TQMenuItemSprite* button =
        TQMenuItemSprite::createWithSpriteFrameName("tlm_ui_btn_back.png", std::move(handler));
    if (button != nullptr) {
        const engine::Size size = button->getContentSize();
        button->setPosition(0.375f * size.width, 0.5f * size.height);
    }
    return button;
}
