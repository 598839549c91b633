/*
 * Checks who hears a touch, in what order and with which coordinates. Most tests put probe layers
 * into a scene, run it on a headless host, feed touches in and step the host before reading the
 * results. The layers of a test write to one shared list, so its order is the order of delivery
 * across layers. One-by-one layers are asked first and may claim a touch or swallow it;
 * all-at-once layers then get what is left as a group. The last test calls a dispatcher directly,
 * without host or scene.
 */
#include "engine/input/TouchDispatcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProbeLayer.h"
#include "engine/director/Director.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

// Layers of equal priority are heard in the order of these calls. `claims` is the layer's answer
// when a touch begins, and `swallows` has an effect only on a touch it claims. The scene owns the
// layer, so the returned pointer is good only while the layer stays there.
ProbeLayer* addLayer(Scene* scene, const char* name, std::vector<HeardInput>* heard, TouchMode mode,
                     int priority, bool claims, bool swallows) {
    auto* layer = ProbeLayer::create(name, heard);
    layer->setTouchMode(mode);
    layer->setTouchPriority(priority);
    layer->setSwallowsTouches(swallows);
    layer->claims = claims;
    // Enabled after mode, priority and swallowing are set, so the layer cannot start listening
    // with other values.
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    return layer;
}

TEST(TouchDispatcherTest, TargetedByPriorityThenRegistrationThenStandard) {
    std::vector<HeardInput> heard;
    HeadlessHost host;
    Scene* scene = Scene::create();
    // Registered in this order; none claims, so everyone hears the touch.
    addLayer(scene, "T5a", &heard, TouchMode::OneByOne, 5, false, false);
    addLayer(scene, "S0", &heard, TouchMode::AllAtOnce, 0, false, false);
    addLayer(scene, "T-3", &heard, TouchMode::OneByOne, -3, false, false);
    addLayer(scene, "T5b", &heard, TouchMode::OneByOne, 5, false, false);
    addLayer(scene, "S-10", &heard, TouchMode::AllAtOnce, -10, false, false);
    host.runScene(scene);

    host.touchDown(1, 100, 100);
    host.step();
    // Priority sorts only within a mode: S-10 has the lowest number of all and still comes after
    // T5b. T5a precedes T5b because it was added first.
    EXPECT_THAT(describe(heard), ElementsAre("T-3 began", "T5a began", "T5b began",
                                             "S-10 touchesBegan", "S0 touchesBegan"));
}

