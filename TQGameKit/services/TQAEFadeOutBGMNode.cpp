#include "TQGameKit/services/TQAEFadeOutBGMNode.h"

#include <algorithm>

#include "TQGameKit/services/TQAudioEngine.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Scheduler.h"

namespace {

const char* const kTickKey = "tqae_fade_tick";

}  // namespace

TQAEFadeOutBGMNode* TQAEFadeOutBGMNode::create() {
    return createAutoreleased(new TQAEFadeOutBGMNode(),
                              [&](TQAEFadeOutBGMNode* node) { return node->init(); });
}

bool TQAEFadeOutBGMNode::init() {
    if (!Node::init()) {
        return false;
    }
    // A node outside the running scene has its timers and actions paused, so both go to the
    // scheduler and the action manager directly, unpaused.
    getScheduler()->schedule([this](float) { tick(); }, this, kTickInterval, false, kTickKey);
    engine::Action* sequence = engine::Sequence::create(
        {engine::DelayTime::create(kFadeDuration), engine::CallFunc::create([this] { tock(); })});
    getActionManager()->addAction(sequence, this, false);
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
    getScheduler()->unscheduleAllForTarget(this);
    getActionManager()->removeAllActionsFromTarget(this);
}
