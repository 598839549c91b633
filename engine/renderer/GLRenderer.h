#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/LetterboxViewport.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

// The OpenGL ES 2 backend: turns draw commands into GL draw calls on the context that is current
// (an SDL window, an EGL pbuffer, the Android surface; the renderer never creates one).
//
// Each frame maps the window size in points onto the frame, both given by the caller in
// beginFrame, placed on the drawing surface as a letterboxed viewport when their aspects differ.
//
// Consecutive commands that draw alike (triangles of the same texture, program family and blend
// state) are joined into one draw call, in submission order, so the picture is what drawing them
// one by one gives: sprites of one sheet that follow each other, emitters of one texture side by
// side, cost one call whatever their number. A command that draws otherwise issues the pending
// draw first; endFrame issues the last one. Joined geometry is gathered in memory and streamed
// through one reused vertex buffer and one index buffer. Textures are uploaded in their own pixel
// format on first use and again when their revision changes. Unchanged programs, textures and
// blend states are not set again (GLStateCache). Statistics: commands, binds and blend changes are
// the backend-independent ones of Renderer; drawCalls are the GL draw calls made.
//
// Commands are queued until endFrame or flush (the queue holds copies of their geometry). A
// command that replaces every pixel of the frame (one axis-aligned quad over the whole window,
// drawn without blending or with a blend that ignores the destination for fully opaque
// fragments: every vertex alpha 255 and, if textured, every texel of its texture opaque) hides
// everything queued before it: those commands are dropped (FrameStats::skippedCommands) and
// joining works on what remains. What was issued before (a flush in the middle of the frame) is
// already drawn. Callers must flush before reading pixels or drawing into another framebuffer.
//
// After upload a texture's pixels are dropped when the texture can make them again (its pixel
// source: the file or bytes the cache loaded it from, a label's text); a lost context rebuilds
// those from their sources and re-uploads the rest from the pixels they kept.
class GLRenderer : public Renderer, private Texture2D::LifetimeObserver {
  public:
    GLRenderer();
    // Frees the GL objects it made; the context must still be current (or already gone, after
    // loseContext).
    ~GLRenderer() override;
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    // Builds the programs and buffers on the current context. False (with one line logged and
    // getLastError set) when a program does not build; the renderer then draws nothing.
    bool init();
    bool isReady() const { return ready; }
    const std::string& getLastError() const { return lastError; }

    // The drawable's size in pixels. Until it is set the frame size is used.
    void setSurfaceSize(const Size& pixels) { surfaceSize = pixels; }
    Size getSurfaceSize() const;
    // Where the pictures of the last frame begun go on the surface (from its frame size and the
    // surface); empty before the first frame.
    LetterboxViewport getViewport() const;

    void beginFrame(const FrameSetup& frame) override;
    void submit(const DrawCommand& command) override;
    // Issues the pending draw.
    void endFrame() override;
    // Issues the pending draw now (before reading pixels back in the middle of a frame).
    void flush();

    // Joining alike consecutive commands into one draw; on by default. Off, every command is a
    // draw call of its own (to compare pictures and costs).
    void setJoiningCommands(bool value);
    bool isJoiningCommands() const { return joining; }
    // Dropping commands hidden under a later opaque command that covers the frame; on by
    // default. Off, every command is drawn (to compare pictures and costs).
    void setSkippingHiddenCommands(bool value);
    bool isSkippingHiddenCommands() const { return skipping; }

    // The graphics context was re-created (the platform dropped the old one, and with it every
    // GL object). On the new, current context: forgets the old names without deleting them,
    // invalidates the state cache, rebuilds the programs and buffers, has the texture cache
    // rebuild its textures from their sources, re-uploads every texture it had shown (the
    // others from the pixels they keep), posts the came-to-foreground notification
    // (NotificationCenter::kCameToForeground) and restores the default GL settings. False when
    // the programs do not build: nothing is drawn then, but the notification still goes out.
    bool reloadGraphics();
    // The context is gone for good (tests, shutdown after the platform destroyed it): forget
    // every GL name without touching GL.
    void loseContext();

    GLStateCache& getStateCache() { return stateCache; }
    const GLStateCache& getStateCache() const { return stateCache; }
    // Textures that have a GPU copy made by this renderer.
    size_t getTextureCount() const { return textures.size(); }
    // Bytes of the GPU copies this renderer made (mipmaps none).
    size_t getTextureBytes() const;
    // This renderer's GL name for a texture; 0 if not uploaded.
    uint32_t getTextureName(const Texture2D* texture) const;
    // Commands dropped because their indices pointed past their vertices or their texture had
    // no pixels to upload.
    unsigned getRejectedCommands() const { return rejectedCommands; }

    // Vertices one draw can address with 16-bit indices; joining stops there.
    static constexpr size_t kMaxIndexedVertices = 65536;

