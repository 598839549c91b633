/*
 * Logs the calls that change playback and, beside that log, keeps a model of what would be
 * sounding, without touching a device. Each mutating method first appends an entry through
 * `record`, then updates the music flags or the `effects` map, so requests that fail or change
 * nothing still appear in the log. Entries hold the arguments as passed, while the model holds
 * clamped values. Queries such as `isMusicPlaying` read the model and add no entry. `toString`
 * turns an entry into text.
 */
#include "engine/audio/RecordingAudioPlayer.h"

#include <algorithm>
#include <cstdio>

namespace engine {

// The switch has no default, so a compiler can warn when a new enumerator lacks a name. The final
// return is reached only by a value outside the enumeration.
const char* AudioCall::getTypeName(Type type) {
    switch (type) {
        case Type::PlayMusic:
            return "playMusic";
        case Type::StopMusic:
            return "stopMusic";
        case Type::PauseMusic:
            return "pauseMusic";
        case Type::ResumeMusic:
            return "resumeMusic";
        case Type::RewindMusic:
            return "rewindMusic";
        case Type::SetMusicVolume:
            return "setMusicVolume";
        case Type::PlayEffect:
            return "playEffect";
        case Type::StopEffect:
            return "stopEffect";
        case Type::PauseEffect:
            return "pauseEffect";
        case Type::ResumeEffect:
            return "resumeEffect";
        case Type::StopAllEffects:
            return "stopAllEffects";
        case Type::PauseAllEffects:
            return "pauseAllEffects";
        case Type::ResumeAllEffects:
            return "resumeAllEffects";
        case Type::PreloadEffect:
            return "preloadEffect";
        case Type::UnloadEffect:
            return "unloadEffect";
        case Type::SetEffectsVolume:
            return "setEffectsVolume";
    }
    return "unknown";
}

// The path is appended to the string directly and does not pass through the fixed buffer, so a
// long path is not truncated. A volume call of 0.5 gives "setMusicVolume 0.5".
std::string AudioCall::toString() const {
    std::string text = getTypeName(type);
    char buffer[160];
    switch (type) {
        case Type::PlayMusic:
            std::snprintf(buffer, sizeof buffer, " loop=%d", loop ? 1 : 0);
            text += " " + path + buffer;
            break;
        case Type::PlayEffect:
            std::snprintf(buffer, sizeof buffer, " loop=%d pitch=%g pan=%g gain=%g -> %u",
                          loop ? 1 : 0, pitch, pan, gain, id);
            text += " " + path + buffer;
            break;
        case Type::PreloadEffect:
        case Type::UnloadEffect:
            text += " " + path;
            break;
        case Type::SetMusicVolume:
        case Type::SetEffectsVolume:
            std::snprintf(buffer, sizeof buffer, " %g", volume);
            text += buffer;
            break;
        case Type::StopEffect:
        case Type::PauseEffect:
        case Type::ResumeEffect:
            std::snprintf(buffer, sizeof buffer, " %u", id);
            text += buffer;
            break;
        // These calls take no arguments, so the name alone is the whole line.
        default:
            break;
    }
    return text;
}

// The returned reference points into the `calls` vector. Fill it in before anything else is
// recorded, because the next append may reallocate the storage.
AudioCall& RecordingAudioPlayer::record(AudioCall::Type type) {
    calls.emplace_back();
    calls.back().type = type;
    return calls.back();
}

size_t RecordingAudioPlayer::countCalls(AudioCall::Type type) const {
    return static_cast<size_t>(std::count_if(
        calls.begin(), calls.end(), [type](const AudioCall& c) { return c.type == type; }));
}

// Searches from the newest entry backwards. The pointer refers to an element of `calls`, so a
// later recorded call or `clearCalls` can invalidate it.
const AudioCall* RecordingAudioPlayer::findLastCall(AudioCall::Type type) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
        if (it->type == type) {
            return &*it;
        }
    }
    return nullptr;
}

const RecordingAudioPlayer::EffectState* RecordingAudioPlayer::findEffect(unsigned id) const {
    auto it = effects.find(id);
    return it == effects.end() ? nullptr : &it->second;
}

// --- Music ------------------------------------------------------------------------------------

bool RecordingAudioPlayer::playMusic(const std::string& path, bool loop) {
    AudioCall& call = record(AudioCall::Type::PlayMusic);
    call.path = path;
    call.loop = loop;
    // Cleared before the check, so a failed play also ends the music that was running.
    musicStarted = false;
    musicPaused = false;
    if (unplayable.count(path) != 0) {
        musicLoaded = false;
        musicPath.clear();
        return false;
    }
    musicPath = path;
    musicLoop = loop;
    musicLoaded = true;
    musicStarted = true;
    return true;
}

// `musicLoaded` and the path survive a stop, which lets `rewindMusic` start the same music again.
void RecordingAudioPlayer::stopMusic() {
    record(AudioCall::Type::StopMusic);
    musicStarted = false;
    musicPaused = false;
}

