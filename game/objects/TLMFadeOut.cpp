/*
 * Fades a node and its children by one fixed step per call, keeping all progress in their
 * opacities: 255 goes to 215, 175 and on to 15, and the seventh call hides them.
 */
#include "game/objects/TLMFadeOut.h"

#include "engine/scene/Node.h"

void TLMFadeOutStep(engine::Node* node) {
    const uint8_t opacity = node->getOpacity();
    if (opacity == 0) {
        return;
    }
    if (opacity < kTLMFadeOutStep) {
        node->setOpacity(0);
        node->setVisible(false);
        for (const engine::RefPtr<engine::Node>& child : node->getChildren()) {
            child->setOpacity(0);
            child->setVisible(false);
        }
        return;
    }
    node->setOpacity(static_cast<uint8_t>(opacity - kTLMFadeOutStep));
    for (const engine::RefPtr<engine::Node>& child : node->getChildren()) {
        const uint8_t own = child->getOpacity();
        // Avoids wrapping below 0.
        child->setOpacity(static_cast<uint8_t>(own > kTLMFadeOutStep ? own - kTLMFadeOutStep : 0));
    }
}
