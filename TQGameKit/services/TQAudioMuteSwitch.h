#pragma once

// The sound mute switch as the services outside the audio engine see it: the video player
// silences the game while a video plays and restores it afterwards. The audio engine
// implements it and registers itself while it exists; with none registered there is no sound
// to mute and the switch reads as not muted.
class TQAudioMuteSwitch {
  public:
    virtual ~TQAudioMuteSwitch() = default;

    virtual bool isMute() = 0;
    // Mutes or unmutes for now only: the player's stored mute setting stays as it is, so a run
    // that ends while muted this way (the app killed during the intro video) starts the next
    // launch with the player's own setting.
    virtual void setMuteForNow(bool muted) = 0;

    // Not owned; null unregisters.
    static void setCurrent(TQAudioMuteSwitch* muteSwitch);
    static TQAudioMuteSwitch* getCurrent();
};
