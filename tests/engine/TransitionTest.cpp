/*
 * Drives fades between probe scenes through a headless host, one frame per step, and checks what
 * each stage draws, which scene the director reports and which life-cycle events the scenes log. A
 * fade starts in the first step after replaceScene with nothing elapsed, so after n steps it has
 * run (n - 1)/60 s; the frame counts in the tests rest on this. The outgoing scene leaves and the
 * incoming one enters at the midpoint, and the incoming scene gets its finish event at the end.
 */
#include "engine/scene/TransitionFade.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProbeLayer.h"
#include "ProbeScene.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/scene/LayerColor.h"
#include "tests/support/LogCapture.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

// The scene marker (red channel) of the first command and whether the colour layer followed.
struct DrawnFrame {
    // Stays -1 when no three-vertex command was drawn, which matches none of the markers 1 to 3
    // used here.
    int marker = -1;
    bool overlay = false;
    uint8_t overlayAlpha = 0;
};

// Tells commands apart by vertex count alone: three for a probe scene's marker, four for the
// colour layer. A later command of the same kind overwrites an earlier one, and other counts are
// ignored.
DrawnFrame readFrame(const RecordingRenderer& renderer) {
    DrawnFrame frame;
    for (size_t i = 0; i < renderer.getCommandCount(); ++i) {
        const RecordedCommand& command = renderer.getCommand(i);
        if (command.vertices.size() == 3) {
            frame.marker = command.vertices[0].color.r;
        } else if (command.vertices.size() == 4) {
            frame.overlay = true;
            frame.overlayAlpha = command.vertices[0].color.a;
        }
    }
    return frame;
}

TEST(TransitionTest, FadeShowsOutgoingThenIncomingAndHandsOverAtTheEnd) {
    // Declared before the host so that it is destroyed after it: the scenes are given its address.
    std::vector<std::string> log;
    HeadlessHost host;
    host.runScene(ProbeScene::create("A", &log, 1));
    host.step();
    // Drops the events of A's own start, so the expected list begins with the fade.
    log.clear();
    auto* b = ProbeScene::create("B", &log, 2);

    TransitionFade* fade = TransitionFade::create(1.0f, b, Color3B{10, 20, 30});
    ASSERT_NE(fade, nullptr);
    host.director().replaceScene(fade);
    EXPECT_FALSE(host.director().isTransitionRunning()) << "starts at the next frame";

    // Frame 1 starts the fade; frames 2..61 advance it by 1/60 s each. It ends in frame 61.
    for (int frame = 1; frame <= 60; ++frame) {
        SCOPED_TRACE(frame);
        host.step();
        EXPECT_TRUE(host.director().isTransitionRunning());
        EXPECT_EQ(host.director().getRunningScene(), fade);
        const float elapsed = (frame - 1) / 60.0f;
        const DrawnFrame drawn = readFrame(host.renderer());
        // Frame 30 has 29/60 s elapsed and still shows A; frame 31 reaches 0.5 s and already shows
        // B.
        EXPECT_EQ(drawn.marker, elapsed < 0.5f - 1e-4f ? 1 : 2);
        // Holds even in frame 1, where the cover is 0: a fully transparent layer still yields a
        // command.
        EXPECT_TRUE(drawn.overlay);
        // The cover rises to 1 at the midpoint and falls again: 0.25 s and 0.75 s both give 0.5,
        // an opacity near 127.5. The tolerance of 1 below allows for rounding to a whole step.
        const float cover = elapsed < 0.5f ? elapsed * 2.0f : (1.0f - elapsed) * 2.0f;
        EXPECT_NEAR(fade->getColorLayer()->getOpacity(), cover * 255.0f, 1.0f);
        EXPECT_EQ(drawn.overlayAlpha, fade->getColorLayer()->getOpacity());
    }
    // Step 61 brings the elapsed time to 1 s, and B must take over and draw without the overlay in
    // that same frame.
    host.step();
    EXPECT_FALSE(host.director().isTransitionRunning());
    EXPECT_EQ(host.director().getRunningScene(), b);
    EXPECT_THAT(lifeCycleEvents(log),
                ElementsAre("A exitStart", "A exit", "A cleanup", "B enter", "B finish"));
    EXPECT_EQ(readFrame(host.renderer()).marker, 2);
    EXPECT_FALSE(readFrame(host.renderer()).overlay);
}

