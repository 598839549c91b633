#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/AudioPlayer.h"
#include "engine/audio/OggVorbisDecoder.h"

namespace engine {

// The desktop player, on OpenAL Soft with Ogg Vorbis files.
// Effects are decoded once into mono buffers cached by full path and played on a fixed pool of
// voices: a voice whose sound has ended is reused, and when every voice is busy the oldest
// non-looping one is cut. Each voice is a pair of sources placed hard left and hard right whose
// gains follow the equal-power law, so a pan of -1 is all left, +1 all right, and every pan has
// the same loudness whatever the panning of the output device.
// Music is streamed from its file through a few queued buffers that `update` refills.
// All calls come from the main thread; the sound card is fed by OpenAL's own mixing thread.
class OpenALAudioPlayer : public AudioPlayer {
  public:
    struct Options {
        // Mix into memory through the loopback device (renderSamples) instead of a sound card.
        bool loopback = false;
        // Output rate of the loopback device, frames per second.
        int loopbackSampleRate = 44100;
        // Effects that can sound at once (each takes two sources).
        int voiceCount = 32;
    };

    // Null when the device or its context cannot be opened; `error`, when given, gets the reason.
    // Nothing is logged, so that the caller can report the outcome in one line.
    static std::unique_ptr<OpenALAudioPlayer> create(const Options& options,
                                                     std::string* error = nullptr);
    // Whether this OpenAL can mix into memory.
    static bool isLoopbackAvailable();

    ~OpenALAudioPlayer() override;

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

    // Refills the music's queue and restarts it after a starved frame.
    void update(float dt) override;

    // Loopback only: mixes the next `frames` frames of everything that sounds, as interleaved
    // stereo floats (left, right, left, ...), advancing the sounds' time. Empty on a sound card.
    std::vector<float> renderSamples(size_t frames);
    bool isLoopback() const { return loopback; }
    // Output frames per second.
    int getSampleRate() const { return sampleRate; }
    size_t getVoiceCount() const { return voices.size(); }
    // Voices whose sound has not ended (playing or paused).
    size_t getActiveVoiceCount() const;

  private:
    struct Voice {
        // Hard-left and hard-right halves of the voice.
        unsigned sources[2] = {0, 0};
        unsigned buffer = 0;
        unsigned id = kInvalidEffectId;
        // Order of starting, to find the oldest voice.
        uint64_t serial = 0;
        bool loop = false;
        float gain = 1.0f;
        float pan = 0.0f;
    };

    static constexpr int kMusicBufferCount = 4;
    // Per buffer; four of them hold about 0.75 s at 44.1 kHz.
    static constexpr long kMusicBufferFrames = 8192;

    OpenALAudioPlayer() = default;
    bool init(const Options& options, std::string& error);
    void makeCurrent() const;

    // The cached buffer of `path`, decoding it on first use; 0 when it cannot be decoded.
    unsigned loadBuffer(const std::string& path, bool reportFailure);
    Voice* findVoice(unsigned id);
    const Voice* findVoice(unsigned id) const;
    bool isVoiceActive(const Voice& voice) const;
    Voice* takeVoice();
    void applyVoiceGains(const Voice& voice);
    void releaseVoice(Voice& voice);

    void unqueueMusicBuffers();
    // Decodes the next chunk of music into `buffer` (looping when asked); false at the end.
    bool fillMusicBuffer(unsigned buffer);
    // Stops the music source, refills the queue from the start of the file and plays it
    // (unless paused).
    void restartMusic();

    void* device = nullptr;
    void* context = nullptr;
    bool loopback = false;
    int sampleRate = 0;
    // alcRenderSamplesSOFT, loaded with the loopback device.
    void* renderFunction = nullptr;

    std::vector<Voice> voices;
    uint64_t nextSerial = 1;
    unsigned nextEffectId = 1;
    float effectsVolume = 1.0f;
    std::unordered_map<std::string, unsigned> buffers;
    // Paths that failed to decode; their error was reported once.
    std::unordered_set<std::string> failedPaths;

    unsigned musicSource = 0;
    unsigned musicBuffers[kMusicBufferCount] = {};
    OggVorbisDecoder musicDecoder;
    std::string musicPath;
    bool musicLoop = false;
    // Started and not stopped; cleared when a non-looping music has played out.
    bool musicActive = false;
    bool musicPaused = false;
    // The decoder has delivered the last frame; what is queued still plays.
    bool musicDrained = false;
    float musicVolume = 1.0f;
    std::vector<int16_t> musicChunk;
};

}  // namespace engine
