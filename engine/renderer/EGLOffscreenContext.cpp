#include "engine/renderer/EGLOffscreenContext.h"

// Only the EGL types: no window-system headers.
#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "engine/base/Log.h"

namespace engine {

namespace {

// The display is opened once and kept until the process ends: terminating and re-initialising
// it for every context costs a driver load each time (and Mesa leaks a little per cycle).
EGLDisplay sharedDisplay = EGL_NO_DISPLAY;
// Contexts created and not yet destroyed, over every display use.
int liveContexts = 0;

// Keeps the drivers the display loaded mapped after it is terminated. The driver keeps a little
// bookkeeping of its own for the life of the process; unloaded, that would read as leaks in a
// sanitizer build, and reloading for a later display costs a full driver load.
void pinLoadedDrivers() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "/dri/") != nullptr) {
                // Takes a reference that is never given back; NOLOAD: only what is loaded.
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}

void terminateSharedDisplay() {
    eglMakeCurrent(sharedDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    // Also frees the contexts and surfaces still alive.
    eglTerminate(sharedDisplay);
    eglReleaseThread();
    sharedDisplay = EGL_NO_DISPLAY;
}

// Run at exit: the driver's threads (llvmpipe's rasterisers and thread pool, the shader cache
// writer) belong to the display and live until it is terminated. Left running, they meet the
// exit-time leak check of a sanitizer build half torn down.
void terminateDisplayAtExit() {
    if (sharedDisplay != EGL_NO_DISPLAY) {
        terminateSharedDisplay();
    }
}

bool hasExtension(const char* list, const char* name) {
    if (!list) {
        return false;
    }
    const size_t length = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
        const bool startOk = p == list || p[-1] == ' ';
        const bool endOk = p[length] == ' ' || p[length] == '\0';
        if (startOk && endOk) {
            return true;
        }
    }
    return false;
}

EGLDisplay openDisplay() {
    if (sharedDisplay != EGL_NO_DISPLAY) {
        return sharedDisplay;
    }
#if defined(__SANITIZE_ADDRESS__)
    // llvmpipe compiles shaders with LLVM, whose thread-local storage is allocated dynamically on
    // the drawing thread. The leak checker of GCC's sanitizers reads such blocks with a guess
    // that fails when one lands 16 bytes into a page, and its exit check then crashes ("Tracer
    // caught signal 11"). Sanitizer builds draw with softpipe, Mesa's other CPU renderer, which
    // uses no LLVM; a driver the user names is kept.
    setenv("GALLIUM_DRIVER", "softpipe", 0);
#endif
    EGLDisplay display = EGL_NO_DISPLAY;
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless") &&
        hasExtension(clientExtensions, "EGL_EXT_platform_base")) {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            display =
                getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        }
    }
    if (display == EGL_NO_DISPLAY) {
        display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    }
    if (display == EGL_NO_DISPLAY) {
        return EGL_NO_DISPLAY;
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        return EGL_NO_DISPLAY;
    }
    pinLoadedDrivers();
    static const bool registered = std::atexit(terminateDisplayAtExit) == 0;
    (void)registered;
    sharedDisplay = display;
    return display;
}

}  // namespace

bool EGLOffscreenContext::terminateDisplay() {
    if (sharedDisplay == EGL_NO_DISPLAY) {
        return true;
    }
    if (liveContexts > 0) {
        return false;
    }
    terminateSharedDisplay();
    return true;
}

EGLOffscreenContext::~EGLOffscreenContext() {
    destroy();
}

bool EGLOffscreenContext::fail(const std::string& reason) {
    char code[32];
    std::snprintf(code, sizeof code, " (EGL 0x%04x)", static_cast<unsigned>(eglGetError()));
    lastError = reason + code;
    log(LogLevel::Error, "engine: EGLOffscreenContext: %s", lastError.c_str());
    destroy();
    return false;
}

bool EGLOffscreenContext::create(unsigned w, unsigned h) {
    destroy();
    lastError.clear();
    if (w == 0 || h == 0 || w > 16384 || h > 16384) {
        lastError = "invalid size " + std::to_string(w) + "x" + std::to_string(h);
        log(LogLevel::Error, "engine: EGLOffscreenContext: %s", lastError.c_str());
        return false;
    }
    EGLDisplay eglDisplay = openDisplay();
    if (eglDisplay == EGL_NO_DISPLAY) {
        lastError = "no EGL display";
        log(LogLevel::Error, "engine: EGLOffscreenContext: %s", lastError.c_str());
        return false;
    }
    display = eglDisplay;

    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig chosen = nullptr;
    EGLint configCount = 0;
    if (!eglChooseConfig(eglDisplay, configAttributes, &chosen, 1, &configCount) ||
        configCount < 1) {
        return fail("no RGBA8888 pbuffer configuration for OpenGL ES 2");
    }
    config = chosen;

    const EGLint surfaceAttributes[] = {EGL_WIDTH, static_cast<EGLint>(w), EGL_HEIGHT,
                                        static_cast<EGLint>(h), EGL_NONE};
    EGLSurface eglSurface = eglCreatePbufferSurface(eglDisplay, chosen, surfaceAttributes);
    if (eglSurface == EGL_NO_SURFACE) {
        return fail("cannot create a " + std::to_string(w) + "x" + std::to_string(h) + " pbuffer");
    }
    surface = eglSurface;

    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        return fail("OpenGL ES is not available");
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext eglContext = eglCreateContext(eglDisplay, chosen, EGL_NO_CONTEXT, contextAttributes);
    if (eglContext == EGL_NO_CONTEXT) {
        return fail("cannot create an OpenGL ES 2 context");
    }
    context = eglContext;
    ++liveContexts;
    width = w;
    height = h;
    if (!makeCurrent()) {
        return fail("cannot make the context current");
    }
    return true;
}

void EGLOffscreenContext::destroy() {
    if (!display) {
        return;
    }
    EGLDisplay eglDisplay = display;
    if (context && eglGetCurrentContext() == context) {
        // Work still queued for the driver's threads is done before the context goes.
        glFinish();
        eglMakeCurrent(eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (context) {
        eglDestroyContext(eglDisplay, context);
        --liveContexts;
    }
    if (surface) {
        eglDestroySurface(eglDisplay, surface);
    }
    context = nullptr;
    surface = nullptr;
    config = nullptr;
    display = nullptr;
    width = 0;
    height = 0;
}

bool EGLOffscreenContext::makeCurrent() {
    if (!context) {
        return false;
    }
    return eglMakeCurrent(display, surface, surface, context) == EGL_TRUE;
}

void EGLOffscreenContext::releaseCurrent() {
    if (context && eglGetCurrentContext() == context) {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
}

void EGLOffscreenContext::finish() {
    if (context) {
        glFinish();
    }
}

std::string EGLOffscreenContext::getRendererName() const {
    if (!context || eglGetCurrentContext() != context) {
        return std::string();
    }
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return text ? std::string(text) : std::string();
}

}  // namespace engine
