// Where a node's scheduler and action manager come from: the tree it is placed in, not the
// director. Each "tree" here has its own scheduler and action manager, so nothing can pass by
// reaching a process-wide instance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionMove.h"
#include "engine/actions/Sequence.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "tests/support/SingleInstances.h"

namespace engine {
namespace {

// A quarter second is exact in binary floating point, so frame times add up without rounding. Four
// frames make the 1.0 s the moves below last, and one frame carries a 40 point move 10 points
// along.
constexpr float kFrame = 0.25f;

// A running root with its own scheduler, which steps its own action manager first, as the
// director's does.
struct Tree {
    RefPtr<Scheduler> scheduler;
    RefPtr<ActionManager> actions;
    RefPtr<Node> root;

    Tree() {
        scheduler = new Scheduler();
        // The RefPtr holds its own reference, so the one that came with `new` is given back here;
        // otherwise the scheduler would outlive the tree. The same goes for the action manager.
        scheduler->release();
        actions = new ActionManager();
        actions->release();
        ActionManager* manager = actions.get();
        // The callback captures a raw pointer and so does not keep the manager alive. The
        // destructor drops it through unscheduleAll before the members are destroyed.
        scheduler->scheduleUpdate(manager, ActionManager::kSchedulerPriority, false,
                                  [manager](float dt) { manager->update(dt); });
        root = Node::create();
        // The time source is set before the root enters, so a child added to the running root
        // later finds one to take over.
        root->setScheduler(scheduler.get(), actions.get());
        root->onEnter();
    }
    // Teardown runs while all three members still exist: the root leaves and cleans up first, then
    // the scheduler and the manager let go of what they hold. The members themselves are destroyed
    // afterwards in reverse order, root first.
    ~Tree() {
        root->onExit();
        root->cleanup();
        scheduler->unscheduleAll();
        actions->removeAllActions();
    }
    // Actions advance inside scheduler->update, through the callback set in the constructor, so
    // one call here moves actions, timers and per-frame updates by the same kFrame.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            scheduler->update(kFrame);
        }
    }
};

class Counter : public Node {
  public:
    // The node comes back autoreleased, so the caller has to hold it in a RefPtr to keep it.
    static Counter* create() {
        auto* node = new Counter();
        node->init();
        node->autorelease();
        return node;
    }
    void update(float) override { ++updates; }
    int updates = 0;
};

class NodeTimeSourceTest : public tlmtest::SingleInstancesTest {};

TEST_F(NodeTimeSourceTest, ANodeMadeOutsideAnySceneGetsItsParentsTimeSource) {
    Tree tree;
    RefPtr<Node> branch = Node::create();
    RefPtr<Node> leaf = Node::create();
    EXPECT_EQ(branch->getScheduler(), nullptr) << "no time source before it is placed";
    EXPECT_EQ(branch->getActionManager(), nullptr);
    branch->addChild(leaf.get());
    EXPECT_EQ(leaf->getScheduler(), nullptr) << "a parent without one has none to give";

    // Only the branch is added here. The leaf must receive the time source through it, although it
    // was attached while the branch had none.
    tree.root->addChild(branch.get());
    for (Node* node : {branch.get(), leaf.get()}) {
        EXPECT_EQ(node->getScheduler(), tree.scheduler.get());
        EXPECT_EQ(node->getActionManager(), tree.actions.get());
    }
    EXPECT_FALSE(Director::hasInstance()) << "nothing reached up to the director";
}

TEST_F(NodeTimeSourceTest, WhatIsAskedForBeforePlacementIsHeldThenRunsOncePlaced) {
    Tree tree;
    RefPtr<Counter> node = Counter::create();
    Action* move = node->runAction(MoveBy::create(1.0f, Vec2(40, 0)));
    move->setTag(7);
    int timerCalls = 0;
    node->schedule([&timerCalls](float) { ++timerCalls; }, "tick", kFrame);
    node->scheduleUpdate();
    // Held, and answering for itself.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(node->getActionByTag(7), move);
    EXPECT_TRUE(node->isScheduled("tick"));
    EXPECT_EQ(move->getTarget(), nullptr) << "not started before it has somewhere to run";

    // The node is in no tree yet, so these two frames must neither move it nor count towards its
    // move or timer later.
    tree.step(2);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    // Set after the move was requested but before placement. The move has to start from here: half
    // of 40 on top of 100 gives 120, where a start taken at the request would give 20.
    node->setPosition(100, 10);
    tree.root->addChild(node.get());
    EXPECT_EQ(move->getTarget(), node.get());
    EXPECT_EQ(tree.actions->getNumberOfRunningActionsInTarget(node.get()), 1u);
    EXPECT_TRUE(tree.scheduler->isScheduled("tick", node.get()));

    tree.step(2);
    EXPECT_FLOAT_EQ(node->getPositionX(), 120.0f) << "half of the move, from where it was placed";
    EXPECT_EQ(node->updates, 2);
    EXPECT_EQ(timerCalls, 2);
    // Frames three and four complete the 1.0 s, so the move ends at 100 + 40 = 140 and leaves the
    // running actions.
    tree.step(2);
    EXPECT_FLOAT_EQ(node->getPositionX(), 140.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(NodeTimeSourceTest, WhatIsStoppedBeforePlacementNeverRuns) {
    Tree tree;
    RefPtr<Counter> node = Counter::create();
    // The two moves use different axes, so the final position tells which of them ran: x shows the
    // stopped one, y the kept one.
    node->runAction(MoveBy::create(1.0f, Vec2(40, 0)))->setTag(1);
    Action* kept = node->runAction(MoveBy::create(1.0f, Vec2(0, 40)));
    node->stopActionByTag(1);
    int timerCalls = 0;
    // With no delay, this would be due at the first step if unschedule left it behind.
    node->scheduleOnce([&timerCalls](float) { ++timerCalls; }, "once", 0.0f);
    node->unschedule("once");
    node->scheduleUpdate();
    node->unscheduleUpdate();
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_FALSE(node->isScheduled("once"));

    tree.root->addChild(node.get());
    tree.step(4);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 40.0f);
    EXPECT_EQ(kept->getTarget(), nullptr) << "done";
    EXPECT_EQ(timerCalls, 0);
    EXPECT_EQ(node->updates, 0);
}

// Requests made across a subtree before it is placed run in the order they were made, whatever
// the order of the nodes in the tree (the last child asked first here).
TEST_F(NodeTimeSourceTest, ASubtreePlacedAtOnceRunsItsRequestsInTheOrderTheyWereMade) {
    Tree tree;
    std::vector<std::string> calls;
    RefPtr<Node> branch = Node::create();
    RefPtr<Node> first = Node::create();
    RefPtr<Node> second = Node::create();
    branch->addChild(first.get(), 0);
    branch->addChild(second.get(), 1);
    // `what` is captured by value because the callback runs long after the argument is gone;
    // `calls` is captured by reference because it outlives the steps.
    const auto note = [&calls](const std::string& what) {
        return CallFunc::create([&calls, what] { calls.push_back(what); });
    };
    // The three delays are equal, so the actions fall due together and only the order of the
    // requests can separate them. That order (second, first, branch) differs from both parent
    // before child and the children's z order.
    second->runAction(Sequence::create({DelayTime::create(kFrame), note("second action")}));
    first->runAction(Sequence::create({DelayTime::create(kFrame), note("first action")}));
    branch->runAction(Sequence::create({DelayTime::create(kFrame), note("branch action")}));
    // Both timers use the key "t". Keys belong to their node, so neither replaces the other.
    first->scheduleOnce([&calls](float) { calls.push_back("first timer"); }, "t", kFrame);
    second->scheduleOnce([&calls](float) { calls.push_back("second timer"); }, "t", kFrame);

    tree.root->addChild(branch.get());
    tree.step(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"second action", "first action", "branch action",
                                               "first timer", "second timer"}));
}

