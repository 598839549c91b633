/*
 * Plays sound through one OpenAL context: effects from a fixed pool of voices, music from a queue
 * of buffers on its own source. An effect file is decoded whole to mono into a cached buffer,
 * which a voice's two sources play together, one left and one right, their gains placing the
 * sound. Music is decoded piece by piece: restartMusic fills the queue and update refills what has
 * been played, so update must run often enough to stay ahead of playback. OpenAL calls act on the
 * current context, so public calls select this one first and the helpers rely on that.
 */
#include "engine/audio/OpenALAudioPlayer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
// Pitch factors outside this range are held to it; an invalid pitch plays at normal speed.
constexpr float kMinPitch = 0.01f;
constexpr float kMaxPitch = 16.0f;
// OpenAL caps a source's gain at 1 unless its maximum is raised; effects may be louder.
constexpr float kMaxSourceGain = 16.0f;

void logFailure(const char* what, const std::string& path, const std::string& reason) {
    log(LogLevel::Warning, "audio: cannot %s '%s': %s", what, path.c_str(), reason.c_str());
}

// The sound libraries under OpenAL print their own probing noise on stderr while looking for a
// sound card (ALSA on a machine without one prints a dozen lines). The caller reports the
// outcome in one line, so their output is dropped while the device opens.
class StderrSilencer {
  public:
    // Points the stderr descriptor at /dev/null; the flush first sends out text that is already
    // buffered, which would otherwise be lost. The redirection holds for the whole process, other
    // threads included, so an object of this class should live no longer than the device opening
    // needs. When dup or open fails, stderr stays as it is.
    StderrSilencer() {
        std::fflush(stderr);
        saved = ::dup(STDERR_FILENO);
        int null = ::open("/dev/null", O_WRONLY);
        if (saved >= 0 && null >= 0) {
            ::dup2(null, STDERR_FILENO);
        }
        if (null >= 0) {
            ::close(null);
        }
    }
    ~StderrSilencer() {
        // Flushes while the descriptor still points at /dev/null, so that noise left in the buffer
        // is dropped rather than printed after the restore.
        std::fflush(stderr);
        if (saved >= 0) {
            ::dup2(saved, STDERR_FILENO);
            ::close(saved);
        }
    }
    StderrSilencer(const StderrSilencer&) = delete;
    StderrSilencer& operator=(const StderrSilencer&) = delete;

  private:
    int saved = -1;
};

ALCdevice* asDevice(void* device) {
    return static_cast<ALCdevice*>(device);
}

ALCcontext* asContext(void* context) {
    return static_cast<ALCcontext*>(context);
}

ALint sourceState(ALuint source) {
    // Starts as stopped so that a failed query, which leaves the variable untouched, reads as a
    // sound that has ended.
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

}  // namespace

bool OpenALAudioPlayer::isLoopbackAvailable() {
    // A null device asks the library itself, so this works before any device is open.
    return alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_TRUE;
}

std::unique_ptr<OpenALAudioPlayer> OpenALAudioPlayer::create(const Options& options,
                                                             std::string* error) {
    std::unique_ptr<OpenALAudioPlayer> player(new OpenALAudioPlayer());
    std::string reason;
    // init can fail at several steps; returning null then destroys the half-built player, and its
    // destructor closes the device and context opened so far.
    if (!player->init(options, reason)) {
        if (error) {
            *error = reason;
        }
        return nullptr;
    }
    return player;
}

