/*
 * Turns draw commands into OpenGL ES 2 calls, holding them back in two stages. submit uploads a
 * changed texture, then copies the command into a queue, which a later opaque quad over the whole
 * window empties undrawn. issueQueued hands what is left to issue, which merges neighbours of
 * equal state into one pending draw, and issuePending streams that draw into the shared buffers
 * and makes the GL call. Anything that would change what held draws show must issue them first.
 * init has to succeed, with the context current, before a command is drawn, and reloadGraphics
 * repeats it after a context loss.
 */
#include "engine/renderer/GLRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/particles/EmitterCache.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

namespace {

// The vertex layout the buffers hold is the Vertex struct itself.
static_assert(sizeof(Vertex) == 20, "Vertex is streamed as 20 bytes");
static_assert(offsetof(Vertex, position) == 0, "position first");
static_assert(offsetof(Vertex, color) == 8, "colour after the position");
static_assert(offsetof(Vertex, u) == 12, "texture coordinates last");

// Rebased 16-bit indices address at most this many vertices from the buffer's start.
constexpr size_t kMaxIndexedVertices = GLRenderer::kMaxIndexedVertices;
constexpr size_t kInitialVertexCapacity = kMaxIndexedVertices;
// Quads use six indices for four vertices, so a vertex buffer full of quads needs 3/2 as many
// indices.
constexpr size_t kInitialIndexCapacity = kMaxIndexedVertices * 3 / 2;

struct GLPixelLayout {
    GLenum format;
    GLenum type;
};

GLPixelLayout layoutOf(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGBA8888:
            return {GL_RGBA, GL_UNSIGNED_BYTE};
        case PixelFormat::RGBA4444:
            return {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
        case PixelFormat::RGBA5551:
            return {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
        case PixelFormat::RGB565:
            return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
        case PixelFormat::RGB888:
            return {GL_RGB, GL_UNSIGNED_BYTE};
        case PixelFormat::A8:
            // GL_ALPHA samples as black with the texel's alpha, so A8 textures need the program
            // that takes its colour from the vertices alone.
            return {GL_ALPHA, GL_UNSIGNED_BYTE};
        case PixelFormat::L8:
            return {GL_LUMINANCE, GL_UNSIGNED_BYTE};
        case PixelFormat::LA88:
            return {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE};
    }
    // Reached only by a value outside the cases above, such as one cast from an integer.
    return {GL_RGBA, GL_UNSIGNED_BYTE};
}

// The largest unpack alignment that divides a row, so tightly packed rows are read as such.
GLint unpackAlignment(size_t rowBytes) {
    if (rowBytes % 8 == 0) {
        return 8;
    }
    if (rowBytes % 4 == 0) {
        return 4;
    }
    if (rowBytes % 2 == 0) {
        return 2;
    }
    return 1;
}

bool isPowerOfTwo(unsigned value) {
    // Clearing the lowest set bit leaves nothing for a power of two: 64 & 63 is 0, while 96 & 95
    // is 64. Zero would pass that test too, so it is ruled out first.
    return value != 0 && (value & (value - 1)) == 0;
}

// Empties GL's error flags, so that a later glGetError reports only what was done in between. The
// count is bounded because a context in a bad state may report an error at every call, which would
// loop forever.
void drainGLErrors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// Every texel of a picture has full alpha (formats without alpha always do).
bool everyTexelOpaque(PixelFormat format, const std::vector<uint8_t>& pixels) {
    size_t first = 0;
    size_t step = 0;
    switch (format) {
        case PixelFormat::RGB565:
        case PixelFormat::RGB888:
        case PixelFormat::L8:
            return true;
        case PixelFormat::RGBA8888:
            // Byte 3 of every four is the alpha here; for LA88 it is byte 1 of every two.
            first = 3;
            step = 4;
            break;
        case PixelFormat::LA88:
            first = 1;
            step = 2;
            break;
        case PixelFormat::A8:
            first = 0;
            step = 1;
            break;
        case PixelFormat::RGBA4444:
        case PixelFormat::RGBA5551: {
            // 16-bit texels with the alpha in the low bits.
            const uint16_t mask = format == PixelFormat::RGBA4444 ? 0x000f : 0x0001;
            for (size_t i = 0; i + 1 < pixels.size(); i += 2) {
                uint16_t texel = 0;
                // Copied rather than cast, as a byte vector's data need not be read as uint16_t
                // directly. With RGBA4444, 0x123f passes the mask 0x000f and 0x123e does not.
                std::memcpy(&texel, pixels.data() + i, sizeof(texel));
                if ((texel & mask) != mask) {
                    return false;
                }
            }
            return true;
        }
    }
    for (size_t i = first; i < pixels.size(); i += step) {
        if (pixels[i] != 255) {
            return false;
        }
    }
    return true;
}

// A blend factor computed from the incoming fragment alone.
bool readsSourceOnly(uint32_t factor) {
    switch (factor) {
        case GL_ZERO:
        case GL_ONE:
        case GL_SRC_COLOR:
        case GL_ONE_MINUS_SRC_COLOR:
        case GL_SRC_ALPHA:
        case GL_ONE_MINUS_SRC_ALPHA:
            return true;
        // Factors that read the destination land here, and so does every factor not listed.
        // Answering false for those only means that hidden draws are kept.
        default:
            return false;
    }
}

// The pixel written does not depend on the one there: no blending, a destination factor of
// zero, or "one minus source alpha" for fragments of full alpha (exactly 0 then).
bool ignoresDestination(bool blend, BlendFunc func, bool opaqueFragments) {
    if (!blend) {
        return true;
    }
    // A source factor such as GL_DST_COLOR brings the old pixel in even when the destination
    // factor is zero.
    if (!readsSourceOnly(func.src)) {
        return false;
    }
    // With GL_ONE and GL_ONE_MINUS_SRC_ALPHA, a fragment of alpha 255 gives source * 1 +
    // destination * (1 - 1), so the old pixel drops out. At alpha 254 a trace of it stays.
    return func.dst == GL_ZERO || (func.dst == GL_ONE_MINUS_SRC_ALPHA && opaqueFragments);
}

// Tells whether vertex colour can be left out of the shader, since multiplying by white changes
// nothing.
bool isAllWhite(const Vertex* vertices, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const Color4B& c = vertices[i].color;
        // The four channels and-ed together give 255 only if each one is 255; a single 254 makes
        // the result 254.
        if ((c.r & c.g & c.b & c.a) != 255) {
            return false;
        }
    }
    return true;
}

}  // namespace

