#pragma once

#include <string>

#include "TQGameKit/services/TQVideoPlayerDelegateProtocol.h"

// Full-screen video (single instance): while the platform plays a video the engine stops
// drawing and stepping and the game is silent; when the platform reports the end, the game
// goes on and the delegate is told.
class TQVideoPlayerManager {
  public:
    static TQVideoPlayerManager* sharedManager();
    static void purgeManager();

    // Stops the animation, mutes sound for now only (remembering whether it was muted already;
    // the player's stored mute setting is never changed), resolves the
    // file through the search paths and asks the platform to play it. A file that cannot be
    // found, or a platform that cannot play, ends the video at the next frame instead, so the
    // game never waits for an end that will not come.
    void playVideo(const std::string& file);
    // From the platform, on the main thread: starts the animation again, unmutes unless sound
    // was muted before the video, then tells the delegate. Ignored while no video plays.
    void videoEnded();
    // A video interrupted by the application going to the background is not resumed.
    void resumeVideo() {}

    // Not retained. A null delegate is ignored; use removeDelegate.
    void setDelegate(TQVideoPlayerDelegateProtocol* newDelegate);
    void removeDelegate() { delegate = nullptr; }
    TQVideoPlayerDelegateProtocol* getDelegate() const { return delegate; }

    bool isPlaying() const { return playing; }
    bool isSoundMutedBefore() const { return soundMutedBefore; }

  private:
    TQVideoPlayerManager() = default;

    TQVideoPlayerDelegateProtocol* delegate = nullptr;
    bool soundMutedBefore = false;
    bool playing = false;
};
