/*
 * Stores who receives the player's requests and leaves content and end screens to overrides.
 */
#include "TQGameKit/physics/TQGKHUD.h"

TQGKHUD* TQGKHUD::createWithTarget(TQGKHUDDelegateProtocol* target) {
    return createAutoreleased(new TQGKHUD(),
                              [&](TQGKHUD* hud) { return hud->initWithTarget(target); });
}

bool TQGKHUD::initWithTarget(TQGKHUDDelegateProtocol* value) {
    if (!Layer::init()) {
        return false;
    }
    // Stored before the content loads, so a prjLoadContent override can already use getTarget.
    target = value;
    prjLoadContent();
    return true;
}

void TQGKHUD::prjLoadContent() {}

void TQGKHUD::showWinScreen() {}

void TQGKHUD::showGameOverScreen() {}

void TQGKHUD::hideInGameHudElements() {}
