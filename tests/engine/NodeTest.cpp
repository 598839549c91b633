/*
 * Checks the scene graph node: child order, drawing, tags, actions and timers, life cycle events,
 * user objects, and cascading opacity and colour. Probe nodes write their events and draws into
 * the fixture's log, which a test takes and compares after a step. Time moves when a test updates
 * the director's scheduler, and a node has to be entered before its actions and timers run.
 * Several tests drain the autorelease pool first so that ownership is known exactly.
 */
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ProbeNode.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/renderer/RecordingRenderer.h"
#include "tests/support/DirectorTime.h"
#include "tests/support/SingleInstances.h"

namespace engine {
namespace {

// Runs until stopped and counts the frames it was stepped.
class CountingAction : public Action {
  public:
    // The counter stays with the caller and must outlive the action, so tests that leave the
    // action running have to stop it before the counter goes out of scope.
    static CountingAction* create(int* steps) {
        auto* action = new CountingAction(steps);
        action->autorelease();
        return action;
    }
    // The copy counts into the same counter as the original.
    Action* clone() const override { return create(steps); }
    // Does not finish by itself, so a count that stands still means that the action was paused or
    // stopped.
    bool isDone() const override { return false; }
    void startWithTarget(Node* node) override {
        target = node;
        originalTarget = node;
    }
    void stop() override { target = nullptr; }
    void step(float) override { ++*steps; }
    // Empty because step() is overridden and does the counting, so no progress value is needed.
    void update(float) override {}

  private:
    explicit CountingAction(int* steps) : steps(steps) {}
    int* steps;
};

class NodeTest : public tlmtest::SingleInstancesTest {
  protected:
    // Advances timers, updates and actions by a sixtieth of a second without running a frame or
    // drawing.
    static void step() { Director::getInstance()->getScheduler()->update(1.0f / 60.0f); }

    // Makes a node running without a scene. Both entry events are sent in the order a scene switch
    // would use; children added later then get both at once.
    static void enter(Node* node) {
        tlmtest::giveDirectorTime(node);
        node->onEnter();
        node->onEnterTransitionDidFinish();
    }

    // All probes share one log, so the order of events across different nodes can be compared too.
    ProbeNode* probe(const std::string& name) { return ProbeNode::create(name, &log); }

    // The cast is unchecked, so the parent may hold probe nodes only.
    static std::string childNames(const Node* parent) {
        std::string names;
        for (const RefPtr<Node>& child : parent->getChildren()) {
            if (!names.empty()) {
                names += ' ';
            }
            names += static_cast<const ProbeNode*>(child.get())->getName();
        }
        return names;
    }

