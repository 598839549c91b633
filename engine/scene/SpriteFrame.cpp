/*
 * Builds sprite frames and keeps each measure in two units, points and texture pixels. Every
 * setter stores the value it was given and derives its twin from the content scale at that moment,
 * so a later change of scale leaves existing frames as they are. The factories differ only in
 * which unit they feed to the setters.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/director/Director.h"

namespace engine {

// The pixel setters divide by this value, so a zero or negative factor is replaced by 1.
float SpriteFrame::contentScale() {
    const float scale = Director::getInstance()->getContentScaleFactor();
    return scale > 0.0f ? scale : 1.0f;
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    return create(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    return createAutoreleased(new SpriteFrame(), [&](SpriteFrame* frame) {
        frame->texture = texture;
        frame->setRect(rect);
        frame->rotated = rotated;
        frame->setOffset(offset);
        frame->setOriginalSize(originalSize);
    });
}

SpriteFrame* SpriteFrame::createWithTextureInPixels(Texture2D* texture, const Rect& rectInPixels,
                                                    bool rotated, const Vec2& offsetInPixels,
                                                    const Size& originalSizeInPixels) {
    return createAutoreleased(new SpriteFrame(), [&](SpriteFrame* frame) {
        frame->texture = texture;
        frame->setRectInPixels(rectInPixels);
        frame->rotated = rotated;
        frame->setOffsetInPixels(offsetInPixels);
        frame->setOriginalSizeInPixels(originalSizeInPixels);
    });
}

// At a scale of 2, a 10 x 20 rectangle at (5,5) becomes 20 x 40 pixels at (10,10).
void SpriteFrame::setRect(const Rect& points) {
    const float s = contentScale();
    rect = points;
    rectInPixels = Rect(points.origin * s, points.size * s);
}

void SpriteFrame::setRectInPixels(const Rect& pixels) {
    const float s = contentScale();
    rectInPixels = pixels;
    rect = Rect(pixels.origin / s, pixels.size / s);
}

void SpriteFrame::setOffset(const Vec2& points) {
    offset = points;
    offsetInPixels = points * contentScale();
}

void SpriteFrame::setOffsetInPixels(const Vec2& pixels) {
    offsetInPixels = pixels;
    offset = pixels / contentScale();
}

void SpriteFrame::setOriginalSize(const Size& points) {
    originalSize = points;
    originalSizeInPixels = points * contentScale();
}

void SpriteFrame::setOriginalSizeInPixels(const Size& pixels) {
    originalSizeInPixels = pixels;
    originalSize = pixels / contentScale();
}

// The stored size is the upright one, so a rotated frame of 30 x 50 covers an area 50 wide and 30
// high; the origin is the same either way.
Rect SpriteFrame::getTextureAreaInPixels() const {
    if (rotated) {
        return Rect(rectInPixels.origin, Size(rectInPixels.size.height, rectInPixels.size.width));
    }
    return rectInPixels;
}

}  // namespace engine
