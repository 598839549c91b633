#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

class SpriteBatchNode;
class SpriteFrame;

// A textured rectangle: a part of a texture (a sheet frame, possibly stored rotated and trimmed)
// shown at the untrimmed size, with flips, colour and opacity. Drawn alone it emits one draw
// command; inside a SpriteBatchNode the batch draws it together with its siblings.
//
// Texture coordinates: u runs left to right, v from the picture's top row (v = 0) down, matching
// the pixel rows as Texture2D keeps them.
class Sprite : public Node {
  public:
    // An empty, untextured sprite.
    static Sprite* create();
    // The whole picture of a file, through the texture cache (a placeholder when it cannot be
    // loaded, so never null for a non-empty name).
    static Sprite* create(const std::string& filename);
    // `rect` in points.
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Null (with one log line) when the sprite-frame cache holds no frame of that name.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);

    // --- Texture and frame --------------------------------------------------------------------
    Texture2D* getTexture() const { return texture.get(); }
    // Also chooses the blend function and colour handling for the texture's alpha. A sprite in a
    // batch keeps the batch's texture: another one is refused with a log line.
    virtual void setTexture(Texture2D* value);

    // The part of the texture shown, in points (origin: top-left of the stored picture).
    const Rect& getTextureRect() const { return rect; }
    bool isTextureRectRotated() const { return rectRotated; }
    // Shows `rect` untrimmed: the content size becomes the rectangle's size.
    void setTextureRect(const Rect& rect);
    // Shows `rect` (stored rotated or not) within an untrimmed picture of `untrimmedSize`
    // points, which becomes the content size.
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);

    // Shows a frame: its texture, rectangle, rotation, offset and untrimmed size.
    virtual void setSpriteFrame(SpriteFrame* frame);
    void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    // By name, from the sprite-frame cache; false (nothing changes) when it holds no such frame.
    bool setSpriteFrame(const std::string& name);
    bool isFrameDisplayed(const SpriteFrame* frame) const;
    // A new (autoreleased) frame describing what the sprite shows now.
    SpriteFrame* getSpriteFrame() const;
    SpriteFrame* displayFrame() const { return getSpriteFrame(); }

    // Where the stored picture's bottom-left corner sits in the content rectangle, in points.
    const Vec2& getOffsetPosition() const { return offsetPosition; }
    // The frame's offset of the stored picture's centre from the untrimmed centre, before flips.
    const Vec2& getUnflippedOffsetPositionFromCenter() const { return unflippedOffset; }

    // --- Look ---------------------------------------------------------------------------------
    bool isFlippedX() const { return flippedX; }
    bool isFlippedY() const { return flippedY; }
    void setFlippedX(bool value);
    void setFlippedY(bool value);
    bool isFlipX() const { return flippedX; }
    bool isFlipY() const { return flippedY; }
    void setFlipX(bool value) { setFlippedX(value); }
    void setFlipY(bool value) { setFlippedY(value); }

    const BlendFunc& getBlendFunc() const { return blendFunc; }
    void setBlendFunc(const BlendFunc& value) { blendFunc = value; }
    // With premultiplied textures the vertex colour is multiplied by the opacity too.
    bool isOpacityModifyRGB() const { return opacityModifyRGB; }
    void setOpacityModifyRGB(bool value);

    void setOpacity(uint8_t value) override;
    void setColor(const Color3B& value) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;

    // --- Tree ---------------------------------------------------------------------------------
    using Node::addChild;
    // In a batch, children must be sprites on the batch's texture (others are refused).
    void addChild(Node* child, int localZOrder, int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // The batch that draws this sprite, or null when it draws itself. Not owned.
    SpriteBatchNode* getBatchNode() const { return batchNode; }

    // --- Drawing ------------------------------------------------------------------------------
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    Sprite* asSprite() override { return this; }
    const Sprite* asSprite() const override { return this; }
    // Corners in content space (bottom-left, bottom-right, top-left, top-right) with texture
    // coordinates and the displayed colour.
    const Vertex* getQuad() const { return quad; }
    // Writes the four corners mapped by `nodeToWorld` into `out`.
    void writeQuad(const AffineTransform& nodeToWorld, Vertex* out) const;

  protected:
    Sprite() = default;
    ~Sprite() override;

    // Emits this sprite's command; blending as asked (opaque sprites switch it off for
    // themselves).
    void drawQuad(Renderer& renderer, const AffineTransform& nodeToWorld, bool blend);
    void setUnflippedOffsetPositionFromCenter(const Vec2& value) { unflippedOffset = value; }

  private:
    friend class SpriteBatchNode;
    // Sets the batch of this sprite and of its sprite children, recursively.
    void setBatchNode(SpriteBatchNode* batch);
    bool acceptsChildInBatch(Node* child) const;
    void updateBlendFunc();
    void updateQuadPositions();
    void updateQuadTexCoords();
    void updateQuadColors();

    RefPtr<Texture2D> texture;
    Rect rect;
    bool rectRotated = false;
    Vec2 unflippedOffset;
    Vec2 offsetPosition;
    bool flippedX = false;
    bool flippedY = false;
    BlendFunc blendFunc = BlendFunc::alphaNonPremultiplied();
    bool opacityModifyRGB = false;
    SpriteBatchNode* batchNode = nullptr;
    // Content-space corners; the world-space copy is rebuilt on each draw, so drawing does not
    // allocate.
    Vertex quad[4];
    Vertex worldQuad[4];
};

}  // namespace engine
