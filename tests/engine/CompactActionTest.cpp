// The action manager's compact path against the object path: the same description run by the
// manager (compact) and stepped by hand through the action objects must give the same values to
// the bit, and the handle the caller holds keeps working.
#include "engine/actions/CompactAction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "tests/support/DirectorTime.h"
#include "tests/support/SingleInstances.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class CompactActionTest : public tlmtest::SingleInstancesTest {
  protected:
    ActionManager* manager() { return Director::getInstance()->getActionManager(); }

    static RefPtr<Node> makeNode() {
        RefPtr<Node> node = Node::create();
        node->setPosition(Vec2(3, 4));
        node->setScale(1.25f);
        node->setRotation(30);
        node->setOpacity(200);
        tlmtest::giveDirectorTime(node.get());
        node->onEnter();
        return node;
    }
};

// The action whose own clock runs: the inner action of a RepeatForever, else the action.
const ActionInterval* clockOf(const Action* action) {
    if (auto* forever = dynamic_cast<const RepeatForever*>(action)) {
        return forever->getInnerAction();
    }
    return dynamic_cast<const ActionInterval*>(action);
}

// The frames of a test: uneven, with one long frame that crosses several joins at once.
const std::vector<float> kFrames = [] {
    std::vector<float> frames(150, kFrame);
    frames[40] = 0.7f;
    frames[41] = 1.0f / 30.0f;
    frames[90] = 0.0f;
    return frames;
}();