bool OpenALAudioPlayer::init(const Options& options, std::string& error) {
    loopback = options.loopback;
    if (loopback) {
        if (!isLoopbackAvailable()) {
            error = "the OpenAL loopback device (ALC_SOFT_loopback) is not available";
            return false;
        }
        auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        auto isFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        renderFunction =
            reinterpret_cast<void*>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!openLoopback || !isFormatSupported || !renderFunction) {
            error = "the OpenAL loopback functions are missing";
            return false;
        }
        device = openLoopback(nullptr);
        if (!device) {
            error = "the OpenAL loopback device cannot be opened";
            return false;
        }
        if (!isFormatSupported(asDevice(device), options.loopbackSampleRate, ALC_STEREO_SOFT,
                               ALC_FLOAT_SOFT)) {
            error = "the loopback device cannot mix stereo floats at the asked rate";
            return false;
        }
        // Plain stereo panning, and no limiter, so that what is rendered is the linear mix.
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                     ALC_STEREO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,
                                     ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY,
                                     options.loopbackSampleRate,
                                     ALC_HRTF_SOFT,
                                     ALC_FALSE,
                                     ALC_OUTPUT_LIMITER_SOFT,
                                     ALC_FALSE,
                                     0};
        context = alcCreateContext(asDevice(device), attributes);
    } else {
        // Lives to the end of this block, so stderr is silent while both the device and the
        // context are made, and is restored on the early return too.
        StderrSilencer silencer;
        device = alcOpenDevice(nullptr);
        if (!device) {
            error = "no sound device can be opened";
            return false;
        }
        context = alcCreateContext(asDevice(device), nullptr);
    }
    if (!context) {
        error = "the OpenAL context cannot be created";
        return false;
    }
    makeCurrent();
    ALCint rate = 0;
    alcGetIntegerv(asDevice(device), ALC_FREQUENCY, 1, &rate);
    sampleRate = rate;
    alDistanceModel(AL_NONE);
    // OpenAL keeps an error until it is read; reading it here clears it, so the check after
    // alGenSources below sees only that call's failure.
    alGetError();

    int wanted = std::max(options.voiceCount, 1);
    voices.reserve(static_cast<size_t>(wanted));
    for (int i = 0; i < wanted; ++i) {
        Voice voice;
        alGenSources(2, voice.sources);
        if (alGetError() != AL_NO_ERROR) {
            // The device has fewer sources than asked: play with what it has.
            break;
        }
        // Each half sits one unit to its own side of the listener and moves with it, and distance
        // does not weaken it. Panning is then done by the two gains alone, in applyVoiceGains.
        for (int side = 0; side < 2; ++side) {
            ALuint source = voice.sources[side];
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(source, AL_POSITION, side == 0 ? -1.0f : 1.0f, 0.0f, 0.0f);
            alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
            alSourcef(source, AL_MAX_GAIN, kMaxSourceGain);
        }
        voices.push_back(voice);
    }
    alGenSources(1, &musicSource);
    alGenBuffers(kMusicBufferCount, musicBuffers);
    if (voices.empty() || alGetError() != AL_NO_ERROR) {
        error = "the OpenAL device has too few sources";
        return false;
    }
    alSourcei(musicSource, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(musicSource, AL_ROLLOFF_FACTOR, 0.0f);
    if (alIsExtensionPresent("AL_SOFT_direct_channels")) {
        // Left of the file to the left speaker, not to a virtual speaker in front.
        alSourcei(musicSource, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    }
    alGetError();
    // Interleaved stereo takes two samples a frame; this one scratch block is reused by every
    // fillMusicBuffer call.
    musicChunk.resize(static_cast<size_t>(kMusicBufferFrames) * 2);
    return true;
}

OpenALAudioPlayer::~OpenALAudioPlayer() {
    if (context) {
        // The order matters: sources go before the buffers they hold, because OpenAL refuses to
        // delete a buffer in use; the context is no longer current when it is destroyed; and the
        // device closes last, once its context is gone.
        makeCurrent();
        for (Voice& voice : voices) {
            alSourceStopv(2, voice.sources);
            alDeleteSources(2, voice.sources);
        }
        if (musicSource) {
            alSourceStop(musicSource);
            alSourcei(musicSource, AL_BUFFER, 0);
            alDeleteSources(1, &musicSource);
        }
        alDeleteBuffers(kMusicBufferCount, musicBuffers);
        for (const auto& entry : buffers) {
            ALuint buffer = entry.second;
            alDeleteBuffers(1, &buffer);
        }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(asContext(context));
    }
    if (device) {
        alcCloseDevice(asDevice(device));
    }
}

void OpenALAudioPlayer::makeCurrent() const {
    // Only one OpenAL context is current per process; another player may have taken it.
    if (alcGetCurrentContext() != asContext(context)) {
        alcMakeContextCurrent(asContext(context));
    }
}

std::vector<float> OpenALAudioPlayer::renderSamples(size_t frames) {
    std::vector<float> samples;
    // A loopback device mixes only when asked, not in real time, so each call moves every playing
    // sound on by `frames` at the mixing rate. The result is interleaved stereo, 480 frames making
    // 960 floats, and is empty on a real device or for zero frames. Streamed music needs update
    // between renders to go on past what is queued.
    if (!loopback || frames == 0) {
        return samples;
    }
    samples.resize(frames * 2);
    makeCurrent();
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderFunction);
    render(asDevice(device), samples.data(), static_cast<ALCsizei>(frames));
    return samples;
}

