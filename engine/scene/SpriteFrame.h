#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

// One picture of a sprite sheet: where it lies in the texture, whether it is stored turned 90
// degrees clockwise, and how the (possibly trimmed) stored picture sits in the untrimmed one.
// Kept both in texture pixels and in points (pixels divided by the director's content scale
// factor at creation).
class SpriteFrame : public Ref {
  public:
    // `rect` in points, covering the texture area as shown (unrotated size); no trimming.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    // Points. `offset`: centre of the stored picture from the centre of the untrimmed one, y up.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated,
                               const Vec2& offset, const Size& originalSize);
    // The same in texture pixels, as sprite sheets give them.
    static SpriteFrame* createWithTextureInPixels(Texture2D* texture, const Rect& rectInPixels,
                                                  bool rotated, const Vec2& offsetInPixels,
                                                  const Size& originalSizeInPixels);

    Texture2D* getTexture() const { return texture.get(); }
    void setTexture(Texture2D* value) { texture = value; }

    // Origin: top-left corner of the stored picture in the texture (texture pixels run from the
    // top row down); size: the picture as shown. A rotated frame covers height x width there.
    const Rect& getRect() const { return rect; }
    const Rect& getRectInPixels() const { return rectInPixels; }
    void setRect(const Rect& points);
    void setRectInPixels(const Rect& pixels);
    bool isRotated() const { return rotated; }
    void setRotated(bool value) { rotated = value; }
    const Vec2& getOffset() const { return offset; }
    const Vec2& getOffsetInPixels() const { return offsetInPixels; }
    void setOffset(const Vec2& points);
    void setOffsetInPixels(const Vec2& pixels);
    // The untrimmed picture's size.
    const Size& getOriginalSize() const { return originalSize; }
    const Size& getOriginalSizeInPixels() const { return originalSizeInPixels; }
    void setOriginalSize(const Size& points);
    void setOriginalSizeInPixels(const Size& pixels);

    // Texture pixels covered by the frame in the texture (height x width when rotated).
    Rect getTextureAreaInPixels() const;

  private:
    SpriteFrame() = default;
    static float contentScale();

    RefPtr<Texture2D> texture;
    Rect rect;
    Rect rectInPixels;
    bool rotated = false;
    Vec2 offset;
    Vec2 offsetInPixels;
    Size originalSize;
    Size originalSizeInPixels;
};

}  // namespace engine
