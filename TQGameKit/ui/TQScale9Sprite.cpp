/*
 * Cuts one picture into a 3 by 3 grid of sprites and arranges them as a frame that can be resized.
 * init() finds the picture's rectangle in its texture, derives the nine source rectangles from it
 * and fills one batch through addPiece(). Every later resize goes through setContentSize(), which
 * adds the border and has layOut() place the pieces again. layOut() works from the node's own
 * stored size, so that size has to be set before it runs.
 */
#include "TQGameKit/ui/TQScale9Sprite.h"

#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {
// The batch holds exactly the nine pieces.
constexpr size_t kPieces = 9;
// Passed as the pieces' child order in the batch: centre lowest, then sides, then corners.
constexpr int kCentreDepth = 0;
constexpr int kSideDepth = 1;
constexpr int kCornerDepth = 2;
}  // namespace

TQScale9Sprite* TQScale9Sprite::create() {
    return engine::createAutoreleased(new TQScale9Sprite(),
                                      [](TQScale9Sprite* sprite) { return sprite->init(); });
}

bool TQScale9Sprite::init() {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(kPictureFile);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    engine::SpriteFrame* frame = frames->getSpriteFrameByName(kPictureFile);
    // A cached frame is reused only if it lies on the texture just loaded; otherwise a frame over
    // the whole texture is registered under the same name.
    if (frame == nullptr || frame->getTexture() != texture) {
        const engine::Size size = texture->getContentSize();
        frame = engine::SpriteFrame::create(texture, engine::Rect(0, 0, size.width, size.height));
        frames->addSpriteFrame(frame, kPictureFile);
    }
    pictureRect = frame->getRect();
    const float px = pictureRect.origin.x;
    const float py = pictureRect.origin.y;
    const float pw = pictureRect.size.width;
    const float ph = pictureRect.size.height;
    // The frame may start away from the texture's origin, so px and py stay in every rectangle. A
    // picture 20 points wide at px = 0 gets its centre from 8 to 12.
    centreRect = engine::Rect(px + (pw - kCentreSide) / 2, py + (ph - kCentreSide) / 2, kCentreSide,
                              kCentreSide);
    const float cx = centreRect.origin.x;
    const float cy = centreRect.origin.y;
    const float cw = centreRect.size.width;
    const float ch = centreRect.size.height;
    // Texture rectangles run downwards from the picture's top row.
    const float leftW = cx - px;
    // The right and bottom strips take whatever the centre leaves, so the nine rectangles cover
    // the picture without gaps or overlap.
    const float rightX = cx + cw;
    const float rightW = px + pw - rightX;
    const float topH = cy - py;
    const float bottomY = cy + ch;
    const float bottomH = py + ph - bottomY;

    // Must come before the first addPiece(), which takes the texture from the batch.
    batch = engine::SpriteBatchNode::createWithTexture(texture, kPieces);
    centre = addPiece(centreRect, kCentreDepth);
    top = addPiece(engine::Rect(cx, py, cw, topH), kSideDepth);
    bottom = addPiece(engine::Rect(cx, bottomY, cw, bottomH), kSideDepth);
    left = addPiece(engine::Rect(px, cy, leftW, ch), kSideDepth);
    right = addPiece(engine::Rect(rightX, cy, rightW, ch), kSideDepth);
    topLeft = addPiece(engine::Rect(px, py, leftW, topH), kCornerDepth);
    topRight = addPiece(engine::Rect(rightX, py, rightW, topH), kCornerDepth);
    bottomLeft = addPiece(engine::Rect(px, bottomY, leftW, bottomH), kCornerDepth);
    bottomRight = addPiece(engine::Rect(rightX, bottomY, rightW, bottomH), kCornerDepth);

    baseSize = pictureRect.size;
    addChild(batch.get());
    // The base class call is deliberate: the override would add the border to a size that already
    // includes it.
    Node::setContentSize(baseSize);
    layOut();
    return true;
}

engine::Sprite* TQScale9Sprite::addPiece(const engine::Rect& rect, int depth) {
    engine::Sprite* piece = engine::Sprite::createWithTexture(batch->getTexture(), rect);
    batch->addChild(piece, depth);
    return piece;
}

engine::Size TQScale9Sprite::getBorderSize() const {
    return engine::Size(centreRect.origin.x - pictureRect.origin.x,
                        centreRect.origin.y - pictureRect.origin.y);
}

void TQScale9Sprite::setContentSize(const engine::Size& size) {
    // Left and top borders can stand for right and bottom because init() centres the middle
    // rectangle.
    const engine::Size border = getBorderSize();
    Node::setContentSize(
        engine::Size(size.width + 2 * border.width, size.height + 2 * border.height));
    layOut();
}

void TQScale9Sprite::layOut() {
    // Without the pieces, a size set before init() has cut them is only stored.
    if (!centre) {
        return;
    }
    const float w = getContentSize().width;
    const float h = getContentSize().height;
    const engine::Size c0 = centre->getContentSize();
    const float leftW = left->getContentSize().width;
    const float rightW = right->getContentSize().width;
    const float topH = top->getContentSize().height;
    const float bottomH = bottom->getContentSize().height;

    // With 8 point borders and a 4 point centre, an inner width of 100 makes the node 116 wide, so
    // sx = (116 - 16) / 4 = 25. A centre without extent gets scale 0 instead of a division by
    // zero.
    const float sx = c0.width > 0 ? (w - leftW - rightW) / c0.width : 0.0f;
    const float sy = c0.height > 0 ? (h - topH - bottomH) / c0.height : 0.0f;
    centre->setScaleX(sx);
    centre->setScaleY(sy);
    centre->setPosition(w / 2, h / 2);
    const float cw = c0.width * sx;
    const float ch = c0.height * sy;

    // Offsets run from the node's middle to the piece's middle, with y upwards, unlike the texture
    // rectangles. In the example above, the left corners sit at x = 58 - (50 + 4) = 4 and so span
    // 0 to 8.
    const auto corner = [&](engine::Sprite* piece, float xSign, float ySign) {
        const engine::Size s = piece->getContentSize();
        piece->setPosition(w / 2 + xSign * (cw / 2 + s.width / 2),
                           h / 2 + ySign * (ch / 2 + s.height / 2));
    };
    corner(topLeft.get(), -1, 1);
    corner(topRight.get(), 1, 1);
    corner(bottomLeft.get(), -1, -1);
    corner(bottomRight.get(), 1, -1);

    // Sides stretch along one axis only, by the centre's factor, so their ends keep meeting the
    // corners and their thickness stays unchanged.
    top->setScaleX(sx);
    top->setPosition(w / 2, h / 2 + ch / 2 + topH / 2);
    bottom->setScaleX(sx);
    bottom->setPosition(w / 2, h / 2 - (ch / 2 + bottomH / 2));
    left->setScaleY(sy);
    left->setPosition(w / 2 - (cw / 2 + leftW / 2), h / 2);
    right->setScaleY(sy);
    right->setPosition(w / 2 + cw / 2 + rightW / 2, h / 2);
}
