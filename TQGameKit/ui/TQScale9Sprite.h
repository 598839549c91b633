#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite;
class SpriteBatchNode;
}  // namespace engine

// The stretchable frame behind the dialog boxes: the picture "tqs9.png" cut into nine pieces
// around its 4 by 4 point centre, so that the corners keep their size while the sides and the
// centre stretch. One batch draws all nine.
class TQScale9Sprite : public engine::Node {
  public:
    static constexpr const char* kPictureFile = "tqs9.png";
    // Side of the stretched centre of the picture, points.
    static constexpr float kCentreSide = 4.0f;

    // A new, autoreleased frame, already cut (its content size is the picture's).
    static TQScale9Sprite* create();
    bool init() override;

    // `size` is the inner size: the node becomes `size` plus twice the border each way, and the
    // pieces are laid out for it.
    void setContentSize(const engine::Size& size) override;
    // The corner size: from the picture's corner to its centre rectangle.
    engine::Size getBorderSize() const;
    // The picture's size.
    const engine::Size& getBaseSize() const { return baseSize; }

    // The pieces (children of the batch), for layout checks.
    engine::Sprite* getCentre() const { return centre.get(); }
    engine::Sprite* getTop() const { return top.get(); }
    engine::Sprite* getBottom() const { return bottom.get(); }
    engine::Sprite* getLeft() const { return left.get(); }
    engine::Sprite* getRight() const { return right.get(); }
    engine::Sprite* getTopLeft() const { return topLeft.get(); }
    engine::Sprite* getTopRight() const { return topRight.get(); }
    engine::Sprite* getBottomLeft() const { return bottomLeft.get(); }
    engine::Sprite* getBottomRight() const { return bottomRight.get(); }
    engine::SpriteBatchNode* getBatch() const { return batch.get(); }

  protected:
    TQScale9Sprite() = default;

  private:
    void layOut();
    engine::Sprite* addPiece(const engine::Rect& rect, int depth);

    engine::RefPtr<engine::SpriteBatchNode> batch;
    engine::RefPtr<engine::Sprite> centre, top, bottom, left, right;
    engine::RefPtr<engine::Sprite> topLeft, topRight, bottomLeft, bottomRight;
    engine::Rect pictureRect;
    engine::Rect centreRect;
    engine::Size baseSize;
};
