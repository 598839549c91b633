#include "TQGameKit/services/TQAEFadeOutBGMNode.h"

#include <algorithm>

#include "TQGameKit/services/TQAudioEngine.h"
#include "engine/base/Scheduler.h"

namespace {

const char* const kTickKey = "tqae_fade_tick";
const char* const kTockKey = "tqae_fade_tock";

}  // namespace

TQAEFadeOutBGMNode* TQAEFadeOutBGMNode::create(engine::Scheduler* scheduler) {
    return createAutoreleased(new TQAEFadeOutBGMNode(), [&](TQAEFadeOutBGMNode* node) {
        return node->initWithScheduler(scheduler);
    });
}

bool TQAEFadeOutBGMNode::initWithScheduler(engine::Scheduler* scheduler) {
    if (!scheduler || !Node::init()) {
        return false;
    }
    clock = scheduler;
    // The start of the new music is scheduled first: in the frame where both are due it runs
    // before the tick, which it cancels, so the last tick never lowers the new music.
    clock->schedule([this](float) { tock(); }, this, 0.0f, 0, kFadeDuration, false, kTockKey);
    clock->schedule([this](float) { tick(); }, this, kTickInterval, false, kTickKey);
    return true;
}

void TQAEFadeOutBGMNode::tick() {
    TQAudioEngine* audio = TQAudioEngine::sharedEngine();
    audio->setMusicVolume(std::max(0.0f, audio->getMusicVolume() - kVolumeStep));
}

void TQAEFadeOutBGMNode::tock() {
    TQAudioEngine::sharedEngine()->playNewBGM();
}

void TQAEFadeOutBGMNode::cancel() {
    if (clock) {
        clock->unscheduleAllForTarget(this);
    }
}