// --- Effects ----------------------------------------------------------------------------------

unsigned OpenALAudioPlayer::loadBuffer(const std::string& path, bool reportFailure) {
    // After its first load a path is in either buffers or failedPaths, so later plays neither read
    // the file nor log again. A result of 0 means failure, as OpenAL never hands out 0 as a buffer
    // name.
    auto found = buffers.find(path);
    if (found != buffers.end()) {
        return found->second;
    }
    if (failedPaths.count(path) != 0) {
        return 0;
    }
    std::vector<int16_t> samples;
    int rate = 0;
    std::string error;
    if (!OggVorbisDecoder::decodeMono(path, samples, rate, error)) {
        failedPaths.insert(path);
        if (reportFailure) {
            logFailure("load sound", path, error);
        }
        return 0;
    }
    makeCurrent();
    // Drops an error left by an earlier call, which would otherwise be blamed on this upload.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(int16_t)), rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        alGetError();
        failedPaths.insert(path);
        if (reportFailure) {
            logFailure("load sound", path, "OpenAL refused the decoded samples");
        }
        return 0;
    }
    buffers.emplace(path, buffer);
    return buffer;
}

bool OpenALAudioPlayer::isVoiceActive(const Voice& voice) const {
    if (voice.id == kInvalidEffectId) {
        return false;
    }
    // The first source speaks for both, since the pair is started, paused and stopped together. A
    // voice that has played out keeps its id until it is stopped or reused, so an id alone does
    // not mean that something sounds.
    ALint state = sourceState(voice.sources[0]);
    return state == AL_PLAYING || state == AL_PAUSED;
}

OpenALAudioPlayer::Voice* OpenALAudioPlayer::findVoice(unsigned id) {
    if (id == kInvalidEffectId) {
        return nullptr;
    }
    for (Voice& voice : voices) {
        if (voice.id == id) {
            return &voice;
        }
    }
    return nullptr;
}

const OpenALAudioPlayer::Voice* OpenALAudioPlayer::findVoice(unsigned id) const {
    return const_cast<OpenALAudioPlayer*>(this)->findVoice(id);
}

size_t OpenALAudioPlayer::getActiveVoiceCount() const {
    makeCurrent();
    return static_cast<size_t>(std::count_if(voices.begin(), voices.end(),
                                             [this](const Voice& v) { return isVoiceActive(v); }));
}

// Gives back a stopped voice without an id: the first idle one, or else the one-shot started
// earliest, paused ones included, which is cut off to make room. With all voices busy and serials
// 7 (looping), 9 and 12, the voice with 9 is taken. Null when every voice is busy with a looping
// sound.
OpenALAudioPlayer::Voice* OpenALAudioPlayer::takeVoice() {
    Voice* oldest = nullptr;
    for (Voice& voice : voices) {
        if (!isVoiceActive(voice)) {
            releaseVoice(voice);
            return &voice;
        }
        if (!voice.loop && (!oldest || voice.serial < oldest->serial)) {
            oldest = &voice;
        }
    }
    if (oldest) {
        releaseVoice(*oldest);
    }
    return oldest;
}

void OpenALAudioPlayer::releaseVoice(Voice& voice) {
    // The stop is needed before reuse, as OpenAL refuses a new buffer on a playing or paused
    // source. voice.buffer stays set because the sources still hold that buffer, and unloadEffect
    // depends on it to find them.
    alSourceStopv(2, voice.sources);
    voice.id = kInvalidEffectId;
}

