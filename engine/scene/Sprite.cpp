/*
 * Keeps a textured quad in step with a sprite's rectangle, flips, colour and opacity, so that
 * drawing only has to transform four ready corners. The creators allocate a sprite and hand one
 * init step to createAutoreleased; the init paths meet in the three-argument initWithTexture,
 * which fills the quad through setTexture and setTextureRect. Later setters refresh the positions,
 * texture coordinates or colours they affect. A sprite without a batch submits its own command,
 * while one in a batch has its corners read through writeQuad. The tree methods pass the batch
 * pointer to sprite children and withdraw it on removal.
 */
#include "engine/scene/Sprite.h"

#include <cstdio>
#include <utility>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {

namespace {

// Pixels per point, for turning the rectangle's points into texture pixels. A factor of zero or
// below falls back to 1, as it would otherwise collapse or mirror the texture coordinates.
float contentScale() {
    const float scale = Director::getInstance()->getContentScaleFactor();
    return scale > 0.0f ? scale : 1.0f;
}

}  // namespace

// The constructor is protected, so the creators allocate here, where it is visible.
Sprite* Sprite::create() {
    return createAutoreleased(new Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& filename) {
    return createAutoreleased(new Sprite(), [&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& r) {
    return createAutoreleased(new Sprite(),
                              [&](Sprite* s) { return s->initWithFile(filename, r); });
}

Sprite* Sprite::createWithTexture(Texture2D* tex) {
    return createAutoreleased(new Sprite(), [&](Sprite* s) { return s->initWithTexture(tex); });
}

Sprite* Sprite::createWithTexture(Texture2D* tex, const Rect& r, bool rotated) {
    return createAutoreleased(new Sprite(),
                              [&](Sprite* s) { return s->initWithTexture(tex, r, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return createAutoreleased(new Sprite(),
                              [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createAutoreleased(new Sprite(),
                              [&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

Sprite::~Sprite() = default;

// Takes the same route as a textured sprite, so flips, anchor and quad get the same starting
// values. The three-argument overload accepts a null texture, unlike the one-argument one.
bool Sprite::init() {
    return initWithTexture(nullptr, Rect(), false);
}

bool Sprite::initWithTexture(Texture2D* tex) {
    if (!tex) {
        log(LogLevel::Warning, "engine: Sprite: null texture");
        return false;
    }
    return initWithTexture(tex, Rect(Vec2(), tex->getContentSize()), false);
}

bool Sprite::initWithTexture(Texture2D* tex, const Rect& r, bool rotated) {
    if (!Node::init()) {
        return false;
    }
    // Cleared before setTexture, which refuses a texture other than the batch's. The flips and the
    // offset are reset before setTextureRect, because the corners are computed from them.
    batchNode = nullptr;
    flippedX = false;
    flippedY = false;
    unflippedOffset = Vec2();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // This wipes the corner colours too. setTexture puts them back even when the texture is null
    // or unchanged, because it ends in updateQuadColors.
    for (Vertex& v : quad) {
        v = Vertex();
    }
    setTexture(tex);
    setTextureRect(r, rotated, r.size);
    return true;
}

bool Sprite::initWithFile(const std::string& filename) {
    if (filename.empty()) {
        log(LogLevel::Warning, "engine: Sprite: empty file name");
        return false;
    }
    return initWithTexture(TextureCache::getInstance()->addImage(filename));
}

bool Sprite::initWithFile(const std::string& filename, const Rect& r) {
    if (filename.empty()) {
        log(LogLevel::Warning, "engine: Sprite: empty file name");
        return false;
    }
    return initWithTexture(TextureCache::getInstance()->addImage(filename), r, false);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log(LogLevel::Warning, "engine: Sprite: null sprite frame");
        return false;
    }
    // This pass uses no offset and takes the rectangle's own size as the content size.
    // setSpriteFrame then puts in the frame's offset and original size; it has to come second
    // because initWithTexture resets the offset.
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) {
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    // Returning here gives one warning that carries the name, instead of the null-frame warning of
    // initWithSpriteFrame.
    if (!frame) {
        log(LogLevel::Warning, "engine: Sprite: no sprite frame named '%s'", name.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

// --- Texture and frame ------------------------------------------------------------------------

void Sprite::setTexture(Texture2D* value) {
    // A refusal leaves the texture, the coordinates and the blend function as they were.
    if (batchNode && value != batchNode->getTexture()) {
        log(LogLevel::Warning, "engine: Sprite: a sprite in a batch keeps the batch's texture");
        return;
    }
    // Texture coordinates are fractions of the texture's size, so the same rectangle needs new
    // ones on another texture.
    if (texture.get() != value) {
        texture = value;
        updateQuadTexCoords();
    }
    // Runs for an unchanged texture too, so a blend function chosen with setBlendFunc is replaced
    // by each accepted call.
    updateBlendFunc();
}

// The blend function and the colour flag change together: premultiplied blending adds the source
// colour as it is, so a faded sprite would come out too bright if its vertex colour were not
// scaled by the opacity. No texture counts as not premultiplied.
void Sprite::updateBlendFunc() {
    const bool premultiplied = texture && texture->hasPremultipliedAlpha();
    blendFunc =
        premultiplied ? BlendFunc::alphaPremultiplied() : BlendFunc::alphaNonPremultiplied();
    setOpacityModifyRGB(premultiplied);
}

void Sprite::setTextureRect(const Rect& r) {
    setTextureRect(r, false, r.size);
}

void Sprite::setTextureRect(const Rect& r, bool rotated, const Size& untrimmedSize) {
    rect = r;
    rectRotated = rotated;
    // Has to precede updateQuadPositions, which centres the rectangle within the content size.
    setContentSize(untrimmedSize);
    updateQuadPositions();
    updateQuadTexCoords();
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        return;
    }
    // Stored before setTextureRect, which places the corners from it.
    unflippedOffset = frame->getOffset();
    // Skipping setTexture for a frame on the same texture keeps a blend function chosen with
    // setBlendFunc while frames change.
    if (frame->getTexture() != texture.get()) {
        setTexture(frame->getTexture());
    }
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

bool Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

// Textures are compared by identity. The offset compared is the one before flips, so flipping the
// sprite does not change the answer.
bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    return frame && frame->getTexture() == texture.get() && frame->getRect() == rect &&
           frame->isRotated() == rectRotated && frame->getOffset() == unflippedOffset;
}

// setTextureRect stores the untrimmed size as the content size, so it is read back from there. The
// flips are not carried into the frame.
SpriteFrame* Sprite::getSpriteFrame() const {
    return SpriteFrame::create(texture.get(), rect, rectRotated, unflippedOffset, getContentSize());
}

// --- Look -------------------------------------------------------------------------------------

void Sprite::setFlippedX(bool value) {
    // Both halves of the quad depend on the flip: the texture coordinates mirror the picture and
    // the positions mirror its trim offset.
    if (flippedX != value) {
        flippedX = value;
        updateQuadPositions();
        updateQuadTexCoords();
    }
}

void Sprite::setFlippedY(bool value) {
    if (flippedY != value) {
        flippedY = value;
        updateQuadPositions();
        updateQuadTexCoords();
    }
}

// Recolours even when the flag keeps its value, which initWithTexture relies on.
void Sprite::setOpacityModifyRGB(bool value) {
    if (opacityModifyRGB != value) {
        opacityModifyRGB = value;
    }
    updateQuadColors();
}

void Sprite::setOpacity(uint8_t value) {
    // Node goes first, because updateQuadColors reads the displayed values back from it.
    Node::setOpacity(value);
    updateQuadColors();
}

void Sprite::setColor(const Color3B& value) {
    Node::setColor(value);
    updateQuadColors();
}

void Sprite::updateDisplayedOpacity(uint8_t parentOpacity) {
    Node::updateDisplayedOpacity(parentOpacity);
    updateQuadColors();
}

void Sprite::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    updateQuadColors();
}

// --- Quad -------------------------------------------------------------------------------------

void Sprite::updateQuadPositions() {
    // The trimmed picture sits at its offset from the centre of the untrimmed content; flips
    // mirror the offset with the picture.
    Vec2 relative = unflippedOffset;
    if (flippedX) {
        relative.x = -relative.x;
    }
    if (flippedY) {
        relative.y = -relative.y;
    }
    const Size& content = getContentSize();
    // With content 100 wide, a rectangle 60 wide and an offset of 5, the left edge is 5 + 20 = 25
    // and the right edge 85. Flipped in x, the offset is -5 and the edges are 15 and 75, the
    // mirror image within the 100.
    offsetPosition.x = relative.x + (content.width - rect.size.width) * 0.5f;
    offsetPosition.y = relative.y + (content.height - rect.size.height) * 0.5f;
    const float x1 = offsetPosition.x;
    const float y1 = offsetPosition.y;
    const float x2 = x1 + rect.size.width;
    const float y2 = y1 + rect.size.height;
    quad[0].position = Vec2(x1, y1);
    quad[1].position = Vec2(x2, y1);
    quad[2].position = Vec2(x1, y2);
    quad[3].position = Vec2(x2, y2);
}

void Sprite::updateQuadTexCoords() {
    // Without a texture, or with one of zero size, the divisions below have no valid divisor, so
    // the coordinates are set to zero.
    if (!texture || texture->getPixelsWide() == 0 || texture->getPixelsHigh() == 0) {
        for (Vertex& v : quad) {
            v.u = 0.0f;
            v.v = 0.0f;
        }
        return;
    }
    const float scale = contentScale();
    const float width = static_cast<float>(texture->getPixelsWide());
    const float height = static_cast<float>(texture->getPixelsHigh());
    // The rectangle is in points but the texture's size is in pixels, so it is scaled before
    // dividing.
    const float x = rect.origin.x * scale;
    const float y = rect.origin.y * scale;
    const float w = rect.size.width * scale;
    const float h = rect.size.height * scale;
    // The stored rectangle's edges in texture space. A rotated frame is stored turned 90 degrees
    // clockwise: the picture's width runs down the texture, its left edge is the stored top row,
    // and each flip turns the other texture axis over.
    float left = x / width;
    // On a 200 by 100 texture at scale 1, a rectangle at (10, 20) sized 30 by 50 spans u 0.05 to
    // 0.2 and v 0.2 to 0.7. Rotated, the stored block is 50 wide and 30 high, so u ends at 0.3 and
    // v at 0.5.
    float right = (x + (rectRotated ? h : w)) / width;
    float top = y / height;
    float bottom = (y + (rectRotated ? w : h)) / height;
    if (rectRotated ? flippedY : flippedX) {
        std::swap(left, right);
    }
    if (rectRotated ? flippedX : flippedY) {
        std::swap(top, bottom);
    }
    // Quad order: the picture's bottom-left, bottom-right, top-left, top-right corner.
    for (int i = 0; i < 4; ++i) {
        // Bit 0 of the index selects the right side and bit 1 the top. Without flips, corner 0
        // (bottom-left) takes left and bottom; when rotated it takes left and top, and corner 2
        // (top-left) takes right and top.
        const bool pictureRight = (i & 1) != 0;
        const bool pictureTop = (i & 2) != 0;
        quad[i].u = (rectRotated ? pictureTop : pictureRight) ? right : left;
        quad[i].v = (rectRotated ? pictureRight : !pictureTop) ? bottom : top;
    }
}

void Sprite::updateQuadColors() {
    const Color3B& rgb = getDisplayedColor();
    const uint8_t opacity = getDisplayedOpacity();
    Color4B color(rgb, opacity);
    if (opacityModifyRGB) {
        // Adding 127 rounds to the nearest value: 150 at opacity 100 gives 15127 / 255 = 59, where
        // plain division gives 58. At opacity 255 the colour is unchanged. The products are
        // computed as int, so 255 * 255 fits.
        color.r = static_cast<uint8_t>((rgb.r * opacity + 127) / 255);
        color.g = static_cast<uint8_t>((rgb.g * opacity + 127) / 255);
        color.b = static_cast<uint8_t>((rgb.b * opacity + 127) / 255);
    }
    for (Vertex& v : quad) {
        v.color = color;
    }
}

// `out` needs room for four vertices. The stored quad stays in content space, so a moved sprite
// needs no quad update.
void Sprite::writeQuad(const AffineTransform& nodeToWorld, Vertex* out) const {
    for (int i = 0; i < 4; ++i) {
        out[i] = quad[i];
        out[i].position = nodeToWorld.apply(quad[i].position);
    }
}

// --- Tree -------------------------------------------------------------------------------------

bool Sprite::acceptsChildInBatch(Node* child) const {
    const Sprite* sprite = child->asSprite();
    if (!sprite) {
        log(LogLevel::Warning, "engine: Sprite: children of a batched sprite must be sprites");
        return false;
    }
    if (sprite->texture.get() != texture.get()) {
        log(LogLevel::Warning,
            "engine: Sprite: children of a batched sprite must share the batch's "
            "texture");
        return false;
    }
    return true;
}

void Sprite::addChild(Node* child, int localZOrder, int childTag) {
    // Null goes straight to Node, since the checks below read the child.
    if (!child) {
        Node::addChild(child, localZOrder, childTag);
        return;
    }
    if (batchNode && !acceptsChildInBatch(child)) {
        return;
    }
    // Noted before the call and compared after it, so that the batch is set only on a child this
    // call attached. The cast below holds because acceptsChildInBatch has already turned away
    // non-sprites.
    const bool wasOrphan = child->getParent() == nullptr;
    Node::addChild(child, localZOrder, childTag);
    if (batchNode && wasOrphan && child->getParent() == this) {
        static_cast<Sprite*>(child)->setBatchNode(batchNode);
    }
}

void Sprite::removeChild(Node* child, bool cleanup) {
    // The batch is withdrawn while the child is still attached, since the removal below may drop
    // the last reference to it.
    if (child && child->getParent() == this && batchNode) {
        if (Sprite* sprite = child->asSprite()) {
            sprite->setBatchNode(nullptr);
        }
    }
    Node::removeChild(child, cleanup);
}

void Sprite::removeAllChildrenWithCleanup(bool cleanup) {
    if (batchNode) {
        for (const RefPtr<Node>& child : getChildren()) {
            if (Sprite* sprite = child->asSprite()) {
                sprite->setBatchNode(nullptr);
            }
        }
    }
    Node::removeAllChildrenWithCleanup(cleanup);
}

// Null returns the subtree to drawing itself. The descent stops at a child that is not a sprite.
void Sprite::setBatchNode(SpriteBatchNode* batch) {
    batchNode = batch;
    for (const RefPtr<Node>& child : getChildren()) {
        if (Sprite* sprite = child->asSprite()) {
            sprite->setBatchNode(batch);
        }
    }
}

// --- Drawing ----------------------------------------------------------------------------------

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    drawQuad(renderer, nodeToWorld, true);
}

void Sprite::drawQuad(Renderer& renderer, const AffineTransform& nodeToWorld, bool blend) {
    if (batchNode) {
        return;  // the batch draws it
    }
    // worldQuad is a member, so the command's vertices do not lie in a local array that ends with
    // this call.
    writeQuad(nodeToWorld, worldQuad);
    renderer.submit(quadCommand(worldQuad, texture.get(), blend, blendFunc));
}

}  // namespace engine
