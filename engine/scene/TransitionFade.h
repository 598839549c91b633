#pragma once

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/TransitionScene.h"

namespace engine {

class LayerColor;

// Fades through a colour: over the first half a layer of that colour covers the outgoing scene
// (opacity 0 to 255), over the second half it uncovers the incoming scene (255 to 0).
class TransitionFade : public TransitionScene {
  public:
    static TransitionFade* create(float duration, Scene* scene,
                                  const Color3B& color = Color3B::black());
    bool initWithDuration(float duration, Scene* scene, const Color3B& color);

    // The covering layer (a child of the transition, drawn over the shown scene).
    LayerColor* getColorLayer() const { return colorLayer.get(); }

  protected:
    TransitionFade() = default;
    void updateTransition(float progress) override;

  private:
    RefPtr<LayerColor> colorLayer;
};

}  // namespace engine
