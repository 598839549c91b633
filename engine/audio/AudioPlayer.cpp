/*
 * Keeps one audio player for the whole process and has a scheduler drive its updates. Player and
 * scheduler may arrive in either order: updates are registered once both are present, and
 * replacing either one first removes the old registration. Asking for the player when there is
 * none builds the default, which is silent if OpenAL cannot be opened.
 */
#include "engine/audio/AudioPlayer.h"

#include <cstdio>
#include <utility>

#include "engine/audio/NullAudioPlayer.h"
#include "engine/audio/OpenALAudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"

namespace engine {

namespace {

// The process-wide player and the scheduler given to update it. The scheduler is retained so
// that the player can be unscheduled safely even after the director that owned it was purged.
struct InstalledPlayer {
    std::unique_ptr<AudioPlayer> player;
    RefPtr<Scheduler> scheduler;

    void unscheduleFrom() {
        if (player && scheduler) {
            scheduler->unscheduleUpdate(player.get());
        }
    }

    // The callback holds a bare pointer to the player, so the registration must be removed before
    // that player is destroyed.
    void scheduleOn() {
        if (player && scheduler) {
            AudioPlayer* target = player.get();
            scheduler->scheduleUpdate(target, AudioPlayer::kUpdatePriority, false,
                                      [target](float dt) { target->update(dt); });
        }
    }

    void reset(std::unique_ptr<AudioPlayer> next) {
        // Must come before the assignment, which destroys the old player and loses the pointer
        // that identifies its registration.
        unscheduleFrom();
        player = std::move(next);
        scheduleOn();
    }

    void setScheduler(Scheduler* next) {
        // Setting the same scheduler again leaves the existing registration untouched.
        if (next == scheduler.get()) {
            return;
        }
        unscheduleFrom();
        scheduler = next;
        scheduleOn();
    }

    // The body runs before the members are destroyed, so both pointers are still valid here.
    ~InstalledPlayer() { unscheduleFrom(); }
};

InstalledPlayer& installed() {
    static InstalledPlayer instance;
    return instance;
}

}  // namespace

AudioPlayer::~AudioPlayer() = default;

void AudioPlayer::update(float /*dt*/) {}

AudioPlayer* AudioPlayer::getInstance() {
    InstalledPlayer& current = installed();
    if (!current.player) {
        current.reset(createDefault());
    }
    return current.player.get();
}

// Passing null leaves no player and returns null; the next getInstance then builds a default one.
AudioPlayer* AudioPlayer::setInstance(std::unique_ptr<AudioPlayer> player) {
    InstalledPlayer& current = installed();
    current.reset(std::move(player));
    return current.player.get();
}

bool AudioPlayer::hasInstance() {
    return installed().player != nullptr;
}

void AudioPlayer::setScheduler(Scheduler* scheduler) {
    installed().setScheduler(scheduler);
}

Scheduler* AudioPlayer::getScheduler() {
    return installed().scheduler.get();
}

// The scheduler is kept, so a player created later is scheduled on it again.
void AudioPlayer::end() {
    installed().reset(nullptr);
}

std::unique_ptr<AudioPlayer> AudioPlayer::createDefault() {
    std::string error;
    std::unique_ptr<AudioPlayer> player = OpenALAudioPlayer::create({}, &error);
    if (player) {
        return player;
    }
    log(LogLevel::Warning, "audio: %s; playing without sound", error.c_str());
    return std::make_unique<NullAudioPlayer>();
}

}  // namespace engine
