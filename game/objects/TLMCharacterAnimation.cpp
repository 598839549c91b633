/*
 * Steps a character's fade and computes its bobbing anchor from the frame counter alone, so
 * neither function keeps state between calls.
 */
#include "game/objects/TLMCharacterAnimation.h"

#include "engine/scene/Node.h"

namespace {
constexpr float kBobRate = 0.55f;
constexpr int kBobSteps = 20;
constexpr float kBobStep = 0.00125f;
}  // namespace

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
        // Limited at 0 because 30 - 40 would wrap to 246 in a uint8_t.
        child->setOpacity(static_cast<uint8_t>(own > kTLMFadeOutStep ? own - kTLMFadeOutStep : 0));
    }
}

engine::Vec2 TLMBobAnchor(int32_t frameCounter) {
    // k climbs to 9 and folds back to 0: frame 10 gives 5.5, so k is 5 and y 0.49375; k 9 and 10
    // both give the lowest y, 0.48875.
    const int k = static_cast<int>(static_cast<float>(frameCounter) * kBobRate) % kBobSteps;
    return engine::Vec2(0.5f, 0.5f - kBobStep * static_cast<float>(k <= 9 ? k : 19 - k));
}
