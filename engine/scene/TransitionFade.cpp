/*
 * Adds a colour layer as a child of the base transition and sets its opacity from the progress
 * that TransitionScene::update passes in, while the base class does the switching of scenes.
 */
#include "engine/scene/TransitionFade.h"

#include <cmath>

#include "engine/scene/LayerColor.h"

namespace engine {

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    return createAutoreleased(new TransitionFade(), [&](TransitionFade* transition) {
        return transition->initWithDuration(duration, scene, color);
    });
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
    if (!TransitionScene::initWithDuration(duration, scene)) {
        return false;
    }
    // Starts transparent, so the outgoing scene shows unchanged at progress 0.
    colorLayer = LayerColor::create(Color4B(color, 0));
    if (!colorLayer) {
        return false;
    }
    addChild(colorLayer.get());
    return true;
}

void TransitionFade::updateTransition(float progress) {
    // Linear in time: covered fully at the midpoint.
    const float cover = progress < 0.5f ? progress * 2.0f : (1.0f - progress) * 2.0f;
    const float clamped = std::fmin(std::fmax(cover, 0.0f), 1.0f);
    // Progress 0.25 gives cover 0.5 and 127.5, which rounds to opacity 128.
    colorLayer->setOpacity(static_cast<uint8_t>(std::lround(clamped * 255.0f)));
}

}  // namespace engine
