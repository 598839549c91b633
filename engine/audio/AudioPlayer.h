#pragma once

#include <algorithm>

#include <memory>
#include <string>

namespace engine {

class Scheduler;

// Sound playback: one music channel streamed from a file, and any number of short effects, each
// identified by the id its play returned. Paths are full paths (resolving names is the caller's
// business). Volumes and gains are linear amplitude factors (music and effects volumes 0 to 1,
// gain 0 upward); pitch is a playback-rate factor (2 plays an octave higher and twice as fast);
// pan runs from -1 (left) through 0 (centre) to 1 (right).
//
// One player is installed for the whole process; the scheduler it is given (the director gives
// its own) calls its `update` once per frame, which is where a streaming backend refills its
// music buffers.
class AudioPlayer {
  public:
    // What an effect play returns when nothing could be played; real ids are never 0.
    static constexpr unsigned kInvalidEffectId = 0;
    // Priority of the installed player's per-frame update in its scheduler.
    static constexpr int kUpdatePriority = -1000;
    // A volume within 0 to 1, as every player keeps it; NaN becomes silence.
    static float clampVolume(float volume) { return volume > 0.0f ? std::min(volume, 1.0f) : 0.0f; }

    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;
    virtual ~AudioPlayer();

    // --- Installed player ---------------------------------------------------------------------
    // The installed player; when none is installed yet, the default one is created, installed
    // and returned.
    static AudioPlayer* getInstance();
    // Installs `player` (destroying the previous one) and schedules its update on the given
    // scheduler, if one was given. Returns the installed player; null uninstalls.
    static AudioPlayer* setInstance(std::unique_ptr<AudioPlayer> player);
    // True when a player is installed (getInstance would not create one).
    static bool hasInstance();
    // The scheduler that calls the installed player's update, now and after later installs
    // (the director gives its own when it is made, and null when it ends). Retained.
    static void setScheduler(Scheduler* scheduler);
    static Scheduler* getScheduler();
    // Destroys the installed player; the next getInstance creates a new default one.
    static void end();
    // The sound card through OpenAL when one can be opened; otherwise a null player that makes no
    // sound and keeps no history (NullAudioPlayer), announced by one warning line on stderr.
    static std::unique_ptr<AudioPlayer> createDefault();

    // --- Music --------------------------------------------------------------------------------
    // Starts `path` from its beginning in place of any music, unpaused. False, with one error
    // line, when the file cannot be played; the music channel is then stopped.
    virtual bool playMusic(const std::string& path, bool loop) = 0;
    // Silences the music; the file stays loaded so that rewindMusic can start it again.
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    // Continues paused music where it was paused.
    virtual void resumeMusic() = 0;
    // Back to the beginning of the loaded music, which plays again if it was stopped or had
    // ended; paused music stays paused.
    virtual void rewindMusic() = 0;
    // True while music sounds: started, not paused, not stopped, not yet ended.
    virtual bool isMusicPlaying() const = 0;
    virtual float getMusicVolume() const = 0;
    // Held to 0..1.
    virtual void setMusicVolume(float volume) = 0;

    // --- Effects ------------------------------------------------------------------------------
    // Plays `path` (decoded and cached on first use) and returns its id, or kInvalidEffectId
    // when it cannot be played (one error line the first time a path fails). Pan is held to
    // -1..1, gain to 0 upward.
    virtual unsigned playEffect(const std::string& path, bool loop, float pitch, float pan,
                                float gain) = 0;
    // Ids that have ended or were never issued are ignored.
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    // True while the effect sounds (issued, not paused, not stopped, not ended).
    virtual bool isEffectPlaying(unsigned id) const = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    // Decodes and caches `path` so that its first play does not stall a frame. False, with one
    // error line, when it cannot be decoded.
    virtual bool preloadEffect(const std::string& path) = 0;
    // Stops the effects playing `path` and frees its decoded sound.
    virtual void unloadEffect(const std::string& path) = 0;
    virtual float getEffectsVolume() const = 0;
    // Held to 0..1; applies to the effects already sounding too.
    virtual void setEffectsVolume(float volume) = 0;

    // --- Frame --------------------------------------------------------------------------------
    // Once per frame from the scheduler; `dt` in seconds.
    virtual void update(float dt);

  protected:
    AudioPlayer() = default;
};

}  // namespace engine
