/*
 * Checks the engine's actions by running them on small nodes and reading back position, scale,
 * rotation, opacity, colour or the frame of a call-back. A test makes a node, hands it an action
 * through runAction and calls stepFrames, which updates the director's scheduler directly, so time
 * passes in chosen steps and not by the clock. The broad checks are tables of lambdas with a new
 * node for each row, and the others follow one scenario. Several tests are about ownership: what
 * keeps nodes and actions alive, and what happens when actions are stopped or released in the
 * middle of an update.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "tests/support/DirectorTime.h"
#include "tests/support/SingleInstances.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

constexpr float kFrame = 1.0f / 60.0f;

// A node that takes tweens and tells when it is destroyed.
class ProbeTarget : public Node, public ActionTweenDelegate {
  public:
    // The new node is handed to the autorelease pool, so a caller that keeps it must hold it in a
    // RefPtr. The flag, if given, must outlive the node, because the destructor writes through it.
    static ProbeTarget* create(bool* destroyed = nullptr) {
        auto* node = new ProbeTarget();
        node->destroyed = destroyed;
        node->init();
        node->autorelease();
        return node;
    }
    ~ProbeTarget() override {
        if (destroyed) {
            *destroyed = true;
        }
    }
    // Keeps only the last value for each key. A key that was never tweened reads as 0 through
    // operator[].
    void updateTweenAction(float value, const std::string& key) override { tweened[key] = value; }

    std::map<std::string, float> tweened;

  private:
    ProbeTarget() = default;
    bool* destroyed = nullptr;
};

// Each test starts from a fresh director; frames go through its scheduler, which runs the
// action manager first.
class ActionsTest : public tlmtest::SingleInstancesTest {
  public:
    // A node that is part of the running scene as far as actions are concerned.
    static RefPtr<ProbeTarget> makeNode(bool* destroyed = nullptr) {
        // The call to onEnter below makes the node count as running. Without it the actions would
        // stay paused, as PausedTargetsHoldTheirActions shows.
        RefPtr<ProbeTarget> node = ProbeTarget::create(destroyed);
        tlmtest::giveDirectorTime(node.get());
        node->onEnter();
        return node;
    }

    // The counter goes up before the update, so call-backs in the first update see frame 1. A dt
    // of 0 is allowed: it starts waiting actions without moving them on.
    void stepFrames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) {
            ++frame;
            Director::getInstance()->getScheduler()->update(dt);
        }
    }

    // Records the frame in which it is called.
    CallFunc* recordFrame(std::vector<int>* frames) {
        // Reads the counter when called, not when created. The action holds bare pointers to the
        // fixture and to the vector, so both must live as long as it may run.
        return CallFunc::create([this, frames] { frames->push_back(frame); });
    }

    int frame = 0;
};

// The tolerance of 0.001 takes up the rounding of summed float steps. A wrong count ends this
// helper before the loop could index past the shorter vector, but the calling test goes on.
void expectValues(const std::vector<float>& actual, const std::vector<float>& expected,
                  const char* when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-3f) << "value " << i;
    }
}

std::vector<float> positionOf(ProbeTarget& n) {
    return {n.getPositionX(), n.getPositionY()};
}
std::vector<float> scaleOf(ProbeTarget& n) {
    return {n.getScaleX(), n.getScaleY()};
}
std::vector<float> rotationOf(ProbeTarget& n) {
    return {n.getRotation()};
}
std::vector<float> opacityOf(ProbeTarget& n) {
    return {static_cast<float>(n.getOpacity())};
}
std::vector<float> colorOf(ProbeTarget& n) {
    const Color3B& c = n.getColor();
    return {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b)};
}

// Every row lasts one second in all, so a step of 0 s shows the start, one of 0.5 s the middle and
// another the end. Rows made of several parts are sized to match, such as 4 repeats of 0.25 s.
TEST_F(ActionsTest, IntervalActionsAtStartMiddleAndEnd) {
    struct Case {
        const char* name;
        std::function<void(ProbeTarget&)> prepare;
        std::function<Action*()> make;
        std::function<std::vector<float>(ProbeTarget&)> read;
        std::vector<float> start, middle, end;
    };
    // The lambda copies x and y, since the parameters are gone by the time a row is prepared.
    auto at = [](float x, float y) { return [x, y](ProbeTarget& n) { n.setPosition(x, y); }; };
    auto none = [](ProbeTarget&) {};
    // RotateTo brings the start angle within one turn, then corrects a difference beyond 180
    // degrees by a single turn. From 0 to 270 becomes -90; from 350 to 10 is -340, becomes 20 and
    // ends at 370; -370 starts as -10. From 0 to -1440 is corrected once, to -1080, and so still
    // spins three times. Bytes are rounded, so half of 255 gives 128. The exponential ease has
    // covered 1 - 2^-5 = 0.96875 of the way at half time.
    const Case kCases[] = {
        {"MoveTo",
         at(10, 20),
         [] { return MoveTo::create(1, Vec2(110, -20)); },
         positionOf,
         {10, 20},
         {60, 0},
         {110, -20}},
        {"MoveBy",
         at(10, 20),
         [] { return MoveBy::create(1, Vec2(100, -40)); },
         positionOf,
         {10, 20},
         {60, 0},
         {110, -20}},
        {"JumpBy, one hop peaks in the middle",
         none,
         [] { return JumpBy::create(1, Vec2(100, 0), 30, 1); },
         positionOf,
         {0, 0},
         {50, 30},
         {100, 0}},
        {"JumpTo, two hops touch down in the middle",
         none,
         [] { return JumpTo::create(1, Vec2(40, 40), 10, 2); },
         positionOf,
         {0, 0},
         {20, 20},
         {40, 40}},
        {"ScaleTo x and y",
         none,
         [] { return ScaleTo::create(1, 2, 3); },
         scaleOf,
         {1, 1},
         {1.5f, 2},
         {2, 3}},
        {"ScaleBy multiplies the start scale",
         [](ProbeTarget& n) { n.setScale(1.5f); },
         [] { return ScaleBy::create(1, 2); },
         scaleOf,
         {1.5f, 1.5f},
         {2.25f, 2.25f},
         {3, 3}},
        {"RotateTo goes the short way",
         none,
         [] { return RotateTo::create(1, 270); },
         rotationOf,
         {0},
         {-45},
         {-90}},
        {"RotateTo across 360",
         [](ProbeTarget& n) { n.setRotation(350); },
         [] { return RotateTo::create(1, 10); },
         rotationOf,
         {350},
         {360},
         {370}},
        {"RotateTo from a negative angle beyond a turn",
         [](ProbeTarget& n) { n.setRotation(-370); },
         [] { return RotateTo::create(1, 80); },
         rotationOf,
         {-10},
         {35},
         {80}},
        {"RotateTo several turns away spins",
         none,
         [] { return RotateTo::create(1, -1440); },
         rotationOf,
         {0},
         {-540},
         {-1080}},
        {"RotateBy",
         [](ProbeTarget& n) { n.setRotation(30); },
         [] { return RotateBy::create(1, 90); },
         rotationOf,
         {30},
         {75},
         {120}},
        {"FadeIn from where the opacity is",
         [](ProbeTarget& n) { n.setOpacity(55); },
         [] { return FadeIn::create(1); },
         opacityOf,
         {55},
         {155},
         {255}},
        {"FadeOut rounds to the nearest step",
         none,
         [] { return FadeOut::create(1); },
         opacityOf,
         {255},
         {128},
         {0}},
        {"FadeTo",
         [](ProbeTarget& n) { n.setOpacity(200); },
         [] { return FadeTo::create(1, 100); },
         opacityOf,
         {200},
         {150},
         {100}},
        {"TintTo",
         none,
         [] { return TintTo::create(1, 0, 100, 200); },
         colorOf,
         {255, 255, 255},
         {128, 178, 228},
         {0, 100, 200}},
        {"TintBy",
         [](ProbeTarget& n) {
             n.setColor({200, 100, 50});
         },
         [] { return TintBy::create(1, -100, 20, 0); },
         colorOf,
         {200, 100, 50},
         {150, 110, 50},
         {100, 120, 50}},
        {"TintBy keeps channels within a byte",
         [](ProbeTarget& n) {
             // At half time red is 200 + 50 = 250 and green, at 0 - 25, is held at 0. At the end
             // red would be 300 and is held at 255.
             n.setColor({200, 0, 0});
         },
         [] { return TintBy::create(1, 100, -50, 0); },
         colorOf,
         {200, 0, 0},
         {250, 0, 0},
         {255, 0, 0}},
        {"ActionTween hands values to the delegate",
         none,
         [] { return ActionTween::create(1, "width", 2, 10); },
         [](ProbeTarget& n) { return std::vector<float>{n.tweened["width"]}; },
         {2},
         {6},
         {10}},
        {"DelayTime changes nothing",
         at(5, 5),
         [] { return DelayTime::create(1); },
         positionOf,
         {5, 5},
         {5, 5},
         {5, 5}},
        {"Sequence of two moves",
         none,
         [] {
             // The step to the middle ends the first move exactly, so x is done there and y is
             // still untouched.
             return Sequence::create(
                 {MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(0, 10))});
         },
         positionOf,
         {0, 0},
         {10, 0},
         {10, 10}},
        {"Spawn of a move and a shorter scale",
         none,
         [] {
             // The scale is over at half time and must hold 2 while the move goes on to 10.
             return Spawn::create({MoveBy::create(1, Vec2(10, 0)), ScaleTo::create(0.5f, 2)});
         },
         [](ProbeTarget& n) {
             return std::vector<float>{n.getPositionX(), n.getScale()};
         },
         {0, 1},
         {5, 2},
         {10, 2}},
        {"Repeat of a move",
         none,
         [] { return Repeat::create(MoveBy::create(0.25f, Vec2(4, 0)), 4); },
         [](ProbeTarget& n) { return std::vector<float>{n.getPositionX()}; },
         {0},
         {8},
         {16}},
        {"EaseExponentialOut of a move",
         none,
         [] { return EaseExponentialOut::create(MoveBy::create(1, Vec2(100, 0))); },
         [](ProbeTarget& n) { return std::vector<float>{n.getPositionX()}; },
         {0},
         {96.875f},
         {100}},
        {"EaseIn rate 2 of a move",
         none,
         [] { return EaseIn::create(MoveBy::create(1, Vec2(100, 0)), 2); },
         [](ProbeTarget& n) { return std::vector<float>{n.getPositionX()}; },
         {0},
         {25},
         {100}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RefPtr<ProbeTarget> node = makeNode();
        c.prepare(*node);
        node->runAction(c.make());
        // A step of no time still starts the action, which is when it takes the node's present
        // state as its starting point.
        stepFrames(1, 0.0f);
        expectValues(c.read(*node), c.start, "start");
        stepFrames(1, 0.5f);
        expectValues(c.read(*node), c.middle, "middle");
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        stepFrames(1, 0.5f);
        expectValues(c.read(*node), c.end, "end");
        // A finished action is gone after the same update that reaches its end, not one frame
        // later.
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

// Running an instant action changes nothing by itself; the effect comes with the next update. Each
// row is therefore read once before and once after a single frame.
TEST_F(ActionsTest, InstantActionsHappenOnTheirFirstStep) {
    struct Case {
        const char* name;
        std::function<void(ProbeTarget&)> prepare;
        std::function<Action*()> make;
        std::function<std::vector<float>(ProbeTarget&)> read;
        std::vector<float> before, after;
    };
    auto visibility = [](ProbeTarget& n) { return std::vector<float>{n.isVisible() ? 1.f : 0.f}; };
    const Case kCases[] = {
        {"Show",
         [](ProbeTarget& n) { n.setVisible(false); },
         [] { return Show::create(); },
         visibility,
         {0},
         {1}},
        {"Hide", [](ProbeTarget&) {}, [] { return Hide::create(); }, visibility, {1}, {0}},
        {"ToggleVisibility",
         [](ProbeTarget&) {},
         [] { return ToggleVisibility::create(); },
         visibility,
         {1},
         {0}},
        {"Place",
         [](ProbeTarget&) {},
         [] { return Place::create(Vec2(7, 8)); },
         positionOf,
         {0, 0},
         {7, 8}},
        {"CallFuncN gets the target",
         [](ProbeTarget&) {},
         [] { return CallFuncN::create([](Node* n) { n->setTag(42); }); },
         [](ProbeTarget& n) { return std::vector<float>{static_cast<float>(n.getTag())}; },
         {-1},
         {42}},
        {"RemoveSelf",
         [](ProbeTarget&) {},
         [] { return RemoveSelf::create(); },
         [](ProbeTarget& n) { return std::vector<float>{n.getParent() ? 1.f : 0.f}; },
         {1},
         {0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RefPtr<ProbeTarget> parent = makeNode();
        RefPtr<ProbeTarget> node = makeNode();
        // RemoveSelf needs a parent to leave. The RefPtr keeps the node alive afterwards, so that
        // it can still be read.
        parent->addChild(node.get());
        c.prepare(*node);
        node->runAction(c.make());
        expectValues(c.read(*node), c.before, "before the first step");
        stepFrames(1);
        expectValues(c.read(*node), c.after, "after the first step");
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

// The call-back is due in the first frame whose total time reaches 0.5 s: frames of 0.3 s get
// there in the second, at 0.6 s. Fifty times 0.01f is slightly less than 0.5, and the sequence
// must still count that as reached and not wait for frame 51.
TEST_F(ActionsTest, SequenceCallsBackInTheFrameItsTimeIsReached) {
    struct Case {
        const char* name;
        float dt;
        int callbackFrame;
    };
    const Case kCases[] = {
        {"1/60 s frames", kFrame, 30},
        {"0.01 s frames, each a hair short", 0.01f, 50},
        {"0.1 s frames", 0.1f, 5},
        {"0.3 s frames", 0.3f, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The fixture's counter runs on from the row before, so it is set back to make the
        // expected frame numbers hold.
        frame = 0;
        RefPtr<ProbeTarget> node = makeNode();
        std::vector<int> calls;
        std::vector<float> xAtCall;
        node->runAction(Sequence::create({MoveBy::create(0.5f, Vec2(30, 0)), CallFunc::create([&] {
                                              calls.push_back(frame);
                                              xAtCall.push_back(node->getPositionX());
                                          })}));
        stepFrames(c.callbackFrame - 1, c.dt);
        EXPECT_TRUE(calls.empty());
        EXPECT_LT(node->getPositionX(), 30.0f);
        stepFrames(1, c.dt);
        EXPECT_THAT(calls, ElementsAre(c.callbackFrame));
        // The move must have its final value before the call-back behind it runs, even when the
        // frame overshoots the move's end.
        EXPECT_THAT(xAtCall, ElementsAre(30.0f));
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

// Frame 2 ends at 0.6 s, so the second move gets the 0.1 s left over: 50 * 0.1 / 0.5 = 10. If that
// rest were dropped, y would be 0 in frame 2 and 30 in frame 3.
TEST_F(ActionsTest, SequencePassesTheRestOfAFrameToTheNextAction) {
    RefPtr<ProbeTarget> node = makeNode();
    node->runAction(
        Sequence::create({MoveBy::create(0.5f, Vec2(30, 0)), MoveBy::create(0.5f, Vec2(0, 50))}));
    const std::vector<std::vector<float>> kExpected = {
        {18, 0},   // 0.3 s into the first move
        {30, 10},  // first move done, 0.1 s into the second
        {30, 40},
        {30, 50},
    };
    for (size_t i = 0; i < kExpected.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        stepFrames(1, 0.3f);
        expectValues(positionOf(*node), kExpected[i], "position");
    }
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, InstantsInASequenceHappenInTheFrameOfTheirTurn) {
    RefPtr<ProbeTarget> node = makeNode();
    std::vector<std::string> log;
    auto mark = [&](const char* name) {
        // The name is copied because mark has returned by the time of the call. The log and the
        // frame counter are reached by reference and give their state at that moment.
        return CallFunc::create([&, name] { log.push_back(name + std::to_string(frame)); });
    };
    node->runAction(Sequence::create({mark("a"), mark("b"), DelayTime::create(0.1f), mark("c"),
                                      DelayTime::create(0.1f), mark("d")}));
    stepFrames(11);
    EXPECT_THAT(log, ElementsAre("a1", "b1", "c6"));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    stepFrames(1);
    EXPECT_THAT(log, ElementsAre("a1", "b1", "c6", "d12"));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SpawnEndsEachActionAtItsOwnTime) {
    RefPtr<ProbeTarget> node = makeNode();
    std::vector<int> calls;
    Spawn* spawn = Spawn::create({MoveBy::create(0.5f, Vec2(30, 0)),
                                  Sequence::create({DelayTime::create(1), recordFrame(&calls)})});
    // A spawn lasts as long as its longest member, here the sequence of 1 s and not the move of
    // 0.5 s.
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1.0f);
    node->runAction(spawn);
    stepFrames(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.0f);
    stepFrames(29);
    EXPECT_TRUE(calls.empty());
    // The spawn counts as one running action, however many of its members are still going.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    stepFrames(1);
    EXPECT_THAT(calls, ElementsAre(60));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatRunsItsActionTheGivenNumberOfTimes) {
    RefPtr<ProbeTarget> node = makeNode();
    std::vector<int> calls;
    // One turn takes 0.25 s, or 15 frames. MoveBy starts each turn from where the last one left
    // the node, so three turns of 10 add up to 30. The 55 frames after the last turn would show a
    // turn too many.
    node->runAction(Repeat::create(
        Sequence::create({MoveBy::create(0.25f, Vec2(10, 0)), recordFrame(&calls)}), 3));
    stepFrames(100);
    EXPECT_THAT(calls, ElementsAre(15, 30, 45));
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // A repeat of an instant action does all its turns in one frame.
    calls.clear();
    node->runAction(Repeat::create(recordFrame(&calls), 4));
    stepFrames(1);
    EXPECT_THAT(calls, ElementsAre(101, 101, 101, 101));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatForeverKeepsInStepWithTheClock) {
    // Loops of 0.25 s in frames of 0.1 s: loop k ends at frame ceil(2.5 k). Dropping the time a
    // loop overshoots would end a loop every third frame instead.
    RefPtr<ProbeTarget> caller = makeNode();
    RefPtr<ProbeTarget> mover = makeNode();
    std::vector<int> calls;
    caller->runAction(
        RepeatForever::create(Sequence::create({DelayTime::create(0.25f), recordFrame(&calls)})));
    mover->runAction(RepeatForever::create(MoveBy::create(0.25f, Vec2(1, 0))));
    stepFrames(1000, 0.1f);
    // 1000 frames of 0.1 s are 100 s, or 400 loops of 0.25 s, the last of which ends in the final
    // frame.
    ASSERT_EQ(calls.size(), 400u);
    for (size_t i = 0; i < calls.size(); ++i) {
        int k = static_cast<int>(i) + 1;
        // In whole numbers (5 * k + 1) / 2 is ceil(2.5 k): 3 for k = 1, 5 for k = 2 and 8 for k =
        // 3. The fatal check stops at the first loop out of step instead of reporting hundreds.
        ASSERT_EQ(calls[i], (5 * k + 1) / 2) << "loop " << k;
    }
    EXPECT_NEAR(mover->getPositionX(), 400.0f, 1e-2f);
    EXPECT_EQ(caller->getNumberOfRunningActions(), 1u);

    // A loop of zero duration runs once per frame.
    int instantLoops = 0;
    // Such a loop uses up none of the frame's time, so repeating while time is left would never
    // come to an end. One turn per frame is the rule that prevents this.
    caller->runAction(
        RepeatForever::create(Sequence::create({CallFunc::create([&] { ++instantLoops; })})));
    stepFrames(5);
    EXPECT_EQ(instantLoops, 5);
}

// Two of the three actions share tag 1. Lookup and stopping by tag take the one that was run
// first, so the third is found only once the first is gone.
TEST_F(ActionsTest, TagsFindAndStopActions) {
    RefPtr<ProbeTarget> node = makeNode();
    auto tagged = [](Action* action, int tag) {
        action->setTag(tag);
        return action;
    };
    Action* first = node->runAction(tagged(MoveBy::create(1, Vec2(60, 0)), 1));
    Action* second = node->runAction(tagged(ScaleTo::create(1, 3), 2));
    Action* third = node->runAction(tagged(RotateBy::create(1, 60), 1));
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
    EXPECT_EQ(node->getActionByTag(1), first);
    EXPECT_EQ(node->getActionByTag(2), second);
    EXPECT_EQ(node->getActionByTag(7), nullptr);

    stepFrames(1);
    node->stopActionByTag(1);  // the first with the tag only
    EXPECT_EQ(node->getActionByTag(1), third);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    node->stopAction(second);
    EXPECT_EQ(node->getActionByTag(2), nullptr);
    stepFrames(1);
    // The stopped move and scale got one step each and the rotation two: 60 / 60 = 1 for x, 1 + 2
    // / 60 for the scale and 2 * 60 / 60 = 2 degrees.
    EXPECT_FLOAT_EQ(node->getPositionX(), 1.0f);
    EXPECT_NEAR(node->getScale(), 1.0f + 2.0f / 60.0f, 1e-5f);
    EXPECT_NEAR(node->getRotation(), 2.0f, 1e-4f);
}

// Targets and their actions are stepped in the order they were run, and these call-backs change
// that list while the manager walks it. A removed action must get no further step, not even one
// due later in the same frame. A move of 60 in 1 s covers 1 per frame, so nodePosition tells how
// many steps the move took.
TEST_F(ActionsTest, ChangesFromInsideCallbacksAreSafe) {
    struct Case {
        const char* name;
        // Starts the actions on `node` (and maybe `other`); `log` collects call-backs.
        std::function<void(ActionsTest&, ProbeTarget& node, ProbeTarget& other,
                           std::vector<std::string>& log)>
            setUp;
        int frames;
        std::vector<float> nodePosition;
        size_t nodeActions;
        std::vector<std::string> expectedLog;
    };
    const Case kCases[] = {
        {"a call-back stops its own sequence",
         [](ActionsTest&, ProbeTarget& n, ProbeTarget&, std::vector<std::string>& log) {
             n.runAction(Sequence::create({CallFunc::create([&n, &log] {
                                               // This stops the sequence whose call-back is
                                               // running. The lambda still uses its captures
                                               // afterwards, so the action must be kept alive until
                                               // its step has ended. The move behind it never
                                               // starts.
                                               n.stopAllActions();
                                               log.push_back("stopped");
                                           }),
                                           MoveBy::create(1, Vec2(10, 0))}));
         },
         3,
         {0, 0},
         0,
         {"stopped"}},
        {"a call-back stops a later action of its node",
         [](ActionsTest&, ProbeTarget& n, ProbeTarget&, std::vector<std::string>&) {
             // The call-back was run first, so the move is stopped before its first step and the
             // node stays at 0.
             n.runAction(CallFunc::create([&n] { n.stopActionByTag(5); }));
             n.runAction(MoveBy::create(1, Vec2(60, 0)))->setTag(5);
         },
         3,
         {0, 0},
         0,
         {}},
        {"a call-back stops an earlier action of its node",
         [](ActionsTest&, ProbeTarget& n, ProbeTarget&, std::vector<std::string>&) {
             n.runAction(MoveBy::create(1, Vec2(60, 0)))->setTag(5);
             // A delay of one frame ends within frame 1, after the move has taken its step there.
             // The node therefore keeps x = 1.
             n.runAction(Sequence::create(
                 {DelayTime::create(kFrame), CallFunc::create([&n] { n.stopActionByTag(5); })}));
         },
         4,
         {1, 0},
         0,
         {}},
        {"a call-back runs a new action, which starts next frame",
         [](ActionsTest&, ProbeTarget& n, ProbeTarget&, std::vector<std::string>& log) {
             // The log shows 2 because the running call-back still counts beside the new move. Of
             // the 3 frames the move gets the last 2, which gives x = 2 with one action left.
             n.runAction(CallFunc::create([&n, &log] {
                 n.runAction(MoveBy::create(1, Vec2(60, 0)));
                 log.push_back(std::to_string(n.getNumberOfRunningActions()));
             }));
         },
         3,
         {2, 0},
         1,
         {"2"}},
        {"RemoveSelf ends the node's other actions",
         [](ActionsTest&, ProbeTarget& n, ProbeTarget& other, std::vector<std::string>& log) {
             // Leaving the parent stops all actions of the node, including the sequence that
             // caused it, so neither the call-back behind RemoveSelf nor the move gets a turn.
             other.addChild(&n);
             n.runAction(Sequence::create(
                 {RemoveSelf::create(), CallFunc::create([&log] { log.push_back("after"); })}));
             n.runAction(MoveBy::create(1, Vec2(60, 0)));
         },
         3,
         {0, 0},
         0,
         {}},
        {"a call-back stops another node's actions",
         [](ActionsTest&, ProbeTarget& n, ProbeTarget& other, std::vector<std::string>&) {
             // The other node got its action first and is stepped first, so the move is gone
             // before it has begun.
             other.runAction(
                 CallFunc::create([&n] { n.getActionManager()->removeAllActionsFromTarget(&n); }));
             n.runAction(MoveBy::create(1, Vec2(60, 0)));
         },
         3,
         {0, 0},
         0,
         {}},
        {"a call-back stops every action",
         [](ActionsTest&, ProbeTarget& n, ProbeTarget& other, std::vector<std::string>& log) {
             // Here the moving node comes first and takes one step, to x = 1. The clearing then
             // also takes the sequence that asked for it, so its second call-back logs nothing.
             n.runAction(MoveBy::create(1, Vec2(60, 0)));
             other.runAction(Sequence::create(
                 {CallFunc::create([&n] { n.getActionManager()->removeAllActions(); }),
                  CallFunc::create([&log] { log.push_back("x"); })}));
         },
         3,
         {1, 0},
         0,
         {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RefPtr<ProbeTarget> node = makeNode();
        RefPtr<ProbeTarget> other = makeNode();
        std::vector<std::string> log;
        c.setUp(*this, *node, *other, log);
        stepFrames(c.frames);
        expectValues(positionOf(*node), c.nodePosition, "position");
        EXPECT_EQ(node->getNumberOfRunningActions(), c.nodeActions);
        EXPECT_EQ(log, c.expectedLog);
        // The rows share one director, and the call-backs refer to this round's log and nodes.
        // Anything still running, such as the new move in the fourth row, would otherwise go on
        // into the next round.
        node->stopAllActions();
        other->stopAllActions();
    }
}

// Once the block has closed, the token is reset and the pool is drained, only the running action
// keeps the node and itself in use. The move takes 0.1 s, or 6 frames, so both must survive 5
// frames and go in the sixth. The weak pointer expires when the call-back that captured the token
// is freed.
TEST_F(ActionsTest, TargetsAndActionsLiveWhileTheyRun) {
    bool destroyed = false;
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> actionAlive = token;
    {
        RefPtr<ProbeTarget> node = makeNode(&destroyed);
        node->runAction(
            Sequence::create({MoveBy::create(0.1f, Vec2(1, 0)), CallFunc::create([token] {})}));
    }
    token.reset();
    // What create returns still has a reference in the pool. Without this drain that reference
    // would keep the node alive after the sequence has ended.
    AutoreleasePool::current().drain();
    EXPECT_FALSE(destroyed);
    stepFrames(5);
    EXPECT_FALSE(destroyed);
    EXPECT_FALSE(actionAlive.expired());
    stepFrames(1);
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(actionAlive.expired());
}

// Stops a node's actions when destroyed, as objects that own animations do.
class StopsActionsOnDestroy : public Ref {
  public:
    static StopsActionsOnDestroy* create(Node* node) {
        auto* object = new StopsActionsOnDestroy();
        // The node is not retained, so whoever creates this object must keep the node until the
        // destructor has run.
        object->node = node;
        object->autorelease();
        return object;
    }
    ~StopsActionsOnDestroy() override { node->stopAllActions(); }

  private:
    StopsActionsOnDestroy() = default;
    Node* node = nullptr;
};

TEST_F(ActionsTest, ReleasingAnActionMayStopOtherActions) {
    RefPtr<ProbeTarget> owner = makeNode();
    RefPtr<ProbeTarget> other = makeNode();
    other->runAction(MoveBy::create(1, Vec2(60, 0)));
    other->runAction(RotateBy::create(1, 60));
    RefPtr<StopsActionsOnDestroy> stopper = StopsActionsOnDestroy::create(other.get());
    // Once the local is cleared and the pool drained below, the lambda's copy is the last
    // reference to the stopper. Releasing this sequence is then what destroys it.
    owner->runAction(Sequence::create({DelayTime::create(kFrame), CallFunc::create([stopper] {})}));
    stopper = nullptr;
    AutoreleasePool::current().drain();
    // The finished sequence is released after the frame; its call-back's capture goes with it
    // and stops the other node's actions, which are released in the same clean-up.
    stepFrames(1);
    EXPECT_EQ(owner->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    stepFrames(1);
    // The move had its one step in the first frame. An unchanged x after a second frame shows that
    // it was really stopped and not merely left out of the count.
    EXPECT_FLOAT_EQ(other->getPositionX(), 1.0f);
}

// 0.05 s is 3 frames. Leaving the parent must also drop the rotation, which has most of its second
// left; otherwise its hold on the node would keep the destroyed flag false.
TEST_F(ActionsTest, RemoveSelfInsideASequenceReleasesTheNode) {
    bool destroyed = false;
    RefPtr<ProbeTarget> parent = makeNode();
    {
        RefPtr<ProbeTarget> node = makeNode(&destroyed);
        parent->addChild(node.get());
        node->runAction(Sequence::create({DelayTime::create(0.05f), RemoveSelf::create()}));
        node->runAction(RotateBy::create(1, 90));
    }
    AutoreleasePool::current().drain();
    stepFrames(2);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    stepFrames(1);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_TRUE(destroyed);
}

// Time spent paused is not made up: the node stands at 10 through frames 11 to 20 and goes on from
// there, reaching 20 after frame 30.
TEST_F(ActionsTest, PausedTargetsHoldTheirActions) {
    RefPtr<ProbeTarget> node = makeNode();
    RefPtr<ProbeTarget> other = makeNode();
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    other->runAction(MoveBy::create(1, Vec2(60, 0)));
    stepFrames(10);
    node->pause();
    stepFrames(10);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.0f);
    EXPECT_FLOAT_EQ(other->getPositionX(), 20.0f);
    node->resume();
    stepFrames(10);
    EXPECT_FLOAT_EQ(node->getPositionX(), 20.0f);

    // A node outside the running scene keeps its actions paused until it enters.
    RefPtr<ProbeTarget> outside = ProbeTarget::create();
    tlmtest::giveDirectorTime(outside.get());
    outside->runAction(MoveBy::create(1, Vec2(60, 0)));
    stepFrames(5);
    EXPECT_FLOAT_EQ(outside->getPositionX(), 0.0f);
    // The five frames before this call do not count towards the move, so it stands at 5 and not at
    // 10 after the next five.
    outside->onEnter();
    stepFrames(5);
    EXPECT_FLOAT_EQ(outside->getPositionX(), 5.0f);
}

TEST_F(ActionsTest, ZeroDurationIntervalsCompleteOnTheirFirstStep) {
    RefPtr<ProbeTarget> node = makeNode();
    // Elapsed time over a duration of 0 would be a division by zero, so the whole move has to be
    // applied in one step.
    node->runAction(MoveBy::create(0, Vec2(5, 5)));
    // An empty list is accepted as well and leaves nothing running.
    node->runAction(Sequence::create(std::vector<FiniteTimeAction*>{}));
    stepFrames(1);
    expectValues(positionOf(*node), {5, 5}, "position");
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, BlinkTogglesVisibilityAndRestoresIt) {
    RefPtr<ProbeTarget> node = makeNode();
    node->runAction(Blink::create(1, 2));
    std::string seen;
    // Frame 15 is exactly half of the first slice, 0.25 s, and already counts as shown, so 14
    // frames are hidden before it. Frame 30 opens the second slice and hides the node again up to
    // frame 44. Frame 60 ends the action, which is why its mark stands apart in the expected
    // string.
    for (int i = 0; i < 60; ++i) {
        stepFrames(1);
        seen += node->isVisible() ? 'o' : '-';
    }
    // Each blink: hidden for the first half of its 0.5 s slice, shown for the second; visible
    // again at the end.
    EXPECT_EQ(seen, std::string(14, '-') + std::string(15, 'o') + std::string(15, '-') +
                        std::string(15, 'o') + "o");

    node->setVisible(false);
    node->runAction(Blink::create(1, 3));
    stepFrames(20);
    // An action stopped halfway must give back the visibility it found at its start, here hidden,
    // whatever the blink was showing at that moment.
    node->stopAllActions();
    EXPECT_FALSE(node->isVisible());
}

TEST_F(ActionsTest, ClonesRunIndependentlyAndReversesUndo) {
    RefPtr<ProbeTarget> a = makeNode();
    RefPtr<ProbeTarget> b = makeNode();
    // Five parts of 0.5 s make 2.5 s, or 150 frames. The move adds 10 to x and the jump 8 to y.
    // Red goes down from 255 because a tint held at the upper limit would not return to its
    // starting value when reversed.
    Sequence* original = Sequence::create(
        {MoveBy::create(0.5f, Vec2(10, 0)), ScaleBy::create(0.5f, 2), RotateBy::create(0.5f, 30),
         TintBy::create(0.5f, -50, 0, 0), JumpBy::create(0.5f, Vec2(0, 8), 5, 2)});
    a->runAction(original);
    b->runAction(original->clone());
    // The same description cannot run twice at once.
    b->runAction(original);
    EXPECT_EQ(b->getNumberOfRunningActions(), 1u);
    stepFrames(150);
    for (ProbeTarget* n : {a.get(), b.get()}) {
        expectValues(positionOf(*n), {10, 8}, "position");
        EXPECT_FLOAT_EQ(n->getScale(), 2.0f);
    }
    // The reverse undoes each part with its opposite and takes the same 150 frames, so every
    // property must be back at its default.
    Sequence* back = original->reverse();
    ASSERT_NE(back, nullptr);
    a->runAction(back);
    stepFrames(150);
    expectValues(positionOf(*a), {0, 0}, "position after the reverse");
    expectValues(scaleOf(*a), {1, 1}, "scale after the reverse");
    expectValues(rotationOf(*a), {0}, "rotation after the reverse");
    expectValues(colorOf(*a), {255, 255, 255}, "colour after the reverse");

    // A "to" action has no reverse, so neither has a sequence holding one.
    EXPECT_EQ(MoveTo::create(1, Vec2())->reverse(), nullptr);
    EXPECT_EQ(Sequence::create({MoveBy::create(1, Vec2()), MoveTo::create(1, Vec2())})->reverse(),
              nullptr);
    // A null member, such as a reverse that does not exist, makes create return null, so the
    // mistake shows at creation and not during a frame.
    EXPECT_EQ(Sequence::create({MoveBy::create(1, Vec2()), nullptr}), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
}

}  // namespace
}  // namespace engine
