#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of a displayed tree: it covers the director's window, its position places its
// bottom-left corner, and it turns and scales about its centre (transitions rely on that).
class Scene : public Node {
  public:
    static Scene* create();
    bool init() override;

  protected:
    Scene() = default;
};

}  // namespace engine
