#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioPlayer.h"

namespace engine {

// One call made on a recording player, with its arguments. Fields that the call does not take
// keep their defaults.
struct AudioCall {
    enum class Type {
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        RewindMusic,
        SetMusicVolume,
        PlayEffect,
        StopEffect,
        PauseEffect,
        ResumeEffect,
        StopAllEffects,
        PauseAllEffects,
        ResumeAllEffects,
        PreloadEffect,
        UnloadEffect,
        SetEffectsVolume,
    };

    Type type = Type::StopMusic;
    std::string path;
    bool loop = false;
    float pitch = 0.0f;
    float pan = 0.0f;
    float gain = 0.0f;
    // The volume asked for, before it is held to 0..1.
    float volume = 0.0f;
    // The effect id a call was given, or the one a play returned.
    unsigned id = 0;

    static const char* getTypeName(Type type);
    // One readable line, e.g. "playEffect /snd/a.ogg loop=0 pitch=1 pan=-0.5 gain=1 -> 3".
    std::string toString() const;
};

// A player that makes no sound: it records every call in order, with its arguments, and keeps the
// state a real player would (which effects play or are paused, the music and its state, the
// volumes), so that tests can check both what was asked and what would be heard. Only tests
// install it: its history grows with every call (the no-device fallback is NullAudioPlayer).
// Effects never end by themselves; finishEffect makes one end as a sound that has played through
// would.
class RecordingAudioPlayer : public AudioPlayer {
  public:
    struct EffectState {
        std::string path;
        bool loop = false;
        float pitch = 1.0f;
        float pan = 0.0f;
        float gain = 1.0f;
        bool paused = false;
    };

    RecordingAudioPlayer() = default;

    bool playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void rewindMusic() override;
    bool isMusicPlaying() const override;
    float getMusicVolume() const override { return musicVolume; }
    void setMusicVolume(float volume) override;

    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan,
                        float gain) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    bool isEffectPlaying(unsigned id) const override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    bool preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    float getEffectsVolume() const override { return effectsVolume; }
    void setEffectsVolume(float volume) override;

    // --- Recorded calls -----------------------------------------------------------------------
    const std::vector<AudioCall>& getCalls() const { return calls; }
    size_t countCalls(AudioCall::Type type) const;
    // The last call of a type, or null.
    const AudioCall* findLastCall(AudioCall::Type type) const;
    void clearCalls() { calls.clear(); }

    // --- State --------------------------------------------------------------------------------
    // The music last started ("" before any); it stays after stop.
    const std::string& getMusicPath() const { return musicPath; }
    bool isMusicLooping() const { return musicLoop; }
    bool isMusicPaused() const { return musicPaused; }
    // Effects that have not ended, playing or paused, by id.
    const std::map<unsigned, EffectState>& getEffects() const { return effects; }
    // The effect of `id` while it has not ended, or null.
    const EffectState* findEffect(unsigned id) const;
    bool isPreloaded(const std::string& path) const { return preloaded.count(path) != 0; }

    // --- Test controls ------------------------------------------------------------------------
    // Makes `path` fail as a missing file does: plays return 0, music does not start, preload is
    // false. Such calls are recorded all the same.
    void setUnplayable(const std::string& path) { unplayable.insert(path); }
    // Ends an effect as if it had played through.
    void finishEffect(unsigned id) { effects.erase(id); }

  private:
    AudioCall& record(AudioCall::Type type);

    std::vector<AudioCall> calls;
    std::string musicPath;
    bool musicLoaded = false;
    bool musicLoop = false;
    bool musicStarted = false;
    bool musicPaused = false;
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;
    std::map<unsigned, EffectState> effects;
    unsigned nextEffectId = 1;
    std::set<std::string> preloaded;
    std::set<std::string> unplayable;
};

}  // namespace engine
