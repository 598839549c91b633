#pragma once

#include "engine/scene/Node.h"

// Carries the fade-out of the background music for TQAudioEngine: from its creation a timer
// lowers the music volume every 1/60 s (`tick`) and, after one second, a second timer starts the
// new music (`tock`). Both run on the scheduler it is given (the audio player's), paused by
// nothing: the node is never added to a scene. The audio engine owns it and cancels both by
// discarding it.
class TQAEFadeOutBGMNode : public engine::Node {
  public:
    static constexpr float kTickInterval = 1.0f / 60.0f;
    static constexpr float kVolumeStep = 0.01f;
    static constexpr float kFadeDuration = 1.0f;

    // Null without a scheduler.
    static TQAEFadeOutBGMNode* create(engine::Scheduler* scheduler);
    bool initWithScheduler(engine::Scheduler* scheduler);

    // Lowers the music volume by kVolumeStep (held at 0).
    void tick();
    // Starts the new music: TQAudioEngine's playNewBGM.
    void tock();
    // Stops both timers.
    void cancel();

  protected:
    TQAEFadeOutBGMNode() = default;

  private:
    engine::RefPtr<engine::Scheduler> clock;
};
