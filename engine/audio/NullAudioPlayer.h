#pragma once

#include <map>
#include <string>

#include "engine/audio/AudioPlayer.h"

namespace engine {

// The player where no sound device exists (headless runs, CI, a desktop without sound): it makes
// no sound and keeps only what the game asks a player about, the music's state and volume and
// the effects that have not ended, so that a long run's memory stays flat. A one-shot effect ends
// as soon as it is played (it is heard by no one); a looping one plays until it is stopped.
class NullAudioPlayer : public AudioPlayer {
  public:
    NullAudioPlayer() = default;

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

    bool isMusicLooping() const { return musicLoop; }
    bool isMusicPaused() const { return musicPaused; }
    // Looping effects that have not been stopped, playing or paused.
    size_t getLiveEffectCount() const { return loopingEffects.size(); }

  private:
    struct LoopingEffect {
        std::string path;
        bool paused = false;
    };

    bool musicLoaded = false;
    bool musicLoop = false;
    bool musicStarted = false;
    bool musicPaused = false;
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;
    std::map<unsigned, LoopingEffect> loopingEffects;
    unsigned nextEffectId = 1;
};

}  // namespace engine