GLRenderer::GLRenderer() {
    // The textures map is keyed by raw pointers, so the renderer must hear of each texture's end
    // to drop its entry.
    Texture2D::addLifetimeObserver(this);
}

// Needs the owning context current, because destroyGLObjects deletes GL names. After loseContext
// the buffer and texture names are 0 and their deletion is skipped.
GLRenderer::~GLRenderer() {
    Texture2D::removeLifetimeObserver(this);
    destroyGLObjects();
}

// Builds every program first and stops at the first failure, leaving ready false so that submit
// and beginFrame make no draws. It can run again: existing buffer names are kept and their storage
// is specified anew.
bool GLRenderer::init() {
    ready = false;
    for (int i = 0; i < GLProgram::kKindCount; ++i) {
        const auto kind = static_cast<GLProgram::Kind>(i);
        std::string error;
        if (!programs[i].build(kind, error)) {
            lastError = std::string("program ") + GLProgram::getKindName(kind) + ": " + error;
            log(LogLevel::Error, "engine: GLRenderer: %s", lastError.c_str());
            return false;
        }
    }
    if (vertexBuffer == 0) {
        glGenBuffers(1, &vertexBuffer);
    }
    if (indexBuffer == 0) {
        glGenBuffers(1, &indexBuffer);
    }
    // Comes before the binds below, as what the cache remembers may describe another context.
    // glBufferData works on the bound buffer, so each bind has to reach GL.
    stateCache.invalidate();
    stateCache.bindArrayBuffer(vertexBuffer);
    vertexCapacity = kInitialVertexCapacity;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity * sizeof(Vertex)), nullptr,
                 GL_STREAM_DRAW);
    stateCache.bindElementArrayBuffer(indexBuffer);
    indexCapacity = kInitialIndexCapacity;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCapacity * sizeof(uint16_t)),
                 nullptr, GL_STREAM_DRAW);
    vertexCursor = 0;
    indexCursor = 0;
    // The attribute pointers are set by the next streamPending, once the vertex buffer is bound.
    layoutSpecified = false;
    pending.active = false;
    pendingVertices.clear();
    pendingIndices.clear();
    clearQueue();
    applyDefaultState();
    ready = true;
    lastError.clear();
    return true;
}

void GLRenderer::applyDefaultState() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    // Lets glReadPixels write rows without padding, whatever their width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    stateCache.setBlend(true, BlendFunc::alphaPremultiplied());
}

// Deletes everything this renderer made in GL, so the context must be current. Held draws are
// dropped, not drawn; a caller that wants them on screen flushes first.
void GLRenderer::destroyGLObjects() {
    for (auto& [texture, entry] : textures) {
        if (entry.name != 0) {
            // GL may hand a deleted name out again. If the cache still took it for bound, the bind
            // of a new texture with that name could be skipped.
            stateCache.forgetTexture(entry.name);
            glDeleteTextures(1, &entry.name);
        }
        const_cast<Texture2D*>(texture)->setName(0);
    }
    textures.clear();
    for (GLProgram& program : programs) {
        if (program.isValid()) {
            stateCache.forgetProgram(program.getProgram());
        }
        program.destroy();
    }
    if (vertexBuffer != 0) {
        stateCache.forgetBuffer(vertexBuffer);
        glDeleteBuffers(1, &vertexBuffer);
        vertexBuffer = 0;
    }
    if (indexBuffer != 0) {
        stateCache.forgetBuffer(indexBuffer);
        glDeleteBuffers(1, &indexBuffer);
        indexBuffer = 0;
    }
    lastPrepared = nullptr;
    pending.active = false;
    clearQueue();
    ready = false;
}

