#pragma once

#include "engine/director/Director.h"
#include "engine/scene/Node.h"

namespace tlmtest {

// Gives a node made outside any scene the director's scheduler and action manager, as running
// it in the director's scene would: for tests that drive nodes by hand (calling onEnter and
// stepping the director's scheduler) without a scene.
inline void giveDirectorTime(engine::Node* node) {
    engine::Director* director = engine::Director::getInstance();
    node->setScheduler(director->getScheduler(), director->getActionManager());
}

}  // namespace tlmtest
