/*
 * Opens a real SDL window with a GL context and checks both ends of it: the pixels drawn into the
 * back buffer, and the input that reaches a probe layer, the host's input callback and the
 * application. The fixture opens the host, sets a design size of half the window and starts a
 * scene with a red layer and the probe. A test installs a frame callback that pushes made-up input
 * or samples pixels at chosen frame numbers, then calls run, which blocks until the frame limit or
 * a quit. The expectations come after run, because the callbacks write into locals captured by
 * reference.
 */
#include "desktop/WindowHost.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TQGameKit/physics/TQB2DebugDrawNode.h"
#include "engine/director/Director.h"
#include "engine/platform/Application.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "tests/engine/ProbeLayer.h"
#include "tests/support/SingleInstances.h"

namespace {

using engine::Color4B;
using engine::Vec2;

// An application that only counts the platform's events and stops and starts the animation as
// the real one does.
class CountingApplication : public engine::Application {
  public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {
        ++backgrounds;
        engine::Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        engine::Director::getInstance()->startAnimation();
    }
    // Each counter goes up once per callback, so an exact count shows a doubled notification as
    // well as a lost one.
    int backgrounds = 0;
    int foregrounds = 0;
};

// The window tests need a display: ctest runs them under `xvfb-run -a` (window_host_xvfb).
class WindowHostTest : public tlmtest::SingleInstancesTest {
  protected:
    void SetUp() override {
        // SDL can open a window through X11 or Wayland, so one of the two variables is enough. An
        // empty value counts as unset.
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if ((!x11 || !*x11) && (!wayland || !*wayland)) {
            // The skip returns from SetUp and the test body is not run, but TearDown still is.
            // host is null then, and resetting a null unique_ptr does nothing.
            GTEST_SKIP() << "no display; ctest runs these under xvfb-run (window_host_xvfb)";
        }
        host = std::make_unique<WindowHost>(engine::Size(960, 640));
        std::string error;
        ASSERT_TRUE(host->open(error)) << error;
        engine::Director* director = engine::Director::getInstance();
        // With the width fixed, 960 pixels over 480 units give a scale of 2, and 640 pixels of
        // height then show exactly 320 units. The touch positions expected in the tests follow
        // from this scale.
        director->setDesignResolutionSize(engine::Size(480, 320),
                                          engine::ResolutionPolicy::FixedWidth);
        scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create(Color4B(255, 0, 0, 255)));
        // The probe writes into the fixture's vector through this pointer, so the vector must
        // outlive the layer's last event.
        probe = engine::ProbeLayer::create("probe", &heard);
        probe->claims = true;
        probe->setTouchEnabled(true);
        scene->addChild(probe);
        director->runWithScene(scene);
    }

    void TearDown() override {
        // While the window and its context are still there.
        SingleInstancesTest::TearDown();
        host.reset();
        // The switch is static and outlives the fixture. The key test flips it, so it is turned
        // off for the next test in the same process.
        TQB2DebugDrawNode::setDebugDrawEnabled(false);
    }

    // The colour of the window's back buffer at a window pixel (origin top-left).
    Color4B pixelAt(int x, int y) const {
        // GL counts rows from the bottom, so the row is flipped: in a drawable 640 pixels high, y
        // = 100 reads row 539. The size is asked for on each call because one test resizes the
        // window.
        const engine::Size drawable = host->getDrawableSize();
        unsigned char rgba[4] = {};
        glReadPixels(x, static_cast<int>(drawable.height) - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba);
        // Alpha is set to 255 whatever was read, so comparisons depend on the colour channels
        // only.
        return Color4B(rgba[0], rgba[1], rgba[2], 255);
    }

    // Leaves out the back key and keeps the order of arrival. The pointers refer to elements of
    // heard and hold only until it grows, so call this after run has returned.
    std::vector<const engine::HeardInput*> touchesHeard() const {
        std::vector<const engine::HeardInput*> touches;
        for (const engine::HeardInput& input : heard) {
            if (input.event != "back") {
                touches.push_back(&input);
            }
        }
        return touches;
    }

