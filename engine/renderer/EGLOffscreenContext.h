#pragma once

#include <string>

namespace engine {

// An OpenGL ES 2 context drawing into an off-screen EGL pbuffer, for headless screenshots and
// GL tests. It asks for Mesa's surfaceless platform (no display server; llvmpipe renders on the
// CPU) and falls back to the default display where that platform is missing.
//
// Contexts in one process share the EGL display, which stays open until terminateDisplay or
// the end of the process (an exit handler terminates it, so the driver's threads end first).
class EGLOffscreenContext {
  public:
    // Terminates the shared display and ends the driver's threads, once every context is
    // destroyed; false (nothing done) while one still exists. The next create opens it again.
    static bool terminateDisplay();

    EGLOffscreenContext() = default;
    ~EGLOffscreenContext();
    EGLOffscreenContext(const EGLOffscreenContext&) = delete;
    EGLOffscreenContext& operator=(const EGLOffscreenContext&) = delete;

    // Creates a `width` x `height` RGBA8888 pbuffer and a context, and makes them current.
    // On failure logs one line, keeps the reason in getLastError and leaves nothing behind.
    bool create(unsigned width, unsigned height);
    void destroy();
    bool makeCurrent();
    // Detaches the context from this thread (it stays valid).
    void releaseCurrent();
    // Finishes the frame's drawing (there is nothing to present for a pbuffer).
    void finish();

    bool isValid() const { return context != nullptr; }
    unsigned getWidth() const { return width; }
    unsigned getHeight() const { return height; }
    const std::string& getLastError() const { return lastError; }
    // The GL_RENDERER text of the context, for reports ("llvmpipe ...").
    std::string getRendererName() const;

  private:
    bool fail(const std::string& reason);

    void* display = nullptr;
    void* config = nullptr;
    void* surface = nullptr;
    void* context = nullptr;
    unsigned width = 0;
    unsigned height = 0;
    std::string lastError;
};

}  // namespace engine
