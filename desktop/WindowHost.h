#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/renderer/LetterboxViewport.h"

struct SDL_Window;
union SDL_Event;

namespace engine {
class GLRenderer;
}

// The desktop window of the game: an SDL2 window with an OpenGL ES 2 context, drawn by the
// engine's GL renderer, and the frame loop around Director::mainLoop with the real time between
// frames. Input becomes what a phone would send:
// - the left mouse button is a finger (window pixels to the director's frame pixels, across the
//   letterbox bars: the frame keeps its size and aspect when the window is resized),
// - touch-screen fingers are fingers,
// - Esc is the back key, F11 switches full screen, F3 switches the physics debug drawing,
// - minimising or losing focus sends the application to the background, coming back brings it to
//   the foreground, closing the window ends the loop.
class WindowHost {
  public:
    static constexpr int kDefaultWidth = 960;
    static constexpr int kDefaultHeight = 640;
    // A frame after a stall (a debugger, dragging the window) advances the game by at most this.
    static constexpr float kMaxFrameSeconds = 0.25f;
    // The director's touch id of the mouse; fingers get theirs from SDL (plus kFingerIdBase).
    static constexpr intptr_t kMouseTouchId = 1;
    static constexpr intptr_t kFingerIdBase = 100;

    // `windowSize` in window coordinates; the director's frame is the drawable size it gets.
    explicit WindowHost(const engine::Size& windowSize = engine::Size(kDefaultWidth,
                                                                      kDefaultHeight));
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Opens the window and its GL context, sets the director's frame size to the drawable size
    // and makes the GL renderer the director's. False with `error` set when SDL, the window, the
    // context or the shaders fail (nothing is left open then).
    bool open(std::string& error);
    bool isOpen() const { return window != nullptr; }

    // Runs frames until the window is closed, requestQuit is called (the desktop host calls it
    // when the game is over), or `maxFrames` frames were drawn (0: no limit). Returns the
    // process exit code.
    int run(long maxFrames = 0);
    // Ends the loop after the current frame.
    void requestQuit() { quitRequested = true; }

    // Called after every drawn frame (before the buffers are swapped, so GL reads see it) with
    // the frame's number, counted from 0. Tests push events and read pixels here.
    void setFrameCallback(std::function<void(long frame)> callback) {
        frameCallback = std::move(callback);
    }

    // Called for every key pressed (an SDL key code) before the window's own keys; a callback
    // that answers true has handled it. The level designer's keys come here.
    void setKeyCallback(std::function<bool(int32_t key)> callback) {
        keyCallback = std::move(callback);
    }
    // Steps and draws one display frame given the real seconds since the last one, in place of
    // Director::mainLoop with them (a host that runs fixed frames at its own pace).
    void setStepper(std::function<void(float seconds)> callback) { stepper = std::move(callback); }

    // What the mouse and the back key send to the director, as a phone's finger would.
    enum class Input { Down, Move, Up, Back };
    // Called for each input the window hands to the director, with its position in the
    // director's frame pixels (origin top-left; unused for Back). The host records replays here.
    void setInputCallback(
        std::function<void(Input input, const engine::Vec2& framePixel)> callback) {
        inputCallback = std::move(callback);
    }

    // Synthetic input through SDL's own queue (SDL_PushEvent), handled like the real thing at
    // the next frame; positions in window coordinates (origin top-left).
    void pushMouseButton(bool down, int x, int y);
    void pushMouseMotion(int x, int y, bool leftHeld);
    void pushKey(int32_t sdlKeycode);
    void pushWindowEvent(uint8_t sdlWindowEventId);
    void resizeWindow(int width, int height);

    // The drawable's size in pixels and where the frame lands on it.
    engine::Size getDrawableSize() const;
    const engine::LetterboxViewport& getViewport() const { return viewport; }
    // Window coordinates (origin top-left) to the director's frame pixels.
    engine::Vec2 windowToFrame(const engine::Vec2& windowPoint) const;
    bool isInBackground() const { return inBackground; }
    bool isFullscreen() const { return fullscreen; }
    bool hasVsync() const { return vsync; }
    long getFramesDrawn() const { return framesDrawn; }
    engine::GLRenderer* getRenderer() const { return renderer.get(); }

  private:
    void close();
    void handleEvent(const SDL_Event& event);
    void handleWindowEvent(const SDL_Event& event);
    void updateSurface();
    void enterBackground();
    void enterForeground();
    void toggleFullscreen();
    // Finger bookkeeping: fingers that began on the frame, so their moves and ends follow.
    bool isFingerActive(int64_t finger) const;
    void setFingerActive(int64_t finger, bool active);
    float nextFrameSeconds();

    engine::Size requestedSize;
    SDL_Window* window = nullptr;
    void* glContext = nullptr;
    bool sdlStarted = false;
    std::unique_ptr<engine::GLRenderer> renderer;
    engine::LetterboxViewport viewport;
    int windowWidth = 0;
    int windowHeight = 0;

    bool quitRequested = false;
    bool inBackground = false;
    bool fullscreen = false;
    bool vsync = false;
    bool mouseDown = false;
    static constexpr int kMaxFingers = 16;
    int64_t activeFingers[kMaxFingers] = {};
    int activeFingerCount = 0;

    uint64_t lastTick = 0;
    bool clockRunning = false;
    long framesDrawn = 0;
    std::function<void(long)> frameCallback;
    std::function<void(Input, const engine::Vec2&)> inputCallback;
    std::function<bool(int32_t)> keyCallback;
    std::function<void(float)> stepper;
    void reportInput(Input input, const engine::Vec2& framePixel) const {
        if (inputCallback) {
            inputCallback(input, framePixel);
        }
    }
};
