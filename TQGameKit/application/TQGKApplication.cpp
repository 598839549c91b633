/*
 * Takes the game from launch to its splash scene, follows it into the background and back, and
 * ends the shared services at quit. Launch reads the settings first, because the launch count, the
 * stored version and the play time all come from them, and sets up the display before the resource
 * hooks run. The play time links the phases: launch loads it, a repeating timer raises it, and
 * pause and quit write it back.
 */
#include "TQGameKit/application/TQGKApplication.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "TQGameKit/application/TQGKGameManager.h"
#include "TQGameKit/application/TQScenesManager.h"
#include "TQGameKit/services/TQAudioEngine.h"
#include "TQGameKit/services/TQConnectivityManager.h"
#include "TQGameKit/services/TQPlatformBridge.h"
#include "TQGameKit/services/TQRatingManager.h"
#include "TQGameKit/services/TQSocialGamingManager.h"
#include "TQGameKit/services/TQTextManager.h"
#include "TQGameKit/services/TQVideoPlayerManager.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "TQGameKit/ui/TQDialogBoxManager.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"

namespace {

// A resource set: the frame size its pictures are drawn for, in pixels, and its directory.
struct ResourceSet {
    engine::Size size;
    const char* directory;
};

constexpr ResourceSet kSmallResources{{480, 320}, "res_gfx_s"};
constexpr ResourceSet kMediumResources{{1024, 768}, "res_gfx_m"};
constexpr ResourceSet kLargeResources{{2048, 1536}, "res_gfx_l"};
constexpr engine::Size kDesignResolution{480, 320};

constexpr float kPlayTimeInterval = 60.0f;  // seconds
const char* const kPlayTimeTimerKey = "tqgk_play_time_timer";

}  // namespace

TQGKApplication::TQGKApplication() = default;

// The derived part of the object is already gone here, so this call reaches this class's appQuit
// and not a project's override.
TQGKApplication::~TQGKApplication() {
    appQuit();
}

bool TQGKApplication::applicationDidFinishLaunching() {
    TQSettingsManager* settings = TQSettingsManager::sharedManager();
    settings->load();

    loadDirector();

    // A count from a damaged store is taken as 0 below and stops at the largest int above.
    const int stored = std::max(0, settings->getInt(kLaunchCountKey));
    const int launches = stored < std::numeric_limits<int>::max() ? stored + 1 : stored;
    settings->setInt(launches, kLaunchCountKey);
    // A lost or negative count also gives 1, so the first-use values are then set again.
    if (launches == 1) {
        setFirstUseValues();
    }

    const std::string storedVersion = settings->getString(kStoredVersionKey);
    // Any difference counts, a step back to a lower version included. The new version is stored
    // only after the hook, which therefore still finds the old one in the settings.
    if (storedVersion != kRunningVersion) {
        appVersionsDiffLogic(engine::String::create(kRunningVersion),
                             engine::String::create(storedVersion));
        settings->setString(kRunningVersion, kStoredVersionKey);
    }

    loadThirdPartiesLibrairies();
    loadMainResources();
    TQAudioEngine::sharedEngine()->preloadAllEffects();
    TQTextManager::sharedManager()->load();
    // The texts must be loaded by now for getLine to find the line. The message is left with the
    // scenes manager because runWithSceneName does not deliver it; the first replacement of the
    // splash does.
    if (settings->wasStoreDamaged()) {
        std::string text = TQTextManager::sharedManager()->getLine(kDamagedStoreLine);
        if (text == TQTextManager::kMissingLineText) {
            text = kDamagedStoreMessage;
        }
        TQScenesManager::sharedManager()->showDialogBoxAfterNextSwitch(text,
                                                                       kDamagedStoreMessageDelay);
    }
    loadRatingManager();
    loadPushServices();

    // The earlier runs' total is read before the timer starts, so that the first tick adds to it.
    timeSpentInApp = settings->getInt(kTimeSpentKey);
    engine::Director::getInstance()->getScheduler()->schedule(
        [this](float dt) { playTimeTimer(dt); }, this, kPlayTimeInterval, false, kPlayTimeTimerKey);

    TQScenesManager::sharedManager()->runWithSceneName("TQGKSplashScreen");
    return true;
}

