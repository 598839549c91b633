#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;

// Draws many sprites of one texture with a single draw command: its children (and their
// children) must be sprites on its texture. Each frame the visible sprites' corners are written,
// in visit order, into one vertex buffer that is reused from frame to frame; the buffer grows
// only when more sprites than its capacity are shown.
class SpriteBatchNode : public Node {
  public:
    static constexpr size_t kDefaultCapacity = 29;
    // Quads one command can address with 16-bit indices; larger batches use a command per
    // block of this many sprites.
    static constexpr size_t kMaxQuadsPerCommand = 65536 / 4;

    static SpriteBatchNode* create(const std::string& filename, size_t capacity = kDefaultCapacity);
    static SpriteBatchNode* createWithTexture(Texture2D* texture,
                                              size_t capacity = kDefaultCapacity);
    bool initWithFile(const std::string& filename, size_t capacity);
    virtual bool initWithTexture(Texture2D* texture, size_t capacity);
    ~SpriteBatchNode() override;

    Texture2D* getTexture() const { return texture.get(); }
    // Sprites prepared for without growing the buffers.
    size_t getCapacity() const { return capacity; }
    void reserveCapacity(size_t quads);

    const BlendFunc& getBlendFunc() const { return blendFunc; }
    void setBlendFunc(const BlendFunc& value) { blendFunc = value; }

    using Node::addChild;
    // Refuses (with a log line) anything but a sprite on this batch's texture.
    void addChild(Node* child, int localZOrder, int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    // Sprites written by the last visit.
    size_t getQuadCount() const { return quadCount; }

  protected:
    SpriteBatchNode() = default;

  private:
    bool accepts(Node* child) const;
    void appendSprite(Sprite* sprite, const AffineTransform& parentToWorld);

    RefPtr<Texture2D> texture;
    BlendFunc blendFunc = BlendFunc::alphaPremultiplied();
    size_t capacity = 0;
    size_t quadCount = 0;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
};

}  // namespace engine