  private:
    struct TextureEntry {
        uint32_t name = 0;
        unsigned revision = 0;
        bool uploaded = false;
        bool failed = false;  // this revision could not be uploaded; not retried
        size_t bytes = 0;     // on the GPU, at the texture's format
        bool opaque = false;  // every texel of the uploaded picture has full alpha
    };

    void onTextureDestroyed(Texture2D* texture) override;
    void applyDefaultState();
    void destroyGLObjects();
    // The GL name to bind for a command's texture, uploading first if needed; 0 when it has
    // nothing to show.
    uint32_t prepareTexture(const Texture2D* texture, bool& opaque);
    bool uploadTexture(const Texture2D* texture, TextureEntry& entry);
    // The draw being gathered: consecutive commands of one state. Triangles within the 16-bit
    // range join (commands without indices get 0, 1, 2, ...); a strip, or unindexed triangles
    // beyond that range, is a draw of its own.
    struct PendingDraw {
        bool active = false;
        bool joinable = true;
        bool indexed = true;
        Primitive primitive = Primitive::Triangles;
        const Texture2D* texture = nullptr;
        uint32_t textureName = 0;
        unsigned textureRevision = 0;
        GLProgram::Kind family = GLProgram::Kind::PositionColor;
        bool blend = true;
        BlendFunc blendFunc;
        bool allWhite = true;  // every vertex untinted: the texture-only program will do
    };

    // A command of the frame waiting for endFrame or flush; its geometry is in queuedVertices
    // and queuedIndices.
    struct QueuedCommand {
        Primitive primitive = Primitive::Triangles;
        const Texture2D* texture = nullptr;
        uint32_t textureName = 0;
        GLProgram::Kind family = GLProgram::Kind::PositionColor;
        bool blend = true;
        BlendFunc blendFunc;
        size_t firstVertex = 0;
        size_t vertexCount = 0;
        bool indexed = false;
        size_t firstIndex = 0;
        size_t indexCount = 0;
    };

    static bool isWellFormed(const DrawCommand& command);
    // True when drawing the command sets every pixel of the frame regardless of what is there.
    bool hidesFrame(const DrawCommand& command, bool textureOpaque) const;
    bool textureNeedsUpload(const Texture2D* texture) const;
    bool queueUses(const Texture2D* texture) const;
    void enqueue(const DrawCommand& command, uint32_t textureName, GLProgram::Kind family);
    // Draws the queued commands (joining alike ones) and empties the queue.
    void issueQueued();
    void clearQueue();
    void issue(const DrawCommand& command, uint32_t textureName, GLProgram::Kind family);
    // Issues the draw being gathered.
    void issuePending();
    // The program kind a command needs, with PositionTexture standing for both it and
    // PositionTextureColor (which one is chosen when the joined vertices are known).
    static GLProgram::Kind familyOf(const DrawCommand& command);
    bool joinsPending(const DrawCommand& command, GLProgram::Kind family) const;
    void startPending(const DrawCommand& command, uint32_t textureName, GLProgram::Kind family);
    void appendToPending(const DrawCommand& command);
    GLProgram& programForPending();
    // Copies the pending vertices (and indices rebased onto where they land) into the stream
    // buffers; returns their first vertex and first index there.
    void streamPending(size_t& firstVertex, size_t& firstIndex);
    void specifyVertexLayout();

    bool ready = false;
    std::string lastError;
    Size surfaceSize;
    GLStateCache stateCache;
    GLProgram programs[GLProgram::kKindCount];

    // Projection of the current frame (column-major 4x4) and its serial, so a program gets the
    // matrix once per change rather than once per draw.
    float projection[16] = {};
    unsigned projectionSerial = 0;

    // Streamed geometry: commands are appended; a full buffer is orphaned and refilled from the
    // start. Indices are rebased onto the command's first vertex, which keeps them 16-bit.
    uint32_t vertexBuffer = 0;
    uint32_t indexBuffer = 0;
    size_t vertexCapacity = 0;  // in vertices
    size_t indexCapacity = 0;   // in indices
    size_t vertexCursor = 0;
    size_t indexCursor = 0;
    bool layoutSpecified = false;

    bool joining = true;
    bool skipping = true;
    std::vector<QueuedCommand> queued;
    std::vector<Vertex> queuedVertices;
    std::vector<uint16_t> queuedIndices;
    PendingDraw pending;
    std::vector<Vertex> pendingVertices;
    std::vector<uint16_t> pendingIndices;  // from 0 at the pending draw's first vertex

    // Projection and viewport of the current frame.
    Size frameSize;
    Size winSize;

    std::unordered_map<const Texture2D*, TextureEntry> textures;
    // The last texture prepared, to skip the lookup for runs of one texture.
    const Texture2D* lastPrepared = nullptr;
    unsigned lastPreparedRevision = 0;
    uint32_t lastPreparedName = 0;
    bool lastPreparedOpaque = false;

    unsigned rejectedCommands = 0;
};

}  // namespace engine
