/*
 * Plays the opening as a chain of timed steps on one layer. Entering places both logos; the end of
 * the entry transition starts their actions and the timer for launchVideo. That step either goes
 * straight to the title scene or clears the layer and has the video played. The player reports the
 * end through vidVideoEnded, which then leads to the title scene.
 */
#include "TQGameKit/application/TQGKSplashScreen.h"

#include "TQGameKit/application/TQGKGameManager.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

// Seconds from the end of the entry transition.
constexpr float kFirstLogoHold = 2.75f;
// The first logo holds for 2.75 s and fades for 0.5 s, so the second starts at 3.25 s, when the
// first is gone. It is fully visible at 3.75 s and stays so for 2.25 s, until the video step at 6
// s.
constexpr float kMakerLogoDelay = 3.25f;
constexpr float kLogoFade = 0.5f;
constexpr float kVideoDelay = 6.0f;
// A short pause so that the scene graph settles before the platform takes the screen.
constexpr float kHandOverDelay = 0.05f;

}  // namespace

engine::Scene* TQGKSplashScreen::scene() {
    engine::Scene* scene = engine::Scene::create();
    TQGKSplashScreen* layer = TQGKSplashScreen::create();
    if (layer) {
        scene->addChild(layer);
    }
    return scene;
}

TQGKSplashScreen* TQGKSplashScreen::create() {
    return engine::createAutoreleased(new TQGKSplashScreen(),
                                      [](TQGKSplashScreen* layer) { return layer->init(); });
}

bool TQGKSplashScreen::init() {
    if (!Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    return true;
}

void TQGKSplashScreen::onEnter() {
    Layer::onEnter();
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 centre(win.width / 2, win.height / 2);

    firstLogo = engine::Sprite::create("vmd_splashscreen.png");
    firstLogo->setPosition(centre);
    addChild(firstLogo.get());

    makerLogo = engine::Sprite::create("tq_splashscreen.png");
    makerLogo->setPosition(centre);
    makerLogo->setVisible(false);
    makerLogo->setOpacity(0);
    addChild(makerLogo.get());
}

void TQGKSplashScreen::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    using namespace engine;
    firstLogo->runAction(Sequence::create(
        {DelayTime::create(kFirstLogoHold), FadeOut::create(kLogoFade), RemoveSelf::create()}));
    makerLogo->runAction(Sequence::create(
        {DelayTime::create(kMakerLogoDelay), Show::create(), FadeIn::create(kLogoFade)}));
    scheduleOnce([this](float) { launchVideo(); }, "launchVideo", kVideoDelay);
}

void TQGKSplashScreen::onExit() {
    // The video player keeps a plain pointer to its delegate.
    TQVideoPlayerManager* player = TQVideoPlayerManager::sharedManager();
    // Another object may have become the delegate meanwhile, and its registration must stay.
    if (player->getDelegate() == this) {
        player->removeDelegate();
    }
    Layer::onExit();
}

void TQGKSplashScreen::launchVideo() {
    TQSettingsManager* settings = TQSettingsManager::sharedManager();
    if (settings->getBool(kVideoLaunchedKey)) {
        loadTitleScreen();
        return;
    }
    // Set before playing, so that a run interrupted during the video does not show it again.
    settings->setBool(true, kVideoLaunchedKey);
    removeAllChildrenWithCleanup(true);
    // The members hold references of their own, so removing the children alone would keep the
    // sprites alive.
    firstLogo = nullptr;
    makerLogo = nullptr;
    scheduleOnce([this](float) { finalLaunchVideo(); }, "finalLaunchVideo", kHandOverDelay);
}

void TQGKSplashScreen::finalLaunchVideo() {
    TQVideoPlayerManager* player = TQVideoPlayerManager::sharedManager();
    // Set before playing, so that the end of the video finds a delegate to call.
    player->setDelegate(this);
    player->playVideo(kIntroVideo);
}

void TQGKSplashScreen::vidVideoEnded() {
    TQVideoPlayerManager::sharedManager()->removeDelegate();
    // Deferred, so that the scene switch runs from the scheduler and not inside the player's own
    // callback.
    scheduleOnce([this](float) { loadTitleScreen(); }, "loadTitleScreen", kHandOverDelay);
}

void TQGKSplashScreen::loadTitleScreen() {
    // Forced, because an unforced request would be dropped while a transition runs, and nothing
    // here would ask again.
    TQGKGameManager::sharedManager()->forceReplaceWithSceneName("ZonesGridSelection", true, 1.0f,
                                                                engine::Color3B::black());
}

void TQGKSplashScreen::keyBackClicked() {
    engine::Director::getInstance()->end();
}
