/*
 * Gathers the corners of a tree of sprites into one vertex buffer and submits them in as few
 * commands as 16-bit indices allow. Adding a child checks its texture and marks its subtree with
 * this batch; removing it, or destroying the batch, clears the mark. Each visit restarts the quad
 * count, lets appendSprite walk the tree and write world-space corners, then submits the filled
 * part of the buffer in blocks that share one index list.
 */
#include "engine/scene/SpriteBatchNode.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& filename, size_t capacity) {
    return createAutoreleased(new SpriteBatchNode(), [&](SpriteBatchNode* batch) {
        return batch->initWithFile(filename, capacity);
    });
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* tex, size_t capacity) {
    return createAutoreleased(new SpriteBatchNode(), [&](SpriteBatchNode* batch) {
        return batch->initWithTexture(tex, capacity);
    });
}

bool SpriteBatchNode::initWithFile(const std::string& filename, size_t cap) {
    if (filename.empty()) {
        log(LogLevel::Warning, "engine: SpriteBatchNode: empty file name");
        return false;
    }
    return initWithTexture(TextureCache::getInstance()->addImage(filename), cap);
}

bool SpriteBatchNode::initWithTexture(Texture2D* tex, size_t cap) {
    if (!tex) {
        log(LogLevel::Warning, "engine: SpriteBatchNode: null texture");
        return false;
    }
    if (!Node::init()) {
        return false;
    }
    texture = tex;
    // Chosen once from the texture and used for the whole batch; the blend functions of the
    // sprites themselves play no part in visit.
    blendFunc = tex->hasPremultipliedAlpha() ? BlendFunc::alphaPremultiplied()
                                             : BlendFunc::alphaNonPremultiplied();
    // A capacity of zero stands for the default.
    reserveCapacity(cap == 0 ? kDefaultCapacity : cap);
    return true;
}

SpriteBatchNode::~SpriteBatchNode() {
    // Sprites that outlive the batch draw themselves again.
    for (const RefPtr<Node>& child : getChildren()) {
        // A sprite holds its batch as a plain pointer, which would dangle after this destructor.
        if (Sprite* sprite = child->asSprite()) {
            sprite->setBatchNode(nullptr);
        }
    }
}

// Only grows. A capacity of 29 gives 116 vertices and 174 indices; one of 20000 gives 80000
// vertices but indices for just 16384 quads, the last of them 65535.
void SpriteBatchNode::reserveCapacity(size_t quads) {
    if (quads <= capacity) {
        return;
    }
    capacity = quads;
    vertices.resize(capacity * 4);
    // Indices address one command's block of quads, so they never exceed the 16-bit range.
    const size_t indexed = std::min(capacity, kMaxQuadsPerCommand);
    // Index values depend only on a quad's place in its block, so those already written stay valid
    // and only the new ones are filled in.
    const size_t have = indices.size() / 6;
    indices.resize(indexed * 6);
    for (size_t i = have; i < indexed; ++i) {
        writeQuadIndices(&indices[i * 6], i);
    }
}

bool SpriteBatchNode::accepts(Node* child) const {
    Sprite* sprite = child->asSprite();
    if (!sprite) {
        log(LogLevel::Warning, "engine: SpriteBatchNode: only sprites can be added");
        return false;
    }
    if (sprite->getTexture() != texture.get()) {
        log(LogLevel::Warning, "engine: SpriteBatchNode: the sprite's texture is not the batch's");
        return false;
    }
    // The whole subtree is checked before it is attached, because setBatchNode marks the
    // descendants as well.
    for (const RefPtr<Node>& grandChild : sprite->getChildren()) {
        if (!accepts(grandChild.get())) {
            return false;
        }
    }
    return true;
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, int childTag) {
    if (!child) {
        Node::addChild(child, localZOrder, childTag);
        return;
    }
    // A child that already has a parent is not checked here but left to Node::addChild. The cast
    // below is reached only for a former orphan, which accepts has confirmed to be a sprite.
    if (child->getParent() == nullptr && !accepts(child)) {
        return;
    }
    const bool wasOrphan = child->getParent() == nullptr;
    Node::addChild(child, localZOrder, childTag);
    if (wasOrphan && child->getParent() == this) {
        static_cast<Sprite*>(child)->setBatchNode(this);
    }
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup) {
    if (child && child->getParent() == this) {
        if (Sprite* sprite = child->asSprite()) {
            sprite->setBatchNode(nullptr);
        }
    }
    Node::removeChild(child, cleanup);
}

void SpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    for (const RefPtr<Node>& child : getChildren()) {
        if (Sprite* sprite = child->asSprite()) {
            sprite->setBatchNode(nullptr);
        }
    }
    Node::removeAllChildrenWithCleanup(cleanup);
}

// Does not call the children's own visit; appendSprite takes over their visibility, transforms and
// order.
void SpriteBatchNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) {
        return;
    }
    const AffineTransform nodeToWorld = parentToWorld * getNodeToParentTransform();
    quadCount = 0;
    for (const RefPtr<Node>& child : getChildren()) {
        if (Sprite* sprite = child->asSprite()) {
            appendSprite(sprite, nodeToWorld);
        }
    }
    // Starts after all sprites are written, since growth may move the vertex buffer. With 20000
    // quads the blocks hold 16384 and 3616; each points at its own first vertex, so the indices
    // start from 0 again. No quads means no command.
    for (size_t first = 0; first < quadCount; first += kMaxQuadsPerCommand) {
        const size_t count = std::min(kMaxQuadsPerCommand, quadCount - first);
        DrawCommand command;
        command.primitive = Primitive::Triangles;
        command.texture = texture.get();
        command.blend = true;
        command.blendFunc = blendFunc;
        command.vertices = vertices.data() + first * 4;
        command.vertexCount = count * 4;
        command.indices = indices.data();
        command.indexCount = count * 6;
        renderer.submit(command);
    }
}

// Depth first in drawing order: a sprite's negative-z children, the sprite, then the others.
void SpriteBatchNode::appendSprite(Sprite* sprite, const AffineTransform& parentToWorld) {
    if (!sprite->isVisible()) {
        return;
    }
    const AffineTransform toWorld = parentToWorld * sprite->getNodeToParentTransform();
    const std::vector<RefPtr<Node>>& children = sprite->getChildren();
    size_t i = 0;
    // Stops at the first child whose order is not negative, so it counts on the children being
    // sorted: orders -2, -1, 0, 3 put two children behind the sprite.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        if (Sprite* child = children[i]->asSprite()) {
            appendSprite(child, toWorld);
        }
    }
    // Checked before the write below takes an address in the buffer. From 29 the capacity goes to
    // 29 + 9 + 1 = 39; the added 1 makes it grow even when a third rounds down to zero.
    if (quadCount == capacity) {
        // Grows by a third: rare, and never in a steady scene.
        reserveCapacity(capacity + capacity / 3 + 1);
    }
    sprite->writeQuad(toWorld, &vertices[quadCount * 4]);
    ++quadCount;
    for (; i < children.size(); ++i) {
        if (Sprite* child = children[i]->asSprite()) {
            appendSprite(child, toWorld);
        }
    }
}

}  // namespace engine