void TQGKApplication::loadDirector() {
    engine::Director* director = engine::Director::getInstance();
    // Ending the engine (the back key on the splash or the home page) closes the application:
    // the host hears it through the platform bridge.
    director->setEndListener([] { TQPlatformBridge::getCurrent()->finish(); });
    const engine::Size frame = director->getFrameSize();

    // The design ratio is 480 / 320 = 1.5. A 1024x768 frame (1.33) fixes the width, a 1920x1080
    // frame (1.78) fixes the height.
    const bool widthFixed =
        frame.width / frame.height <= kDesignResolution.width / kDesignResolution.height;
    director->setDesignResolutionSize(
        kDesignResolution,
        widthFixed ? engine::ResolutionPolicy::FixedWidth : engine::ResolutionPolicy::FixedHeight);

    // Only the frame's height chooses the set, and a height equal to a limit stays with the
    // smaller one: 768 takes medium, 769 large. The set must remain a reference to one of the
    // constants, since the branches below compare addresses and a copy would match none of them.
    const ResourceSet& set = frame.height > kMediumResources.size.height  ? kLargeResources
                             : frame.height > kSmallResources.size.height ? kMediumResources
                                                                          : kSmallResources;
    // The smaller ratio is rounded to a whole factor. Large gives min(4.8, 4.27), floored to 4;
    // medium gives min(2.4, 2.13), which becomes 2; small gives 1.
    float scale = std::min(set.size.height / kDesignResolution.height,
                           set.size.width / kDesignResolution.width);
    if (&set == &kLargeResources) {
        scale = std::floor(scale);
    } else if (&set == &kMediumResources) {
        scale = scale > 2.5f ? 3.0f : 2.0f;
    } else {
        scale = scale > 1.5f ? 2.0f : 1.0f;
    }
    director->setContentScaleFactor(scale);

    engine::FileUtils::getInstance()->setSearchPaths({set.directory, "res_common", "res_snd_ogg"});

    director->setDisplayStats(false);
    director->setAnimationInterval(1.0f / 60.0f);
    // Four bits per channel take half the memory of eight. As a default it has to be set before
    // the textures that rely on it are made.
    engine::Texture2D::setDefaultPixelFormat(engine::PixelFormat::RGBA4444);
}

void TQGKApplication::applicationDidEnterBackground() {
    appPause();
}

void TQGKApplication::applicationWillEnterForeground() {
    appResume();
}

// Each call counts as one whole minute whatever time is passed in, and a part of a minute still
// running at quit is not counted: 150 seconds add 2.
void TQGKApplication::playTimeTimer(float) {
    ++timeSpentInApp;
}

void TQGKApplication::appPause() {
    engine::Director::getInstance()->stopAnimation();
    TQSettingsManager* settings = TQSettingsManager::sharedManager();
    settings->setInt(timeSpentInApp, kTimeSpentKey);
    // Saved at once, as the platform may end a background process without further notice. An
    // override of prjAppPause that changes settings has to save them itself, because this save
    // comes first.
    settings->save();
    TQAudioEngine* audio = TQAudioEngine::sharedEngine();
    if (!audio->isMute()) {
        audio->pauseAllEffects();
        audio->pauseMusic();
    }
    prjAppPause();
}

void TQGKApplication::appResume() {
    engine::Director::getInstance()->startAnimation();
    TQAudioEngine* audio = TQAudioEngine::sharedEngine();
    if (!audio->isMute()) {
        audio->resumeAllEffects();
        audio->resumeMusic();
    }
    prjAppResume();
}

// An earlier explicit call makes the destructor's call do nothing.
void TQGKApplication::appQuit() {
    // Runs once, from the destructor; the order of ending the single instances is fixed.
    if (quitDone) {
        return;
    }
    quitDone = true;

    // Must come before the purge, which ends the manager that holds the value.
    TQSettingsManager::sharedManager()->setInt(timeSpentInApp, kTimeSpentKey);
    TQSettingsManager::purgeManager();

    if (engine::Director::hasInstance()) {
        engine::Director* director = engine::Director::getInstance();
        // The timer's callback captures this object, so it must be gone before the object is.
        director->getScheduler()->unscheduleAllForTarget(this);
        director->end();
    }

    TQTextManager::purgeManager();
    TQDialogBoxManager::purgeManager();
    TQScenesManager::purgeManager();
    TQConnectivityManager::purgeManager();
    TQGKGameManager::purgeManager();
    TQRatingManager::purgeManager();
    TQSocialGamingManager::purgeManager();
    TQTextManager::purgeManager();
    TQVideoPlayerManager::purgeManager();
    TQAudioEngine::purgeEngine();
}
