/*
 * Hands a video to the platform while the engine's animation is stopped and the sound muted, and
 * undoes both when the end is reported. playVideo and videoEnded are a pair tied by `playing` and
 * `soundMutedBefore`; a video that fails to start goes through the same videoEnded, so the
 * delegate hears of it as well.
 */
#include "TQGameKit/services/TQVideoPlayerManager.h"

#include <cstdio>

#include "TQGameKit/services/TQAudioMuteSwitch.h"
#include "TQGameKit/services/TQPlatformBridge.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"

namespace {

TQVideoPlayerManager* instance = nullptr;

}  // namespace

TQVideoPlayerManager* TQVideoPlayerManager::sharedManager() {
    if (!instance) {
        instance = new TQVideoPlayerManager();
    }
    return instance;
}

void TQVideoPlayerManager::purgeManager() {
    delete instance;
    instance = nullptr;
}

void TQVideoPlayerManager::playVideo(const std::string& file) {
    engine::Director::getInstance()->stopAnimation();
    TQAudioMuteSwitch* muteSwitch = TQAudioMuteSwitch::getCurrent();
    // A second video while one plays keeps the state from before the first: the game is
    // muted by us at this point.
    if (!playing) {
        // Without a mute switch this is false, and videoEnded checks for the switch again before
        // unmuting.
        soundMutedBefore = muteSwitch && muteSwitch->isMute();
        if (muteSwitch && !soundMutedBefore) {
            muteSwitch->setMuteForNow(true);
        }
    }
    playing = true;

    std::string fullPath = engine::FileUtils::getInstance()->fullPathForFilename(file);
    bool started = false;
    if (fullPath.empty()) {
        engine::log(engine::LogLevel::Warning, "TQVideoPlayerManager: video %s not found; skipped",
                    file.c_str());
    } else {
        started = TQPlatformBridge::getCurrent()->playVideo(fullPath);
    }
    if (!started) {
        // Not re-entrant: the caller is still in the middle of starting the video.
        engine::MainThreadQueue::getInstance()->post([] {
            if (instance) {
                instance->videoEnded();
            }
        });
    }
}

void TQVideoPlayerManager::videoEnded() {
    if (!playing) {
        return;
    }
    // Cleared before the delegate is told, so a repeated report is ignored and the delegate can
    // start another video from its callback.
    playing = false;
    engine::Director::getInstance()->startAnimation();
    TQAudioMuteSwitch* muteSwitch = TQAudioMuteSwitch::getCurrent();
    if (muteSwitch && !soundMutedBefore) {
        muteSwitch->setMuteForNow(false);
    }
    if (delegate) {
        delegate->vidVideoEnded();
    }
}

void TQVideoPlayerManager::setDelegate(TQVideoPlayerDelegateProtocol* newDelegate) {
    if (newDelegate) {
        delegate = newDelegate;
    }
}