// Makes no GL delete calls: the names died with their context, and in a new one the same numbers
// may belong to other objects. The texture entries stay in the map, so reloadGraphics knows what
// to bring back.
void GLRenderer::loseContext() {
    for (auto& [texture, entry] : textures) {
        entry.name = 0;
        entry.uploaded = false;
        // A failure in the old context says nothing about the new one, so the upload may be tried
        // again.
        entry.failed = false;
        const_cast<Texture2D*>(texture)->setName(0);
    }
    for (GLProgram& program : programs) {
        program.forget();
    }
    vertexBuffer = 0;
    indexBuffer = 0;
    vertexCapacity = 0;
    indexCapacity = 0;
    layoutSpecified = false;
    // Otherwise prepareTexture could take its shortcut and return a name from the lost context.
    lastPrepared = nullptr;
    pending.active = false;
    pendingVertices.clear();
    pendingIndices.clear();
    clearQueue();
    stateCache.invalidate();
    ready = false;
}

// The order matters: old names are forgotten, programs and buffers are made, pixel sources are
// reloaded, and only then are textures uploaded. If init fails, the reloads and the notification
// still run but the uploads do not, and the result is false.
bool GLRenderer::reloadGraphics() {
    loseContext();
    const bool rebuilt = init();
    // Cached pictures come back from their sources (files, kept bytes); the others from the
    // pixels their textures keep.
    TextureCache::getInstance()->reloadAllTextures();
    // Emitter descriptions hold textures: they are read again now, with the pictures, rather
    // than kept from before the loss or read later in play.
    EmitterCache::reloadAll();
    if (rebuilt) {
        // Every texture this renderer had shown comes back now, not at its next draw, so the
        // first frame after the return does not stall on uploads.
        for (auto& [texture, entry] : textures) {
            // Asks for pixels here because a texture with a source may have released them after
            // its last upload. One that still has none is marked failed by uploadTexture.
            if (texture->getPixelData().empty() && texture->hasPixelSource()) {
                const_cast<Texture2D*>(texture)->regeneratePixels();
            }
            uploadTexture(texture, entry);
        }
    }
    // The game hears of its return either way; without programs it runs on undrawn.
    NotificationCenter::getInstance()->postNotification(NotificationCenter::kCameToForeground);
    if (rebuilt) {
        // Observers may have drawn or bound things of their own.
        stateCache.invalidate();
        applyDefaultState();
    }
    return rebuilt;
}

// Until both sides of a surface size are positive, the surface is taken to be as large as the
// frame.
Size GLRenderer::getSurfaceSize() const {
    if (surfaceSize.width > 0.0f && surfaceSize.height > 0.0f) {
        return surfaceSize;
    }
    return frameSize;
}

LetterboxViewport GLRenderer::getViewport() const {
    return LetterboxViewport::fit(getSurfaceSize(), frameSize);
}

size_t GLRenderer::getTextureBytes() const {
    size_t total = 0;
    for (const auto& [texture, entry] : textures) {
        // An entry whose upload failed keeps its place in the map but adds nothing to the total.
        total += entry.uploaded ? entry.bytes : 0;
    }
    return total;
}

// Gives 0 for a texture that has not been uploaded. A failed upload keeps its name for the next
// try, so a nonzero result alone does not prove there is a picture.
uint32_t GLRenderer::getTextureName(const Texture2D* texture) const {
    auto it = textures.find(texture);
    return it == textures.end() ? 0 : it->second.name;
}

