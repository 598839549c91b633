/*
 * Builds and animates the player help screen. The first entry makes the pictures and buttons, and
 * later entries put the same layers back at their start and slide them in again. The shown flag
 * pairs each exit with one entry, so the delegate hears of an exit once. The use button leaves
 * through the same exit path and reports the choice afterwards.
 */
#include "game/hud/PlayerHelpScreen.h"

#include "TQGameKit/settings/TQSettingsManager.h"
#include "TQGameKit/ui/TQMenuItemSprite.h"
#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

// A button of a sheet frame; an empty picture when the frame is missing, so the screen still
// works (and its buttons still take touches where they would be).
TQMenuItemSprite* frameButton(const char* frame, engine::MenuCallback callback) {
    // The callback is passed by copy here because the fallback below still needs it and may then
    // move it.
    TQMenuItemSprite* item = TQMenuItemSprite::createWithSpriteFrameName(frame, callback);
    return item != nullptr
               ? item
               : TQMenuItemSprite::createWithSprite(engine::Sprite::create(), std::move(callback));
}

engine::Node* plainLayer() {
    engine::Node* layer = engine::Node::create();
    layer->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    layer->setPosition(0.0f, 0.0f);
    return layer;
}

}  // namespace

PlayerHelpScreen* PlayerHelpScreen::createForHUD(bool forHUD, PlayerHelpScreenDelegate* delegate) {
    return engine::createAutoreleased(new PlayerHelpScreen(), [&](PlayerHelpScreen* screen) {
        return screen->initForHUD(forHUD, delegate);
    });
}

bool PlayerHelpScreen::initForHUD(bool value, PlayerHelpScreenDelegate* target) {
    if (!Layer::init()) {
        return false;
    }
    forHUD = value;
    delegate = target;
    return true;
}

void PlayerHelpScreen::build() {
    built = true;
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    pictureLayer = plainLayer();
    buttonsLayer = plainLayer();
    addChild(pictureLayer.get());
    addChild(buttonsLayer.get());
    if (!forHUD) {
        engine::LayerColor* background = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
        addChild(background, kBackgroundZOrder);
        background->runAction(engine::FadeTo::create(kSlideSeconds, kBackgroundOpacity));
    }
    // The default pixel format is set before the sheet is loaded, so that it is in force when
    // textures are made.
    engine::Texture2D::setDefaultPixelFormat(engine::PixelFormat::RGBA4444);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("tlm_tuto.plist");

    engine::Sprite* picture = engine::Sprite::create(kPictureFile);
    if (picture == nullptr) {
        picture = engine::Sprite::create();
    }
    picture->setPosition(window.width * 0.5f, 0.0f);
    pictureLayer->addChild(picture, kPictureZOrder);

    TQMenuItemSprite* cancel = frameButton("tlm_ui_btn_cancel.png",
                                           [this](engine::Ref* sender) { exitHelpScreen(sender); });
    const engine::Size cancelSize = cancel->getContentSize();
    // The centre is placed so that the button overlaps the window's corner by 5 points: one 60
    // wide sits at x 25 with its left edge at -5. The use button mirrors this on the right.
    cancel->setPosition(cancelSize.width * 0.5f - 5.0f, cancelSize.height * 0.5f - 5.0f);
    TQMenuItemSprite* use =
        frameButton("tlm_ui_btn_ok.png", [this](engine::Ref*) { btnUseHelp(); });
    const engine::Size useSize = use->getContentSize();
    use->setPosition(window.width - useSize.width * 0.5f + 5.0f, useSize.height * 0.5f - 5.0f);
    cancelButton = cancel;
    useButton = use;
    // With the menu at the origin, the item positions above are window coordinates.
    engine::Menu* menu = engine::Menu::createWithItems({cancel, use});
    menu->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    menu->setPosition(0.0f, 0.0f);
    buttonsLayer->addChild(menu);
}

void PlayerHelpScreen::enterHelpScreen() {
    if (!built) {
        build();
    }
    shown = true;
    const float height = engine::Director::getInstance()->getWinSize().height;
    for (engine::Node* layer : {pictureLayer.get(), buttonsLayer.get()}) {
        // The slides are relative moves, so one still running from an exit would add to the new
        // one and leave the layer off its place.
        layer->stopAllActions();
        layer->setPosition(0.0f, -height * 0.5f);
    }
    // In a window 320 high both layers start at -160. The picture layer rises 320 to 160, which
    // centres a picture placed at y 0, and the button layer rises 160 to 0, where the button
    // positions hold.
    pictureLayer->runAction(engine::EaseExponentialOut::create(
        engine::MoveBy::create(kSlideSeconds, engine::Vec2(0.0f, height))));
    buttonsLayer->runAction(engine::EaseExponentialOut::create(
        engine::MoveBy::create(kSlideSeconds, engine::Vec2(0.0f, height * 0.5f))));
}

// Runs the two entry moves backwards. A sender other than the cancel button, null included, gets
// exitDelay, which starts out as the delay for use.
void PlayerHelpScreen::exitHelpScreen(engine::Ref* sender) {
    if (!shown) {
        return;
    }
    // Cleared before the delegate is called, so that an exit asked for from inside that call
    // returns at once.
    shown = false;
    const float height = engine::Director::getInstance()->getWinSize().height;
    pictureLayer->runAction(engine::EaseExponentialOut::create(
        engine::MoveBy::create(kSlideSeconds, engine::Vec2(0.0f, -height))));
    buttonsLayer->runAction(engine::EaseExponentialOut::create(
        engine::MoveBy::create(kSlideSeconds, engine::Vec2(0.0f, -height * 0.5f))));
    if (delegate != nullptr) {
        delegate->playerHelpScreenExitsWithDuration(
            sender != nullptr && sender == cancelButton ? kCancelExitDelay : exitDelay);
    }
}

void PlayerHelpScreen::btnUseHelp() {
    if (!shown) {
        return;
    }
    // The null sender keeps the exit from being taken for a cancel. The delegate hears of the exit
    // first and of the choice second, and the HUD counts on both arriving before its delayed
    // closing step runs.
    exitDelay = kUseExitDelay;
    exitHelpScreen(nullptr);
    if (delegate != nullptr) {
        delegate->playerHelpScreenUseHelp();
    }
    TQSettingsManager::sharedManager()->save();
}
