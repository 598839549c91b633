// The native methods the Java side calls to load and drive the game. Everything here runs on
// the game's renderer thread (the GL thread on Android; events reach it through
// GLSurfaceView.queueEvent), which is the engine's main thread; only the service callbacks of
// NativeCallbacks.cpp may come from elsewhere.
//

#include <jni.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "TQGameKit/services/TQPlatformBridge.h"
#include "engine/base/NotificationCenter.h"
#include "engine/director/Director.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JniHelper.h"
#include "engine/renderer/GLRenderer.h"
#include "game/application/TQPRJApplication.h"
#include "platform/JniBridgeFunctions.h"
#include "platform/JniPlatformBridge.h"

namespace {

// Android's key code of the back key.
constexpr jint kKeyCodeBack = 4;
// Fingers handled per event; more than any device reports.
constexpr jsize kMaxTouches = 16;
// A frame after a long stall (the debugger, a slow surface) advances the game by at most this.
constexpr float kMaxFrameSeconds = 0.25f;

JniPlatformBridge& platformBridge() {
    static JniPlatformBridge bridge;
    return bridge;
}

// Seconds between frames, measured on the renderer thread. Reset on resume so that the time
// spent in the background does not arrive as one huge step.
class FrameClock {
  public:
    float tick(float firstFrame) {
        const auto now = std::chrono::steady_clock::now();
        float dt = firstFrame;
        if (running) {
            dt = std::chrono::duration<float>(now - last).count();
        }
        last = now;
        running = true;
        return std::clamp(dt, 0.0f, kMaxFrameSeconds);
    }
    void reset() { running = false; }

  private:
    std::chrono::steady_clock::time_point last;
    bool running = false;
};

FrameClock frameClock;

using TouchHandler = void (engine::Director::*)(size_t, const intptr_t*, const float*,
                                                const float*);

// Copies one multi-finger event out of the Java arrays (at most kMaxTouches fingers, as many
// as all three arrays hold) and queues it with the director.
void queueTouches(JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys,
                  TouchHandler handler) {
    if (!env || !ids || !xs || !ys) {
        return;
    }
    jsize count = std::min(
        {env->GetArrayLength(ids), env->GetArrayLength(xs), env->GetArrayLength(ys), kMaxTouches});
    if (count <= 0) {
        return;
    }
    jint idValues[kMaxTouches];
    float xValues[kMaxTouches];
    float yValues[kMaxTouches];
    env->GetIntArrayRegion(ids, 0, count, idValues);
    env->GetFloatArrayRegion(xs, 0, count, xValues);
    env->GetFloatArrayRegion(ys, 0, count, yValues);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return;
    }
    intptr_t touchIds[kMaxTouches];
    for (jsize i = 0; i < count; ++i) {
        touchIds[i] = idValues[i];
    }
    (engine::Director::getInstance()->*handler)(static_cast<size_t>(count), touchIds, xValues,
                                                yValues);
}

}  // namespace

extern "C" {

// Library load: keeps the virtual machine, finds the bridge class on this (the loading)
// thread, and sends the kit's outside calls to the Java side.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    engine::JniHelper::setJavaVM(vm);
    engine::JniHelper::setBridgeClass(kTlmBridgeClassName);
    TQPlatformBridge::setCurrent(&platformBridge());
    return JNI_VERSION_1_4;
}

// Where the game's resources are unpacked, where it keeps its data, and the device's language
// code; called once before the first renderer initialisation.
JNIEXPORT void JNICALL Java_com_tlm_game_TlmNative_nativeSetEnvironment(JNIEnv* env, jclass,
                                                                        jstring resourceRoot,
                                                                        jstring dataDirectory,
                                                                        jstring languageCode) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string root = engine::JniHelper::jstringToString(env, resourceRoot);
    const std::string data = engine::JniHelper::jstringToString(env, dataDirectory);
    const std::string language = engine::JniHelper::jstringToString(env, languageCode);
    if (!root.empty()) {
        files->setResourceRoot(root);
    }
    if (!data.empty()) {
        files->setWritablePath(data);
    }
    if (!language.empty()) {
        engine::Device::setLanguageCode(language);
    }
}

