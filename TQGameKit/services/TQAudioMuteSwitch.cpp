/*
 * Holds one unowned pointer, null at first, which each registration simply overwrites.
 */
#include "TQGameKit/services/TQAudioMuteSwitch.h"

namespace {

TQAudioMuteSwitch* currentSwitch = nullptr;

}  // namespace

void TQAudioMuteSwitch::setCurrent(TQAudioMuteSwitch* muteSwitch) {
    currentSwitch = muteSwitch;
}

TQAudioMuteSwitch* TQAudioMuteSwitch::getCurrent() {
    return currentSwitch;
}
