/*
 * Keeps one raw pointer that getShared() tests on each call, so an instance fetched earlier does
 * not follow a later setShared().
 */
#include "TQGameKit/ui/TQPopupQueues.h"

#include "TQGameKit/ui/TQKitPopupQueues.h"

namespace {
TQPopupQueues* installedHook = nullptr;
}

TQPopupQueues* TQPopupQueues::getShared() {
    return installedHook ? installedHook : TQKitPopupQueues::getInstance();
}

void TQPopupQueues::setShared(TQPopupQueues* hook) {
    installedHook = hook;
}