TEST(TransitionTest, FadeCoversFullyAtTheMidpointWithItsColour) {
    std::vector<std::string> log;
    HeadlessHost host;
    host.runScene(ProbeScene::create("A", &log, 1));
    host.step();
    log.clear();
    TransitionFade* fade =
        TransitionFade::create(1.0f, ProbeScene::create("B", &log, 2), Color3B{10, 20, 30});
    host.director().replaceScene(fade);
    host.step(30);  // 29/60 s elapsed
    EXPECT_THAT(lifeCycleEvents(log), ElementsAre("A exitStart"));
    // 29/60 s gives a cover of about 0.967, an opacity near 246.
    EXPECT_LT(fade->getColorLayer()->getOpacity(), 255);

    host.step();  // 0.5 s: the incoming scene is shown under a full cover
    EXPECT_THAT(lifeCycleEvents(log), ElementsAre("A exitStart", "A exit", "A cleanup", "B enter"));
    EXPECT_EQ(fade->getColorLayer()->getOpacity(), 255);
    const RecordingRenderer& renderer = host.renderer();
    // Stops the test here if a command is missing, since both are indexed below. The scene comes
    // first and the cover second, so the cover lies on top.
    ASSERT_EQ(renderer.getCommandCount(), 2u);
    EXPECT_EQ(renderer.getCommand(0).vertices[0].color.r, 2);
    const RecordedCommand& cover = renderer.getCommand(1);
    EXPECT_EQ(cover.vertices[0].color, Color4B(10, 20, 30, 255));
    EXPECT_FALSE(cover.blend) << "a full cover is opaque";
}

TEST(TransitionTest, FadeFromNoSceneAndStraightAfterRunWithScene) {
    std::vector<std::string> log;
    HeadlessHost host;
    auto* b = ProbeScene::create("B", &log, 2);
    // With runScene the transition counts as running at once, before any step, unlike after
    // replaceScene.
    host.runScene(TransitionFade::create(0.5f, b));
    EXPECT_TRUE(host.director().isTransitionRunning());
    // 0.5 s is 30 frames, plus one in which the fade starts.
    host.step(31);
    EXPECT_EQ(host.director().getRunningScene(), b);
    EXPECT_THAT(lifeCycleEvents(log), ElementsAre("B enter", "B finish"));
}

TEST(TransitionTest, ReplacingAFadeMidwayEndsBothScenes) {
    struct Case {
        const char* name;
        // 10 steps leave 9/60 s elapsed, before the swap, so B never logs anything. 40 steps leave
        // 39/60 s, after it, so B has entered and must exit and clean up without ever finishing.
        unsigned framesBeforeReplace;
        std::vector<std::string> expected;
    };
    const Case kCases[] = {
        {"first half", 10, {"A exitStart", "A exit", "A cleanup", "C enter", "C finish"}},
        {"second half",
         40,
         {"A exitStart", "A exit", "A cleanup", "B enter", "B exitStart", "B exit", "B cleanup",
          "C enter", "C finish"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        HeadlessHost host;
        host.runScene(ProbeScene::create("A", &log, 1));
        host.step();
        log.clear();
        host.director().replaceScene(TransitionFade::create(1.0f, ProbeScene::create("B", &log)));
        host.step(c.framesBeforeReplace);
        auto* scene = ProbeScene::create("C", &log, 3);
        host.director().replaceScene(scene);
        host.step();
        EXPECT_EQ(host.director().getRunningScene(), scene);
        EXPECT_FALSE(host.director().isTransitionRunning());
        // The fade holds back touches, so cutting it short must also turn dispatching on again.
        EXPECT_TRUE(host.director().getTouchDispatcher()->isDispatchEvents());
        EXPECT_EQ(lifeCycleEvents(log), c.expected);
        // 80 frames last longer than the whole 1 s fade, so a leftover one would reach its end
        // within them.
        host.step(80);
        EXPECT_EQ(host.director().getRunningScene(), scene) << "the old fade must not finish";
    }
}

TEST(TransitionTest, NewTouchesWaitUntilTheFadeIsOver) {
    std::vector<std::string> log;
    std::vector<HeardInput> heard;
    HeadlessHost host;
    host.runScene(ProbeScene::create("A", &log));
    auto* b = ProbeScene::create("B", &log);
    auto* layer = ProbeLayer::create("L", &heard);
    layer->setTouchEnabled(true);
    b->addChild(layer);
    host.director().replaceScene(TransitionFade::create(0.5f, b));
    host.step(20);  // the layer is on screen from frame 16
    host.touchDown(1, 10, 10);
    host.step();
    // The layer is already visible, so the silence comes from the running fade and not from a
    // scene that has yet to enter.
    EXPECT_TRUE(heard.empty());
    host.step(20);
    ASSERT_FALSE(host.director().isTransitionRunning());
    // Touch 1 is still down, so this one has its own id. The single event expected below also
    // shows that touch 1 is not delivered late.
    host.touchDown(2, 10, 10);
    host.step();
    EXPECT_THAT(describe(heard), ElementsAre("L touchesBegan"));
}

TEST(TransitionTest, TransitionNeedsAnIncomingScene) {
    HeadlessHost host;
    // Capture starts before the call so that the message logged for the refused scene is caught.
    tlmtest::startLogCapture();
    EXPECT_EQ(TransitionFade::create(1.0f, nullptr), nullptr);
    EXPECT_FALSE(tlmtest::endLogCapture().empty());
}

}  // namespace
}  // namespace engine
