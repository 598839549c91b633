/*
 * Owns the SDL window, its GL context and the renderer, and drives the director one frame at a
 * time. open must succeed before run; on each pass run drains SDL's queue through handleEvent,
 * then steps, draws, swaps and, without vsync, sleeps off the rest of the frame. Positions go from
 * window coordinates to drawable pixels to frame pixels, using the sizes and viewport that
 * updateSurface caches, so it has to run after each change of window or frame size. Background
 * state, touches in progress and the frame clock are shared between the event handlers and the
 * loop. Synthetic input goes through the same queue and meets the same checks as real input.
 */
#include "desktop/WindowHost.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "TQGameKit/physics/TQB2DebugDrawNode.h"
#include "desktop/StopSignals.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/Application.h"
#include "engine/renderer/GLRenderer.h"

// Only remembers the wanted size; SDL is not touched until open.
WindowHost::WindowHost(const engine::Size& windowSize) : requestedSize(windowSize) {}

WindowHost::~WindowHost() {
    close();
}

// A second call on an open window succeeds and changes nothing. Once SDL has started, each failure
// goes through close, which copes with any half-built state.
bool WindowHost::open(std::string& error) {
    if (window) {
        return true;
    }
    // Under X11, SDL's EGL path gives an OpenGL ES 2 context where GLX may not (Xvfb answers
    // GLXBadFBConfig for ES profiles); our GL code talks to EGL-made contexts only anyway.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // Fingers arrive as touch events only, not also as a synthetic mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The other direction as well: a mouse press repeated as a finger would begin a second touch
    // under another id.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SIGTERM and SIGINT are the host's (StopSignals), in every mode alike.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL: ") + SDL_GetError();
        return false;
    }
    // Set as soon as SDL is up, because close calls SDL_Quit only when this is true.
    sdlStarted = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    // SDL can fall back to a driver that shows nothing. That is refused only when nobody asked for
    // a driver: with the hint set to "dummy", for instance, opening goes on.
    if (driver != nullptr && (asked == nullptr || asked[0] == '\0') &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        error = std::string(
                    "no display: SDL found none to open a window on (it would draw "
                    "with its '") +
                driver + "' driver, unseen); run tlm --headless instead";
        // The message has to be built before this, as the driver's name is SDL's own string and
        // SDL shuts down here.
        close();
        return false;
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    // Each side falls back by itself when it is below 1: a request of 0 x 500 opens 960 x 500.
    // Fractions are cut off.
    const int width =
        requestedSize.width >= 1.0f ? static_cast<int>(requestedSize.width) : kDefaultWidth;
    const int height =
        requestedSize.height >= 1.0f ? static_cast<int>(requestedSize.height) : kDefaultHeight;
    window =
        SDL_CreateWindow("Tolmo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        close();
        return false;
    }
    glContext = SDL_GL_CreateContext(window);
    if (!glContext) {
        error = std::string("no OpenGL ES 2 context: ") + SDL_GetError();
        close();
        return false;
    }
    // The swap interval belongs to the current context, and the renderer's GL calls need one too,
    // so this comes before both.
    SDL_GL_MakeCurrent(window, glContext);
    // Adaptive vsync first, then plain; without either, the loop paces itself.
    vsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;

    renderer = std::make_unique<engine::GLRenderer>();
    if (!renderer->init()) {
        error = "GL renderer: " + renderer->getLastError();
        close();
        return false;
    }
    // The viewport from this call is provisional, as it is fitted to whatever frame size the
    // director had before.
    updateSurface();
    engine::Director* director = engine::Director::getInstance();
    // The frame is the drawable as the window opens; resizing letterboxes it from then on.
    director->setFrameSize(getDrawableSize());
    director->setRenderer(renderer.get());
    // Fitted again now that the frame equals the drawable; without this, input would be mapped
    // through the provisional viewport until the next resize.
    updateSurface();
    return true;
}

// Takes things down in the reverse order of open. Each step checks what exists and clears it, so
// this can run after a partial open, and again from the destructor.
void WindowHost::close() {
    // Detaches the renderer only if the director still uses this one, so a renderer set by someone
    // else stays, and the director keeps no pointer to a destroyed object.
    if (engine::Director::hasInstance() &&
        engine::Director::getInstance()->getRenderer() == renderer.get() && renderer) {
        engine::Director::getInstance()->setRenderer(nullptr);
    }
    // GL calls act on the current context, so ours must be current while the renderer is
    // destroyed, and the context must outlive it.
    if (renderer && window && glContext) {
        SDL_GL_MakeCurrent(window, glContext);
    }
    renderer.reset();
    if (glContext) {
        SDL_GL_DeleteContext(glContext);
        glContext = nullptr;
    }
    if (window) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (sdlStarted) {
        SDL_Quit();
        sdlStarted = false;
    }
}

