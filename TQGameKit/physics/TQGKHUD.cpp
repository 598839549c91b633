#include "TQGameKit/physics/TQGKHUD.h"

TQGKHUD* TQGKHUD::createWithTarget(TQGKHUDDelegateProtocol* target) {
    TQGKHUD* hud = new TQGKHUD();
    if (!hud->initWithTarget(target)) {
        hud->release();
        return nullptr;
    }
    hud->autorelease();
    return hud;
}

bool TQGKHUD::initWithTarget(TQGKHUDDelegateProtocol* value) {
    if (!Layer::init()) {
        return false;
    }
    target = value;
    prjLoadContent();
    return true;
}

void TQGKHUD::prjLoadContent() {}

void TQGKHUD::showWinScreen() {}

void TQGKHUD::showGameOverScreen() {}
