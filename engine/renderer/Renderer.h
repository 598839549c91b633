#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

class Texture2D;

// Blend factors carry the OpenGL enum values, so particle files and GL agree.
struct BlendFunc {
    uint32_t src = 1;       // GL_ONE
    uint32_t dst = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA

    static constexpr BlendFunc alphaPremultiplied() { return {1, 0x0303}; }
    static constexpr BlendFunc alphaNonPremultiplied() { return {0x0302, 0x0303}; }
    static constexpr BlendFunc additive() { return {0x0302, 1}; }
    static constexpr BlendFunc disabled() { return {1, 0}; }
    constexpr bool operator==(BlendFunc o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(BlendFunc o) const { return !(*this == o); }
};

// One vertex in design points (world space after the node transforms), with a colour and
// texture coordinates in [0, 1].
struct Vertex {
    Vec2 position;
    Color4B color;
    float u = 0.0f;
    float v = 0.0f;
};

enum class Primitive { Triangles, TriangleStrip };

// Everything one draw call needs. The vertex and index memory belongs to the emitter and must
// stay valid until `submit` returns; backends copy what they keep.
struct DrawCommand {
    Primitive primitive = Primitive::Triangles;
    const Texture2D* texture = nullptr;  // null: untextured (colour only)
    bool blend = true;
    BlendFunc blendFunc;
    const Vertex* vertices = nullptr;
    size_t vertexCount = 0;
    const uint16_t* indices = nullptr;  // null: draw the vertices in order
    size_t indexCount = 0;
};

// A quad is four vertices with corners in the order bottom-left, bottom-right, top-left,
// top-right; these indices make its two triangles.
inline constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

// The command that draws one such quad as its two triangles.
inline DrawCommand quadCommand(const Vertex* quad, const Texture2D* texture, bool blend,
                               BlendFunc blendFunc) {
    DrawCommand command;
    command.primitive = Primitive::Triangles;
    command.texture = texture;
    command.blend = blend;
    command.blendFunc = blendFunc;
    command.vertices = quad;
    command.vertexCount = 4;
    command.indices = kQuadIndices;
    command.indexCount = 6;
    return command;
}

// The six indices of quad number `quad` in a block of such quads, into `out`.
inline void writeQuadIndices(uint16_t* out, size_t quad) {
    const uint16_t base = static_cast<uint16_t>(quad * 4);
    for (size_t k = 0; k < 6; ++k) {
        out[k] = static_cast<uint16_t>(base + kQuadIndices[k]);
    }
}

struct FrameStats {
    unsigned commands = 0;   // submitted
    unsigned drawCalls = 0;  // made by the backend (a GL backend joins alike commands)
    // Not drawn because a later opaque command of the frame covers the whole frame (GL backend).
    unsigned skippedCommands = 0;
    unsigned textureBinds = 0;
    unsigned blendChanges = 0;
    unsigned vertices = 0;
};

// What one frame is drawn for, handed to the backend by its caller (the director) each frame:
// the frame (the game's view) in pixels and the window in points mapped onto it.
struct FrameSetup {
    Color4F clearColor;
    Size frameSize;
    Size winSize;
};

// The sink of draw commands. Nodes emit commands in visit order; a backend turns them into
// pixels (OpenGL ES) or records them (tests, benchmarks). State changes are counted against the
// previous command of the same frame: a bind when the texture differs, a blend change when the
// blend switch or function differs.
class Renderer {
  public:
    virtual ~Renderer() = default;

    virtual void beginFrame(const FrameSetup& frame);
    virtual void submit(const DrawCommand& command) = 0;
    virtual void endFrame() {}

    const FrameStats& getFrameStats() const { return stats; }

  protected:
    // Updates `stats` for a command (all but drawCalls, which backends count as they draw);
    // backends call it from `submit`.
    void count(const DrawCommand& command);

    FrameStats stats;
    const Texture2D* lastTexture = nullptr;
    bool lastBlend = false;
    BlendFunc lastBlendFunc;
    bool firstCommand = true;
};

}  // namespace engine