engine::Size WindowHost::getDrawableSize() const {
    if (!window) {
        return engine::Size();
    }
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return engine::Size(static_cast<float>(w), static_cast<float>(h));
}

// The window size is kept in window coordinates and the viewport in drawable pixels; windowToFrame
// needs both from the same moment.
void WindowHost::updateSurface() {
    if (!window) {
        return;
    }
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    const engine::Size drawable = getDrawableSize();
    if (renderer) {
        renderer->setSurfaceSize(drawable);
    }
    viewport =
        engine::LetterboxViewport::fit(drawable, engine::Director::getInstance()->getFrameSize());
}

// With a 960 x 640 window on a 1920 x 1280 surface, the point (100, 50) becomes (200, 100) before
// the letterbox is taken off. Points on the bars give positions outside the frame, which callers
// must check. The scale is 1 while the window size is unknown.
engine::Vec2 WindowHost::windowToFrame(const engine::Vec2& p) const {
    // Window coordinates and drawable pixels differ on high-density screens.
    const float sx = windowWidth > 0 ? static_cast<float>(viewport.surfaceWidth) / windowWidth : 1;
    const float sy =
        windowHeight > 0 ? static_cast<float>(viewport.surfaceHeight) / windowHeight : 1;
    return viewport.surfaceToFrame(engine::Vec2(p.x * sx, p.y * sy));
}

// Returns 1 only when there is no window; a quit, a stop signal and a reached frame limit all give
// 0.
int WindowHost::run(long maxFrames) {
    if (!window) {
        engine::log(engine::LogLevel::Error, "tlm: the window is not open");
        return 1;
    }
    engine::Director* director = engine::Director::getInstance();
    // A quit requested before this point is forgotten. The total framesDrawn is not reset, so
    // callback numbers carry on from an earlier run while maxFrames counts this run alone.
    quitRequested = false;
    clockRunning = false;
    long drawnThisRun = 0;
    SDL_Event event;
    while (!quitRequested && getStopSignal() == 0) {
        // The whole queue is emptied first, so input that has arrived takes effect in the frame
        // about to be stepped.
        while (SDL_PollEvent(&event)) {
            handleEvent(event);
        }
        if (quitRequested) {
            break;
        }
        if (inBackground) {
            // Nothing is stepped or drawn in the background: sleep until something happens.
            if (SDL_WaitEventTimeout(&event, 100)) {
                handleEvent(event);
            }
            continue;
        }
        // Taken before stepping, so that the pacing below subtracts the time spent on the frame
        // itself.
        const uint64_t frameStart = SDL_GetPerformanceCounter();
        if (stepper) {
            stepper(nextFrameSeconds());
        } else {
            director->mainLoop(nextFrameSeconds());
        }
        // The count goes up after the swap, so the first frame is number 0. A quit requested in
        // here still lets this frame be swapped and counted.
        if (frameCallback) {
            frameCallback(framesDrawn);
        }
        SDL_GL_SwapWindow(window);
        ++framesDrawn;
        ++drawnThisRun;
        if (maxFrames > 0 && drawnThisRun >= maxFrames) {
            break;
        }
        if (!vsync) {
            const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) /
                                   static_cast<double>(SDL_GetPerformanceFrequency());
            const double wait = director->getAnimationInterval() - elapsed;
            // With an interval of 1/60 s and 5 ms of work, about 11.7 ms remain and SDL_Delay gets
            // 11. Anything up to 1 ms is not worth a sleep, as the delay takes whole milliseconds.
            if (wait > 0.001) {
                SDL_Delay(static_cast<uint32_t>(wait * 1000.0));
            }
        }
    }
    return 0;
}

// Call it once per frame, since each call moves lastTick forward. With no running clock it answers
// the nominal animation interval; otherwise the measured time, clamped, so a 2 s stall counts as
// 0.25 s.
float WindowHost::nextFrameSeconds() {
    const uint64_t now = SDL_GetPerformanceCounter();
    float dt = engine::Director::getInstance()->getAnimationInterval();
    if (clockRunning) {
        dt = static_cast<float>(static_cast<double>(now - lastTick) /
                                static_cast<double>(SDL_GetPerformanceFrequency()));
    }
    lastTick = now;
    clockRunning = true;
    return std::clamp(dt, 0.0f, kMaxFrameSeconds);
}