    // Leaves an empty log behind, so the next check sees just what happened since this call.
    std::vector<std::string> takeLog() { return std::exchange(log, {}); }

    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(NodeTest, ChildrenAreOrderedByZThenByArrival) {
    struct Reorder {
        const char* name;
        int z;
    };
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> additions;
        std::vector<Reorder> reorders;
        bool reorderThroughChild;
        const char* expected;
    };
    // In "mixed z" the -1 group is b, e, the 0 group a, d, and c comes last. A reorder counts as a
    // new arrival in its group, even when z stays the same: c moving from 1 to 0 lands behind a
    // and d, giving "a d c b". In the last case a goes behind c, then c behind a, giving "b a c".
    const Case kCases[] = {
        {"equal z keeps insertion order", {{"a", 0}, {"b", 0}, {"c", 0}}, {}, false, "a b c"},
        {"mixed z", {{"a", 0}, {"b", -1}, {"c", 2}, {"d", 0}, {"e", -1}}, {}, false, "b e a d c"},
        {"reorder to the same z goes last",
         {{"a", 0}, {"b", 0}, {"c", 0}},
         {{"a", 0}},
         false,
         "b c a"},
        {"reorder into a z goes after its members",
         {{"a", 0}, {"b", 1}, {"c", 1}, {"d", 0}},
         {{"c", 0}},
         false,
         "a d c b"},
        {"reorder behind the parent", {{"a", 0}, {"b", 0}, {"c", 0}}, {{"b", -5}}, false, "b a c"},
        {"setLocalZOrder goes through the parent",
         {{"a", 0}, {"b", 0}, {"c", 0}},
         {{"a", 1}, {"c", 1}},
         true,
         "b a c"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> parent = Node::create();
        for (const auto& [name, z] : c.additions) {
            parent->addChild(probe(name), z);
        }
        // Read once before reordering so the lazy sort has run in between.
        (void)parent->getChildren();
        for (const Reorder& r : c.reorders) {
            Node* child = nullptr;
            // The list is fetched anew for each reorder, so the search runs on the order left by
            // the one before.
            for (const RefPtr<Node>& n : parent->getChildren()) {
                if (static_cast<ProbeNode*>(n.get())->getName() == r.name) {
                    child = n.get();
                }
            }
            // Stops the test on a mistyped name in the table instead of calling through null.
            ASSERT_NE(child, nullptr);
            if (c.reorderThroughChild) {
                child->setLocalZOrder(r.z);
            } else {
                parent->reorderChild(child, r.z);
            }
            EXPECT_EQ(child->getLocalZOrder(), r.z);
        }
        EXPECT_EQ(childNames(parent.get()), c.expected);
    }
}

TEST_F(NodeTest, VisitDrawsNegativeZThenSelfThenTheRest) {
    RefPtr<ProbeNode> root = probe("P");
    root->setPosition(100, 0);
    ProbeNode* a = probe("a");
    ProbeNode* b = probe("b");
    ProbeNode* c = probe("c");
    ProbeNode* d = probe("d");
    ProbeNode* b1 = probe("b1");
    ProbeNode* b2 = probe("b2");
    ProbeNode* hidden = probe("hidden");
    ProbeNode* underHidden = probe("underHidden");
    root->addChild(a, 1);
    root->addChild(b, -1);
    root->addChild(c, 0);
    root->addChild(d, -2);
    root->addChild(hidden, 0);
    b->addChild(b2, 1);
    b->addChild(b1, -1);
    hidden->addChild(underHidden);
    // Hiding a node takes its whole subtree out of the drawing, so neither this node nor its child
    // may appear in the log or among the commands.
    hidden->setVisible(false);
    // Distinct positions so that every command can be matched to its node.
    const std::vector<ProbeNode*> expectedOrder = {d, b1, b, b2, root.get(), c, a};
    // The index gives the offsets: b is third and sits at (20, 2), which is (120, 2) under the
    // root at x = 100. Its child b1 adds (10, 1) and ends at (130, 3). The root keeps its own
    // position.
    for (size_t i = 0; i < expectedOrder.size(); ++i) {
        if (expectedOrder[i] != root.get()) {
            expectedOrder[i]->setPosition(static_cast<float>(i) * 10.0f, static_cast<float>(i));
        }
    }

    RecordingRenderer renderer;
    renderer.beginFrame(Color4F());
    // Starting from the identity makes the recorded vertices world coordinates, which can be
    // compared with convertToWorldSpace() directly.
    root->visit(renderer, AffineTransform::identity());
    renderer.endFrame();

    EXPECT_EQ(takeLog(),
              (Log{"d draw", "b1 draw", "b draw", "b2 draw", "P draw", "c draw", "a draw"}));
    // One command per visible node. Asserted, since the loop uses the same index for both lists.
    ASSERT_EQ(renderer.getCommandCount(), expectedOrder.size());
    for (size_t i = 0; i < expectedOrder.size(); ++i) {
        SCOPED_TRACE(expectedOrder[i]->getName());
        const Vec2 origin = expectedOrder[i]->convertToWorldSpace(Vec2());
        const Vec2 drawn = renderer.getCommand(i).vertices.at(0).position;
        EXPECT_FLOAT_EQ(drawn.x, origin.x);
        EXPECT_FLOAT_EQ(drawn.y, origin.y);
    }
}

TEST_F(NodeTest, TagsFindAndRemoveChildren) {
    RefPtr<Node> parent = Node::create();
    ProbeNode* first = probe("first");
    ProbeNode* second = probe("second");
    ProbeNode* other = probe("other");
    // Added first but with the higher z, so that order of arrival and drawing order disagree about
    // which child with tag 7 comes first.
    parent->addChild(second, 1, 7);
    parent->addChild(first, 0, 7);
    parent->addChild(other, 0, 3);

    EXPECT_EQ(other->getTag(), 3);
    // Equal tags: the first in drawing order wins.
    EXPECT_EQ(parent->getChildByTag(7), first);
    EXPECT_EQ(parent->getChildByTag(3), other);
    EXPECT_EQ(parent->getChildByTag(99), nullptr);
    // The value for "no tag" is not something to search for.
    EXPECT_EQ(parent->getChildByTag(Node::kInvalidTag), nullptr);

    // Removes one child per call: "first" goes and "second" keeps the tag. The removed node can
    // still be asked for its parent because the autorelease pool holds it until a drain.
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildByTag(7), second);
    EXPECT_EQ(first->getParent(), nullptr);
    // An unknown tag changes nothing.
    parent->removeChildByTag(99);
    EXPECT_EQ(parent->getChildrenCount(), 2u);
    EXPECT_EQ(childNames(parent.get()), "other second");
}

TEST_F(NodeTest, AddChildRefusesNodesThatCannotJoin) {
    RefPtr<Node> root = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    RefPtr<Node> stranger = Node::create();
    root->addChild(child);
    child->addChild(grandchild);

    // These calls are refused without throwing, and the tree must look as it did before. A child
    // with a parent is not moved over; it would have to be removed first. A cycle would make the
    // nodes own each other and a visit run without end.
    root->addChild(nullptr);
    stranger->addChild(child);         // already has a parent
    grandchild->addChild(root.get());  // would make a cycle
    child->addChild(child);            // itself

    // Both ends of the links are checked, since a half-done refusal could leave a child in a list
    // without its parent pointer or the other way round.
    EXPECT_EQ(root->getChildrenCount(), 1u);
    EXPECT_EQ(child->getParent(), root.get());
    EXPECT_EQ(stranger->getChildrenCount(), 0u);
    EXPECT_EQ(grandchild->getChildrenCount(), 0u);
    EXPECT_EQ(root->getParent(), nullptr);
}

TEST_F(NodeTest, RemovalWithCleanupStopsActionsAndTimersWithoutItTheyResume) {
    struct Case {
        const char* name;
        bool cleanup;
    };
    const Case kCases[] = {{"with clean-up", true}, {"without clean-up", false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> parent = Node::create();
        enter(parent.get());
        // Held here so that the child survives its removal and can be added again.
        RefPtr<Node> child = Node::create();
        // The clean-up reaches the whole removed subtree.
        Node* grandchild = Node::create();
        child->addChild(grandchild);
        parent->addChild(child.get());
        int actionSteps = 0;
        int timerCalls = 0;
        int grandchildTimerCalls = 0;
        child->runAction(CountingAction::create(&actionSteps));
        child->schedule([&](float) { ++timerCalls; }, "tick");
        grandchild->schedule([&](float) { ++grandchildTimerCalls; }, "tick");

        step();
        EXPECT_EQ(actionSteps, 1);
        EXPECT_EQ(timerCalls, 1);
        EXPECT_EQ(grandchildTimerCalls, 1);

        child->removeFromParentAndCleanup(c.cleanup);
        EXPECT_FALSE(child->isRunning());
        // Without clean-up the action is still kept by the manager, just paused, so it goes on
        // being counted as running.
        EXPECT_EQ(child->getNumberOfRunningActions(), c.cleanup ? 0u : 1u);
        EXPECT_EQ(child->isScheduled("tick"), !c.cleanup);
        EXPECT_EQ(grandchild->isScheduled("tick"), !c.cleanup);
        step();
        EXPECT_EQ(actionSteps, 1) << "a removed node is paused or stopped";
        EXPECT_EQ(timerCalls, 1);

        // The parent is running, so the child enters during this call and whatever was kept
        // resumes. With clean-up there is nothing left to resume: the counts stay at 1, otherwise
        // they reach 2.
        parent->addChild(child.get());
        step();
        const int expected = c.cleanup ? 1 : 2;
        EXPECT_EQ(actionSteps, expected);
        EXPECT_EQ(timerCalls, expected);
        EXPECT_EQ(grandchildTimerCalls, expected);
        // In the case without clean-up the timers still refer to this round's counters, so they
        // have to go before the round ends.
        child->cleanup();
    }
}

// pause() holds what is added to a node afterwards too, also when the node had nothing to
// pause at the time; resume() lets it all run.
TEST_F(NodeTest, PauseHoldsActionsAndTimersAddedAfterIt) {
    RefPtr<ProbeNode> node = probe("n");
    enter(node.get());
    // Called while the node has no action or timer. The pause has to be remembered by the node
    // itself, since there is nothing in the scheduler to mark.
    node->pause();
    int actionSteps = 0;
    int timerCalls = 0;
    int onceCalls = 0;
    node->runAction(CountingAction::create(&actionSteps));
    node->schedule([&](float) { ++timerCalls; }, "tick");
    // With a delay of 0 this would fire on the first step, so the pause is what holds it back.
    node->scheduleOnce([&](float) { ++onceCalls; }, "once", 0.0f);
    node->scheduleUpdate();
    // Drops the entry events so that the check below sees updates only.
    takeLog();
    step();
    step();
    EXPECT_EQ(actionSteps, 0);
    EXPECT_EQ(timerCalls, 0);
    EXPECT_EQ(onceCalls, 0);
    EXPECT_TRUE(takeLog().empty()) << "no update while paused";

    node->resume();
    // One step runs each of them once; the two steps spent paused are not made up for.
    step();
    EXPECT_EQ(actionSteps, 1);
    EXPECT_EQ(timerCalls, 1);
    EXPECT_EQ(onceCalls, 1);
    EXPECT_EQ(takeLog(), Log{"n update"});

    // A pause after resume() holds again; what is added after a resume runs.
    node->pause();
    step();
    EXPECT_EQ(actionSteps, 1);
    node->resume();
    int laterSteps = 0;
    node->runAction(CountingAction::create(&laterSteps));
    step();
    EXPECT_EQ(laterSteps, 1);
    // Actions, timers and the update are removed separately. The lambdas and actions refer to
    // counters on this test's stack.
    node->stopAllActions();
    node->unscheduleAllCallbacks();
    node->unscheduleUpdate();
}

TEST_F(NodeTest, ActionsTimersAndUpdatesWaitForEnterAndStopAtExit) {
    RefPtr<ProbeNode> node = probe("n");
    int actionSteps = 0;
    int timerCalls = 0;
    // Nothing has entered yet. The action is accepted and counted at once but stays paused until
    // onEnter().
    node->runAction(CountingAction::create(&actionSteps));
    node->schedule([&](float) { ++timerCalls; }, "tick");
    node->scheduleUpdate();
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    takeLog();

    step();
    EXPECT_EQ(actionSteps, 0);
    EXPECT_EQ(timerCalls, 0);

    // The action count from here on: 1 after entry, still 1 through the pause, 2 after the resume,
    // and 2 again after the exit.
    enter(node.get());
    takeLog();
    step();
    EXPECT_EQ(actionSteps, 1);
    EXPECT_EQ(timerCalls, 1);
    EXPECT_EQ(takeLog(), Log{"n update"});

    node->pause();
    step();
    EXPECT_EQ(actionSteps, 1);
    node->resume();
    step();
    EXPECT_EQ(actionSteps, 2);
    takeLog();

    // The two exit events are sent in the order a scene switch uses; no clean-up is involved.
    node->onExitTransitionDidStart();
    node->onExit();
    takeLog();
    step();
    EXPECT_EQ(actionSteps, 2);
    EXPECT_EQ(timerCalls, 2);
    EXPECT_TRUE(takeLog().empty());

    // Exit merely pauses, so the action and timers still exist and have to be removed by hand
    // here.
    node->stopAllActions();
    node->unscheduleUpdate();
    node->unschedule("tick");
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(node->isScheduled("tick"));
    EXPECT_FALSE(node->getScheduler()->hasUpdate(node.get()));
}

TEST_F(NodeTest, ActionsAreFoundAndStoppedByTag) {
    RefPtr<Node> node = Node::create();
    int steps = 0;
    Action* tagged = CountingAction::create(&steps);
    tagged->setTag(5);
    // The action is handed back, so callers can start it and keep the pointer in one expression.
    // Null is accepted, returned and not counted, which is why the number below is 2.
    EXPECT_EQ(node->runAction(tagged), tagged);
    node->runAction(CountingAction::create(&steps));
    EXPECT_EQ(node->runAction(nullptr), nullptr);
    EXPECT_EQ(node->getActionByTag(5), tagged);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    // Takes the tagged action alone; the untagged one goes on.
    node->stopActionByTag(5);
    EXPECT_EQ(node->getActionByTag(5), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(NodeTest, DestroyedNodeUnschedulesItself) {
    int timerCalls = 0;
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    RefPtr<ProbeNode> node = probe("n");
    // The pool lets go of its share, which leaves the RefPtr as the sole owner. Otherwise setting
    // it to null below would not destroy the node.
    AutoreleasePool::current().drain();
    ASSERT_EQ(node->getReferenceCount(), 1u);
    enter(node.get());
    node->scheduleUpdate();
    node->schedule([&](float) { ++timerCalls; }, "tick");
    node->scheduleOnce([&](float) { ++timerCalls; }, "once", 1.0f);
    // Serves just as a key for the scheduler after the node is gone and is not dereferenced.
    const void* address = node.get();
    step();
    // This call comes from "tick"; "once" is due after a full second and has not fired yet.
    EXPECT_EQ(timerCalls, 1);

    // Destroys the node. No exit event or clean-up is sent by the test, so the node must take its
    // entries out of the scheduler itself.
    node = nullptr;
    EXPECT_FALSE(scheduler->hasUpdate(const_cast<void*>(address)));
    EXPECT_FALSE(scheduler->isScheduled("tick", const_cast<void*>(address)));
    EXPECT_FALSE(scheduler->isScheduled("once", const_cast<void*>(address)));
    log.clear();
    // 90 steps are 1.5 seconds, enough for a leftover "once" timer to pass its delay of one second
    // and show up in the count.
    for (int i = 0; i < 90; ++i) {
        step();
    }
    EXPECT_EQ(timerCalls, 1);
    EXPECT_TRUE(log.empty());
}

TEST_F(NodeTest, TreeChangesDuringVisitAreSafe) {
    struct Case {
        const char* name;
        // Which child's draw changes the tree, and how.
        const char* actor;
        // A plain function pointer: the lambdas in the table capture nothing and get the nodes as
        // arguments.
        void (*change)(Node* parent, const std::vector<Node*>& kids);
        Log expected;
    };
    // The kids are a, b, c, d with z -1, 0, 1, 2, so the undisturbed order is a, P, b, c, d. A
    // child removed before its turn is not drawn, as c in the first case. In the case where P
    // leaves the tree, c and d are still its children and are drawn to the end. The node added at
    // z -3 is a plain one that logs nothing, so that case shows that the others are neither
    // skipped nor drawn twice.
    const Case kCases[] = {
        {"a node removes itself and a later sibling",
         "a",
         [](Node* parent, const std::vector<Node*>& k) {
             parent->removeChild(k[0]);
             parent->removeChild(k[2]);
         },
         {"a draw", "a cleanup", "c cleanup", "P draw", "b draw", "d draw"}},
        {"a node removes earlier siblings",
         "c",
         [](Node* parent, const std::vector<Node*>& k) {
             parent->removeChild(k[0]);
             parent->removeChild(k[1]);
         },
         {"a draw", "P draw", "b draw", "c draw", "a cleanup", "b cleanup", "d draw"}},
        {"a node removes all its siblings",
         "b",
         [](Node* parent, const std::vector<Node*>&) { parent->removeAllChildren(); },
         {"a draw", "P draw", "b draw", "a cleanup", "b cleanup", "c cleanup", "d cleanup"}},
        {"a node removes its parent from the tree",
         "b",
         [](Node* parent, const std::vector<Node*>&) { parent->removeFromParent(); },
         {"a draw", "P draw", "b draw", "P cleanup", "a cleanup", "b cleanup", "c cleanup",
          "d cleanup", "c draw", "d draw"}},
        {"a node adds a sibling",
         "b",
         [](Node* parent, const std::vector<Node*>&) { parent->addChild(Node::create(), -3); },
         {"a draw", "P draw", "b draw", "c draw", "d draw"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> root = Node::create();
        ProbeNode* parent = probe("P");
        root->addChild(parent);
        std::vector<Node*> kids;
        const std::pair<const char*, int> layout[] = {{"a", -1}, {"b", 0}, {"c", 1}, {"d", 2}};
        for (const auto& [name, z] : layout) {
            ProbeNode* kid = probe(name);
            parent->addChild(kid, z);
            kids.push_back(kid);
        }
        for (Node* kid : kids) {
            auto* p = static_cast<ProbeNode*>(kid);
            if (p->getName() == c.actor) {
                // Captures the case and the list by reference; both live until the end of this
                // round, after the visit.
                p->onDraw = [&c, parent, &kids]() { c.change(parent, kids); };
            }
        }
        // Only the tree owns the nodes now: a removed node is freed when the visit lets go.
        AutoreleasePool::current().drain();
        // Clears what building the tree may have logged, so that the visit is compared alone.
        takeLog();

        RecordingRenderer renderer;
        renderer.beginFrame(Color4F());
        root->visit(renderer, AffineTransform::identity());
        EXPECT_EQ(takeLog(), c.expected);
        // Frees this round's removed or newly added nodes before the next case starts.
        AutoreleasePool::current().drain();
    }
}

TEST_F(NodeTest, TreeChangesDuringEventsAreSafe) {
    RefPtr<ProbeNode> root = probe("R");
    ProbeNode* a = probe("a");
    ProbeNode* b = probe("b");
    ProbeNode* c = probe("c");
    root->addChild(a);
    root->addChild(b);
    root->addChild(c);
    ProbeNode* late = nullptr;
    // a's entry adds a sibling (which enters at once and must not enter twice); its exit
    // removes the next sibling, which then never sees the parent's exit.
    a->onEnterHook = [&]() {
        // Guards against adding a second sibling should "a" be entered again.
        if (!late) {
            late = probe("late");
            root->addChild(late);
        }
    };
    a->onExitHook = [&]() { root->removeChild(b); };
    // From here the tree alone owns these nodes, so removing b during the exit could free it while
    // its siblings are still being walked.
    AutoreleasePool::current().drain();
    takeLog();

    root->onEnter();
    // "late" enters inside a's entry, because R already counts as running by then. Although it is
    // now last in the list, the walk must not enter it a second time after c.
    EXPECT_EQ(takeLog(), (Log{"R enter", "a enter", "late enter", "b enter", "c enter"}));
    root->onExit();
    // The start of the exit is not sent to R here, so b's "exitStart" comes from its removal. That
    // removal sends b its full set of events in the middle of R's exit, and the walk then goes on
    // with c.
    EXPECT_EQ(takeLog(), (Log{"R exit", "a exit", "b exitStart", "b exit", "b cleanup", "c exit",
                              "late exit"}));
    EXPECT_EQ(childNames(root.get()), "a c late");
    for (const RefPtr<Node>& child : root->getChildren()) {
        EXPECT_FALSE(child->isRunning());
    }
}

TEST_F(NodeTest, LifeCycleEventsReachTheSubtreeInOrder) {
    RefPtr<ProbeNode> a = probe("A");
    ProbeNode* b = probe("B");
    ProbeNode* c = probe("C");
    ProbeNode* d = probe("D");
    // b is removed, inspected and added again below, so the test keeps its own reference.
    RefPtr<ProbeNode> holdB = b;
    a->addChild(b, 0);
    // Added after B but with a lower z, so C comes first: events follow drawing order among
    // siblings, with a parent ahead of its children.
    a->addChild(c, -1);
    b->addChild(d);
    EXPECT_TRUE(takeLog().empty()) << "a parent that is not running sends no events";

    a->onEnter();
    EXPECT_EQ(takeLog(), (Log{"A enter", "C enter", "B enter", "D enter"}));
    EXPECT_TRUE(a->isRunning());
    EXPECT_TRUE(d->isRunning());
    // Added while the entering transition runs: onEnter now, the rest with the parent.
    ProbeNode* e = probe("E");
    a->addChild(e, 5);
    EXPECT_EQ(takeLog(), Log{"E enter"});
    a->onEnterTransitionDidFinish();
    EXPECT_EQ(takeLog(), (Log{"A finish", "C finish", "B finish", "D finish", "E finish"}));

    // Three passes over the removed subtree, one per event: D hears the start of the exit before B
    // gets its exit, and clean-up comes last of all.
    a->removeChild(b, true);
    EXPECT_EQ(takeLog(),
              (Log{"B exitStart", "D exitStart", "B exit", "D exit", "B cleanup", "D cleanup"}));
    EXPECT_FALSE(b->isRunning());
    EXPECT_FALSE(d->isRunning());
    EXPECT_EQ(b->getParent(), nullptr);

    // The parent has finished its transition by now, so the new child gets both events during this
    // call, again one full pass after the other.
    a->addChild(b);
    EXPECT_EQ(takeLog(), (Log{"B enter", "D enter", "B finish", "D finish"}));
    EXPECT_TRUE(d->isRunning());

    a->onExitTransitionDidStart();
    a->onExit();
    EXPECT_EQ(takeLog(), (Log{"A exitStart", "C exitStart", "B exitStart", "D exitStart",
                              "E exitStart", "A exit", "C exit", "B exit", "D exit", "E exit"}));
    EXPECT_FALSE(a->isRunning());
    EXPECT_FALSE(d->isRunning());

    // Removing from a parent that is not running sends no exit.
    a->removeChild(e, false);
    EXPECT_TRUE(takeLog().empty());
}

TEST_F(NodeTest, UserObjectIsRetainedAndReleased) {
    Node* object = Node::create();
    // The test's own reference. After the drain the count is exactly 1, which makes the changes
    // below easy to read.
    object->retain();
    AutoreleasePool::current().drain();
    ASSERT_EQ(object->getReferenceCount(), 1u);
    {
        RefPtr<Node> node = Node::create();
        node->setUserObject(object);
        EXPECT_EQ(node->getUserObject(), object);
        EXPECT_EQ(object->getReferenceCount(), 2u);
        // Setting the same object again must not add a second reference.
        node->setUserObject(object);
        EXPECT_EQ(object->getReferenceCount(), 2u);
        // Inside the block, so that the RefPtr is the node's last owner and the closing brace
        // destroys it.
        AutoreleasePool::current().drain();
    }
    EXPECT_EQ(object->getReferenceCount(), 1u) << "the destroyed node released its user object";
    // Balances the retain() above and frees the object.
    object->release();
}

TEST_F(NodeTest, OpacityCascadesWhereEnabled) {
    struct Case {
        const char* name;
        bool parentCascades;
        bool childCascades;
        uint8_t childDisplayed;
        uint8_t grandchildDisplayed;
        // After the parent's opacity drops to 0.
        uint8_t childHidden;
        uint8_t grandchildHidden;
    };
    // Parent 128, child 128, grandchild 255.
    const Case kCases[] = {
        {"both cascade", true, true, 64, 64, 0, 0},
        {"parent only", true, false, 64, 255, 0, 255},
        {"child only", false, true, 128, 128, 128, 128},
        {"neither", false, false, 128, 255, 128, 255},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> parent = Node::create();
        Node* child = Node::create();
        Node* grandchild = Node::create();
        parent->setCascadeOpacityEnabled(c.parentCascades);
        child->setCascadeOpacityEnabled(c.childCascades);
        // Values set before joining the tree count as well as those set after.
        child->setOpacity(128);
        parent->addChild(child);
        child->addChild(grandchild);
        parent->setOpacity(128);
        EXPECT_EQ(child->getOpacity(), 128);
        EXPECT_EQ(child->getDisplayedOpacity(), c.childDisplayed);
        EXPECT_EQ(grandchild->getDisplayedOpacity(), c.grandchildDisplayed);

        // Back at full opacity the child must show exactly 128 again. The displayed value is
        // worked out from its own one each time; scaling the last displayed value instead would
        // leave it at 64.
        parent->setOpacity(255);
        EXPECT_EQ(child->getDisplayedOpacity(), 128);
        parent->setOpacity(0);
        EXPECT_EQ(child->getDisplayedOpacity(), c.childHidden);
        EXPECT_EQ(grandchild->getDisplayedOpacity(), c.grandchildHidden);
    }

    // Switching cascading off gives the children back their own values; on, it pushes down.
    RefPtr<Node> parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    child->setOpacity(200);
    parent->setOpacity(51);
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
    parent->setCascadeOpacityEnabled(true);
    // 200 * 51 / 255 = 40, applied as soon as cascading is switched on, with no new opacity set.
    EXPECT_EQ(child->getDisplayedOpacity(), 40);
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
    parent->setCascadeOpacityEnabled(true);
    child->removeFromParent();
    EXPECT_EQ(child->getDisplayedOpacity(), 200) << "a detached node shows its own opacity";
}

TEST_F(NodeTest, ColourCascadesWhereEnabled) {
    RefPtr<Node> parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->setCascadeColorEnabled(true);
    parent->setColor({255, 128, 0});
    child->setColor({128, 255, 255});
    parent->addChild(child);
    child->addChild(grandchild);
    EXPECT_EQ(child->getColor(), (Color3B{128, 255, 255}));
    // Multiplied channel by channel: red 128 * 255 / 255 = 128, green 255 * 128 / 255 = 128, blue
    // 255 * 0 / 255 = 0. The child's own colour, checked just before, stays as it was set.
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 128, 0}));
    EXPECT_EQ(grandchild->getDisplayedColor(), Color3B::white()) << "the child does not cascade";

    child->setCascadeColorEnabled(true);
    EXPECT_EQ(grandchild->getDisplayedColor(), (Color3B{128, 128, 0}));
    // A change at the top must pass through the child to the grandchild: red becomes 128 * 0 / 255
    // = 0, and green and blue are full again.
    parent->setColor({0, 255, 255});
    EXPECT_EQ(grandchild->getDisplayedColor(), (Color3B{0, 255, 255}));
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{0, 255, 255}));

    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 255, 255}));
    // The child still cascades, so the grandchild follows the child's own colour now that the
    // parent's no longer takes part.
    EXPECT_EQ(grandchild->getDisplayedColor(), (Color3B{128, 255, 255}));
    // Colour and opacity cascade independently.
    parent->setOpacity(0);
    // Opacity cascading was not enabled on the parent, and the colour switch must not bring it
    // along.
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
}

}  // namespace
}  // namespace engine
