#include "engine/renderer/EGLOffscreenContext.h"

// Only the EGL types: no window-system headers.
#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstring>
#include "engine/base/Log.h"

namespace engine {

namespace {

// The display is opened once and kept for the life of the process: terminating and
// re-initialising it for every context costs a driver load each time (and Mesa leaks a little
// per cycle).
EGLDisplay sharedDisplay = EGL_NO_DISPLAY;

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
    sharedDisplay = display;
    return display;
}

}  // namespace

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