    std::unique_ptr<WindowHost> host;
    // Borrowed pointers: the fixture never deletes the scene or the probe, and both stay null when
    // SetUp is skipped.
    engine::Scene* scene = nullptr;
    engine::ProbeLayer* probe = nullptr;
    std::vector<engine::HeardInput> heard;
};

// Window y grows downwards and design y upwards, so the motion to (730, 470) is heard as (730 / 2,
// (640 - 470) / 2) = (365, 85).
TEST_F(WindowHostTest, RunsFramesAndTurnsAClickIntoATouch) {
    EXPECT_EQ(host->getDrawableSize(), engine::Size(960, 640));
    EXPECT_EQ(engine::Director::getInstance()->getFrameSize(), engine::Size(960, 640));
    EXPECT_FALSE(host->getViewport().isLetterboxed());

    Color4B drawn;
    host->setFrameCallback([&](long frame) {
        if (frame == 20) {
            // Window pixel (720, 480) of a 960x640 frame is design point (360, 80).
            host->pushMouseButton(true, 720, 480);
            host->pushMouseMotion(730, 470, true);
            host->pushMouseButton(false, 740, 460);
        }
        if (frame == 30) {
            drawn = pixelAt(100, 100);
        }
    });
    EXPECT_EQ(host->run(300), 0);
    EXPECT_EQ(host->getFramesDrawn(), 300);
    EXPECT_EQ(drawn, Color4B(255, 0, 0, 255)) << "the GL renderer drew the red layer";

    const auto touches = touchesHeard();
    ASSERT_EQ(touches.size(), 3u);
    EXPECT_EQ(touches[0]->event, "touchesBegan");
    EXPECT_EQ(touches[0]->ids, std::vector<intptr_t>{WindowHost::kMouseTouchId});
    EXPECT_EQ(touches[0]->location, Vec2(360, 80));
    EXPECT_EQ(touches[1]->event, "touchesMoved");
    EXPECT_EQ(touches[1]->location, Vec2(365, 85));
    EXPECT_EQ(touches[2]->event, "touchesEnded");
    EXPECT_EQ(touches[2]->location, Vec2(370, 90));
}

// The callback gets positions in frame pixels with y still growing downwards, not in design units:
// the press is heard as (720, 480) where a layer gets (360, 80).
TEST_F(WindowHostTest, TheHostHearsEveryInputHandedToTheDirector) {
    struct Heard {
        WindowHost::Input input;
        engine::Vec2 frame;
    };
    std::vector<Heard> inputs;
    host->setInputCallback([&](WindowHost::Input input, const engine::Vec2& frame) {
        inputs.push_back({input, frame});
    });
    host->setFrameCallback([&](long frame) {
        if (frame == 5) {
            host->pushMouseButton(true, 720, 480);
            host->pushMouseMotion(730, 470, true);
            host->pushMouseButton(false, 740, 460);
            host->pushKey(SDLK_ESCAPE);
            // Without the button held, a motion is no touch and is not heard.
            host->pushMouseMotion(100, 100, false);
        }
    });
    EXPECT_EQ(host->run(20), 0);
    ASSERT_EQ(inputs.size(), 4u);
    EXPECT_EQ(inputs[0].input, WindowHost::Input::Down);
    EXPECT_EQ(inputs[0].frame, Vec2(720, 480));
    EXPECT_EQ(inputs[1].input, WindowHost::Input::Move);
    EXPECT_EQ(inputs[1].frame, Vec2(730, 470));
    EXPECT_EQ(inputs[2].input, WindowHost::Input::Up);
    EXPECT_EQ(inputs[2].frame, Vec2(740, 460));
    EXPECT_EQ(inputs[3].input, WindowHost::Input::Back);
}