void OpenALAudioPlayer::applyVoiceGains(const Voice& voice) {
    // Equal-power law: the two halves' amplitudes are cos and sin of an angle that runs from 0
    // (all left) to a quarter turn (all right), so their powers always add up to the gain's.
    float angle = (voice.pan + 1.0f) * 0.25f * kPi;
    // Pan 0.5 gives an angle of 0.375 pi. With gain 0.8 and effects volume 0.5 the product is 0.4,
    // so the left source gets 0.4 * 0.383 = 0.153 and the right one 0.4 * 0.924 = 0.370. At pan 0
    // both get 0.707 of the product.
    float gain = voice.gain * effectsVolume;
    // At the ends of the range the rounded angle makes the other half a tiny negative number,
    // which OpenAL would refuse (keeping the gain of that source's previous sound).
    alSourcef(voice.sources[0], AL_GAIN, std::max(0.0f, gain * std::cos(angle)));
    alSourcef(voice.sources[1], AL_GAIN, std::max(0.0f, gain * std::sin(angle)));
}

unsigned OpenALAudioPlayer::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                       float gain) {
    makeCurrent();
    ALuint buffer = loadBuffer(path, true);
    if (buffer == 0) {
        return kInvalidEffectId;
    }
    // Comes after the buffer check, so that a file that cannot be played does not cut off another
    // sound.
    Voice* voice = takeVoice();
    if (!voice) {
        // Every voice holds a looping sound; those are never cut for a short one.
        return kInvalidEffectId;
    }
    // NaN fails the test too.
    float rate = pitch > 0.0f ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.0f;
    voice->buffer = buffer;
    voice->loop = loop;
    // std::clamp would pass NaN through, so it is caught first and becomes centre; a NaN gain
    // fails the comparison on the next line and becomes silence.
    voice->pan = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
    voice->gain = gain > 0.0f ? gain : 0.0f;
    voice->serial = nextSerial++;
    for (ALuint source : voice->sources) {
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcef(source, AL_PITCH, rate);
    }
    applyVoiceGains(*voice);
    alGetError();
    // Both halves start in the same mixing step, so they stay sample-aligned.
    alSourcePlayv(2, voice->sources);
    if (alGetError() != AL_NO_ERROR) {
        releaseVoice(*voice);
        return kInvalidEffectId;
    }
    // An id is given only after a successful start, so a failed play uses none up. With a 32-bit
    // counter, 4294967295 is followed by 0, which is skipped; if a voice still holds 1, the next
    // id is 2. Voices that have ended but keep their id count as holders too.
    while (nextEffectId == kInvalidEffectId || findVoice(nextEffectId)) {
        ++nextEffectId;
    }
    voice->id = nextEffectId++;
    return voice->id;
}

void OpenALAudioPlayer::stopEffect(unsigned id) {
    makeCurrent();
    if (Voice* voice = findVoice(id)) {
        releaseVoice(*voice);
    }
}

void OpenALAudioPlayer::pauseEffect(unsigned id) {
    makeCurrent();
    Voice* voice = findVoice(id);
    if (voice && sourceState(voice->sources[0]) == AL_PLAYING) {
        alSourcePausev(2, voice->sources);
    }
}

void OpenALAudioPlayer::resumeEffect(unsigned id) {
    makeCurrent();
    Voice* voice = findVoice(id);
    // The state test matters: alSourcePlay on a source that is playing or has finished would start
    // it again from its beginning.
    if (voice && sourceState(voice->sources[0]) == AL_PAUSED) {
        alSourcePlayv(2, voice->sources);
    }
}

bool OpenALAudioPlayer::isEffectPlaying(unsigned id) const {
    makeCurrent();
    const Voice* voice = findVoice(id);
    return voice && sourceState(voice->sources[0]) == AL_PLAYING;
}

void OpenALAudioPlayer::stopAllEffects() {
    makeCurrent();
    for (Voice& voice : voices) {
        if (voice.id != kInvalidEffectId) {
            releaseVoice(voice);
        }
    }
}