// Flushes the old frame before its sizes are replaced, then clears and sets up the projection. The
// sizes are stored even when the renderer is not ready, so getViewport still answers for the
// current frame.
void GLRenderer::beginFrame(const FrameSetup& frame) {
    // A frame left without endFrame still shows its draws before this one clears them.
    flush();
    Renderer::beginFrame(frame);
    frameSize = frame.frameSize;
    winSize = frame.winSize;
    const Color4F& clearColor = frame.clearColor;
    if (!ready) {
        return;
    }
    const LetterboxViewport viewport = getViewport();
    if (viewport.isEmpty()) {
        return;
    }
    if (viewport.isLetterboxed()) {
        // Black bars, then the frame's own colour inside the viewport; the scissor keeps every
        // draw of the frame off the bars.
        glDisable(GL_SCISSOR_TEST);
        // glClear ignores the viewport but obeys the scissor. The bars are therefore cleared with
        // the scissor off, and the second clear below is held inside it.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT);

    // Orthographic: (0, 0) to the window size in points fills the viewport (y up).
    if (winSize.width <= 0.0f || winSize.height <= 0.0f) {
        return;
    }
    // Column-major, as GL expects. For a window 480 points wide, x = 0 maps to -1, x = 240 to 0.5
    // * 2 - 1 = 0 and x = 480 to 1.
    float next[16] = {};
    next[0] = 2.0f / winSize.width;
    next[5] = 2.0f / winSize.height;
    next[10] = -1.0f;
    next[12] = -1.0f;
    next[13] = -1.0f;
    next[15] = 1.0f;
    // Serial 0 means no projection was stored yet, so the first one is always taken. Later the
    // serial moves only when the matrix changes, and issuePending sends the matrix to a program
    // whose own serial differs.
    if (projectionSerial == 0 || !std::equal(next, next + 16, projection)) {
        std::copy(next, next + 16, projection);
        ++projectionSerial;
    }
}

void GLRenderer::endFrame() {
    flush();
}

// Commands already held are drawn under the old setting.
void GLRenderer::setJoiningCommands(bool value) {
    flush();
    joining = value;
}

// Flushing keeps the draw order: with skipping off, submit goes straight to issue, and commands
// left in the queue would be drawn after newer ones.
void GLRenderer::setSkippingHiddenCommands(bool value) {
    flush();
    skipping = value;
}

// Checks that every index points at one of the command's own vertices. With 4 vertices, {0, 1, 2,
// 2, 1, 3} passes and an index of 4 fails. Commands without indices may have any number of
// vertices, since the 16-bit limit does not touch them.
bool GLRenderer::isWellFormed(const DrawCommand& command) {
    if (!command.indices) {
        return true;
    }
    if (command.vertexCount > kMaxIndexedVertices) {
        return false;
    }
    uint16_t highest = 0;
    for (size_t i = 0; i < command.indexCount; ++i) {
        highest = std::max(highest, command.indices[i]);
    }
    return highest < command.vertexCount;
}

// Chooses by texture only. PositionTexture is provisional: programForPending switches to the
// coloured version once the colours of all joined vertices are known.
GLProgram::Kind GLRenderer::familyOf(const DrawCommand& command) {
    if (!command.texture) {
        return GLProgram::Kind::PositionColor;
    }
    if (command.texture->getPixelFormat() == PixelFormat::A8) {
        return GLProgram::Kind::PositionTextureAlphaColor;
    }
    return GLProgram::Kind::PositionTexture;
}

// Prepares the texture before queueing, so the entry carries a GL name that is ready to bind.
// Every check that may draw older commands comes before that upload, because an upload replaces
// the picture under the same name.
void GLRenderer::submit(const DrawCommand& command) {
    count(command);
    if (!ready || !command.vertices || command.vertexCount == 0 ||
        (command.indices && command.indexCount == 0)) {
        return;
    }
    if (!isWellFormed(command)) {
        // Joined draws share one vertex buffer, so an index beyond the command's vertices would
        // pick up those of another draw.
        ++rejectedCommands;
        return;
    }
    if (command.texture && !queued.empty() && textureNeedsUpload(command.texture) &&
        queueUses(command.texture)) {
        // Queued commands show the texture as it was when they were submitted.
        issueQueued();
    }
    if (pending.active &&
        (command.texture != pending.texture ||
         (command.texture && command.texture->getRevision() != pending.textureRevision))) {
        // Issued before the texture is prepared: an upload must not change what the pending
        // draw shows.
        issuePending();
    }
    uint32_t name = 0;
    // Commands without a texture count as opaque here; hidesFrame then looks at their vertex
    // alpha.
    bool textureOpaque = true;
    if (command.texture) {
        name = prepareTexture(command.texture, textureOpaque);
        // No picture could be uploaded for this revision, so the command is dropped and counted.
        if (name == 0) {
            ++rejectedCommands;
            return;
        }
    }
    const GLProgram::Kind family = familyOf(command);
    // The queue is empty in this mode, because setSkippingHiddenCommands flushed it and only the
    // other branch fills it.
    if (!skipping) {
        issue(command, name, family);
        return;
    }
    // With three commands queued, a covering background adds 3 to skippedCommands and leaves only
    // itself in the queue, where a later cover may drop it in turn. Draws already issued are not
    // affected.
    if (hidesFrame(command, textureOpaque)) {
        stats.skippedCommands += static_cast<unsigned>(queued.size());
        clearQueue();
    }
    enqueue(command, name, family);
}

// Decides whether the command repaints every pixel of the window regardless of what is there. Only
// a rectangle of four vertices is recognised, and every doubt answers false: that costs a needless
// draw, while a wrong true would lose visible ones. In a 480 x 320 window, an opaque quad from
// (-10, 0) to (490, 320) qualifies.
bool GLRenderer::hidesFrame(const DrawCommand& command, bool textureOpaque) const {
    if (command.vertexCount != 4 || winSize.width <= 0.0f || winSize.height <= 0.0f) {
        return false;
    }
    // The two triangles, as indices into the four vertices (isWellFormed keeps them below 4).
    uint16_t t[6] = {};
    if (command.primitive == Primitive::Triangles) {
        if (!command.indices || command.indexCount != 6) {
            return false;
        }
        std::copy(command.indices, command.indices + 6, t);
    } else {
        uint16_t strip[4] = {0, 1, 2, 3};
        if (command.indices) {
            if (command.indexCount != 4) {
                return false;
            }
            std::copy(command.indices, command.indices + 4, strip);
        }
        // A strip of four makes triangles 0-1-2 and 1-2-3. Winding is of no concern, as face
        // culling is off.
        const uint16_t triangles[6] = {strip[0], strip[1], strip[2], strip[1], strip[2], strip[3]};
        std::copy(triangles, triangles + 6, t);
    }
    const Vertex* v = command.vertices;
    bool opaqueFragments = textureOpaque;
    for (size_t i = 0; i < 4; ++i) {
        // If all four corners have full alpha, so does every value interpolated between them.
        opaqueFragments = opaqueFragments && v[i].color.a == 255;
    }
    if (!ignoresDestination(command.blend, command.blendFunc, opaqueFragments)) {
        return false;
    }
    // The four vertices are the corners of an axis-aligned rectangle...
    float minX = v[0].position.x;
    float maxX = minX;
    float minY = v[0].position.y;
    float maxY = minY;
    for (size_t i = 1; i < 4; ++i) {
        minX = std::min(minX, v[i].position.x);
        maxX = std::max(maxX, v[i].position.x);
        minY = std::min(minY, v[i].position.y);
        maxY = std::max(maxY, v[i].position.y);
    }
    // Rejects a rectangle without area. Written as a negated less-than so that a NaN in the first
    // vertex fails as well.
    if (!(minX < maxX && minY < maxY)) {
        return false;
    }
    unsigned corners = 0;
    unsigned cornerOf[4] = {};
    for (size_t i = 0; i < 4; ++i) {
        const float x = v[i].position.x;
        const float y = v[i].position.y;
        // Exact comparison is meant: a slightly rotated quad fails here.
        if ((x != minX && x != maxX) || (y != minY && y != maxY)) {
            return false;
        }
        // Bit 0 marks the right side and bit 1 the top, so the corners are 0 bottom left, 1 bottom
        // right, 2 top left and 3 top right.
        cornerOf[i] = (x == maxX ? 1u : 0u) | (y == maxY ? 2u : 0u);
        corners |= 1u << cornerOf[i];
    }
    // All four bits must be set; two vertices on the same corner leave one out.
    if (corners != 0xf) {
        return false;
    }
    // ... split along a diagonal into the two triangles: each has three distinct corners and
    // they share exactly two, opposite ones.
    for (int k = 0; k < 6; k += 3) {
        if (t[k] == t[k + 1] || t[k] == t[k + 2] || t[k + 1] == t[k + 2]) {
            return false;
        }
    }
    unsigned shared[2] = {};
    int sharedCount = 0;
    for (int i = 0; i < 3; ++i) {
        for (int j = 3; j < 6; ++j) {
            if (t[i] == t[j]) {
                // A third common vertex means both triangles are the same one, covering only half
                // the rectangle.
                if (sharedCount == 2) {
                    return false;
                }
                shared[sharedCount++] = cornerOf[t[i]];
            }
        }
    }
    // Opposite corners differ in both bits: 1 ^ 2 and 0 ^ 3 give 3. Neighbours such as 0 and 1
    // give 1; two triangles sharing that side overlap and leave part of the rectangle open.
    if (sharedCount != 2 || (shared[0] ^ shared[1]) != 3u) {
        return false;
    }
    // ... that holds the whole window.
    return minX <= 0.0f && minY <= 0.0f && maxX >= winSize.width && maxY >= winSize.height;
}

// Foretells whether prepareTexture will upload, without doing it, so submit can draw older uses
// first. Its conditions must stay the same as those in prepareTexture.
bool GLRenderer::textureNeedsUpload(const Texture2D* texture) const {
    if (texture == lastPrepared && texture->getRevision() == lastPreparedRevision) {
        return false;
    }
    auto it = textures.find(texture);
    if (it == textures.end()) {
        return true;
    }
    const TextureEntry& entry = it->second;
    // A failed upload of the current revision does not count as due, so it is not repeated until
    // the revision changes.
    return entry.revision != texture->getRevision() || (!entry.uploaded && !entry.failed);
}

bool GLRenderer::queueUses(const Texture2D* texture) const {
    for (const QueuedCommand& q : queued) {
        if (q.texture == texture) {
            return true;
        }
    }
    return false;
}

// Copies the vertices and indices, so the caller's arrays need not outlive submit. Positions are
// kept as offsets, not pointers, because the shared vectors move when they grow. Indices still
// count from the command's own first vertex.
void GLRenderer::enqueue(const DrawCommand& command, uint32_t textureName, GLProgram::Kind family) {
    QueuedCommand q;
    q.primitive = command.primitive;
    q.texture = command.texture;
    q.textureName = textureName;
    q.family = family;
    q.blend = command.blend;
    q.blendFunc = command.blendFunc;
    q.firstVertex = queuedVertices.size();
    q.vertexCount = command.vertexCount;
    queuedVertices.insert(queuedVertices.end(), command.vertices,
                          command.vertices + command.vertexCount);
    q.indexed = command.indices != nullptr;
    if (q.indexed) {
        q.firstIndex = queuedIndices.size();
        q.indexCount = command.indexCount;
        queuedIndices.insert(queuedIndices.end(), command.indices,
                             command.indices + command.indexCount);
    }
    queued.push_back(q);
}

void GLRenderer::clearQueue() {
    queued.clear();
    queuedVertices.clear();
    queuedIndices.clear();
}

// Replays the queue in submission order. issue does not touch the queue's vectors, so the pointers
// into them hold for the whole loop. It ends with nothing pending, which lets a caller change or
// delete a texture right after.
void GLRenderer::issueQueued() {
    for (const QueuedCommand& q : queued) {
        DrawCommand command;
        command.primitive = q.primitive;
        command.texture = q.texture;
        command.blend = q.blend;
        command.blendFunc = q.blendFunc;
        command.vertices = queuedVertices.data() + q.firstVertex;
        command.vertexCount = q.vertexCount;
        command.indices = q.indexed ? queuedIndices.data() + q.firstIndex : nullptr;
        command.indexCount = q.indexCount;
        issue(command, q.textureName, q.family);
    }
    clearQueue();
    issuePending();
}

void GLRenderer::issue(const DrawCommand& command, uint32_t textureName, GLProgram::Kind family) {
    // joinsPending does not compare textures, so a draw with another texture has to leave here.
    if (pending.active && command.texture != pending.texture) {
        issuePending();
    }
    if (!joinsPending(command, family)) {
        issuePending();
        startPending(command, textureName, family);
    }
    appendToPending(command);
    // Without joining, each command becomes its own draw call.
    if (!joining) {
        issuePending();
    }
}

// Only the latest draw can be extended, so joining never changes the order. Strips stay apart,
// since strung together they would form extra triangles between them. The blend function matters
// only when blending is on.
bool GLRenderer::joinsPending(const DrawCommand& command, GLProgram::Kind family) const {
    if (!pending.active || !pending.joinable || command.primitive != Primitive::Triangles ||
        family != pending.family || command.blend != pending.blend ||
        (command.blend && command.blendFunc != pending.blendFunc)) {
        return false;
    }
    // The texture is the pending one (submit issued the pending draw otherwise).
    return pendingVertices.size() + command.vertexCount <= kMaxIndexedVertices;
}

void GLRenderer::startPending(const DrawCommand& command, uint32_t textureName,
                              GLProgram::Kind family) {
    pending.active = true;
    // Fixes the state shared by every command that joins later; the vertices come from
    // appendToPending.
    pending.primitive = command.primitive;
    pending.joinable =
        command.primitive == Primitive::Triangles && command.vertexCount <= kMaxIndexedVertices;
    // Triangles without indices get generated ones, so they can join with indexed commands.
    pending.indexed = pending.joinable || command.indices != nullptr;
    pending.texture = command.texture;
    pending.textureName = textureName;
    // Lets submit notice a changed picture and issue this draw before the new one is uploaded.
    pending.textureRevision = command.texture ? command.texture->getRevision() : 0;
    pending.family = family;
    pending.blend = command.blend;
    pending.blendFunc = command.blendFunc;
    pending.allWhite = true;
    pendingVertices.clear();
    pendingIndices.clear();
}

void GLRenderer::appendToPending(const DrawCommand& command) {
    const size_t base = pendingVertices.size();
    pendingVertices.insert(pendingVertices.end(), command.vertices,
                           command.vertices + command.vertexCount);
    // Stops looking after the first vertex that is not white. Other families do not use the flag.
    if (pending.allWhite && pending.family == GLProgram::Kind::PositionTexture) {
        pending.allWhite = isAllWhite(command.vertices, command.vertexCount);
    }
    if (!pending.indexed) {
        return;
    }
    const size_t count = command.indices ? command.indexCount : command.vertexCount;
    pendingIndices.resize(pendingIndices.size() + count);
    uint16_t* out = pendingIndices.data() + pendingIndices.size() - count;
    for (size_t i = 0; i < count; ++i) {
        // Moves the indices behind the vertices already held: after a first quad, {0, 1, 2, 2, 1,
        // 3} becomes {4, 5, 6, 6, 5, 7}. The sum fits 16 bits because startPending and
        // joinsPending limit the vertex count.
        const size_t index = command.indices ? command.indices[i] : i;
        out[i] = static_cast<uint16_t>(base + index);
    }
}

GLProgram& GLRenderer::programForPending() {
    GLProgram::Kind kind = pending.family;
    // One vertex that is not white moves the whole joined draw to the program that multiplies by
    // colour. The result for the white ones is the same.
    if (kind == GLProgram::Kind::PositionTexture && !pending.allWhite) {
        kind = GLProgram::Kind::PositionTextureColor;
    }
    return programs[static_cast<int>(kind)];
}

void GLRenderer::flush() {
    issueQueued();
    issuePending();
}

// Makes the single GL draw for everything joined so far and does nothing when no draw is pending.
// Data goes into the buffers first, as streamPending decides the offsets the draw call uses.
void GLRenderer::issuePending() {
    if (!pending.active) {
        return;
    }
    pending.active = false;
    if (!ready || pendingVertices.empty()) {
        return;
    }
    size_t firstVertex = 0;
    size_t firstIndex = 0;
    streamPending(firstVertex, firstIndex);

    GLProgram& program = programForPending();
    stateCache.useProgram(program.getProgram());
    // Uniforms belong to a program, so each remembers the projection it was last given. The
    // program must be in use before glUniformMatrix4fv.
    if (program.getProjectionSerial() != projectionSerial) {
        glUniformMatrix4fv(program.getMvpLocation(), 1, GL_FALSE, projection);
        program.setProjectionSerial(projectionSerial);
    }
    if (pending.texture) {
        stateCache.bindTexture2D(pending.textureName);
    }
    stateCache.setBlend(pending.blend, pending.blendFunc);
    stateCache.setVertexAttribArrays(program.getAttributeMask());

    const GLenum mode =
        pending.primitive == Primitive::TriangleStrip ? GL_TRIANGLE_STRIP : GL_TRIANGLES;
    if (pending.indexed) {
        // The last argument is a byte offset into the bound index buffer: firstIndex 6 gives 12.
        // firstVertex is not needed, as streamPending has added it to the indices.
        glDrawElements(mode, static_cast<GLsizei>(pendingIndices.size()), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(firstIndex * sizeof(uint16_t)));
    } else {
        glDrawArrays(mode, static_cast<GLint>(firstVertex),
                     static_cast<GLsizei>(pendingVertices.size()));
    }
    ++stats.drawCalls;
    pendingVertices.clear();
    pendingIndices.clear();
}

// Each pointer call records the buffer bound at that moment, hence the bind first. The pointers
// stay good when glBufferData gives the same buffer new storage, so one call after each init is
// enough.
void GLRenderer::specifyVertexLayout() {
    stateCache.bindArrayBuffer(vertexBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glVertexAttribPointer(GLProgram::kPositionAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    // GL_TRUE scales the colour bytes to 0..1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(GLProgram::kColorAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glVertexAttribPointer(GLProgram::kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    layoutSpecified = true;
}

// Appends the pending data behind earlier draws, since overwriting bytes the GPU may still read
// could make the driver wait. With the cursor at 100, four vertices go to byte 2000 and take 80
// bytes, and index 0 becomes 100. The two results tell issuePending where its data starts.
void GLRenderer::streamPending(size_t& firstVertex, size_t& firstIndex) {
    const size_t count = pendingVertices.size();
    stateCache.bindArrayBuffer(vertexBuffer);
    if (count > vertexCapacity) {
        // At least doubling keeps a run of slowly growing draws from reallocating each time.
        vertexCapacity = std::max(count, vertexCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity * sizeof(Vertex)),
                     nullptr, GL_STREAM_DRAW);
        vertexCursor = 0;
    } else if (vertexCursor + count > vertexCapacity ||
               (pending.indexed && vertexCursor + count > kMaxIndexedVertices)) {
        // Orphan: the driver keeps the old storage for draws in flight and hands out new.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity * sizeof(Vertex)),
                     nullptr, GL_STREAM_DRAW);
        vertexCursor = 0;
    }
    if (!layoutSpecified) {
        specifyVertexLayout();
    }
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(vertexCursor * sizeof(Vertex)),
                    static_cast<GLsizeiptr>(count * sizeof(Vertex)), pendingVertices.data());
    firstVertex = vertexCursor;
    vertexCursor += count;

    if (!pending.indexed) {
        return;
    }
    const size_t indexCount = pendingIndices.size();
    // OpenGL ES 2 has no draw call with a base vertex, so the offset is added to each index. The
    // wrap test above keeps the sum in range.
    if (firstVertex != 0) {
        const auto base = static_cast<uint16_t>(firstVertex);
        for (uint16_t& index : pendingIndices) {
            index = static_cast<uint16_t>(index + base);
        }
    }
    stateCache.bindElementArrayBuffer(indexBuffer);
    // Same scheme as for the vertices, with a cursor of its own; the range limit does not apply to
    // positions in the index buffer.
    if (indexCount > indexCapacity) {
        indexCapacity = std::max(indexCount, indexCapacity * 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indexCapacity * sizeof(uint16_t)), nullptr,
                     GL_STREAM_DRAW);
        indexCursor = 0;
    } else if (indexCursor + indexCount > indexCapacity) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indexCapacity * sizeof(uint16_t)), nullptr,
                     GL_STREAM_DRAW);
        indexCursor = 0;
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(indexCursor * sizeof(uint16_t)),
                    static_cast<GLsizeiptr>(indexCount * sizeof(uint16_t)), pendingIndices.data());
    firstIndex = indexCursor;
    indexCursor += indexCount;
}