// The 960x640 frame has a ratio of 1.5, so in 1280x720 the height limits it: 720 * 1.5 = 1080
// pixels wide, which leaves a bar of 100 pixels on each side. x = 50 lies in the left bar and x =
// 1230 in the right one, which starts at 1180.
TEST_F(WindowHostTest, AResizedWindowLetterboxesTheFrameAndMapsClicksAcrossTheBars) {
    host->resizeWindow(1280, 720);
    struct Probe {
        const char* name;
        int x, y;  // window pixels
        Color4B expected;
    };
    const Probe kProbes[] = {
        {"left bar", 50, 360, {0, 0, 0, 255}},
        {"frame", 640, 360, {255, 0, 0, 255}},
        {"right bar", 1230, 360, {0, 0, 0, 255}},
    };
    std::vector<Color4B> seen;
    host->setFrameCallback([&](long frame) {
        if (frame == 5) {
            host->pushMouseButton(true, 50, 360);  // on the bar: no touch
            host->pushMouseButton(false, 50, 360);
            host->pushMouseButton(true, 640, 360);  // the centre of the frame
            host->pushMouseButton(false, 640, 360);
        }
        if (frame == 10) {
            for (const Probe& p : kProbes) {
                seen.push_back(pixelAt(p.x, p.y));
            }
        }
    });
    EXPECT_EQ(host->run(20), 0);
    EXPECT_EQ(host->getDrawableSize(), engine::Size(1280, 720));
    EXPECT_EQ(engine::Director::getInstance()->getFrameSize(), engine::Size(960, 640))
        << "the frame keeps its size";
    EXPECT_TRUE(host->getViewport().isLetterboxed());
    ASSERT_EQ(seen.size(), 3u);
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(kProbes[i].name);
        EXPECT_EQ(seen[i], kProbes[i].expected);
    }
    const auto touches = touchesHeard();
    // Only the second click counts: a press on the bar starts no touch, so its release ends none.
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0]->event, "touchesBegan");
    EXPECT_EQ(touches[0]->location, Vec2(240, 160));
    EXPECT_EQ(touches[1]->event, "touchesEnded");
}

TEST_F(WindowHostTest, KeysAndWindowEventsReachTheGameAndItsApplication) {
    // Constructing the application makes it the one getInstance returns. The assertion checks this
    // first, as the counters depend on it.
    CountingApplication application;
    ASSERT_EQ(engine::Application::getInstance(), &application);
    probe->setKeypadEnabled(true);
    // F3 flips the switch instead of setting it, so the test compares with the value from before.
    const bool debugDrawBefore = TQB2DebugDrawNode::isDebugDrawEnabled();

    host->setFrameCallback([&](long frame) {
        switch (frame) {
            case 2:
                host->pushKey(SDLK_ESCAPE);
                host->pushKey(SDLK_F3);
                break;
            case 4:
                // Minimised and restored, then focus lost and regained.
                host->pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
                host->pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
                break;
            case 6:
                host->pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
                // Losing the focus counts as going to the background just as minimising does.
                // Together with frames 4 and 8 this makes three round trips.
                host->pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
                break;
            case 8:
                // A press, then the window loses focus: the touch is cancelled.
                host->pushMouseButton(true, 100, 100);
                host->pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
                host->pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
                break;
            case 12: {
                // Closing the window ends the loop.
                SDL_Event quit;
                SDL_zero(quit);
                quit.type = SDL_QUIT;
                // SDL copies the event into its queue, so the local may go out of scope.
                SDL_PushEvent(&quit);
                break;
            }
            default:
                break;
        }
    });
    EXPECT_EQ(host->run(1000), 0);
    // Frames are numbered from 0, so 0 to 12 make 13. The limit of 1000 only ends a run in which
    // the quit is missed.
    EXPECT_EQ(host->getFramesDrawn(), 13) << "quit after frame 12";
    EXPECT_EQ(application.backgrounds, 3);
    EXPECT_EQ(application.foregrounds, 3);
    EXPECT_FALSE(host->isInBackground());
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
    EXPECT_NE(TQB2DebugDrawNode::isDebugDrawEnabled(), debugDrawBefore) << "F3 switched it";

    std::vector<std::string> events;
    for (const engine::HeardInput& input : heard) {
        events.push_back(input.event);
    }
    // F3 leaves no entry, and the first two trips to the background cancel nothing because no
    // touch is down.
    EXPECT_EQ(events, (std::vector<std::string>{"back", "touchesBegan", "touchesCancelled"}));
}

}  // namespace