TEST_F(NodeTimeSourceTest, ANodeMovedToAnotherTreeTakesItsActionsAndTimersAlong) {
    Tree from;
    Tree to;
    RefPtr<Counter> node = Counter::create();
    from.root->addChild(node.get());
    node->runAction(MoveBy::create(1.0f, Vec2(40, 0)));
    int timerCalls = 0;
    // Every 0.5 s: one call after two frames, the next after four.
    node->schedule([&timerCalls](float) { ++timerCalls; }, "tick", 2 * kFrame);
    node->scheduleUpdate();
    // One frame leaves the move at 10 of 40 and the timer at 0.25 s of its 0.5 s. Both partial
    // values have to survive the change of tree.
    from.step(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.0f);
    EXPECT_EQ(node->updates, 1);

    // Passing false keeps the node's actions and timers; a removal with cleanup would drop them
    // and leave nothing to carry over.
    node->removeFromParentAndCleanup(false);
    to.root->addChild(node.get());
    EXPECT_EQ(node->getScheduler(), to.scheduler.get());
    EXPECT_EQ(from.actions->getNumberOfRunningActionsInTarget(node.get()), 0u);
    EXPECT_FALSE(from.scheduler->hasUpdate(node.get()));
    // Four frames are 1.0 s, enough to finish the move and fire the timer if the old tree still
    // drove them.
    from.step(4);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.0f) << "the old tree no longer moves it";
    EXPECT_EQ(node->updates, 1);
    EXPECT_EQ(timerCalls, 0);

    // The 0.25 s carried over plus this frame reaches 0.5 s, so the timer fires now. Starting from
    // zero, it would need two frames.
    to.step(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 20.0f) << "the move goes on where it was";
    EXPECT_EQ(timerCalls, 1) << "the timer keeps the time it had accumulated";
    EXPECT_EQ(node->updates, 2);
    // The node has now had five frames, 1.25 s in all: the move stops at its full 40, and the
    // timer has fired at 0.5 s and 1.0 s.
    to.step(3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 40.0f);
    EXPECT_EQ(timerCalls, 2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(NodeTimeSourceTest, TheDirectorGivesItsTimeSourceToTheScenesItRuns) {
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Node> child = Node::create();
    scene->addChild(child.get());
    // The scene is not running yet, so this move is held until the director takes the scene.
    child->runAction(MoveBy::create(1.0f, Vec2(40, 0)));
    Director* director = Director::getInstance();
    director->runWithScene(scene.get());
    EXPECT_EQ(child->getScheduler(), director->getScheduler());
    EXPECT_EQ(child->getActionManager(), director->getActionManager());
    director->mainLoop(kFrame);
    EXPECT_FLOAT_EQ(child->getPositionX(), 10.0f);

    RefPtr<Scene> next = Scene::create();
    // No mainLoop call comes between the request and the check, so replaceScene itself must hand
    // over the time source.
    director->replaceScene(next.get());
    EXPECT_EQ(next->getScheduler(), director->getScheduler()) << "given when it is asked for";

    // A transition gives its own to the scene it brings in.
    RefPtr<Scene> incoming = Scene::create();
    // Only the transition is passed to the director; the incoming scene has to get its time source
    // through it.
    director->replaceScene(TransitionScene::create(1.0f, incoming.get()));
    EXPECT_EQ(incoming->getScheduler(), director->getScheduler());
    EXPECT_EQ(incoming->getActionManager(), director->getActionManager());
}

}  // namespace
}  // namespace engine
