#pragma once

// The sound mute switch as the services outside the audio engine see it: the video player
// silences the game while a video plays and restores it afterwards. The audio engine
// implements it (its own isMute / setMute) and registers itself while it exists; with none
// registered there is no sound to mute and the switch reads as not muted.
class TQAudioMuteSwitch {
  public:
    virtual ~TQAudioMuteSwitch() = default;

    virtual bool isMute() = 0;
    virtual void setMute(bool muted) = 0;

    // Not owned; null unregisters.
    static void setCurrent(TQAudioMuteSwitch* muteSwitch);
    static TQAudioMuteSwitch* getCurrent();
};
