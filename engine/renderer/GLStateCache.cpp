/*
 * Each setter compares the request with a remembered value and its known flag, and reaches GL when
 * they differ or the flag is down. The flags carry validity, not the values: invalidate lowers the
 * flags and leaves stale values behind. The forget methods make no GL call; they bring the record
 * in line with what GL does to a binding when its object is deleted. The setters need a current
 * context.
 */
#include "engine/renderer/GLStateCache.h"

#include <GLES2/gl2.h>

namespace engine {

void GLStateCache::invalidate() {
    programKnown = false;
    textureKnown = false;
    activeUnitKnown = false;
    blendEnabledKnown = false;
    blendFuncKnown = false;
    arrayBufferKnown = false;
    elementArrayBufferKnown = false;
    attribMaskKnown = false;
}

void GLStateCache::useProgram(uint32_t value) {
    if (programKnown && program == value) {
        return;
    }
    glUseProgram(value);
    ++calls.useProgram;
    program = value;
    programKnown = true;
}

void GLStateCache::bindTexture2D(uint32_t value) {
    // A binding belongs to the active unit, so the unit is selected before the first bind after
    // invalidate.
    if (!activeUnitKnown) {
        glActiveTexture(GL_TEXTURE0);
        activeUnitKnown = true;
    }
    if (textureKnown && texture == value) {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, value);
    ++calls.bindTexture;
    texture = value;
    textureKnown = true;
}

void GLStateCache::setBlend(bool enabled, BlendFunc func) {
    if (!blendEnabledKnown || blendEnabled != enabled) {
        if (enabled) {
            glEnable(GL_BLEND);
        } else {
            glDisable(GL_BLEND);
        }
        ++calls.blendEnable;
        blendEnabled = enabled;
        blendEnabledKnown = true;
    }
    // Switching blending off and on again with the same function costs two enable calls and no
    // glBlendFunc.
    if (enabled && (!blendFuncKnown || blendFunc != func)) {
        glBlendFunc(func.src, func.dst);
        ++calls.blendFunc;
        blendFunc = func;
        blendFuncKnown = true;
    }
}

void GLStateCache::bindArrayBuffer(uint32_t value) {
    if (arrayBufferKnown && arrayBuffer == value) {
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, value);
    ++calls.bindBuffer;
    arrayBuffer = value;
    arrayBufferKnown = true;
}

void GLStateCache::bindElementArrayBuffer(uint32_t value) {
    if (elementArrayBufferKnown && elementArrayBuffer == value) {
        return;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, value);
    ++calls.bindBuffer;
    elementArrayBuffer = value;
    elementArrayBufferKnown = true;
}

void GLStateCache::setVertexAttribArrays(unsigned mask) {
    for (unsigned location = 0; location < kMaxAttributes; ++location) {
        const unsigned bit = 1u << location;
        const bool wanted = (mask & bit) != 0;
        // With the mask unknown, all eight locations are set explicitly; later only changed bits
        // are. Going from mask 011 to 101 disables location 1 and enables location 2.
        if (attribMaskKnown && ((attribMask & bit) != 0) == wanted) {
            continue;
        }
        if (wanted) {
            glEnableVertexAttribArray(location);
        } else {
            glDisableVertexAttribArray(location);
        }
        ++calls.vertexAttribArray;
    }
    attribMask = mask;
    attribMaskKnown = true;
}

void GLStateCache::forgetTexture(uint32_t value) {
    if (textureKnown && texture == value) {
        // Zero stays a known value here, so a later request to bind 0 is skipped while a reused
        // name is bound afresh.
        texture = 0;
    }
}

void GLStateCache::forgetProgram(uint32_t value) {
    // A deleted program that is in use stays in use until another is installed; keep the cache
    // honest by forcing the next request through.
    if (programKnown && program == value) {
        programKnown = false;
    }
}

void GLStateCache::forgetBuffer(uint32_t value) {
    if (arrayBufferKnown && arrayBuffer == value) {
        arrayBuffer = 0;
    }
    if (elementArrayBufferKnown && elementArrayBuffer == value) {
        elementArrayBuffer = 0;
    }
}

}  // namespace engine
