/*
 * Drives a Director through a headless host and checks window sizes, coordinate conversion, scene
 * switches, the order of work inside a frame and the lifetime of objects. Probe scenes and layers
 * write what happens to them into a log or a list of heard input, step() runs frames, and the
 * tests compare the entries in order. Destroying a host also ends its running scene and removes
 * the Director, so the logs are declared before the host and outlive the last exit entries.
 */
#include "engine/director/Director.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ProbeLayer.h"
#include "ProbeScene.h"
#include "engine/actions/Action.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Scheduler.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/scene/Layer.h"
#include "tests/support/LogCapture.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

// Sets a flag when destroyed, to watch the autorelease pool.
class Tracked : public Ref {
  public:
    // Hands the creator's reference to the pool, so the object dies at the next drain unless a
    // RefPtr or another owner has retained it. The flag must outlive the object, because the
    // destructor writes through the pointer.
    static Tracked* create(bool* destroyed) {
        auto* object = new Tracked(destroyed);
        object->autorelease();
        return object;
    }
    ~Tracked() override { *destroyed = true; }

  private:
    explicit Tracked(bool* destroyed) : destroyed(destroyed) {}
    bool* destroyed;
};

// The policy picks the side that keeps its design length, and the other side follows from the
// frame's shape. For the 2048x1536 frame with fixed width the scale is 2048 / 480 = 4.267 and the
// height is 1536 / 4.267 = 360. For the 1280x720 frame with fixed height the scale is 720 / 320 =
// 2.25 and the width is 1280 / 2.25 = 568.9.
TEST(DirectorTest, FitPolicyGivesWinSizeAndFrameScale) {
    struct Case {
        const char* name;
        Size frame;
        ResolutionPolicy policy;
        Size win;
        float scale;
    };
    const Case kCases[] = {
        {"4:3 tablet, fixed width",
         {2048, 1536},
         ResolutionPolicy::FixedWidth,
         {480, 360},
         2048.0f / 480.0f},
        {"16:9 phone, fixed height",
         {1280, 720},
         ResolutionPolicy::FixedHeight,
         {1280.0f * 320.0f / 720.0f, 320},
         2.25f},
        {"design size, fixed width", {480, 320}, ResolutionPolicy::FixedWidth, {480, 320}, 1.0f},
        {"design size, fixed height", {480, 320}, ResolutionPolicy::FixedHeight, {480, 320}, 1.0f},
        {"double design, fixed height",
         {960, 640},
         ResolutionPolicy::FixedHeight,
         {480, 320},
         2.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each row builds its own host, which goes at the end of the round. The director reference
        // is good only that long, since the instance goes with the host.
        HeadlessHost host(c.frame, Size(480, 320), c.policy);
        Director& director = host.director();
        EXPECT_EQ(director.getFrameSize(), c.frame);
        EXPECT_NEAR(director.getWinSize().width, c.win.width, 1e-3);
        EXPECT_NEAR(director.getWinSize().height, c.win.height, 1e-3);
        EXPECT_NEAR(director.getFrameScale(), c.scale, 1e-5);
        // Layouts read the window size: a new layer covers it.
        Layer* layer = Layer::create();
        EXPECT_EQ(layer->getContentSize(), director.getWinSize());
    }
    // 568.9 points wide, as a 16:9 screen shows the 320-point height.
    HeadlessHost phone(Size(1280, 720), Size(480, 320), ResolutionPolicy::FixedHeight);
    EXPECT_NEAR(phone.director().getWinSize().width, 568.9f, 0.05f);
}

TEST(DirectorTest, UnusableFrameSizeIsRejectedAndOldSizeKept) {
    struct Case {
        const char* name;
        Size frame;
    };
    // NaN needs a row of its own: every ordered comparison with it is false, so a check written as
    // "width <= 0" would let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case kCases[] = {
        {"zero width", {0, 768}},   {"zero height", {1024, 0}},   {"both zero", {0, 0}},
        {"negative", {-1024, 768}}, {"not a number", {nan, 768}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        HeadlessHost host(Size(1024, 768), Size(480, 320), ResolutionPolicy::FixedWidth);
        Director& director = host.director();
        const Size winBefore = director.getWinSize();
        // The capture starts after the host is built, so setup messages are not counted with those
        // of setFrameSize.
        tlmtest::startLogCapture();
        director.setFrameSize(c.frame);
        const std::string printed = tlmtest::endLogCapture();
        EXPECT_EQ(director.getFrameSize(), Size(1024, 768));
        EXPECT_EQ(director.getWinSize(), winBefore);
        // Size and scale are compared exactly, without a tolerance: a rejected size must leave the
        // stored values as they were.
        EXPECT_EQ(director.getFrameScale(), 1024.0f / 480.0f);
        EXPECT_THAT(printed, ::testing::HasSubstr("rejected"));
        // One newline means one message for each rejected size, even when both sides are unusable.
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1);
    }
}