// Returns the GL name to bind, uploading first if the revision is new, or 0 when there is no
// picture; opaque is then left as it was. Consecutive commands with one texture skip the map
// lookup through the lastPrepared fields.
uint32_t GLRenderer::prepareTexture(const Texture2D* texture, bool& opaque) {
    if (texture == lastPrepared && texture->getRevision() == lastPreparedRevision) {
        opaque = lastPreparedOpaque;
        return lastPreparedName;
    }
    auto it = textures.find(texture);
    if (it == textures.end()) {
        it = textures.emplace(texture, TextureEntry()).first;
    }
    TextureEntry& entry = it->second;
    if (entry.revision != texture->getRevision() || (!entry.uploaded && !entry.failed)) {
        uploadTexture(texture, entry);
    }
    if (!entry.uploaded) {
        return 0;
    }
    lastPrepared = texture;
    lastPreparedRevision = entry.revision;
    lastPreparedName = entry.name;
    lastPreparedOpaque = entry.opaque;
    opaque = entry.opaque;
    return entry.name;
}

// Brings the entry in step with the texture and leaves it either uploaded or failed. Besides
// prepareTexture, reloadGraphics calls it directly. It binds through stateCache, so the cache
// knows what is bound afterwards.
bool GLRenderer::uploadTexture(const Texture2D* texture, TextureEntry& entry) {
    if (texture->getPixelData().empty() && texture->canRebuildPixels()) {
        // Dropped after an upload by another renderer, on a context that is gone: made again.
        const_cast<Texture2D*>(texture)->regeneratePixels();
    }
    // Whatever happens, this revision has been tried: a failure is not retried every frame.
    entry.revision = texture->getRevision();
    entry.failed = false;
    const std::vector<uint8_t>& pixels = texture->getPixelData();
    const unsigned width = texture->getPixelsWide();
    const unsigned height = texture->getPixelsHigh();
    // An entry that is already uploaded goes on without pixels: its picture stays on the GPU and
    // only the filter and wrap settings are sent again.
    if (pixels.empty() && !entry.uploaded) {
        // Nothing to show: never given a picture, or its pixels were dropped before upload.
        entry.failed = true;
        return false;
    }
    if (entry.name == 0) {
        glGenTextures(1, &entry.name);
    }
    stateCache.bindTexture2D(entry.name);
    // An older error would otherwise be taken for a failure of this upload.
    drainGLErrors();
    if (!pixels.empty()) {
        const GLPixelLayout layout = layoutOf(texture->getPixelFormat());
        const size_t rowBytes = static_cast<size_t>(width) *
                                (Texture2D::getBitsPerPixel(texture->getPixelFormat()) / 8);
        // A row of three RGB888 texels is 9 bytes. Under GL's default alignment of 4 each row
        // would be read as 12, slanting the picture and running past the data.
        glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment(rowBytes));
        // OpenGL ES 2 requires the internal format to equal the pixel format, so the layout's
        // format is passed twice.
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(layout.format),
                     static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, layout.format,
                     layout.type, pixels.data());
        entry.opaque = everyTexelOpaque(texture->getPixelFormat(), pixels);
    }
    const TexParams& params = texture->getTexParameters();
    // OpenGL ES 2 samples a non-power-of-two texture only with edge clamping.
    const bool npot = !isPowerOfTwo(width) || !isPowerOfTwo(height);
    const GLint wrapS = npot ? GL_CLAMP_TO_EDGE : static_cast<GLint>(params.wrapS);
    const GLint wrapT = npot ? GL_CLAMP_TO_EDGE : static_cast<GLint>(params.wrapT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(params.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(params.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        log(LogLevel::Error, "engine: GLRenderer: upload of a %ux%u %s texture failed (GL 0x%04x)",
            width, height, Texture2D::getPixelFormatName(texture->getPixelFormat()), error);
        entry.failed = true;
        // The name is kept, and the next revision uploads into it. Pixels are not released on this
        // path.
        entry.uploaded = false;
        entry.opaque = false;
        return false;
    }
    entry.uploaded = true;
    entry.bytes = texture->getByteCount();
    const_cast<Texture2D*>(texture)->setName(entry.name);
    // Only after a successful upload, and last, since pixels refers to the data released here.
    if (texture->canRebuildPixels()) {
        // Held once, on the GPU: a lost context makes them again from the source.
        const_cast<Texture2D*>(texture)->releasePixelData();
    }
    // The remembered opacity may describe the old picture; prepareTexture fills the fields again.
    if (texture == lastPrepared) {
        lastPrepared = nullptr;
    }
    return true;
}

// Called while the texture still exists, since the held draws point to it. After them, every trace
// of the pointer must go.
void GLRenderer::onTextureDestroyed(Texture2D* texture) {
    // Its quads were submitted while it lived: they show before its name goes.
    if (queueUses(texture)) {
        issueQueued();
    }
    if (pending.active && pending.texture == texture) {
        issuePending();
    }
    if (texture == lastPrepared) {
        lastPrepared = nullptr;
    }
    auto it = textures.find(texture);
    if (it == textures.end()) {
        return;
    }
    if (it->second.name != 0) {
        stateCache.forgetTexture(it->second.name);
        glDeleteTextures(1, &it->second.name);
    }
    // A new texture may be created at the same address, and a leftover entry would give it this
    // one's state.
    textures.erase(it);
}

}  // namespace engine
