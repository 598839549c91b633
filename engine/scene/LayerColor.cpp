/*
 * Draws a rectangle of one colour. Both create paths end in the three-argument initWithColor,
 * which splits the colour into the node's RGB and opacity; draw joins the displayed values again
 * and submits four world-space vertices.
 */
#include "engine/scene/LayerColor.h"

#include "engine/director/Director.h"

namespace engine {

LayerColor* LayerColor::create(const Color4B& color) {
    return createAutoreleased(new LayerColor(),
                              [&](LayerColor* layer) { return layer->initWithColor(color); });
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createAutoreleased(new LayerColor(), [&](LayerColor* layer) {
        return layer->initWithColor(color, width, height);
    });
}

bool LayerColor::init() {
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color) {
    const Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // The qualified call matters: a plain init() would dispatch to LayerColor::init, which leads
    // back here without end.
    if (!Layer::init()) {
        return false;
    }
    setColor(color.rgb());
    setOpacity(color.a);
    // Comes after Layer::init, which has set the window's size.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width) {
    setContentSize(Size(width, getContentSize().height));
}

void LayerColor::changeHeight(float height) {
    setContentSize(Size(getContentSize().width, height));
}

void LayerColor::changeWidthAndHeight(float width, float height) {
    setContentSize(Size(width, height));
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const Size& size = getContentSize();
    const Color3B& rgb = getDisplayedColor();
    const uint8_t opacity = getDisplayedOpacity();
    const Color4B color(rgb, opacity);
    // Bottom left, bottom right, top left, top right: a 100 by 50 layer gives (0,0), (100,0),
    // (0,50), (100,50).
    const Vec2 corners[4] = {Vec2(0, 0), Vec2(size.width, 0), Vec2(0, size.height),
                             Vec2(size.width, size.height)};
    for (int i = 0; i < 4; ++i) {
        vertices[i].position = nodeToWorld.apply(corners[i]);
        vertices[i].color = color;
        vertices[i].u = 0.0f;
        vertices[i].v = 0.0f;
    }

    // Opacity 255 is submitted without blending, 254 with it.
    renderer.submit(quadCommand(vertices, nullptr, opacity < 255, blendFunc));
}

}  // namespace engine
