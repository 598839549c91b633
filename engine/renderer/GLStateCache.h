#pragma once

#include <cstdint>

#include "engine/renderer/Renderer.h"

namespace engine {

// The OpenGL ES state the renderer changes, as last set: a request for the state already in
// force makes no GL call. Texture unit 0 is the only one used. After the context was lost or
// someone else touched GL, `invalidate` forgets everything, so each state is set again on its
// next request. Handles are GL names (0 means none).
//
// The real GL calls are counted, so tests and statistics see what reached the driver.
class GLStateCache {
  public:
    // GL calls made through the cache since creation or the last resetCallCounts.
    struct CallCounts {
        unsigned useProgram = 0;
        unsigned bindTexture = 0;
        unsigned blendEnable = 0;  // glEnable / glDisable of GL_BLEND
        unsigned blendFunc = 0;
        unsigned bindBuffer = 0;
        unsigned vertexAttribArray = 0;  // glEnable / glDisableVertexAttribArray
    };

    // Attributes the renderer's programs use, as bits of a mask (bit n = attribute location n).
    static constexpr unsigned kMaxAttributes = 8;

    void invalidate();

    void useProgram(uint32_t program);
    void bindTexture2D(uint32_t texture);
    // Blending on with `func`, or off (the function is then left as it is).
    void setBlend(bool enabled, BlendFunc func);
    void bindArrayBuffer(uint32_t buffer);
    void bindElementArrayBuffer(uint32_t buffer);
    // Enables exactly the attribute arrays whose bits are set.
    void setVertexAttribArrays(unsigned mask);

    // A name was deleted: GL has dropped its binding, so the cache must not believe it is still
    // bound (a new object may get the same name).
    void forgetTexture(uint32_t texture);
    void forgetProgram(uint32_t program);
    void forgetBuffer(uint32_t buffer);

    uint32_t getProgram() const { return program; }
    uint32_t getTexture2D() const { return texture; }
    uint32_t getArrayBuffer() const { return arrayBuffer; }

    const CallCounts& getCallCounts() const { return calls; }
    void resetCallCounts() { calls = CallCounts(); }

  private:
    uint32_t program = 0;
    bool programKnown = false;
    uint32_t texture = 0;
    bool textureKnown = false;
    bool activeUnitKnown = false;
    bool blendEnabled = false;
    bool blendEnabledKnown = false;
    BlendFunc blendFunc;
    bool blendFuncKnown = false;
    uint32_t arrayBuffer = 0;
    bool arrayBufferKnown = false;
    uint32_t elementArrayBuffer = 0;
    bool elementArrayBufferKnown = false;
    unsigned attribMask = 0;
    bool attribMaskKnown = false;
    CallCounts calls;
};

}  // namespace engine
