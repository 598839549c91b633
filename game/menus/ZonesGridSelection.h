#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

namespace engine {
class LayerColor;
class Scene;
}  // namespace engine

// The title scene's layer: everything the player sees outside a level. For now it holds the
// backdrop's sky colour; the pages and the animated backdrop join it as they are built.
class ZonesGridSelection : public engine::Layer {
  public:
    static engine::Scene* scene();
    static ZonesGridSelection* create();
    bool init() override;

  private:
    ZonesGridSelection() = default;

    engine::RefPtr<engine::LayerColor> background;
};