TEST_F(CompactActionTest, GivesTheObjectPathsValuesToTheBit) {
    struct Case {
        const char* name;
        std::function<Action*()> make;
    };
    const Case kCases[] = {
        {"eased move by", [] { return EaseSineInOut::create(MoveBy::create(0.5f, Vec2(20, 5))); }},
        {"move to", [] { return MoveTo::create(0.8f, Vec2(-10, 40)); }},
        {"scale to, x and y apart", [] { return ScaleTo::create(0.4f, 2.0f, 0.5f); }},
        {"scale by, elastic",
         [] { return EaseElasticOut::create(ScaleBy::create(0.6f, 3), 0.4f); }},
        {"rotate to the short way", [] { return RotateTo::create(0.5f, 300); }},
        {"rotate by, power ease", [] { return EaseIn::create(RotateBy::create(0.5f, 90), 2.5f); }},
        {"fade out, exponential",
         [] { return EaseExponentialInOut::create(FadeOut::create(0.5f)); }},
        {"sequence of four",
         [] {
             return Sequence::create({MoveBy::create(0.25f, Vec2(10, 0)), DelayTime::create(0.1f),
                                      EaseOut::create(ScaleTo::create(0.3f, 2), 3),
                                      FadeTo::create(0.2f, 10)});
         }},
        {"forever: a sequence with an overrun at each join",
         [] {
             return RepeatForever::create(
                 Sequence::create({EaseSineInOut::create(MoveBy::create(0.5f, Vec2(20, 0))),
                                   EaseExponentialOut::create(ScaleTo::create(0.5f, 1.5f))}));
         }},
        {"forever: one rotation", [] { return RepeatForever::create(RotateBy::create(0.3f, 45)); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RefPtr<Action> compactAction = c.make();
        CompactAction probe;
        ASSERT_TRUE(CompactAction::compile(compactAction.get(), probe)) << "runs compact";
        RefPtr<Node> managed = makeNode();
        RefPtr<Node> byHand = makeNode();
        managed->runAction(compactAction.get());
        RefPtr<Action> objectAction = c.make();
        objectAction->startWithTarget(byHand.get());
        bool handDone = false;
        for (size_t frame = 0; frame < kFrames.size(); ++frame) {
            manager()->update(kFrames[frame]);
            if (!handDone) {
                objectAction->step(kFrames[frame]);
                if (objectAction->isDone()) {
                    objectAction->stop();
                    handDone = true;
                }
            }
            ASSERT_TRUE(sameBits(managed->getPositionX(), byHand->getPositionX())) << frame;
            ASSERT_TRUE(sameBits(managed->getPositionY(), byHand->getPositionY())) << frame;
            ASSERT_TRUE(sameBits(managed->getScaleX(), byHand->getScaleX())) << frame;
            ASSERT_TRUE(sameBits(managed->getScaleY(), byHand->getScaleY())) << frame;
            ASSERT_TRUE(sameBits(managed->getRotation(), byHand->getRotation())) << frame;
            ASSERT_EQ(managed->getOpacity(), byHand->getOpacity()) << frame;
            ASSERT_EQ(managed->getNumberOfRunningActions(), handDone ? 0u : 1u) << frame;
            // The action's own running state, read from the record while it runs and handed
            // back when it is dropped.
            ASSERT_TRUE(sameBits(clockOf(compactAction.get())->getElapsed(),
                                 clockOf(objectAction.get())->getElapsed()))
                << frame;
            ASSERT_EQ(compactAction->isDone(), objectAction->isDone()) << frame;
            ASSERT_EQ(clockOf(compactAction.get())->isDone(), clockOf(objectAction.get())->isDone())
                << frame;
        }
        managed->stopAllActions();
    }
}

TEST_F(CompactActionTest, LeavesCustomActionsCallBacksAndNestedContainersToTheObjectPath) {
    struct Case {
        const char* name;
        Action* action;
    };
    // A move whose update the game changed: a subclass keeps its own behaviour.
    class WobblyMove : public MoveBy {};
    const Case kCases[] = {
        {"a call-back", CallFunc::create([] {})},
        {"a sequence with a call-back",
         Sequence::create({MoveBy::create(1, Vec2(1, 0)), CallFunc::create([] {})})},
        {"a jump", JumpBy::create(1, Vec2(10, 0), 5, 2)},
        {"a nested sequence",
         Sequence::create({Sequence::create({DelayTime::create(1), DelayTime::create(1)}),
                           DelayTime::create(1)})},
        {"five steps",
         Sequence::create({DelayTime::create(1), DelayTime::create(1), DelayTime::create(1),
                           DelayTime::create(1), DelayTime::create(1)})},
        {"an ease of an ease",
         EaseSineIn::create(EaseSineOut::create(MoveBy::create(1, Vec2(1, 0))))},
        {"repeat a number of times", Repeat::create(MoveBy::create(1, Vec2(1, 0)), 3)},
        {"a tween", ActionTween::create(1, "x", 0, 1)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CompactAction probe;
        EXPECT_FALSE(CompactAction::compile(c.action, probe));
    }
}

TEST_F(CompactActionTest, TheCallersHandleFindsStopsAndCopiesARunningCompactAction) {
    RefPtr<Node> node = makeNode();
    Action* move = node->runAction(MoveBy::create(1, Vec2(60, 0)));
    move->setTag(7);
    EXPECT_EQ(node->getActionByTag(7), move);
    EXPECT_EQ(move->getTarget(), node.get()) << "known to be running";
    node->runAction(move);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "a running action is not started twice";

    for (int i = 0; i < 30; ++i) {
        manager()->update(kFrame);
    }
    EXPECT_NEAR(node->getPositionX(), 33.0f, 1e-3f);

    // Pausing holds the compact record; resuming goes on from where it was.
    node->pause();
    for (int i = 0; i < 10; ++i) {
        manager()->update(kFrame);
    }
    EXPECT_NEAR(node->getPositionX(), 33.0f, 1e-3f);
    node->resume();
    manager()->update(kFrame);
    EXPECT_NEAR(node->getPositionX(), 34.0f, 1e-3f);

    // Copies of the description start from where the node is.
    RefPtr<Node> other = makeNode();
    other->runAction(move->clone());
    other->runAction(move->reverse());
    manager()->update(kFrame);
    EXPECT_NEAR(other->getPositionX(), 3.0f, 1e-3f) << "the move and its reverse cancel out";

    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(move->getTarget(), nullptr) << "free to run again";
    const float stoppedAt = node->getPositionX();
    manager()->update(kFrame);
    EXPECT_FLOAT_EQ(node->getPositionX(), stoppedAt);

    // The same object runs again, from the start, on another node.
    RefPtr<Node> third = makeNode();
    third->runAction(move);
    manager()->update(0.5f);
    EXPECT_NEAR(third->getPositionX(), 33.0f, 1e-3f);
    other->stopAllActions();
    third->stopAllActions();
}

TEST_F(CompactActionTest, AnActionMovedToAnotherManagerKeepsItsClock) {
    RefPtr<Node> node = makeNode();
    RefPtr<Action> move = node->runAction(MoveBy::create(1, Vec2(60, 0)));
    auto* clock = static_cast<ActionInterval*>(move.get());
    for (int i = 0; i < 15; ++i) {
        manager()->update(kFrame);
    }
    EXPECT_NEAR(clock->getElapsed(), 0.25f, 1e-5f);
    RefPtr<ActionManager> other(new ActionManager());
    other->release();  // the RefPtr holds the only reference
    manager()->moveTarget(node.get(), *other);
    manager()->update(kFrame);
    EXPECT_NEAR(clock->getElapsed(), 0.25f, 1e-5f) << "the old manager no longer runs it";
    for (int i = 0; i < 45; ++i) {
        other->update(kFrame);
    }
    EXPECT_NEAR(clock->getElapsed(), 1.0f, 1e-5f) << "read from the new manager's record";
    EXPECT_TRUE(move->isDone());
    EXPECT_NEAR(node->getPositionX(), 63.0f, 1e-3f);
    EXPECT_EQ(other->getNumberOfRunningActionsInTarget(node.get()), 0u);
}

// A node whose opacity setter starts actions on new nodes: the one way a compact step calls out
// of the manager. Enough new targets to move the manager's records in memory.
class NodeThatStartsOthers : public Node {
  public:
    static NodeThatStartsOthers* create() {
        return createAutoreleased(new NodeThatStartsOthers(),
                                  [](NodeThatStartsOthers* node) { return node->init(); });
    }
    void setOpacity(uint8_t value) override {
        Node::setOpacity(value);
        for (int i = 0; i < 50; ++i) {
            RefPtr<Node> other = Node::create();
            tlmtest::giveDirectorTime(other.get());
            other->onEnter();
            other->runAction(MoveBy::create(1, Vec2(60, 0)));
            started.push_back(other);
        }
    }

    std::vector<RefPtr<Node>> started;
};

TEST_F(CompactActionTest, AFadeWhoseNodeStartsActionsKeepsThePassOnTrack) {
    RefPtr<NodeThatStartsOthers> fading = NodeThatStartsOthers::create();
    tlmtest::giveDirectorTime(fading.get());
    fading->onEnter();
    fading->runAction(FadeOut::create(0.1f));
    // Stepped after the fade in the same pass, from records that move while the fade runs.
    std::vector<RefPtr<Node>> later;
    for (int i = 0; i < 8; ++i) {
        later.push_back(makeNode());
        later.back()->runAction(MoveBy::create(1, Vec2(60, 0)));
    }
    fading->started.clear();
    for (int frame = 1; frame <= 10; ++frame) {
        manager()->update(kFrame);
        SCOPED_TRACE(frame);
        for (const RefPtr<Node>& node : later) {
            ASSERT_NEAR(node->getPositionX(), 3.0f + frame, 1e-3f);
        }
        // The moves started by the previous frame's fade have run one frame.
        for (size_t i = 0; frame > 1 && i + 50 < fading->started.size(); ++i) {
            ASSERT_GT(fading->started[i]->getPositionX(), 0.0f);
        }
    }
    EXPECT_EQ(fading->getOpacity(), 0);
    EXPECT_EQ(fading->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(fading->started.size(), 50u * 6) << "one opacity write per frame until the end";
    for (RefPtr<Node>& node : fading->started) {
        node->stopAllActions();
    }
    for (RefPtr<Node>& node : later) {
        node->stopAllActions();
    }
}

TEST_F(CompactActionTest, ManyTargetsFinishingAndStoppingInOneFrameKeepTheOthersRunning) {
    // Holes in the compact records are filled by the last one: the moved record must still be
    // found by its node's handle.
    std::vector<RefPtr<Node>> nodes;
    std::vector<Action*> moves;
    for (int i = 0; i < 8; ++i) {
        nodes.push_back(makeNode());
        moves.push_back(nodes.back()->runAction(MoveBy::create(i % 2 ? 10.0f : 0.1f, Vec2(10, 0))));
    }
    for (int i = 0; i < 12; ++i) {
        manager()->update(kFrame);  // the short ones finish
    }
    nodes[1]->stopAction(moves[1]);
    nodes[7]->stopAction(moves[7]);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const bool running = i % 2 == 1 && i != 1 && i != 7;
        EXPECT_EQ(nodes[i]->getNumberOfRunningActions(), running ? 1u : 0u);
    }
    const float before = nodes[3]->getPositionX();
    manager()->update(kFrame);
    EXPECT_GT(nodes[3]->getPositionX(), before);
    EXPECT_GT(nodes[5]->getPositionX(), before);
    nodes[5]->stopAction(moves[5]);
    nodes[3]->stopAllActions();
    EXPECT_EQ(manager()->getNumberOfRunningActionsInTarget(nodes[3].get()), 0u);
}

}  // namespace
}  // namespace engine
