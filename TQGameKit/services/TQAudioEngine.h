#pragma once

#include <cstddef>
#include <string>

#include "TQGameKit/services/TQAudioMuteSwitch.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/base/String.h"

class TQAEFadeOutBGMNode;

// The one sound service of the game (single instance). It is an audio player itself: every
// operation of the engine's player (pause and resume of the music, stop of one effect by id,
// pause of all effects, ...) can be called on it and goes to the installed player. On top of
// that it adds a persisted mute switch, background music addressed by a bare name that can be
// replaced with a one-second fade-out, effects addressed by a bare name (".ogg" is appended and
// the file found through the search paths), effects whose gain and pan follow their distance to
// a listener point, and the preloading of every effect listed in "tqae_fx_preload.plist".
// While muted the music volume is 0, any music started is paused at once and effects are
// refused (id 0).
class TQAudioEngine : public engine::AudioPlayer, public TQAudioMuteSwitch {
  public:
    // Settings bool, true while muted; absent means not muted.
    static constexpr const char* kMuteSettingKey = "ncs_tqae_sndmt";
    static constexpr const char* kPreloadListFile = "tqae_fx_preload.plist";
    static constexpr const char* kSoundExtension = ".ogg";
    // A name plus the extension must fit a 100-byte buffer; longer names play nothing.
    static constexpr size_t kMaxSoundNameLength = 95;
    // Music volume whenever sound is on (music is kept under the effects).
    static constexpr float kMusicVolume = 0.425f;
    static constexpr float kEffectsVolume = 1.0f;
    // playEffectInPlace refuses sounds quieter than this when its minimum gain is 0.
    static constexpr float kInaudibleGain = 0.0001f;

    // Creates the instance on the first call and applies the persisted mute switch.
    static TQAudioEngine* sharedEngine();
    // Ends the audio player and destroys the instance; the next sharedEngine makes a new one.
    static void purgeEngine();

    TQAudioEngine(const TQAudioEngine&) = delete;
    TQAudioEngine& operator=(const TQAudioEngine&) = delete;
    ~TQAudioEngine() override;

    // --- Mute -----------------------------------------------------------------------------------
    bool isMute() override { return mute; }
    void toggleMute() { setMute(!isMute()); }
    // The player's switch, persisted; muting silences and pauses everything and stops the
    // effects, unmuting restores the volumes and resumes.
    void setMute(bool muted);
    // The same without storing it (the video player's silence).
    void setMuteForNow(bool muted) override;

    // --- Background music ---------------------------------------------------------------------
    // Makes `name` the current music. The current name again only resumes the music. Otherwise
    // without fade the new music starts at once; with fade the old one fades out for a second
    // before the new one starts.
    void replaceBGM(const std::string& name, bool loop, bool fade);
    // Starts `name` at once, played once, keeping the loop flag and the volume as they are.
    void forceNewBGM(const std::string& name);
    // Restarts the current music from its beginning at kMusicVolume, ending any pending fade.
    void playNewBGM();
    // The bare name of the current music, or null.
    engine::String* getCurrentBGMPath() const { return currentBGMName.get(); }
    bool isBGMLooping() const { return bgmLoop; }
    // True while a fade-out waits to start the new music.
    bool isFading() const { return pendingFade.get() != nullptr; }

    // --- Effects ------------------------------------------------------------------------------
    // Each returns the effect id, 0 when nothing was played: while muted, for a gain of 0 or
    // less (except the one-argument form, which plays at gain 1), or when the player cannot
    // play the file. Pan is held to -1..1.
    unsigned playEffect(const std::string& name);
    unsigned playEffect(const std::string& name, float pitch, float pan, float gain);
    unsigned playEffect(const std::string& name, float pitch, float pan, float gain, bool loop);
    // Gain and pan from the distance between the sound and the listener (scene points), in
    // bands of `unitDistance`: full gain up to two units, fading to 0.05 of it beyond fifteen;
    // pan grows by 0.1 per unit to the side of the sound, full at ten units.
    unsigned playEffectInPlace(const std::string& name, float pitch, float gain, bool loop,
                               const engine::Vec2& soundPoint, const engine::Vec2& listenerPoint,
                               float minGain, float maxGain, float unitDistance);
    // Stops `effectId` and plays `name` again with the new values; the new id.
    unsigned setEffectGain(const std::string& name, float pitch, float pan, float gain, bool loop,
                           unsigned effectId);
    // Preloads every effect named in kPreloadListFile (an array of names), in order.
    void preloadAllEffects();

    // The gain playEffectInPlace gives before clamping, for a distance in units.
    static float gainFactorForDistance(float distance, float unitDistance);

    // --- The player's operations, on the installed player (paths are full paths) ---------------
    bool playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void rewindMusic() override;
    bool isMusicPlaying() const override;
    float getMusicVolume() const override;
    void setMusicVolume(float volume) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    bool isEffectPlaying(unsigned id) const override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    bool preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    float getEffectsVolume() const override;
    void setEffectsVolume(float volume) override;

  private:
    TQAudioEngine();

    // The player's effect play by full path; callers of the engine name effects instead.
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan,
                        float gain) override;

    static engine::AudioPlayer* player() { return engine::AudioPlayer::getInstance(); }
    // The full path of a sound name (the file name itself when no search path holds it);
    // false for a name too long.
    static bool soundPath(const std::string& name, std::string& path);
    void discardPendingFade();
    // Silences or restores the sound; false when it was so already.
    bool applyMute(bool muted);

    engine::RefPtr<engine::String> currentBGMName;
    bool bgmLoop = false;
    bool mute = false;
    engine::RefPtr<TQAEFadeOutBGMNode> pendingFade;
};
