#include "TQGameKit/ui/TQPopupQueues.h"

#include "TQGameKit/ui/TQRecordingPopupQueues.h"

namespace {
TQPopupQueues* installedHook = nullptr;
}

TQPopupQueues* TQPopupQueues::getShared() {
    return installedHook ? installedHook : TQRecordingPopupQueues::getDefault();
}

void TQPopupQueues::setShared(TQPopupQueues* hook) {
    installedHook = hook;
}
