/*
 * Builds the title scene: a sky with drifting clouds and pulsing lights, and one of four pages.
 * init prepares the backdrop and the interface frames, then shows the page whose number is kept in
 * the temporary settings. showPage makes a page on first use, keeps it for later visits and
 * toggles it in; a page that leaves toggles itself out and calls showPage on this layer. The
 * stored number is also what the back key goes by. Temporary flags keep the social connection and
 * the rating manager's launch call from being repeated by a later title scene.
 */
#include "game/menus/ZonesGridSelection.h"

#include <cmath>
#include <cstdio>

#include "TQGameKit/application/TQRandom.h"
#include "TQGameKit/services/TQAudioEngine.h"
#include "TQGameKit/services/TQRatingManager.h"
#include "TQGameKit/services/TQSocialGamingManager.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "TQGameKit/sprites/TQSpriteOpaque.h"
#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/menus/AchievementsNode.h"
#include "game/menus/HomeNode.h"
#include "game/menus/LevelsNode.h"
#include "game/menus/WorldsNode.h"

namespace {

constexpr engine::Color4B kSkyColour{77, 0, 143, 255};
// Wide enough for the repeating sky and clouds to cover any window.
constexpr float kRepeatedTextureWidth = 131078.0f;
constexpr float kSkyRaise = 50.0f;
constexpr float kCloudDriftSeconds = 100.0f;
constexpr int kDecorationSheets = 4;
constexpr uint8_t kLightDim = 125;
constexpr float kLightFirstFadeMax = 1.5f;
constexpr float kLightPulseSeconds = 3.0f;

struct Light {
    const char* frame;
    engine::Vec2 anchor;
    float xOfWidth;  // position as fractions of the window
    float yOfHeight;
    float rotation;
    float scale;
    engine::Color3B colour;
};

// Positions are fractions of the window: in one of 480 by 320 the third light stands at (240, 40),
// turned by 22.5 degrees.
constexpr Light kLights[] = {
    {"tlm_deco_light_e0000.png", {1.0f, 0.0f}, 1.0f, 0.0f, 0.0f, 1.5f, {255, 215, 0}},
    {"tlm_deco_light_e0001.png", {0.0f, 0.0f}, 0.0f, 0.0f, 0.0f, 1.5f, {255, 215, 0}},
    {"tlm_deco_light_e0002.png", {0.5f, 0.5f}, 0.5f, 0.125f, 22.5f, 1.5f, {255, 69, 0}},
    {"tlm_deco_light_e0003.png", {0.5f, 0.5f}, 0.0f, 1.0f, 135.0f, 2.0f, {255, 20, 147}},
};

// Repeats the sprite's picture across a very wide rectangle (it must be a power of two wide).
void repeatAcross(engine::Sprite* sprite) {
    if (sprite->getTexture() != nullptr) {
        engine::TexParams params;
        // The rectangle set below is wider than the picture, so its horizontal texture coordinates
        // run past 1 and need Repeat; vertically the edge is clamped so that the top and bottom
        // rows do not bleed into each other.
        params.wrapS = engine::TextureWrap::Repeat;
        params.wrapT = engine::TextureWrap::ClampToEdge;
        sprite->getTexture()->setTexParameters(params);
    }
    engine::Rect rect = sprite->getTextureRect();
    rect.size.width = kRepeatedTextureWidth;
    sprite->setTextureRect(rect);
}

TQSettingsManager* settings() {
    return TQSettingsManager::sharedManager();
}

}  // namespace

engine::Scene* ZonesGridSelection::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (ZonesGridSelection* layer = ZonesGridSelection::create()) {
        scene->addChild(layer);
    }
    return scene;
}

ZonesGridSelection* ZonesGridSelection::create() {
    return engine::createAutoreleased(new ZonesGridSelection(),
                                      [](ZonesGridSelection* layer) { return layer->init(); });
}

bool ZonesGridSelection::init() {
    if (!Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    // The level decorations of the four level styles are not needed here.
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // Removes "tlm_deco_00.plist" to "tlm_deco_03.plist". This must come before addLights, which
    // loads sheet 00 again for its own frames.
    for (int sheet = 0; sheet < kDecorationSheets; ++sheet) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%02d%s", "tlm_deco_", sheet, ".plist");
        frames->removeSpriteFramesFromFile(name);
    }
    TQAudioEngine::sharedEngine()->replaceBGM(kMusic, true, false);
    if (!settings()->getTempBool(kTriedConnectionKey)) {
        settings()->setTempBool(true, kTriedConnectionKey);
        TQSocialGamingManager::sharedManager()->connectToThirdParty();
    }
    // Children of equal depth are drawn in the order they are added, so colour, sky, clouds and
    // lights go in from back to front.
    background = engine::LayerColor::create(kSkyColour);
    addChild(background.get());
    addBackdrop();
    addLights();
    frames->addSpriteFramesWithFile("tlm_ui.plist");
    // Comes after the interface frames are loaded, since the pages create sprites by frame name. A
    // stored number that fits no page ends up as home.
    showPage(static_cast<uint16_t>(settings()->getTempInt(kPageKey)));
    return true;
}