void OpenALAudioPlayer::pauseAllEffects() {
    makeCurrent();
    for (Voice& voice : voices) {
        if (voice.id != kInvalidEffectId && sourceState(voice.sources[0]) == AL_PLAYING) {
            alSourcePausev(2, voice.sources);
        }
    }
}

void OpenALAudioPlayer::resumeAllEffects() {
    makeCurrent();
    // Also resumes effects that were paused singly by pauseEffect, as no record is kept of which
    // call paused a voice.
    for (Voice& voice : voices) {
        if (voice.id != kInvalidEffectId && sourceState(voice.sources[0]) == AL_PAUSED) {
            alSourcePlayv(2, voice.sources);
        }
    }
}

bool OpenALAudioPlayer::preloadEffect(const std::string& path) {
    // An explicit preload tries again a path that failed before.
    failedPaths.erase(path);
    return loadBuffer(path, true) != 0;
}

void OpenALAudioPlayer::unloadEffect(const std::string& path) {
    failedPaths.erase(path);
    auto found = buffers.find(path);
    if (found == buffers.end()) {
        return;
    }
    makeCurrent();
    ALuint buffer = found->second;
    // Looks at voices with and without an id: one whose sound has ended or been stopped still has
    // the buffer attached, and that alone would make the deletion below fail.
    for (Voice& voice : voices) {
        if (voice.buffer != buffer) {
            continue;
        }
        releaseVoice(voice);
        // A buffer still attached to a source cannot be deleted.
        alSourcei(voice.sources[0], AL_BUFFER, 0);
        alSourcei(voice.sources[1], AL_BUFFER, 0);
        voice.buffer = 0;
    }
    alDeleteBuffers(1, &buffer);
    buffers.erase(found);
}

void OpenALAudioPlayer::setEffectsVolume(float volume) {
    effectsVolume = AudioPlayer::clampVolume(volume);
    makeCurrent();
    // Gains are otherwise computed only at play time, so sounding voices must be given new ones
    // here. Voices without an id can wait, because playEffect applies the gains before it starts
    // them.
    for (const Voice& voice : voices) {
        if (voice.id != kInvalidEffectId) {
            applyVoiceGains(voice);
        }
    }
}

// --- Music ------------------------------------------------------------------------------------

void OpenALAudioPlayer::unqueueMusicBuffers() {
    alSourceStop(musicSource);
    // Stopping marks every queued buffer processed; detaching the buffer empties the queue.
    alSourcei(musicSource, AL_BUFFER, 0);
}

// Fills one buffer with as many decoded frames as it can, going round the file when looping; false
// means that nothing was put in and the buffer must not be queued. With a looping file of 1000
// frames and a buffer of, say, 4096, four passes give 4000 frames, the fifth gives 96, and the
// next call goes on from there. Once set, musicDrained means that the decoder has no more to give,
// though earlier buffers may still be sounding.
bool OpenALAudioPlayer::fillMusicBuffer(unsigned buffer) {
    long filled = 0;
    bool progressSinceRewind = true;
    while (filled < kMusicBufferFrames && !musicDrained) {
        long got =
            musicDecoder.read(musicChunk.data() + filled * 2, kMusicBufferFrames - filled, 2);
        if (got < 0) {
            // Reported once: the music ends here.
            logFailure("go on playing music", musicPath, "damaged audio data");
            musicDrained = true;
            break;
        }
        if (got == 0) {
            // An empty stream would rewind for ever; one rewind without progress ends it.
            if (musicLoop && progressSinceRewind && musicDecoder.rewind()) {
                progressSinceRewind = false;
                continue;
            }
            musicDrained = true;
            break;
        }
        progressSinceRewind = true;
        filled += got;
    }
    // A partly filled buffer, at the end of the file or before damaged data, is still played; only
    // an empty one is turned down.
    if (filled == 0) {
        return false;
    }
    alBufferData(buffer, AL_FORMAT_STEREO16, musicChunk.data(),
                 static_cast<ALsizei>(filled * 2 * sizeof(int16_t)), musicDecoder.getSampleRate());
    return true;
}