void RecordingAudioPlayer::pauseMusic() {
    record(AudioCall::Type::PauseMusic);
    // Without this test, pausing stopped music would set the flag, and a following rewind would
    // leave the music paused.
    if (musicStarted) {
        musicPaused = true;
    }
}

void RecordingAudioPlayer::resumeMusic() {
    record(AudioCall::Type::ResumeMusic);
    musicPaused = false;
}

// Starts loaded music even after a stop, but leaves the pause flag alone: play, pause, rewind
// still reports not playing until a resume.
void RecordingAudioPlayer::rewindMusic() {
    record(AudioCall::Type::RewindMusic);
    if (musicLoaded) {
        musicStarted = true;
    }
}

bool RecordingAudioPlayer::isMusicPlaying() const {
    return musicStarted && !musicPaused;
}

void RecordingAudioPlayer::setMusicVolume(float volume) {
    // The entry gets the raw volume and the member gets the clamped one, so a request for 1.5 is
    // logged as 1.5.
    record(AudioCall::Type::SetMusicVolume).volume = volume;
    musicVolume = AudioPlayer::clampVolume(volume);
}

// --- Effects ----------------------------------------------------------------------------------

unsigned RecordingAudioPlayer::playEffect(const std::string& path, bool loop, float pitch,
                                          float pan, float gain) {
    AudioCall& call = record(AudioCall::Type::PlayEffect);
    call.path = path;
    call.loop = loop;
    call.pitch = pitch;
    call.pan = pan;
    call.gain = gain;
    if (unplayable.count(path) != 0) {
        // The entry's id keeps its default 0, so the log line of a failed play ends in "-> 0".
        return kInvalidEffectId;
    }
    // Ids count up, skipping 0 and any id still in use when the counter wraps.
    while (nextEffectId == kInvalidEffectId || effects.count(nextEffectId) != 0) {
        ++nextEffectId;
    }
    unsigned id = nextEffectId++;
    EffectState& state = effects[id];
    state.path = path;
    state.loop = loop;
    state.pitch = pitch;
    // Only the model is clamped: a pan of 2 is stored here as 1, while the entry keeps 2. Negative
    // gain likewise becomes 0.
    state.pan = std::clamp(pan, -1.0f, 1.0f);
    state.gain = gain > 0.0f ? gain : 0.0f;
    // Playing also counts as loading, so `isPreloaded` is true for the path from here on, even
    // after the effect ends.
    preloaded.insert(path);
    call.id = id;
    return id;
}

// An id that is unknown or has already ended erases nothing, yet the call is still logged.
void RecordingAudioPlayer::stopEffect(unsigned id) {
    record(AudioCall::Type::StopEffect).id = id;
    effects.erase(id);
}

void RecordingAudioPlayer::pauseEffect(unsigned id) {
    record(AudioCall::Type::PauseEffect).id = id;
    auto it = effects.find(id);
    if (it != effects.end()) {
        it->second.paused = true;
    }
}

void RecordingAudioPlayer::resumeEffect(unsigned id) {
    record(AudioCall::Type::ResumeEffect).id = id;
    auto it = effects.find(id);
    if (it != effects.end()) {
        it->second.paused = false;
    }
}

// An ended or unknown id has no state and so counts as not playing.
bool RecordingAudioPlayer::isEffectPlaying(unsigned id) const {
    const EffectState* state = findEffect(id);
    return state && !state->paused;
}

void RecordingAudioPlayer::stopAllEffects() {
    record(AudioCall::Type::StopAllEffects);
    effects.clear();
}

// Marks only the effects present now; one started afterwards begins unpaused.
void RecordingAudioPlayer::pauseAllEffects() {
    record(AudioCall::Type::PauseAllEffects);
    for (auto& entry : effects) {
        entry.second.paused = true;
    }
}

void RecordingAudioPlayer::resumeAllEffects() {
    record(AudioCall::Type::ResumeAllEffects);
    for (auto& entry : effects) {
        entry.second.paused = false;
    }
}

bool RecordingAudioPlayer::preloadEffect(const std::string& path) {
    record(AudioCall::Type::PreloadEffect).path = path;
    if (unplayable.count(path) != 0) {
        return false;
    }
    preloaded.insert(path);
    return true;
}

// Unloading also ends the effects using that path, paused ones included. With effects 1 and 3 on
// the path and 2 on another, only 2 remains.
void RecordingAudioPlayer::unloadEffect(const std::string& path) {
    record(AudioCall::Type::UnloadEffect).path = path;
    preloaded.erase(path);
    for (auto it = effects.begin(); it != effects.end();) {
        // `erase` returns the iterator after the removed entry; advancing the erased iterator
        // itself would be invalid.
        it = it->second.path == path ? effects.erase(it) : std::next(it);
    }
}

void RecordingAudioPlayer::setEffectsVolume(float volume) {
    record(AudioCall::Type::SetEffectsVolume).volume = volume;
    effectsVolume = AudioPlayer::clampVolume(volume);
}

}  // namespace engine