TEST(DirectorTest, FramePixelsConvertToPointsWithOriginBottomLeft) {
    struct Case {
        const char* name;
        Size frame;
        ResolutionPolicy policy;
        Vec2 pixel;
        Vec2 point;
    };
    // Frame pixels count down from the top and points count up from the bottom, so y is scaled and
    // then flipped. For "tablet near top" the scale is 2048 / 480 = 4.267: x is 512 / 4.267 = 120,
    // and y is 360 - 128 / 4.267 = 330.
    const Case kCases[] = {
        {"tablet top-left corner", {2048, 1536}, ResolutionPolicy::FixedWidth, {0, 0}, {0, 360}},
        {"tablet bottom-right corner",
         {2048, 1536},
         ResolutionPolicy::FixedWidth,
         {2048, 1536},
         {480, 0}},
        {"tablet centre", {2048, 1536}, ResolutionPolicy::FixedWidth, {1024, 768}, {240, 180}},
        {"tablet near top", {2048, 1536}, ResolutionPolicy::FixedWidth, {512, 128}, {120, 330}},
        {"phone bottom-left corner", {1280, 720}, ResolutionPolicy::FixedHeight, {0, 720}, {0, 0}},
        {"phone top-right corner",
         {1280, 720},
         ResolutionPolicy::FixedHeight,
         {1280, 0},
         {1280.0f / 2.25f, 320}},
        {"unscaled", {480, 320}, ResolutionPolicy::FixedWidth, {100, 20}, {100, 300}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        HeadlessHost host(c.frame, Size(480, 320), c.policy);
        const Vec2 point = host.director().convertFrameToPoints(c.pixel);
        EXPECT_NEAR(point.x, c.point.x, 1e-3);
        EXPECT_NEAR(point.y, c.point.y, 1e-3);
        // The computed point goes back in, not the one from the table, so this checks that the two
        // conversions undo each other.
        const Vec2 back = host.director().convertPointsToFrame(point);
        EXPECT_NEAR(back.x, c.pixel.x, 1e-3);
        EXPECT_NEAR(back.y, c.pixel.y, 1e-3);
    }
}

TEST(DirectorTest, RunWithSceneEntersAtOnceAndReplaceSwitchesBeforeTheNextDraw) {
    std::vector<std::string> log;
    HeadlessHost host;
    auto* a = ProbeScene::create("A", &log, 1);
    host.runScene(a);
    // With no scene running there is nothing to leave, so the scene is entered inside runScene,
    // before any frame. Nothing is drawn until the first step.
    EXPECT_THAT(log, ElementsAre("A enter", "A finish"));
    EXPECT_EQ(host.director().getRunningScene(), a);

    host.step();
    EXPECT_THAT(log, ElementsAre("A enter", "A finish", "A draw"));

    log.clear();
    auto* b = ProbeScene::create("B", &log, 2);
    host.director().replaceScene(b);
    EXPECT_TRUE(log.empty()) << "the switch waits for the next frame";
    EXPECT_EQ(host.director().getRunningScene(), a);

    host.step();
    // The old scene is left and cleaned up completely before the new one enters, and the new one
    // is drawn in that same frame, so no frame is lost to the switch.
    EXPECT_THAT(log,
                ElementsAre("A exitStart", "A exit", "A cleanup", "B enter", "B finish", "B draw"));
    EXPECT_EQ(host.director().getRunningScene(), b);
    EXPECT_FALSE(host.director().isTransitionRunning());
    ASSERT_EQ(host.renderer().getCommandCount(), 1u);
    // The red value carries the number that B was created with. Together with the single command
    // it shows that the frame drew B and nothing of A.
    EXPECT_EQ(host.renderer().getCommand(0).vertices[0].color.r, 2);
}

TEST(DirectorTest, OldSceneIsReleasedAfterReplacement) {
    std::vector<std::string> log;
    bool destroyed = false;
    HeadlessHost host;
    auto* a = ProbeScene::create("A", &log);
    a->destroyed = &destroyed;
    host.runScene(a);
    host.step();
    // A whole frame, with its pool drain, has passed: the running scene must be kept alive by the
    // director and not by the pool.
    EXPECT_FALSE(destroyed);
    host.runScene(ProbeScene::create("B", &log));
    host.step();
    EXPECT_TRUE(destroyed);
}

TEST(DirectorTest, MainLoopRunsInputThenSchedulerThenSwitchThenDraw) {
    std::vector<std::string> log;
    std::vector<HeardInput> heard;
    HeadlessHost host;
    auto* a = ProbeScene::create("A", &log);
    auto* layer = ProbeLayer::create("L", &heard);
    layer->setTouchEnabled(true);
    layer->setTouchMode(TouchMode::OneByOne);
    // The touch goes into the same log as the scene's events, since the order between the two is
    // what the test compares.
    layer->onTouchBegan = [&log] { log.push_back("L touch"); };
    a->addChild(layer);
    a->scheduleUpdate();
    bool switched = false;
    a->onUpdate = [&] {
        if (!switched) {
            switched = true;
            // The request comes from inside A's own update. The switch has to wait until the
            // scheduler is through, or A would be taken down while its callback is still running.
            host.director().replaceScene(ProbeScene::create("B", &log));
        }
    };
    host.runScene(a);
    log.clear();

    host.touchDown(1, 10, 10);
    EXPECT_TRUE(heard.empty()) << "touches wait for the next frame";
    host.step();
    // A is updated in this frame but not drawn: the switch falls between the scheduler and the
    // draw, so the draw already belongs to B.
    EXPECT_THAT(log, ElementsAre("L touch", "A update", "A exitStart", "A exit", "A cleanup",
                                 "B enter", "B finish", "B draw"));
}

TEST(DirectorTest, StoppedAnimationStepsAndDrawsNothing) {
    std::vector<std::string> log;
    std::vector<HeardInput> heard;
    HeadlessHost host;
    auto* scene = ProbeScene::create("A", &log);
    scene->scheduleUpdate();
    auto* layer = ProbeLayer::create("L", &heard);
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    host.runScene(scene);
    host.step();
    const unsigned framesBegun = host.renderer().getFramesBegun();
    const unsigned totalFrames = host.director().getTotalFrames();
    log.clear();

    // A touch, a scene switch and an autoreleased object are all left waiting while the animation
    // is stopped. The five steps below must not touch any of them.
    host.director().stopAnimation();
    host.touchDown(1, 10, 10);
    host.director().replaceScene(ProbeScene::create("B", &log));
    bool destroyed = false;
    Tracked::create(&destroyed);
    host.step(5);
    EXPECT_FALSE(host.director().isAnimating());
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(host.renderer().getFramesBegun(), framesBegun);
    EXPECT_EQ(host.director().getTotalFrames(), totalFrames);
    EXPECT_EQ(host.director().getRunningScene(), scene);
    EXPECT_FALSE(destroyed) << "the pool is drained by frames only";

    host.director().startAnimation();
    host.step();
    EXPECT_EQ(host.renderer().getFramesBegun(), framesBegun + 1);
    // One step after the restart counts as one frame: the five steps made while stopped are not
    // caught up.
    EXPECT_EQ(host.director().getTotalFrames(), totalFrames + 1);
    // B is due to replace A in this very frame, but input is handled before the switch, so the
    // layer in A still hears the touch.
    EXPECT_THAT(describe(heard), ElementsAre("L touchesBegan")) << "queued input kept";
    EXPECT_TRUE(destroyed);
}

TEST(DirectorTest, AutoreleasedObjectsSurviveUntilTheEndOfTheFrame) {
    std::vector<std::string> log;
    HeadlessHost host;
    auto* scene = ProbeScene::create("A", &log);
    scene->scheduleUpdate();
    bool createdBefore = false;
    bool createdInUpdate = false;
    bool retained = false;
    bool aliveInUpdate = false;
    bool aliveInDraw = false;
    Tracked::create(&createdBefore);
    // The RefPtr adds a second reference before any drain. The drain then gives up only the pool's
    // reference, and the object lives on.
    RefPtr<Tracked> kept = Tracked::create(&retained);
    scene->onUpdate = [&] {
        aliveInUpdate = !createdBefore;
        if (!createdInUpdate && log.size() < 5) {
            Tracked::create(&createdInUpdate);
        }
    };
    // The draw comes after the update in the same frame. Both flags still being false here shows
    // that the pool is not drained between the two, neither of older objects nor of those made
    // during the update.
    scene->onDraw = [&] { aliveInDraw = !createdInUpdate && !createdBefore; };
    host.runScene(scene);

    host.step();
    EXPECT_TRUE(aliveInUpdate);
    EXPECT_TRUE(aliveInDraw);
    EXPECT_TRUE(createdBefore);
    EXPECT_TRUE(createdInUpdate);
    EXPECT_FALSE(retained) << "a retained object outlives the drain";
    // The pool's reference went at the end of the frame, so this one is the last and the object is
    // destroyed at once.
    kept = nullptr;
    EXPECT_TRUE(retained);
}

TEST(DirectorTest, EndExitsTheSceneAtTheNextFrameAndStopsFrames) {
    std::vector<std::string> log;
    bool destroyed = false;
    HeadlessHost host;
    auto* scene = ProbeScene::create("A", &log);
    scene->destroyed = &destroyed;
    scene->scheduleUpdate();
    host.runScene(scene);
    host.step();
    log.clear();

    // end() only leaves a request. The scene stays up until the next frame takes it down, so
    // calling it from code that runs inside the scene does not pull the scene away from under the
    // caller.
    host.director().end();
    // This turns true only after the frame that exits the scene. A loop that stops on it therefore
    // still runs that frame.
    EXPECT_FALSE(host.director().isEndRequested());
    EXPECT_TRUE(log.empty());
    const unsigned framesBegun = host.renderer().getFramesBegun();

    host.step();
    EXPECT_THAT(log, ElementsAre("A exitStart", "A exit", "A cleanup"));
    EXPECT_TRUE(host.director().isEndRequested());
    EXPECT_EQ(host.director().getRunningScene(), nullptr);
    EXPECT_TRUE(destroyed);
    // The frame that ends the scene begins no rendering, as there is no scene left to draw.
    EXPECT_EQ(host.renderer().getFramesBegun(), framesBegun);

    host.step(3);
    EXPECT_EQ(host.renderer().getFramesBegun(), framesBegun);
    // Still the three entries from the exit: further steps neither repeat it nor enter anything.
    EXPECT_EQ(log.size(), 3u);
}

TEST(DirectorTest, PurgeEndsTheSceneAndLeavesAFreshDirector) {
    std::vector<std::string> log;
    std::vector<HeardInput> heard;
    bool destroyed = false;
    {
        HeadlessHost host(Size(1024, 768), Size(480, 320), ResolutionPolicy::FixedWidth);
        auto* scene = ProbeScene::create("A", &log);
        scene->destroyed = &destroyed;
        auto* layer = ProbeLayer::create("L", &heard);
        layer->setTouchEnabled(true);
        scene->addChild(layer);
        host.runScene(scene);
        host.director().replaceScene(ProbeScene::create("B", &log));
        host.touchDown(1, 5, 5);
        // The host goes away with a scene switch, a touch and an end request all pending, and no
        // frame runs to handle them. Its destructor has to clear them up.
        host.director().end();
        log.clear();
    }
    EXPECT_FALSE(Director::hasInstance());
    // B has no entries: a scene that was only waiting to replace A is dropped without ever
    // entering. A gets the same three calls as in an ordinary exit.
    EXPECT_THAT(log, ElementsAre("A exitStart", "A exit", "A cleanup"));
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(heard.empty());

    HeadlessHost host;
    Director& director = host.director();
    // The checks below look for anything carried over from the first host: its scene, frame count,
    // end request, 1024x768 frame or touches.
    EXPECT_EQ(director.getRunningScene(), nullptr);
    EXPECT_EQ(director.getTotalFrames(), 0u);
    EXPECT_FALSE(director.isEndRequested());
    EXPECT_EQ(director.getWinSize(), Size(480, 320));
    EXPECT_EQ(director.getTouchDispatcher()->getActiveTouchCount(), 0u);
    host.step();
    // The old touch would show up only when a frame dispatches input, which is why a step comes
    // before this check.
    EXPECT_TRUE(heard.empty()) << "input queued before the purge is gone";
    EXPECT_EQ(director.getTotalFrames(), 1u);
    EXPECT_EQ(AutoreleasePool::current().size(), 0u);
}

// Logs each step; never done.
class LoggingAction : public Action {
  public:
    static LoggingAction* create(std::vector<std::string>* log) {
        auto* action = new LoggingAction();
        action->log = log;
        action->autorelease();
        return action;
    }
    // A copy shares the log of its source, so the log must outlive every copy as well.
    Action* clone() const override { return create(log); }
    bool isDone() const override { return false; }
    void step(float) override { log->push_back("action"); }

  private:
    LoggingAction() = default;
    std::vector<std::string>* log = nullptr;
};

TEST(DirectorTest, ActionsRunBeforeEveryNodeUpdate) {
    std::vector<std::string> log;
    HeadlessHost host;
    auto* scene = ProbeScene::create("A", &log);
    // Even a node scheduled with a very low priority is updated after the actions.
    scene->scheduleUpdateWithPriority(-1000000);
    host.runScene(scene);
    scene->runAction(LoggingAction::create(&log));
    // Drops the entries from entering the scene, so that the expected list holds just the two
    // frames.
    log.clear();
    host.step(2);
    // Two frames are compared, so the order is checked again once the action and the update have
    // both already run.
    EXPECT_THAT(log, ElementsAre("action", "A update", "A draw", "action", "A update", "A draw"));
}

}  // namespace
}  // namespace engine