void ZonesGridSelection::addBackdrop() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // The sky is opaque and can do without alpha; the clouds need it, so the default format
    // changes between the two loads.
    engine::Texture2D::setDefaultPixelFormat(engine::PixelFormat::RGB565);
    if (TQSpriteOpaque* sky = TQSpriteOpaque::create("tlm_sky_00.pvr.ccz")) {
        sky->setAnchorPoint({0.0f, 0.0f});
        sky->setPosition(0.0f, 0.0f);
        repeatAcross(sky);
        sky->setPositionY(sky->getPositionY() + kSkyRaise);
        addChild(sky);
    }
    engine::Texture2D::setDefaultPixelFormat(engine::PixelFormat::RGBA4444);
    if (engine::Sprite* cloud = engine::Sprite::create("tlm_cloud_00.pvr.ccz")) {
        // Read before repeatAcross, which widens the sprite to 131078. With a window of 480 and a
        // picture of 512 the clouds start at x = -4800 + 512 = -4288.
        const float pictureWidth = cloud->getContentSize().width;
        cloud->setAnchorPoint({0.0f, 0.0f});
        repeatAcross(cloud);
        cloud->setPosition(std::floor(-10.0f * win.width + pictureWidth), 0.0f);
        cloud->runAction(engine::RepeatForever::create(
            engine::MoveBy::create(kCloudDriftSeconds, {win.width, 0.0f})));
        addChild(cloud);
    }
}

void ZonesGridSelection::addLights() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // A batch draws its children from one texture, so the frames used here have to come from the
    // sheet that belongs to it.
    engine::SpriteBatchNode* batch = engine::SpriteBatchNode::create("tlm_deco_00.pvr.ccz");
    if (batch == nullptr) {
        return;
    }
    addChild(batch);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("tlm_deco_00.plist");
    for (const Light& light : kLights) {
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(light.frame);
        if (sprite == nullptr) {
            continue;
        }
        sprite->setAnchorPoint(light.anchor);
        sprite->setPosition(light.xOfWidth * win.width, light.yOfHeight * win.height);
        sprite->setRotation(light.rotation);
        sprite->setScale(light.scale);
        sprite->setColor(light.colour);
        batch->addChild(sprite);
        // A random length for the first fade puts the lights out of step with one another; with a
        // fixed one they would pulse together.
        const float firstFade = TQRandomUnit() * kLightFirstFadeMax;
        sprite->runAction(
            engine::Sequence::create({engine::FadeTo::create(firstFade, kLightDim),
                                      engine::CallFuncN::create([this](engine::Node* node) {
                                          lightAnimationBlock(static_cast<engine::Sprite*>(node));
                                      })}));
    }
}

// Called when the first fade has ended at 125, the value the cycle also ends at, so the 6-second
// loop repeats without a jump. It is a separate action because the first fade must not be part of
// the loop.
void ZonesGridSelection::lightAnimationBlock(engine::Sprite* sprite) {
    sprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::EaseSineInOut::create(engine::FadeTo::create(kLightPulseSeconds, 255)),
         engine::EaseSineInOut::create(engine::FadeTo::create(kLightPulseSeconds, kLightDim))})));
}

// Toggles the page rather than forcing it visible, so the page must be hidden beforehand: a call
// for a page already shown would hide it. Page::leaveTo keeps to this by hiding its own page
// first.
void ZonesGridSelection::showPage(uint16_t number) {
    if (number > Page::kAchievements) {
        number = Page::kHome;
    }
    settings()->setTempInt(number, kPageKey);
    Page* page = nullptr;
    int depth = kHomeZOrder;
    switch (number) {
        case Page::kWorlds:
            if (!worldsPage) {
                worldsPage = WorldsNode::create();
                addChild(worldsPage.get(), kWorldsZOrder);
            }
            page = worldsPage.get();
            depth = kWorldsZOrder;
            break;
        case Page::kLevels:
            if (!levelsPage) {
                levelsPage = LevelsNode::create();
                addChild(levelsPage.get(), kLevelsZOrder);
            }
            page = levelsPage.get();
            depth = kLevelsZOrder;
            break;
        case Page::kAchievements:
            if (!achievementsPage) {
                achievementsPage = AchievementsNode::create();
                addChild(achievementsPage.get(), kAchievementsZOrder);
            }
            page = achievementsPage.get();
            depth = kAchievementsZOrder;
            break;
        default:
            if (!homePage) {
                homePage = HomeNode::create();
                addChild(homePage.get(), kHomeZOrder);
            }
            page = homePage.get();
            break;
    }
    if (page == nullptr) {
        return;
    }
    page->toggle();
    reorderChild(page, depth);
}

void ZonesGridSelection::keyBackClicked() {
    switch (settings()->getTempInt(kPageKey)) {
        case Page::kHome:
            // With the parameters open the key closes them first; with them closed it ends the
            // program.
            if (homePage && homePage->getParamsShown()) {
                homePage->btnToggleParams(nullptr);
            } else {
                engine::Director::getInstance()->end();
            }
            break;
        case Page::kWorlds:
            if (worldsPage) {
                // This handler ignores its sender and checks canLeave, so null will do and a key
                // press during a slide has no effect.
                worldsPage->btnBackToHome(nullptr);
            }
            break;
        case Page::kLevels:
            if (levelsPage) {
                levelsPage->btnBackToWorlds(nullptr);
            }
            break;
        case Page::kAchievements:
            if (achievementsPage) {
                achievementsPage->btnBackToHome(nullptr);
            }
            break;
        default:
            break;
    }
}

// The launch is reported once the scene's entry transition is over, and the flag is set first so
// that coming back to the title does not report it again.
void ZonesGridSelection::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    if (!settings()->getTempBool(kTriedRateKey)) {
        settings()->setTempBool(true, kTriedRateKey);
        TQRatingManager::sharedManager()->appLaunched(true);
    }
}