TEST(TouchDispatcherTest, ClaimingAndSwallowingDecideWhoHearsTheRest) {
    struct Case {
        const char* name;
        bool firstClaims;
        bool firstSwallows;
        std::vector<std::string> expected;
    };
    // The last case also sets firstSwallows, which must have no effect because the layer does not
    // claim the touch.
    const Case kCases[] = {
        {"swallowing claimer hides the touch from everyone after it",
         true,
         true,
         {"first began", "first moved", "first ended"}},
        {"non-swallowing claimer shares the touch",
         true,
         false,
         {"first began", "second began", "standard touchesBegan", "first moved", "second moved",
          "standard touchesMoved", "first ended", "second ended", "standard touchesEnded"}},
        {"a delegate that does not claim hears no moves or end",
         false,
         true,
         {"first began", "second began", "standard touchesBegan", "second moved",
          "standard touchesMoved", "second ended", "standard touchesEnded"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<HeardInput> heard;
        // A new host for each case, so no claim or active touch carries over from the one before.
        HeadlessHost host;
        Scene* scene = Scene::create();
        addLayer(scene, "first", &heard, TouchMode::OneByOne, 0, c.firstClaims, c.firstSwallows);
        // Claims without swallowing, so whether "standard" hears the touch depends on "first"
        // alone.
        addLayer(scene, "second", &heard, TouchMode::OneByOne, 1, true, false);
        addLayer(scene, "standard", &heard, TouchMode::AllAtOnce, -5, false, false);
        host.runScene(scene);

        host.touchDown(7, 10, 10);
        host.step();
        host.touchMove(7, 20, 10);
        host.step();
        host.touchUp(7, 30, 10);
        host.step();
        EXPECT_EQ(describe(heard), c.expected);
        // An ended touch must be forgotten in each case, also when it was swallowed.
        EXPECT_EQ(host.director().getTouchDispatcher()->getActiveTouchCount(), 0u);
    }
}

TEST(TouchDispatcherTest, MultiTouchEventReachesStandardDelegatesWithoutSwallowedTouches) {
    std::vector<HeardInput> heard;
    HeadlessHost host;
    Scene* scene = Scene::create();
    auto* claimer = addLayer(scene, "claimer", &heard, TouchMode::OneByOne, 0, false, true);
    addLayer(scene, "standard", &heard, TouchMode::AllAtOnce, 0, false, false);
    host.runScene(scene);

    // The claimer takes only the finger on the left half.
    claimer->onTouchBegan = [&] { claimer->claims = heard.back().location.x < 240; };
    const intptr_t ids[] = {1, 2};
    const float xs[] = {100, 300};
    const float ys[] = {50, 50};
    host.director().handleTouchesBegin(2, ids, xs, ys);
    host.step();
    // The claimer is asked once per finger, which makes two entries; the standard layer gets a
    // single call holding only finger 2.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[2].event, "touchesBegan");
    EXPECT_THAT(heard[2].ids, ElementsAre(2));

    heard.clear();
    const float movedXs[] = {110, 310};
    host.director().handleTouchesMove(2, ids, movedXs, ys);
    host.step();
    EXPECT_THAT(describe(heard), ElementsAre("claimer moved", "standard touchesMoved"));
    EXPECT_THAT(heard[0].ids, ElementsAre(1));
    EXPECT_THAT(heard[1].ids, ElementsAre(2));
}

TEST(TouchDispatcherTest, TouchLocationsAreDesignPointsFromScaledFramePixels) {
    std::vector<HeardInput> heard;
    // 2048x1536 pixels, fixed width: 4.27 pixels per point, window 480x360 points.
    HeadlessHost host(Size(2048, 1536), Size(480, 320), ResolutionPolicy::FixedWidth);
    Scene* scene = Scene::create();
    addLayer(scene, "L", &heard, TouchMode::OneByOne, 0, true, true);
    host.runScene(scene);

    // Frame pixels count y from the top, points from the bottom. With 2048 / 480 = 4.267 pixels
    // per point, x is 1024 / 4.267 = 240 and y is 360 - 1536 / 4.267 = 0.
    host.touchDown(3, 1024, 1536);  // bottom centre of the screen
    host.step();
    host.touchMove(3, 2048, 0);  // top-right corner
    host.step();
    host.touchUp(3, 512, 384);
    host.step();
    ASSERT_THAT(describe(heard), ElementsAre("L began", "L moved", "L ended"));
    EXPECT_EQ(heard[0].location, Vec2(240, 0));
    EXPECT_EQ(heard[1].location, Vec2(480, 360));
    EXPECT_EQ(heard[1].previous, Vec2(240, 0));
    EXPECT_EQ(heard[1].start, Vec2(240, 0));
    // 512 / 4.267 = 120 and 360 - 384 / 4.267 = 270. The scale has no exact binary form, hence the
    // tolerance.
    EXPECT_NEAR(heard[2].location.x, 120, 1e-4);
    EXPECT_NEAR(heard[2].location.y, 270, 1e-4);
    // `previous` follows the last move, while `start` keeps the point where the touch began.
    EXPECT_EQ(heard[2].previous, Vec2(480, 360));
    EXPECT_EQ(heard[2].start, Vec2(240, 0));
}

TEST(TouchDispatcherTest, DelegatesChangedDuringDispatchTakeEffectAfterTheEvent) {
    std::vector<HeardInput> heard;
    HeadlessHost host;
    Scene* scene = Scene::create();
    auto* first = addLayer(scene, "first", &heard, TouchMode::OneByOne, 0, false, false);
    addLayer(scene, "doomed", &heard, TouchMode::OneByOne, 1, false, false);
    addLayer(scene, "standard", &heard, TouchMode::AllAtOnce, 0, false, false);
    host.runScene(scene);
    first->onTouchBegan = [&] {
        // On the first touch `heard` holds just this call's own entry. On the second, "late" has
        // been heard before it, so the size is 2. Without the guard, index 1 below would then hit
        // "standard".
        if (heard.size() > 1) {
            return;  // only on the first touch
        }
        // Removes (and frees) a later layer, and adds a new one in front of everybody.
        scene->getChildren()[1]->removeFromParent();
        addLayer(scene, "late", &heard, TouchMode::OneByOne, -1, false, false);
    };

    host.touchDown(1, 10, 10);
    host.step();
    // "doomed" is skipped at once, while "late" has to wait for the next event despite its lower
    // priority.
    EXPECT_THAT(describe(heard), ElementsAre("first began", "standard touchesBegan"));

    heard.clear();
    host.touchDown(2, 10, 10);
    host.step();
    EXPECT_THAT(describe(heard), ElementsAre("late began", "first began", "standard touchesBegan"));
}

TEST(TouchDispatcherTest, OnlyLayersInTheRunningSceneHearTouches) {
    std::vector<HeardInput> heard;
    HeadlessHost host;
    Scene* first = Scene::create();
    addLayer(first, "old", &heard, TouchMode::OneByOne, 0, true, true);
    Scene* offstage = Scene::create();
    addLayer(offstage, "offstage", &heard, TouchMode::AllAtOnce, 0, false, false);
    host.runScene(first);
    host.touchDown(1, 10, 10);
    host.step();
    EXPECT_THAT(describe(heard), ElementsAre("old began"));

    Scene* second = Scene::create();
    addLayer(second, "new", &heard, TouchMode::AllAtOnce, 0, false, false);
    host.runScene(second);
    host.step();
    // Drops whatever the layers heard during the scene change, so only the two touches below are
    // compared.
    heard.clear();
    host.touchMove(1, 20, 20);  // the old layer's touch: nobody else claimed it
    host.touchDown(2, 10, 10);
    host.step();
    // Touch 1 outlives the scene it began in, so the new layer hears it move without having heard
    // it begin.
    EXPECT_THAT(describe(heard), ElementsAre("new touchesMoved", "new touchesBegan"));
}

TEST(TouchDispatcherTest, ReusedIdCancelsTheOldTouchFirst) {
    std::vector<HeardInput> heard;
    HeadlessHost host;
    Scene* scene = Scene::create();
    addLayer(scene, "L", &heard, TouchMode::OneByOne, 0, true, true);
    host.runScene(scene);
    host.touchDown(4, 10, 10);
    host.touchDown(4, 50, 50);  // the host lost the end of the first finger
    host.touchMove(9, 60, 60);  // unknown finger: ignored
    host.step();
    // The old touch is closed before the new one opens, so a layer does not hear two beginnings in
    // a row for the same id.
    EXPECT_THAT(describe(heard), ElementsAre("L began", "L cancelled", "L began"));
    EXPECT_EQ(host.director().getTouchDispatcher()->getActiveTouchCount(), 1u);
}

TEST(TouchDispatcherTest, DisabledDispatchIgnoresNewTouchesButFinishesOldOnes) {
    std::vector<HeardInput> heard;
    HeadlessHost host;
    Scene* scene = Scene::create();
    addLayer(scene, "L", &heard, TouchMode::OneByOne, 0, true, true);
    host.runScene(scene);
    host.touchDown(1, 10, 10);
    host.step();
    host.director().getTouchDispatcher()->setDispatchEvents(false);
    host.touchDown(2, 10, 10);
    host.touchUp(1, 10, 10);
    // The beginning of touch 2 was ignored, so its end must stay silent too.
    host.touchUp(2, 10, 10);
    host.step();
    EXPECT_THAT(describe(heard), ElementsAre("L began", "L ended"));
}

// Delegates driven directly, without a scene: removal from inside a handler silences the
// removed delegate for the rest of the event.
class RemovingDelegate : public TargetedTouchDelegate {
  public:
    // Neither pointer is owned; dispatcher and log must outlive the delegate.
    RemovingDelegate(TouchDispatcher* dispatcher, std::vector<std::string>* log, std::string name)
        : dispatcher(dispatcher), log(log), name(std::move(name)) {}
    // Logs before removing, so the log shows this call whatever the removal does. Returning false
    // leaves the touch unclaimed, so the dispatcher goes on to the next delegate.
    bool touchBegan(Touch*) override {
        log->push_back(name);
        if (victim) {
            dispatcher->removeTargetedDelegate(victim);
        }
        return false;
    }
    // Null means that this delegate removes nobody.
    TargetedTouchDelegate* victim = nullptr;

  private:
    TouchDispatcher* dispatcher;
    std::vector<std::string>* log;
    std::string name;
};

TEST(TouchDispatcherTest, RemovedDelegateIsNotCalledForTheRestOfTheEvent) {
    TouchDispatcher dispatcher;
    std::vector<std::string> log;
    RemovingDelegate a(&dispatcher, &log, "a");
    RemovingDelegate b(&dispatcher, &log, "b");
    dispatcher.addTargetedDelegate(&a, 0, false);
    dispatcher.addTargetedDelegate(&b, 1, false);
    // `a` has the lower priority number and runs first, so `b` is removed while its own turn in
    // the same event is still to come.
    a.victim = &b;
    const intptr_t id = 1;
    const Vec2 point(1, 1);
    dispatcher.handleTouches(TouchPhase::Began, 1, &id, &point);
    EXPECT_THAT(log, ElementsAre("a"));
    EXPECT_FALSE(dispatcher.hasTargetedDelegate(&b));
    EXPECT_TRUE(dispatcher.hasTargetedDelegate(&a));
}

}  // namespace
}  // namespace engine