// Renderer initialisation with the drawing surface's size in pixels. The first call creates the
// one application and runs it (its launch sets up the display and runs the first scene); a
// later call means the platform dropped the graphics context and made a new surface.
JNIEXPORT void JNICALL Java_com_tlm_game_TlmNative_nativeInit(JNIEnv*, jclass, jint width,
                                                              jint height) {
    if (!engine::Application::getInstance()) {
        engine::Director* director = engine::Director::getInstance();
        director->setFrameSize(engine::Size(static_cast<float>(width), static_cast<float>(height)));
        // The surface's context is current on this thread. Without one (a JVM without a
        // display) the programs do not build and the game runs without drawing.
        static engine::GLRenderer renderer;
        renderer.setSurfaceSize(
            engine::Size(static_cast<float>(width), static_cast<float>(height)));
        if (renderer.init()) {
            director->setRenderer(&renderer);
        }
        // Lives until the process ends; the platform never makes a second one.
        auto* application = new TQPRJApplication();
        application->run();
        return;
    }
    // The context was lost: the GL renderer rebuilds its state (cache, programs, buffers, every
    // texture), posts the came-to-foreground notification and restores the default GL settings;
    // no game code runs. Without a GL renderer there is nothing to rebuild but the notice.
    engine::Director* director = engine::Director::getInstance();
    if (auto* gl = dynamic_cast<engine::GLRenderer*>(director->getRenderer())) {
        gl->setSurfaceSize(engine::Size(static_cast<float>(width), static_cast<float>(height)));
        gl->reloadGraphics();
        return;
    }
    engine::NotificationCenter::getInstance()->postNotification(
        engine::NotificationCenter::kCameToForeground);
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM*, void*) {
    TQPlatformBridge::setCurrent(nullptr);
    engine::JniHelper::setJavaVM(nullptr);
}

// One frame of the game.
JNIEXPORT void JNICALL Java_com_tlm_game_TlmNative_nativeRender(JNIEnv*, jclass) {
    engine::Director* director = engine::Director::getInstance();
    director->mainLoop(frameClock.tick(director->getAnimationInterval()));
}

// The activity went to the background.
JNIEXPORT void JNICALL Java_com_tlm_game_TlmNative_nativeOnPause(JNIEnv*, jclass) {
    if (engine::Application* application = engine::Application::getInstance()) {
        application->applicationDidEnterBackground();
    }
}

// The activity came back to the foreground.
JNIEXPORT void JNICALL Java_com_tlm_game_TlmNative_nativeOnResume(JNIEnv*, jclass) {
    frameClock.reset();
    if (engine::Application* application = engine::Application::getInstance()) {
        application->applicationWillEnterForeground();
    }
}

// Touches in surface pixels (origin top-left), delivered to the game at the next frame.
JNIEXPORT void JNICALL Java_com_tlm_game_TlmNative_nativeTouchesBegin(JNIEnv*, jclass, jint id,
                                                                      jfloat x, jfloat y) {
    engine::Director::getInstance()->handleTouchBegin(id, x, y);
}

JNIEXPORT void JNICALL Java_com_tlm_game_TlmNative_nativeTouchesEnd(JNIEnv*, jclass, jint id,
                                                                    jfloat x, jfloat y) {
    engine::Director::getInstance()->handleTouchEnd(id, x, y);
}

JNIEXPORT void JNICALL Java_com_tlm_game_TlmNative_nativeTouchesMove(JNIEnv* env, jclass,
                                                                     jintArray ids, jfloatArray xs,
                                                                     jfloatArray ys) {
    queueTouches(env, ids, xs, ys, &engine::Director::handleTouchesMove);
}

JNIEXPORT void JNICALL Java_com_tlm_game_TlmNative_nativeTouchesCancel(JNIEnv* env, jclass,
                                                                       jintArray ids,
                                                                       jfloatArray xs,
                                                                       jfloatArray ys) {
    queueTouches(env, ids, xs, ys, &engine::Director::handleTouchesCancel);
}

// A key went down; true when the game takes it (the back key), false to let the activity
// handle it.
JNIEXPORT jboolean JNICALL Java_com_tlm_game_TlmNative_nativeKeyDown(JNIEnv*, jclass,
                                                                     jint keyCode) {
    if (keyCode != kKeyCodeBack) {
        return JNI_FALSE;
    }
    engine::Director::getInstance()->handleKeyBackClicked();
    return JNI_TRUE;
}

}  // extern "C"
