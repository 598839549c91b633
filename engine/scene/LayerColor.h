#pragma once

#include "engine/base/Color.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Layer.h"

namespace engine {

// A layer filled with one colour: a rectangle of its content size drawn as two untextured
// triangles. It blends (straight alpha) only while its displayed opacity is below 255.
class LayerColor : public Layer {
  public:
    // The window size, filled with `color` (its alpha is the opacity).
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    // Used while blending; straight (non-premultiplied) alpha by default.
    const BlendFunc& getBlendFunc() const { return blendFunc; }
    void setBlendFunc(const BlendFunc& value) { blendFunc = value; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

  protected:
    LayerColor() = default;

  private:
    BlendFunc blendFunc = BlendFunc::alphaNonPremultiplied();
    // Rebuilt on each draw; kept as a member so that drawing does not allocate.
    Vertex vertices[4];
};

}  // namespace engine