void OpenALAudioPlayer::restartMusic() {
    // The queue is emptied first, since OpenAL refuses new data for a buffer that is still queued.
    unqueueMusicBuffers();
    // When the rewind fails, the flag stops the first fill, so nothing is queued and the music
    // ends up inactive.
    musicDrained = !musicDecoder.rewind();
    int queued = 0;
    for (ALuint buffer : musicBuffers) {
        if (!fillMusicBuffer(buffer)) {
            break;
        }
        alSourceQueueBuffers(musicSource, 1, &buffer);
        ++queued;
    }
    musicActive = queued > 0;
    // Paused music is queued but not started; resumeMusic then starts it from the new beginning.
    if (musicActive && !musicPaused) {
        alSourcePlay(musicSource);
    }
}

bool OpenALAudioPlayer::playMusic(const std::string& path, bool loop) {
    makeCurrent();
    unqueueMusicBuffers();
    // Cleared before the open, so that a failure leaves the channel stopped; the decoder is then
    // closed too, and a later rewindMusic does nothing. The pause has to go as well, or
    // restartMusic would fill the queue without starting it.
    musicActive = false;
    musicPaused = false;
    std::string error;
    if (!musicDecoder.open(path, error)) {
        musicPath.clear();
        logFailure("play music", path, error);
        return false;
    }
    musicPath = path;
    musicLoop = loop;
    alSourcef(musicSource, AL_GAIN, musicVolume);
    restartMusic();
    return true;
}

void OpenALAudioPlayer::stopMusic() {
    makeCurrent();
    // The decoder is left open, which is what rewindMusic tests for.
    unqueueMusicBuffers();
    musicActive = false;
    musicPaused = false;
}

void OpenALAudioPlayer::pauseMusic() {
    if (!musicActive || musicPaused) {
        return;
    }
    makeCurrent();
    alSourcePause(musicSource);
    musicPaused = true;
}

void OpenALAudioPlayer::resumeMusic() {
    if (!musicPaused) {
        return;
    }
    musicPaused = false;
    // A pause can outlast the music: a rewind that fails while paused leaves musicActive false,
    // and then only the flag is cleared here.
    if (musicActive) {
        makeCurrent();
        alSourcePlay(musicSource);
    }
}

void OpenALAudioPlayer::rewindMusic() {
    if (!musicDecoder.isOpen()) {
        return;
    }
    makeCurrent();
    restartMusic();
}

bool OpenALAudioPlayer::isMusicPlaying() const {
    if (!musicActive || musicPaused) {
        return false;
    }
    // A stopped source alone is not the end: with more left to decode, the queue has run dry and
    // update will start the source again.
    makeCurrent();
    // A music that has played out counts as ended before the next update notices.
    return !(musicDrained && sourceState(musicSource) == AL_STOPPED);
}

void OpenALAudioPlayer::setMusicVolume(float volume) {
    musicVolume = AudioPlayer::clampVolume(volume);
    makeCurrent();
    alSourcef(musicSource, AL_GAIN, musicVolume);
}

void OpenALAudioPlayer::update(float /*dt*/) {
    if (!musicActive || musicPaused) {
        return;
    }
    makeCurrent();
    ALint processed = 0;
    alGetSourcei(musicSource, AL_BUFFERS_PROCESSED, &processed);
    // Played buffers come off the front and go to the back once refilled, which keeps the music in
    // order. One that cannot be refilled stays off the queue; its name remains in musicBuffers for
    // the next restart or the destructor.
    for (; processed > 0; --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(musicSource, 1, &buffer);
        if (!musicDrained && fillMusicBuffer(buffer)) {
            alSourceQueueBuffers(musicSource, 1, &buffer);
        }
    }
    ALint queued = 0;
    alGetSourcei(musicSource, AL_BUFFERS_QUEUED, &queued);
    // Only an empty queue ends the music, so buffers filled before musicDrained was set are still
    // played out.
    if (queued == 0) {
        musicActive = false;
        return;
    }
    if (sourceState(musicSource) != AL_PLAYING) {
        // The queue ran dry between two updates: go on with what is queued now.
        alSourcePlay(musicSource);
    }
}

}  // namespace engine
