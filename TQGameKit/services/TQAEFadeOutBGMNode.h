#pragma once

#include "engine/scene/Node.h"

// Carries the fade-out of the background music for TQAudioEngine: from its creation a timer
// lowers the music volume every 1/60 s (`tick`) and, after one second, an action sequence starts
// the new music (`tock`). The node is never added to a scene; its timer and actions run anyway.
// The audio engine owns it and cancels both by discarding it.
class TQAEFadeOutBGMNode : public engine::Node {
  public:
    static constexpr float kTickInterval = 1.0f / 60.0f;
    static constexpr float kVolumeStep = 0.01f;
    static constexpr float kFadeDuration = 1.0f;

    static TQAEFadeOutBGMNode* create();
    bool init() override;

    // Lowers the music volume by kVolumeStep (held at 0).
    void tick();
    // Starts the new music: TQAudioEngine's playNewBGM.
    void tock();
    // Stops the timer and the pending start.
    void cancel();

  protected:
    TQAEFadeOutBGMNode() = default;
};
