/*
 * Sizes a node to the window and sets its anchor, reading the window size once per call.
 */
#include "engine/scene/FullWindow.h"

#include "engine/director/Director.h"
#include "engine/scene/Node.h"

namespace engine {

void setUpFullWindow(Node& node) {
    node.setIgnoreAnchorPointForPosition(true);
    node.setAnchorPoint(Vec2(0.5f, 0.5f));
    node.setContentSize(Director::getInstance()->getWinSize());
}

}  // namespace engine