void WindowHost::handleEvent(const SDL_Event& event) {
    engine::Director* director = engine::Director::getInstance();
    switch (event.type) {
        case SDL_QUIT:
            quitRequested = true;
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event);
            break;
        case SDL_KEYDOWN:
            // Holding a key down counts as one press; otherwise a held Esc would send back again
            // and again, and F11 would flicker between modes.
            if (event.key.repeat) {
                break;
            }
            if (keyCallback && keyCallback(event.key.keysym.sym)) {
                break;
            }
            switch (event.key.keysym.sym) {
                case SDLK_ESCAPE:
                case SDLK_AC_BACK:
                    director->handleKeyBackClicked();
                    reportInput(Input::Back, engine::Vec2());
                    break;
                case SDLK_F11:
                    toggleFullscreen();
                    break;
                case SDLK_F3:
                    TQB2DebugDrawNode::setDebugDrawEnabled(
                        !TQB2DebugDrawNode::isDebugDrawEnabled());
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) {
                break;
            }
            {
                const engine::Vec2 frame = windowToFrame(engine::Vec2(
                    static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
                const engine::Size& size = director->getFrameSize();
                // A press on a bar is no touch.
                if (frame.x < 0 || frame.y < 0 || frame.x >= size.width || frame.y >= size.height) {
                    break;
                }
                // Set only for a press that landed on the frame, and it gates the moves and the
                // release. Once begun, a drag is followed even over the bars, so the touch still
                // gets its end.
                mouseDown = true;
                director->handleTouchBegin(kMouseTouchId, frame.x, frame.y);
                reportInput(Input::Down, frame);
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown && event.motion.which != SDL_TOUCH_MOUSEID) {
                const engine::Vec2 frame = windowToFrame(engine::Vec2(
                    static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
                director->handleTouchMove(kMouseTouchId, frame.x, frame.y);
                reportInput(Input::Move, frame);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && mouseDown &&
                event.button.which != SDL_TOUCH_MOUSEID) {
                mouseDown = false;
                const engine::Vec2 frame = windowToFrame(engine::Vec2(
                    static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
                director->handleTouchEnd(kMouseTouchId, frame.x, frame.y);
                reportInput(Input::Up, frame);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are shares of the window's size.
            const engine::Vec2 frame =
                windowToFrame(engine::Vec2(event.tfinger.x * static_cast<float>(windowWidth),
                                           event.tfinger.y * static_cast<float>(windowHeight)));
            const int64_t finger = event.tfinger.fingerId;
            // The offset keeps SDL's finger ids, counted from 0, clear of the mouse's id: finger 3
            // becomes touch 103.
            const intptr_t id = kFingerIdBase + static_cast<intptr_t>(finger);
            if (event.type == SDL_FINGERDOWN) {
                const engine::Size& size = director->getFrameSize();
                // A repeated down of a finger already tracked is dropped, so a touch is not begun
                // twice.
                if (frame.x < 0 || frame.y < 0 || frame.x >= size.width || frame.y >= size.height ||
                    isFingerActive(finger)) {
                    break;
                }
                setFingerActive(finger, true);
                director->handleTouchBegin(id, frame.x, frame.y);
            } else if (isFingerActive(finger)) {
                if (event.type == SDL_FINGERMOTION) {
                    director->handleTouchMove(id, frame.x, frame.y);
                } else {
                    setFingerActive(finger, false);
                    director->handleTouchEnd(id, frame.x, frame.y);
                }
            }
            break;
        }
        default:
            break;
    }
}

void WindowHost::handleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
        // SDL can send both events for one resize; updateSurface reads the sizes afresh, so
        // running twice does no harm.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            updateSurface();
            break;
        // Minimising often loses the focus too; enterBackground ignores the second event, so the
        // application hears of it once.
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            enterForeground();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            quitRequested = true;
            break;
        default:
            break;
    }
}

void WindowHost::enterBackground() {
    if (inBackground) {
        return;
    }
    inBackground = true;
    engine::Director* director = engine::Director::getInstance();
    // Touches in progress will not get their end: the game hears they were cancelled.
    if (mouseDown) {
        mouseDown = false;
        director->handleTouchCancel(kMouseTouchId, 0, 0);
    }
    for (int i = 0; i < activeFingerCount; ++i) {
        director->handleTouchCancel(kFingerIdBase + static_cast<intptr_t>(activeFingers[i]), 0, 0);
    }
    activeFingerCount = 0;
    // The application decides what going to the background means; without one, the director's
    // animation is stopped directly.
    if (engine::Application* application = engine::Application::getInstance()) {
        application->applicationDidEnterBackground();
    } else {
        director->stopAnimation();
    }
}

void WindowHost::enterForeground() {
    if (!inBackground) {
        return;
    }
    inBackground = false;
    // The time away is not one giant step.
    clockRunning = false;
    if (engine::Application* application = engine::Application::getInstance()) {
        application->applicationWillEnterForeground();
    } else {
        engine::Director::getInstance()->startAnimation();
    }
}

void WindowHost::toggleFullscreen() {
    const bool next = !fullscreen;
    // The flag follows only a change SDL accepted, so a refused switch leaves it matching the
    // window.
    if (SDL_SetWindowFullscreen(window, next ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        fullscreen = next;
    }
    updateSurface();
}

// Only the first activeFingerCount entries count; those after them are leftovers from removed
// fingers.
bool WindowHost::isFingerActive(int64_t finger) const {
    return std::find(activeFingers, activeFingers + activeFingerCount, finger) !=
           activeFingers + activeFingerCount;
}

// Adding a known finger or removing an unknown one does nothing. Removal moves the last entry into
// the gap, so order is not kept: taking 5 out of 5, 7, 9 leaves 9, 7.
void WindowHost::setFingerActive(int64_t finger, bool active) {
    int64_t* end = activeFingers + activeFingerCount;
    int64_t* found = std::find(activeFingers, end, finger);
    if (active && found == end && activeFingerCount < kMaxFingers) {
        activeFingers[activeFingerCount++] = finger;
    } else if (!active && found != end) {
        *found = activeFingers[--activeFingerCount];
    }
}

// --- Synthetic input ---------------------------------------------------------------------------

namespace {

// Puts a cleared event of `type` on SDL's queue once `fill` has written its own part, given the
// id of the window the event is for (0 with no window).
template <typename Fill>
void pushEvent(SDL_Window* window, Uint32 type, Fill fill) {
    SDL_Event event;
    // Fields that `fill` leaves alone must read as 0: a stray key repeat flag, for example, would
    // make handleEvent drop the key.
    SDL_zero(event);
    event.type = type;
    fill(event, window ? SDL_GetWindowID(window) : 0);
    // SDL copies the event into its queue, so the local may go out of scope.
    SDL_PushEvent(&event);
}

}  // namespace

void WindowHost::pushMouseButton(bool down, int x, int y) {
    pushEvent(window, down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP,
              [&](SDL_Event& event, Uint32 windowId) {
                  event.button.windowID = windowId;
                  // Mouse 0 differs from SDL_TOUCH_MOUSEID, whose events handleEvent skips.
                  event.button.which = 0;
                  event.button.button = SDL_BUTTON_LEFT;
                  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
                  event.button.clicks = 1;
                  event.button.x = x;
                  event.button.y = y;
              });
}

// `leftHeld` fills in the event's button state only. handleEvent goes by mouseDown, so a motion
// reaches the director only after a press that landed on the frame.
void WindowHost::pushMouseMotion(int x, int y, bool leftHeld) {
    pushEvent(window, SDL_MOUSEMOTION, [&](SDL_Event& event, Uint32 windowId) {
        event.motion.windowID = windowId;
        event.motion.which = 0;
        event.motion.state = leftHeld ? SDL_BUTTON_LMASK : 0;
        event.motion.x = x;
        event.motion.y = y;
    });
}

// Sends the press without a release, which is enough here because handleEvent acts on SDL_KEYDOWN
// alone.
void WindowHost::pushKey(int32_t keycode) {
    pushEvent(window, SDL_KEYDOWN, [&](SDL_Event& event, Uint32 windowId) {
        event.key.windowID = windowId;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = keycode;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(keycode);
    });
}

// Only the notice is queued; the real window is not changed. SDL_WINDOWEVENT_FOCUS_LOST, for
// example, puts the host in the background while the window keeps its focus.
void WindowHost::pushWindowEvent(uint8_t windowEventId) {
    pushEvent(window, SDL_WINDOWEVENT, [&](SDL_Event& event, Uint32 windowId) {
        event.window.windowID = windowId;
        event.window.event = windowEventId;
    });
}

// Sizes of zero or less are ignored. The surface is updated at once instead of waiting for SDL's
// resize event, so positions can be mapped right after the call; the director's frame size stays
// as it was.
void WindowHost::resizeWindow(int width, int height) {
    if (window && width > 0 && height > 0) {
        SDL_SetWindowSize(window, width, height);
        updateSurface();
    }
}
