#include "TQGameKit/physics/TQB2GameNode.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "B2GameTestSupport.h"
#include "TQGameKit/application/StringToSceneConverter.h"
#include "TQGameKit/application/TQScenesManager.h"
#include "TQGameKit/physics/StringToTQB2NodeConverter.h"
#include "TQGameKit/physics/TQGKHUD.h"
#include "TQGameKit/ui/TQDialogBox.h"
#include "TQGameKit/ui/TQDialogBoxManager.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/text/LabelProtocol.h"
#include "tests/engine/ProbeLayer.h"
#include "tests/support/LogCapture.h"

namespace {

using b2test::makeBox;
using b2test::ProbeGameNode;
using b2test::ProbeHUD;
using b2test::ProbeNode;

// One frame is one full sub-step of the world; under 10 m/s² it changes a falling body's speed by
// 0.1667 m/s.
constexpr float kFrame = 1.0f / 60.0f;

class TQB2GameNodeTest : public b2test::B2GameTest {
  protected:
    void SetUp() override {
        B2GameTest::SetUp();
        // Made after the base set-up and before any scene runs, so each test starts with the layer
        // in its loading state.
        game = makeGameNode();
        ASSERT_NE(game, nullptr);
        world = game->getB2World();
        ASSERT_NE(world, nullptr);
    }

    // A registered object of `type` on a box of 1 m by 1 m at `position`.
    ProbeNode* addObject(uint16_t type, const b2Vec2& position,
                         b2BodyType bodyType = b2_staticBody) {
        // The half sizes of 0.5 give the 1 m box. The returned pointer is borrowed and goes stale
        // once the object is removed, unless the caller keeps a RefPtr.
        ProbeNode* node =
            ProbeNode::createWithBody(makeBox(*world, bodyType, position, 0.5f, 0.5f), game);
        // The type is set before registration, so the object is complete when the layer first sees
        // it.
        node->setObjectType(type);
        game->addTQB2Node(node);
        return node;
    }

    // Both pointers are borrowed: the layer lives with the scene, and the world belongs to the
    // layer. Dropping the scene or replacing the world makes them unusable.
    ProbeGameNode* game = nullptr;
    b2World* world = nullptr;
};

// A new game layer is the game manager's current one and waits, loading, for its scene: frames
// before then neither count nor move a body; once its scene runs, the director's frames step its
// world (the layer is scheduled), under 10 m/s² of gravity.
TEST_F(TQB2GameNodeTest, ANewGameLayerIsTheCurrentOneAndWaitsForItsScene) {
    EXPECT_EQ(TQGKGameManager::sharedManager()->getCurrentGameNode(), game);
    EXPECT_EQ(game->getGameState(), kTQGKGameStateLoading);
    b2Body* body = makeBox(*world, b2_dynamicBody, b2Vec2(0, 50), 0.5f, 0.5f);
    // Frames that pass before the scene runs must have no effect; the zero count and zero speed
    // below prove it.
    host.step(3);
    EXPECT_EQ(game->getFramesPlayed(), 0);
    EXPECT_EQ(body->GetLinearVelocity().y, 0.0f);
    runScene();
    EXPECT_EQ(game->getGameState(), kTQGKGameStatePlaying);
    host.step(1);
    EXPECT_EQ(game->getFramesPlayed(), 1);
    // One frame of free fall: -10 / 60 = -0.1667 m/s. A layer stepped twice in the frame would
    // show double that.
    EXPECT_NEAR(body->GetLinearVelocity().y, -10.0f * kFrame, 1e-4f);
    // Nothing of a level is there yet.
    EXPECT_TRUE(game->getRegistry().empty());
    // The container for hidden objects is made on demand, when the first object that wants it is
    // added.
    EXPECT_EQ(game->getContainer(), nullptr);
}

// The world steps with continuous collision: a small stone falling fast enough to cross the
// ground within one step stops on it instead of passing through.
TEST_F(TQB2GameNodeTest, AFastBodyStopsOnTheGroundInsteadOfPassingThroughIt) {
    runScene();
    // The top of the ground is at y = 0.1. From y = 2 the stone would reach -3 in this single step
    // if nothing stopped it.
    makeBox(*world, b2_staticBody, b2Vec2(0, 0), 5.0f, 0.1f);
    b2Body* stone = b2test::makeCircle(*world, b2_dynamicBody, b2Vec2(0, 2), 0.1f);
    // 5 m in one 1/60 s step.
    stone->SetLinearVelocity(b2Vec2(0, -300));
    game->update(kFrame);
    EXPECT_GT(stone->GetPosition().y, 0.1f);
}

// The layer hears touches as a standard delegate: the touches of a frame together, of which it
// follows the first, and only those no targeted handler (a menu) swallowed.
TEST_F(TQB2GameNodeTest, TheLayerFollowsTheFirstTouchOfAFrameThatNoMenuSwallowed) {
    // The menu takes the touch in both cases and differs only in whether it swallows it, so taking
    // a touch is not enough to hide it from the layer.
    struct Case {
        const char* name;
        bool menuSwallows;
        size_t heard;
    };
    const Case kCases[] = {
        {"two fingers at once: the first", false, 1},
        {"swallowed by a menu", true, 0},
    };
    std::vector<engine::HeardInput> menuHeard;
    auto* menu = engine::ProbeLayer::create("menu", &menuHeard);
    menu->setTouchMode(engine::TouchMode::OneByOne);
    // The menu has to be asked before the game layer, otherwise it would have no chance to keep
    // the touch from it.
    menu->setTouchPriority(-128);
    menu->claims = true;
    menu->setTouchEnabled(true);
    scene->addChild(menu);
    runScene();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        game->events.clear();
        menu->setSwallowsTouches(c.menuSwallows);
        // Two fingers in one event of the platform, down and then up.
        engine::Director& director = host.director();
        const engine::Vec2 a = director.convertPointsToFrame(engine::Vec2(120, 80));
        const engine::Vec2 b = director.convertPointsToFrame(engine::Vec2(200, 40));
        const intptr_t ids[] = {1, 2};
        const float xs[] = {a.x, b.x};
        const float ys[] = {a.y, b.y};
        // Both fingers go down in a single call, as one platform event. Two calls would be two
        // separate touches and would not test which one of a group is followed.
        director.handleTouchesBegin(2, ids, xs, ys);
        host.step();
        director.handleTouchesEnd(2, ids, xs, ys);
        host.step();
        // A followed touch gives two events, its down and its up; a swallowed one gives none.
        ASSERT_EQ(game->events.size(), 2 * c.heard);
        if (c.heard > 0) {
            EXPECT_EQ(game->events[0].kind, "down");
            // (120, 80) points divided by 40 is (3, 2) m, the first finger. The second would have
            // given (5, 1).
            EXPECT_NEAR(game->events[0].point.x, 3.0f, 1e-5f);
            EXPECT_NEAR(game->events[0].point.y, 2.0f, 1e-5f);
            EXPECT_EQ(game->events[1].kind, "up");
        }
    }
    EXPECT_EQ(game->getTouchPriority(), TQB2GameNode::kTouchPriority);
}

// Time is cut into steps of 1/60 s. A remainder that is large enough becomes a step of its own and
// a tiny one is added to the last step: 0.034 s gives 0.01667 and 0.01733. Unusable input gives no
// steps.
TEST_F(TQB2GameNodeTest, FramesAreSplitIntoCappedSubSteps) {
    struct Case {
        const char* name;
        float frame;
        std::vector<float> steps;
    };
    const float h = 1.0f / 60.0f;
    const Case kCases[] = {
        {"one frame of 1/60 s", h, {h}},
        {"0.036 s: the remainder of 0.00267 s is a step of its own",
         0.036f,
         {h, h, 0.036f - 2 * h}},
        {"0.034 s: the remainder of 0.00067 s is merged", 0.034f, {h, 0.034f - h}},
        {"0.2 s: five steps, the rest dropped", 0.2f, {h, h, h, h, h}},
        {"a short frame", 0.001f, {0.001f}},
        {"no time", 0.0f, {}},
        {"negative time", -0.5f, {}},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), {}},
        {"infinite", std::numeric_limits<float>::infinity(), {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The caller supplies the buffer, which needs kMaxSubSteps entries because a long frame
        // fills them all: 0.2 s holds twelve full steps, of which five are kept.
        float steps[TQB2GameNode::kMaxSubSteps] = {};
        const int count = TQB2GameNode::splitFrameTime(c.frame, steps);
        // The expected list is indexed with this count, so a wrong count has to stop the case
        // here.
        ASSERT_EQ(count, static_cast<int>(c.steps.size()));
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(steps[i], c.steps[i], 1e-6f);
        }
    }
}

TEST_F(TQB2GameNodeTest, OnlyAPlayingGameStepsTheWorld) {
    struct Case {
        const char* name;
        float frame;
        // Seconds of simulated time the frame gives.
        float simulated;
    };
    const Case kCases[] = {
        {"1/60 s", kFrame, kFrame},
        {"0.034 s", 0.034f, 0.034f},
        {"0.2 s capped at five sub-steps", 0.2f, 5 * kFrame},
    };
    runScene();
    ASSERT_EQ(game->getGameState(), kTQGKGameStatePlaying);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // At 50 m the body meets nothing during the test, so its speed depends on the stepped time
        // alone. A new body per case starts at zero speed.
        b2Body* body = makeBox(*world, b2_dynamicBody, b2Vec2(0, 50), 0.5f, 0.5f);
        game->update(c.frame);
        // Free fall under 10 m/s²: the velocity tells the time stepped.
        EXPECT_NEAR(body->GetLinearVelocity().y, -10.0f * c.simulated, 1e-4f);
        world->DestroyBody(body);
    }

    b2Body* body = makeBox(*world, b2_dynamicBody, b2Vec2(0, 50), 0.5f, 0.5f);
    // The speed stays exactly 0 through the paused update and the one after the loss, since the
    // body never sees a frame while the game is playing.
    game->togglePause();
    game->update(kFrame);
    EXPECT_EQ(body->GetLinearVelocity().y, 0.0f);
    game->togglePause();
    game->gameOver();
    game->update(kFrame);
    EXPECT_EQ(body->GetLinearVelocity().y, 0.0f);
}

// The scene is never run here, so the layer is still loading when update is called by hand.
TEST_F(TQB2GameNodeTest, LoadingDoesNotStepTheWorld) {
    b2Body* body = makeBox(*world, b2_dynamicBody, b2Vec2(0, 50), 0.5f, 0.5f);
    game->update(kFrame);
    EXPECT_EQ(body->GetLinearVelocity().y, 0.0f);
}

// Removal has two phases: calls only put bodies on a waiting list, and the next update destroys
// them once the world step is over. Until then the body and its object stay fully usable.
TEST_F(TQB2GameNodeTest, MarkedBodiesAreDestroyedOnceAfterTheStep) {
    runScene();
    ProbeNode* twice = addObject(4, b2Vec2(0, 1));
    ProbeNode* once = addObject(4, b2Vec2(3, 1));
    ProbeNode* kept = addObject(4, b2Vec2(6, 1));
    // The layer gives up its references when the bodies go, so without these the nodes could be
    // freed before the checks below.
    engine::RefPtr<ProbeNode> holdTwice = twice;
    engine::RefPtr<ProbeNode> holdOnce = once;
    game->setActivationSource(twice);
    ASSERT_EQ(world->GetBodyCount(), 3);

    twice->deleteB2Node();
    twice->deleteB2Node();
    // Removal by body must end the same way as removal by object: unlinked, unregistered and
    // without a parent.
    game->removeB2Body(once->getB2Body());
    // The list keeps duplicates: two entries for the same body plus one for the other. Working
    // through it therefore has to cope with a body that is already gone.
    EXPECT_EQ(game->getPendingRemovalsCount(), 3u);
    EXPECT_EQ(world->GetBodyCount(), 3);

    game->update(kFrame);
    EXPECT_EQ(game->getPendingRemovalsCount(), 0u);
    EXPECT_EQ(world->GetBodyCount(), 1);
    EXPECT_EQ(world->GetBodyList(), kept->getB2Body());
    ASSERT_EQ(game->getRegistry().size(), 1u);
    EXPECT_EQ(game->getRegistry()[0], kept);
    for (ProbeNode* removed : {twice, once}) {
        EXPECT_EQ(removed->getB2Body(), nullptr);
        EXPECT_EQ(removed->getParent(), nullptr);
    }
    // The activation source was one of the removed objects, so the layer has to drop it as well or
    // it would measure distances from a dead object.
    EXPECT_EQ(game->getActivationSource(), nullptr);
    // A frame later nothing is left to do.
    game->update(kFrame);
    EXPECT_EQ(world->GetBodyCount(), 1);
}

// Deletes itself from inside the world step, as objects do when they are crushed or collected.
class SelfDeletingNode : public TQB2Node {
  public:
    static SelfDeletingNode* create(b2Body* body, TQB2GameNode* game) {
        auto* node = new SelfDeletingNode();
        node->initWithBody(body, game);
        node->autorelease();
        return node;
    }
    // Box2D calls this with the world locked, when destroying a body is not allowed. The deletion
    // has to wait, and the hook may run again before it happens.
    void preSolveContact(b2Contact* /*contact*/) override {
        // Read before the deletion, while the object certainly still has its world.
        lockedDuringHook = getB2World()->IsLocked();
        deleteB2Node();
    }
    bool lockedDuringHook = false;
};

TEST_F(TQB2GameNodeTest, ObjectsDeletedDuringTheStepGoAfterIt) {
    runScene();
    makeBox(*world, b2_staticBody, b2Vec2(0, 0.5f), 5, 0.5f);
    // The crate's bottom at 0.95 overlaps the floor's top at 1.0, so pre-solve runs in the first
    // step.
    SelfDeletingNode* crate = SelfDeletingNode::create(
        makeBox(*world, b2_dynamicBody, b2Vec2(0, 1.45f), 0.5f, 0.5f), game);
    crate->setContactsReportMode(TQB2Node::kReportPreSolve);
    game->addTQB2Node(crate);
    // A walker standing on the crate hears the end of its contact when the crate goes.
    b2test::ProbeAdvancedNode* walker = b2test::ProbeAdvancedNode::createWithBody(
        b2test::makeCircle(*world, b2_dynamicBody, b2Vec2(0, 2.2f), 0.25f), game);
    walker->setContactsReportMode(3);
    // Crate and walker are both objects, which by default pass through each other; these bits let
    // the walker stand on the crate.
    walker->setB2FilterDataWithCategoryBits(1, 0xFFFF);
    game->addTQB2Node(walker);
    engine::RefPtr<SelfDeletingNode> hold = crate;

    // The crate touches the floor in the first step and deletes itself, many times over.
    for (int i = 0; i < 3; ++i) {
        game->update(kFrame);
    }
    EXPECT_TRUE(crate->lockedDuringHook);
    EXPECT_EQ(crate->getB2Body(), nullptr);
    // Floor and walker remain. The floor is a bare body, so the registry holds just the walker.
    EXPECT_EQ(world->GetBodyCount(), 2);
    ASSERT_EQ(game->getRegistry().size(), 1u);
    // All slots are searched because a freed record leaves a gap. A record still pointing at the
    // crate's fixture would refer to destroyed memory.
    for (int i = 0; i < TQB2Node::kMaxContactPoints; ++i) {
        const b2Fixture* fixture = walker->getContactPoints()[i].fixture;
        if (fixture != nullptr) {
            EXPECT_NE(fixture->GetBody(), nullptr);
        }
    }
}

TEST_F(TQB2GameNodeTest, RecordsOfADestroyedBodyAreForgottenEvenWithoutEndReports) {
    runScene();
    makeBox(*world, b2_staticBody, b2Vec2(0, -10), 1, 1);
    // Type 0 is an ordinary object here; the floor is registered so that it can be deleted like
    // any other.
    ProbeNode* floor = addObject(0, b2Vec2(0, 0.5f));
    floor->setB2FilterDataWithCategoryBits(1, 0xFFFF);
    b2test::ProbeAdvancedNode* walker = b2test::ProbeAdvancedNode::createWithBody(
        b2test::makeCircle(*world, b2_dynamicBody, b2Vec2(0, 1.2f), 0.25f), game);
    // Begins only: nothing would ever free the record.
    walker->setContactsReportMode(TQB2Node::kReportBeginContact);
    game->addTQB2Node(walker);
    // The walker starts 0.05 m into the floor, so the contact begins in the first of these frames.
    for (int i = 0; i < 10; ++i) {
        game->update(kFrame);
    }
    ASSERT_EQ(walker->getContactsCount(), 1);
    floor->deleteB2Node();
    // Destroying the floor ends the contact, but the walker does not listen for ends. The record
    // can go only because removing a body also clears it from the other objects.
    game->update(kFrame);
    EXPECT_EQ(walker->getContactsCount(), 0);
    walker->bnaRecordContacts();
    EXPECT_EQ(walker->getContactFlags(), 0);
}

// The limit is strict in both directions: an object wakes below the radius and goes to sleep above
// it. Exactly at the radius it keeps its state, so an object standing on the limit does not
// flicker.
TEST_F(TQB2GameNodeTest, ActivationByDistanceFromTheSource) {
    struct Case {
        const char* name;
        uint16_t mode;
        b2Vec2 position;
        bool activeBefore;
        float radius;
        bool activeAfter;
    };
    // The source's body is at (1, 1); the object is 5 m from it, measured from its origin
    // (mode 0) or from the corner of its 1 m box towards the source (mode 2).
    const Case kCases[] = {
        {"inactive, exactly at the radius", 0, b2Vec2(4, 5), false, 5.0f, false},
        {"active, exactly at the radius", 0, b2Vec2(4, 5), true, 5.0f, true},
        {"inactive, within the radius", 0, b2Vec2(4, 5), false, 5.5f, true},
        {"active, beyond the radius", 0, b2Vec2(4, 5), true, 4.5f, false},
        {"mode 1 measures from the origin too", 1, b2Vec2(4, 5), false, 5.5f, true},
        {"corner exactly at the radius", 2, b2Vec2(4.5f, 5.5f), false, 5.0f, false},
        {"corner within the radius", 2, b2Vec2(4.5f, 5.5f), false, 5.2f, true},
        {"corner beyond the radius", 2, b2Vec2(4.5f, 5.5f), true, 4.9f, false},
        {"corner below and left of the source", 2, b2Vec2(-2.5f, -3.5f), false, 5.2f, true},
    };
    runScene();
    ProbeNode* source = addObject(2, b2Vec2(1, 1));
    game->setActivationSource(source);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Kinematic: it can sleep and wake, and gravity does not move it during the step.
        ProbeNode* node = addObject(4, c.position, b2_kinematicBody);
        // Opts the object in to the distance check; without it the activation would never change.
        node->setNeedsUpdate(true);
        node->setActivationMode(c.mode);
        node->setActivationRadius(c.radius);
        // The mode an object returns to on waking. Sleeping sets the current mode to 0, so the
        // wanted one has to be kept apart.
        node->setLastContactsReportMode(3);
        // The starting state is put together by hand, with visibility and report mode matching the
        // activation, so that any difference after the frame comes from the distance check.
        node->setActive(c.activeBefore);
        node->setVisible(c.activeBefore);
        node->setContactsReportMode(c.activeBefore ? 3 : 0);

        game->update(kFrame);
        EXPECT_EQ(node->isActive(), c.activeAfter);
        EXPECT_EQ(node->isVisible(), c.activeAfter);
        EXPECT_EQ(node->getContactsReportMode(), c.activeAfter ? 3 : 0);
        // A waking object must be awake in Box2D too, barred from falling asleep, and scheduled
        // for updates again.
        if (c.activeAfter && !c.activeBefore) {
            EXPECT_TRUE(node->getB2Body()->IsAwake());
            EXPECT_FALSE(node->getB2Body()->IsSleepingAllowed());
            EXPECT_TRUE(node->getScheduler()->hasUpdate(node));
        }
        // The reverse change puts the body to sleep and takes the object off the scheduler, so
        // distant objects cost no updates.
        if (!c.activeAfter && c.activeBefore) {
            EXPECT_FALSE(node->getB2Body()->IsAwake());
            EXPECT_FALSE(node->getScheduler()->hasUpdate(node));
        }
        // Removed with one more frame, so that the next case finds just the source in the world.
        node->deleteB2Node();
        game->update(kFrame);
    }
}

TEST_F(TQB2GameNodeTest, CornerDistanceTakesTheBoxWidthAndHeightApart) {
    struct Case {
        const char* name;
        float halfWidth;
        float halfHeight;
        float radius;
        bool active;
    };
    // The source is at (1, 1), the box's centre at (5, 6). A box 3 m wide and 1 m high has its
    // nearest corner at (3.5, 5.5), 5.148 m away; with width and height swapped the corner would
    // be (4.5, 4.5), 4.950 m away. A square box cannot tell the two apart.
    const Case kCases[] = {
        {"wide box, radius between the two corners", 1.5f, 0.5f, 5.05f, false},
        {"wide box, radius beyond its corner", 1.5f, 0.5f, 5.2f, true},
        {"tall box, radius between the two corners", 0.5f, 1.5f, 5.05f, true},
        {"tall box, radius short of its corner", 0.5f, 1.5f, 4.9f, false},
    };
    runScene();
    game->setActivationSource(addObject(2, b2Vec2(1, 1)));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ProbeNode* node = ProbeNode::createWithBody(
            makeBox(*world, b2_kinematicBody, b2Vec2(5, 6), c.halfWidth, c.halfHeight), game);
        node->setObjectType(4);
        game->addTQB2Node(node);
        node->setNeedsUpdate(true);
        node->setActivationMode(TQB2Node::kActivationFromCorner);
        node->setActivationRadius(c.radius);
        // Starting asleep means a false result is the object left alone, and a true one a real
        // change.
        node->setActive(false);
        game->update(kFrame);
        EXPECT_EQ(node->isActive(), c.active);
        node->deleteB2Node();
        game->update(kFrame);
    }
}

// A body's user data has room for one object, so with two on a body the other cannot be found from
// there. Removal has to search the registry for all objects of the body.
TEST_F(TQB2GameNodeTest, ABodyWithTwoObjectsUnlinksBothWhenItIsDestroyed) {
    for (const char* kind : {"Rusher", "Tolmoblocker"}) {
        StringToTQB2NodeConverter::registerNode(kind, [](b2Body* body, TQB2GameNode* g) {
            ProbeNode* node = ProbeNode::createWithBody(body, g);
            // A common type lets the counts below show whether either of the two is still
            // reachable.
            node->setObjectType(8);
            return static_cast<TQB2Node*>(node);
        });
    }
    runScene();
    b2Body* body = makeBox(*world, b2_staticBody, b2Vec2(2, 2), 0.5f, 0.5f);
    game->svgPhysicsCallbackWithBody(body, "obj=Rusher,obj=Tolmoblocker");
    ASSERT_EQ(game->getRegistry().size(), 2u);
    // Held so that both can be examined after the layer has let them go.
    engine::RefPtr<TQB2Node> first = game->getRegistry()[0];
    engine::RefPtr<TQB2Node> second = game->getRegistry()[1];
    // Also of type 8 but far away: it must survive the removal and still be counted.
    ProbeNode* kept = addObject(8, b2Vec2(9, 9));
    game->setActivationSource(first.get());
    EXPECT_EQ(game->getBNCountOfObjectType(8, b2Vec2(2, 2), 1.0f), 2);

    // The first object removes the body; the user data names only the second.
    first->deleteB2Node();
    game->update(kFrame);
    EXPECT_EQ(world->GetBodyCount(), 1);
    ASSERT_EQ(game->getRegistry().size(), 1u);
    EXPECT_EQ(game->getRegistry()[0].get(), kept);
    for (const engine::RefPtr<TQB2Node>& unlinked : {first, second}) {
        EXPECT_EQ(unlinked->getB2Body(), nullptr);
        EXPECT_EQ(unlinked->getParent(), nullptr);
    }
    EXPECT_EQ(game->getActivationSource(), nullptr);
    // A counting query with a distance reads body positions, so an object left in the registry
    // without a body would be a trap here.
    EXPECT_EQ(game->getBNCountOfObjectType(8, b2Vec2(2, 2), 1.0f), 0)
        << "no object answers for the destroyed body";
    EXPECT_EQ(game->getBNCountOfObjectType(8), 1);
    game->update(kFrame);
    // Registered kinds are shared by the whole program and would reach into later tests.
    StringToTQB2NodeConverter::unregisterAllNodes();
}

// Neither object calls setNeedsUpdate. The near one stays asleep at 1 m and the far one awake at
// 100 m, so distance plays no part.
TEST_F(TQB2GameNodeTest, ObjectsWithoutDistanceUpdateKeepTheirActivation) {
    runScene();
    game->setActivationSource(addObject(2, b2Vec2(0, 0)));
    ProbeNode* near = addObject(4, b2Vec2(1, 0));
    ProbeNode* far = addObject(4, b2Vec2(100, 0));
    far->setActive(true);
    game->update(kFrame);
    EXPECT_FALSE(near->isActive());
    EXPECT_TRUE(far->isActive());
}

TEST_F(TQB2GameNodeTest, WithoutASourceDistancesAreFromTheOrigin) {
    runScene();
    // With no source set, both getters answer zero instead of failing, in metres and in points.
    EXPECT_EQ(game->getActivationSourceBodyPosition(), b2Vec2(0, 0));
    EXPECT_EQ(game->getActivationSourcePosition(), engine::Vec2(0, 0));
    ProbeNode* node = addObject(4, b2Vec2(3, 4));
    node->setNeedsUpdate(true);
    // (3, 4) is 5 m from the origin, within this radius, so the object wakes although no source
    // exists.
    node->setActivationRadius(5.5f);
    game->update(kFrame);
    EXPECT_TRUE(node->isActive());

    game->setActivationSource(node);
    EXPECT_EQ(game->getActivationSourceBodyPosition(), b2Vec2(3, 4));
    // The same place in points: 3 * 40 and 4 * 40.
    EXPECT_EQ(game->getActivationSourcePosition(), engine::Vec2(120, 160));
}

TEST_F(TQB2GameNodeTest, SpritesFollowTheirBodies) {
    struct Case {
        const char* name;
        bool active;
        // Bit 1 makes the sprite follow its body. The case with mode 2 shows that the bit is
        // tested and not merely a non-zero value.
        uint16_t spriteUpdateMode;
        bool rotationManaged;
        bool follows;
        bool turns;
    };
    const Case kCases[] = {
        {"active, following, rotated by physics", true, 1, true, true, true},
        {"active, following, own rotation", true, 1, false, true, false},
        {"active, not following", true, 0, true, false, false},
        {"other mode bits only", true, 2, true, false, false},
        {"inactive", false, 1, true, false, false},
    };
    runScene();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ProbeNode* node = addObject(4, b2Vec2(0, 0));
        // In points the position is (80, 140). The body is static, so the step leaves it exactly
        // there.
        node->getB2Body()->SetTransform(b2Vec2(2.0f, 3.5f), 0.25f);
        node->setActive(c.active);
        node->setSpriteUpdateMode(c.spriteUpdateMode);
        node->setRotationManagedByB2(c.rotationManaged);
        // Values the body could not produce, so an untouched sprite can be told from one that was
        // moved or turned.
        node->setPosition(-1, -1);
        node->setRotation(7);
        game->update(kFrame);
        EXPECT_EQ(node->getPosition(), c.follows ? engine::Vec2(80, 140) : engine::Vec2(-1, -1));
        // Box2D angles are in radians and grow counter-clockwise, while sprite rotation is in
        // degrees and grows clockwise: 0.25 becomes -14.32.
        EXPECT_FLOAT_EQ(node->getRotation(), c.turns ? -0.25f * 57.29578f : 7.0f);
        node->deleteB2Node();
        game->update(kFrame);
    }
}

// The first result is final: after a loss neither a win nor a second loss changes the state, shows
// a screen or unlocks anything.
TEST_F(TQB2GameNodeTest, WinAndGameOverHappenOnce) {
    ProbeHUD* hud = ProbeHUD::create(game);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->getTarget(), game);
    // Creating the HUD already loads its content, once, before the layer is told about it.
    EXPECT_EQ(hud->loadCalls, 1);
    game->setHUD(hud);
    runScene();

    game->gameOver();
    EXPECT_EQ(game->getGameState(), kTQGKGameStateGameOver);
    EXPECT_EQ(hud->gameOverScreens, 1);
    game->gameWin();
    game->gameOver();
    EXPECT_EQ(game->getGameState(), kTQGKGameStateGameOver);
    EXPECT_EQ(hud->winScreens, 0);
    EXPECT_EQ(hud->gameOverScreens, 1);
    // Unlocking belongs to a win that takes effect, so the ignored gameWin must not reach it.
    EXPECT_EQ(game->unlockCalls, 0);
    // A stopped game can still be paused.
    game->togglePause();
    EXPECT_EQ(game->getGameState(), kTQGKGameStatePaused);
}

TEST_F(TQB2GameNodeTest, AWinShowsTheScreenAndRecordsTheResult) {
    ProbeHUD* hud = ProbeHUD::create(game);
    game->setHUD(hud);
    runScene();
    game->gameWin();
    // A repeated win and a late loss are both ignored, so the screen and the unlocking happen a
    // single time.
    game->gameWin();
    game->gameOver();
    EXPECT_EQ(game->getGameState(), kTQGKGameStateWon);
    EXPECT_EQ(hud->winScreens, 1);
    EXPECT_EQ(game->unlockCalls, 1);
    EXPECT_EQ(hud->gameOverScreens, 0);
    game->togglePause();
    EXPECT_EQ(game->getGameState(), kTQGKGameStatePaused);
    game->togglePause();
    // The pause does not remember that the game was won: leaving it leads to playing.
    EXPECT_EQ(game->getGameState(), kTQGKGameStatePlaying);
}

TEST_F(TQB2GameNodeTest, TheHUDPausesThroughItsDelegate) {
    // The HUD is not handed to the layer with setHUD here. Its target, given at creation, is
    // enough for its pause button to work.
    ProbeHUD* hud = ProbeHUD::create(game);
    runScene();
    hud->getTarget()->hudDelegateTogglePause();
    EXPECT_EQ(game->getGameState(), kTQGKGameStatePaused);
    hud->getTarget()->hudDelegateTogglePause();
    EXPECT_EQ(game->getGameState(), kTQGKGameStatePlaying);
}

TEST_F(TQB2GameNodeTest, PauseAndPlayFollowTheMusic) {
    runScene();
    TQAudioEngine* sound = TQAudioEngine::sharedEngine();
    // Asserted because the checks after the pause would pass for music that had never started.
    ASSERT_TRUE(sound->playMusic("music.ogg", true));
    ASSERT_TRUE(sound->isMusicPlaying());
    game->togglePause();
    EXPECT_FALSE(sound->isMusicPlaying());
    game->togglePause();
    EXPECT_TRUE(sound->isMusicPlaying());

    // Muted before the second round: resuming the game must not bring the music back while the
    // player has sound off.
    sound->setMute(true);
    game->togglePause();
    game->togglePause();
    EXPECT_FALSE(sound->isMusicPlaying());
}

TEST_F(TQB2GameNodeTest, FramesPlayedCountOnlyWhilePlaying) {
    // Three frames in the loading state, which the count has to ignore just like the paused ones
    // further down.
    host.step(3);
    EXPECT_EQ(game->getFramesPlayed(), 0);
    runScene();
    host.step(4);
    EXPECT_EQ(game->getFramesPlayed(), 4);
    game->togglePause();
    host.step(4);
    EXPECT_EQ(game->getFramesPlayed(), 4);
}

// Bit 1 subscribes to loading and playing, bit 2 to paused, lost and won. A state outside the mask
// is not delivered, so the object keeps the last one it was told.
TEST_F(TQB2GameNodeTest, StateChangesReachObjectsByTheirReportMode) {
    struct Case {
        const char* name;
        uint16_t mode;
        // What the object was told after pausing, resuming and losing.
        uint32_t afterPause;
        uint32_t afterPlay;
        uint32_t afterGameOver;
    };
    const Case kCases[] = {
        {"mode 0: nothing", 0, 0, 0, 0},
        {"mode 1: loading or playing", 1, 0, kTQGKGameStatePlaying, kTQGKGameStatePlaying},
        {"mode 2: paused, lost or won", 2, kTQGKGameStatePaused, kTQGKGameStatePaused,
         kTQGKGameStateGameOver},
        {"mode 3: every state", 3, kTQGKGameStatePaused, kTQGKGameStatePlaying,
         kTQGKGameStateGameOver},
    };
    // The scene runs before the objects exist, so they miss the first change to playing; that is
    // why mode 1 still shows 0 after the pause.
    runScene();
    std::vector<ProbeNode*> nodes;
    for (const Case& c : kCases) {
        nodes.push_back(addObject(4, b2Vec2(0, 0)));
        nodes.back()->setGameStatesReportMode(c.mode);
    }
    game->togglePause();
    // Copied at once, because the next change overwrites what the objects hold.
    std::vector<uint32_t> afterPause;
    for (ProbeNode* node : nodes) {
        afterPause.push_back(node->getReportedGameState());
    }
    game->togglePause();
    std::vector<uint32_t> afterPlay;
    for (ProbeNode* node : nodes) {
        afterPlay.push_back(node->getReportedGameState());
    }
    game->gameOver();
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Case& c = kCases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(afterPause[i], c.afterPause);
        EXPECT_EQ(afterPlay[i], c.afterPlay);
        // The object in mode 1 still says playing after the loss, since losing lies outside its
        // mask.
        EXPECT_EQ(nodes[i]->getReportedGameState(), c.afterGameOver);
    }
}

TEST_F(TQB2GameNodeTest, QueriesByObjectTypeMask) {
    // Distances from the origin: hero 0, near chicken 1 m, rusher 3 m, far chicken 5 m across and
    // 5 m up. The ground at (0, 0.5) has type 0, which no mask can match.
    ProbeNode* hero = addObject(2, b2Vec2(0, 0));
    ProbeNode* nearChicken = addObject(4, b2Vec2(1, 0));
    ProbeNode* farChicken = addObject(4, b2Vec2(5, 5));
    ProbeNode* rusher = addObject(8, b2Vec2(3, 0));
    ProbeNode* ground = addObject(0, b2Vec2(0, 0.5f));
    // A radius counts objects at exactly that distance. In the form with two limits a value of 0
    // lifts the limit: (0, 2) ignores the horizontal distance and drops the far chicken for being
    // 5 m up.
    const b2Vec2 origin(0, 0);

    struct CountCase {
        const char* name;
        int count;
        int expected;
    };
    const CountCase kCounts[] = {
        {"chickens and the hero", game->getBNCountOfObjectType(4 | 2), 3},
        {"chickens", game->getBNCountOfObjectType(4), 2},
        {"type 0 finds no type", game->getBNCountOfObjectType(0), 0},
        {"doors", game->getBNCountOfObjectType(16), 0},
        {"within 1 m, inclusive", game->getBNCountOfObjectType(4, origin, 1.0f), 1},
        {"within 0.99 m", game->getBNCountOfObjectType(4, origin, 0.99f), 0},
        {"vertical limit only", game->getBNCountOfObjectType(4, origin, 0.0f, 2.0f), 1},
        {"no limits", game->getBNCountOfObjectType(4, origin, 0.0f, 0.0f), 2},
        {"horizontal limit only", game->getBNCountOfObjectType(4 | 8, origin, 3.0f, 0.0f), 2},
        {"both limits", game->getBNCountOfObjectType(4 | 8, origin, 5.0f, 4.0f), 2},
    };
    for (const CountCase& c : kCounts) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.count, c.expected);
    }

    // Results come in the order of registration, so callers can rely on it.
    const auto all = game->getBNArrayForObjectType(4 | 8);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], nearChicken);
    EXPECT_EQ(all[1], farChicken);
    EXPECT_EQ(all[2], rusher);
    // The radius of an array is strict.
    EXPECT_TRUE(game->getBNArrayForObjectType(4, origin, 1.0f).empty());
    // The near chicken is exactly 1 m away: a radius of 1.0 leaves it out of the array although
    // the count includes it, and 1.01 lets it in.
    const auto near = game->getBNArrayForObjectType(4, origin, 1.01f);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0], nearChicken);
    std::vector<TQB2Node*> buffer;
    // Adds to the caller's vector instead of returning a new one, so one buffer can serve several
    // queries.
    game->appendBNArrayForObjectType(4 | 2, origin, 1.01f, buffer);
    EXPECT_EQ(buffer, (std::vector<TQB2Node*>{hero, nearChicken}));

    // From (4, 4) the far chicken is 1.414 m away, so a limit of 1.0 finds nothing and 1.5 finds
    // it.
    EXPECT_EQ(game->getClosestBNOfObjectType(4, b2Vec2(4, 4)), farChicken);
    EXPECT_EQ(game->getClosestBNOfObjectType(4, b2Vec2(4, 4), 1.0f), nullptr);
    EXPECT_EQ(game->getClosestBNOfObjectType(4, b2Vec2(4, 4), 1.5f), farChicken);
    // Type 0: any object.
    EXPECT_EQ(game->getClosestBNOfObjectType(0, b2Vec2(0, 0.4f)), ground);
    // A tie goes to the first registered.
    EXPECT_EQ(game->getClosestBNOfObjectType(4 | 2, b2Vec2(0.5f, 0)), hero);
    EXPECT_EQ(game->getClosestBNOfObjectType(16, origin), nullptr);
}

// No object has been registered and no scene runs; the three kinds of query must still answer with
// 0, an empty list or null.
TEST_F(TQB2GameNodeTest, QueriesOnAnEmptyRegistry) {
    EXPECT_EQ(game->getBNCountOfObjectType(0xFFFF), 0);
    EXPECT_EQ(game->getBNCountOfObjectType(0xFFFF, b2Vec2(0, 0), 100.0f), 0);
    EXPECT_EQ(game->getBNCountOfObjectType(0xFFFF, b2Vec2(0, 0), 0.0f, 0.0f), 0);
    EXPECT_TRUE(game->getBNArrayForObjectType(0xFFFF).empty());
    EXPECT_TRUE(game->getBNArrayForObjectType(0xFFFF, b2Vec2(0, 0), 100.0f).empty());
    EXPECT_EQ(game->getClosestBNOfObjectType(0, b2Vec2(0, 0)), nullptr);
    EXPECT_EQ(game->getClosestBNOfObjectType(0, b2Vec2(0, 0), 100.0f), nullptr);
}

TEST_F(TQB2GameNodeTest, SelectorsRunWithTheObjectsActions) {
    struct Case {
        const char* name;
        uint16_t type;
        // Here the limit is inclusive, like that of the counts: the near chicken at 1 m is reached
        // with a radius of 1.0. Type 0 stands for any object, as in the search for the closest
        // one.
        float radius;
        std::vector<int> pokes;  // hero, near chicken, far chicken
    };
    const Case kCases[] = {
        {"chickens anywhere", 4, TQB2GameNode::kAnyDistance, {0, 1, 1}},
        {"chickens within 2 m", 4, 2.0f, {0, 1, 0}},
        {"every object within 1 m (inclusive)", 0, 1.0f, {1, 1, 0}},
        {"every object anywhere", 0, TQB2GameNode::kAnyDistance, {1, 1, 1}},
        {"doors", 16, TQB2GameNode::kAnyDistance, {0, 0, 0}},
    };
    runScene();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<ProbeNode*> nodes = {addObject(2, b2Vec2(0, 0)), addObject(4, b2Vec2(1, 0)),
                                         addObject(4, b2Vec2(8, 0))};
        // The layer starts an action on each matching object instead of calling the method
        // directly, so a selector that deletes objects cannot disturb the walk through the
        // registry.
        game->performSelectorForBNOfObjectType(c.type, TQB2GameNode::selectorFor(&ProbeNode::poke),
                                               c.radius, b2Vec2(0, 0));
        // Not during the walk: when the engine next runs the objects' actions.
        for (ProbeNode* node : nodes) {
            EXPECT_EQ(node->pokes, 0);
        }
        // The frame in which the actions run and the calls really happen.
        host.step();
        for (size_t i = 0; i < nodes.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(nodes[i]->pokes, c.pokes[i]);
        }
        for (ProbeNode* node : nodes) {
            node->deleteB2Node();
        }
        // Works through the removals, so the next case starts with an empty registry and the old
        // pointers are not used again.
        host.step();
    }
}

TEST_F(TQB2GameNodeTest, TheShortFormReachesEveryObjectOfTheType) {
    runScene();
    // More than 1400 m from the hero, so a hidden default radius would leave it out.
    ProbeNode* far = addObject(4, b2Vec2(1000, 1000));
    ProbeNode* hero = addObject(2, b2Vec2(0, 0));
    game->performSelectorForBNOfObjectType(4, TQB2GameNode::selectorFor(&ProbeNode::poke));
    host.step();
    EXPECT_EQ(far->pokes, 1);
    EXPECT_EQ(hero->pokes, 0);
}

// A touch the system cancels (its own gesture, an app switch) ends as a release there would.
TEST_F(TQB2GameNodeTest, TouchesArriveInWorldMetres) {
    struct Case {
        const char* name;
        engine::Vec2 layerPosition;
        bool handled;
        bool cancelled;
    };
    const Case kCases[] = {
        {"layer at the origin", engine::Vec2(0, 0), false, false},
        {"scrolled layer", engine::Vec2(-40, 20), true, false},
        {"cancelled by the system", engine::Vec2(0, 0), true, true},
    };
    runScene();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        game->events.clear();
        game->setPosition(c.layerPosition);
        game->handlesTouches = c.handled;
        host.touchDownAt(1, engine::Vec2(120, 80));
        host.step();
        host.touchMoveAt(1, engine::Vec2(200, 40));
        host.step();
        if (c.cancelled) {
            const engine::Vec2 pixel = host.director().convertPointsToFrame(engine::Vec2(200, 40));
            host.touchCancel(1, pixel.x, pixel.y);
        } else {
            host.touchUpAt(1, engine::Vec2(200, 40));
        }
        host.step();
        ASSERT_EQ(game->events.size(), 3u);
        const b2Vec2 shift(-c.layerPosition.x / 40.0f, -c.layerPosition.y / 40.0f);
        const char* kinds[] = {"down", "move", "up"};
        const b2Vec2 points[] = {b2Vec2(3, 2) + shift, b2Vec2(5, 1) + shift, b2Vec2(5, 1) + shift};
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(kinds[i]);
            EXPECT_EQ(game->events[i].kind, kinds[i]);
            EXPECT_NEAR(game->events[i].point.x, points[i].x, 1e-5f);
            EXPECT_NEAR(game->events[i].point.y, points[i].y, 1e-5f);
        }
    }
}

// Asks at points with known answers: inside the crate, inside a static box, and at x = 3.51, which
// is 0.01 m beyond the crate's edge at 3.5. A coordinate that is not a number finds nothing.
TEST_F(TQB2GameNodeTest, TheBodyUnderATouchIsADynamicOne) {
    b2Body* crate = makeBox(*world, b2_dynamicBody, b2Vec2(3, 2), 0.5f, 0.5f);
    makeBox(*world, b2_staticBody, b2Vec2(6, 2), 0.5f, 0.5f);
    EXPECT_EQ(game->getDynamicFixtureAtPoint(b2Vec2(3.2f, 2.4f)), crate->GetFixtureList());
    EXPECT_EQ(game->getDynamicFixtureAtPoint(b2Vec2(6, 2)), nullptr);
    EXPECT_EQ(game->getDynamicFixtureAtPoint(b2Vec2(3.51f, 2)), nullptr);
    EXPECT_EQ(game->getDynamicFixtureAtPoint(b2Vec2(std::numeric_limits<float>::quiet_NaN(), 2.0f)),
              nullptr);
}

// A level that cannot be played says why: the reader's reason goes to the log at once and, with
// "does not exist" only where the file is not there, to the player's message once the scene is on
// screen. (Without a texts file the English texts stand in.)
TEST_F(TQB2GameNodeTest, ALevelThatCannotBePlayedTellsThePlayerWhy) {
    struct Case {
        const char* name;
        std::string file;
        const char* reason;
        const char* message;
    };
    const std::string svg = std::string(TLM_FIXTURES_DIR) + "/svg/";
    const Case kCases[] = {
        {"missing", "no_such_level.svg", "no such file",
         "This level file does not exist.\n\nPlease go back."},
        {"not XML", svg + "not_xml.svg", "not an XML document",
         "This level file is damaged:\nnot an XML document"},
        {"a directory", std::string(TLM_FIXTURES_DIR) + "/svg", "is a directory",
         "This level file is damaged:\nis a directory\n\nPlease go back."},
        {"a device", "/dev/zero", "is not a regular file",
         "This level file is damaged:\nis not a regular file\n\nPlease go back."},
        {"bodies but no game object", svg + "rect_80x40.svg", "the file holds no game object",
         "This level file is damaged:\nthe file holds no game object\n\nPlease go back."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        startOver();
        ProbeGameNode* level = makeGameNode();
        ASSERT_NE(level, nullptr);
        tlmtest::startLogCapture();
        level->loadWorldWithFileName(c.file);
        const std::string log = tlmtest::endLogCapture();
        EXPECT_EQ(level->getFilesName(), c.file);
        EXPECT_EQ(level->loadedWorldCalls, 1);
        EXPECT_FALSE(level->isLevelLoaded());
        EXPECT_NE(level->getLoadError().find(c.reason), std::string::npos) << level->getLoadError();
        EXPECT_NE(log.find("level " + c.file + " cannot be played: "), std::string::npos) << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        EXPECT_TRUE(popups()->getDialogBoxRequests().empty());
        runScene();
        EXPECT_EQ(level->getGameState(), kTQGKGameStatePlaying);
        ASSERT_EQ(popups()->getDialogBoxRequests().size(), 1u);
        const TQRecordingPopupQueues::DialogBoxRequest& request =
            popups()->getDialogBoxRequests()[0];
        EXPECT_EQ(request.text.rfind(c.message, 0), 0u) << request.text;
        EXPECT_EQ(request.title, "");
        EXPECT_FLOAT_EQ(request.delay, 5.0f);
    }
}

TEST_F(TQB2GameNodeTest, AMissingLevelShowsARealDialogBox) {
    TQPopupQueues::setShared(nullptr);
    game->loadWorldWithFileName("no_such_level.svg");
    runScene();
    TQDialogBox* box =
        dynamic_cast<TQDialogBox*>(TQDialogBoxManager::sharedManager()->getFirstObject());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isActivated());
    EXPECT_EQ(box->getParent(), engine::Director::getInstance()->getRunningScene());
    EXPECT_FLOAT_EQ(box->getAutoHideDelay(), 5.0f);
    auto* text = dynamic_cast<engine::LabelProtocol*>(box->getTextLabel());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "This level file does not exist.\n\nPlease go back.");
    EXPECT_EQ(box->getTitleLabel(), nullptr);
    EXPECT_TRUE(popups()->getDialogBoxRequests().empty());
}

TEST_F(TQB2GameNodeTest, ALevelFileBecomesObjectsInTheWorld) {
    // The level names its objects by kind, so the kind has to be registered before loading for an
    // object to be made.
    StringToTQB2NodeConverter::registerNode("Probe", [](b2Body* body, TQB2GameNode* gameNode) {
        return static_cast<TQB2Node*>(ProbeNode::createWithBody(body, gameNode));
    });
    game->loadWorldWithFileName("one_crate_low_gravity.svg");
    EXPECT_EQ(world->GetGravity(), b2Vec2(1.0f, -5.0f));
    EXPECT_EQ(game->globalParameters.size(), 2u);
    // Two bodies but one object: the other body comes from a shape without an object and remains
    // plain scenery.
    EXPECT_EQ(world->GetBodyCount(), 2);
    ASSERT_EQ(game->getRegistry().size(), 1u);
    auto* crate = dynamic_cast<ProbeNode*>(game->getRegistry()[0].get());
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->parameters.at("name").asString(), "crate");
    EXPECT_EQ(crate->getTag(), 1);
    // The crate's box: 40 points = 1 m, its centre 260 points from the top of 320.
    EXPECT_NEAR(crate->getB2Body()->GetPosition().x, 1.5f, 1e-5f);
    // Level files measure y downwards and the world upwards: (320 - 260) / 40 = 1.5.
    EXPECT_NEAR(crate->getB2Body()->GetPosition().y, 1.5f, 1e-5f);
    EXPECT_FLOAT_EQ(crate->getB2Width(), 1.0f);
    runScene();
    // A level that loaded must not produce the message about a missing file.
    EXPECT_TRUE(popups()->getDialogBoxRequests().empty());
}

// Game data is a list of key=value pieces read from left to right. A piece "obj" makes an object
// and a later "set" configures the latest one, so parameters before the first object have nowhere
// to go.
TEST_F(TQB2GameNodeTest, GameDataCreatesAndConfiguresObjects) {
    struct Created {
        std::string kind;
        // Parameters arrive in one call per "set" piece, not one per pair; objects without a
        // usable piece get no call.
        int parameterCalls;
        engine::ValueMap parameters;
    };
    struct Case {
        const char* name;
        const char* gameData;
        std::vector<Created> created;
    };
    // Keys ignore case, but of a kind's name only the first letter is raised: "geysersource" finds
    // Geysersource and "GeyserSource" does not. In "a:1;a:2;b:;;c" the later a wins, while b and c
    // are dropped for having no value.
    const Case kCases[] = {
        {"object with parameters",
         "obj=chicken,set=facingLeft:1",
         {{"Chicken", 1, {{"facingLeft", engine::Value("1")}}}}},
        {"keys in capitals", "OBJ=Chicken", {{"Chicken", 0, {}}}},
        {"first letter raised only", "obj=geysersource", {{"Geysersource", 0, {}}}},
        {"the rest compares exactly", "obj=GeyserSource", {}},
        {"parameters before the object are lost",
         "set=facingLeft:1,obj=chicken",
         {{"Chicken", 0, {}}}},
        {"unknown object", "obj=dragon,set=a:1", {}},
        {"repeated and empty parameters",
         "obj=chicken,set=a:1;a:2;b:;;c,unknown=1",
         {{"Chicken", 1, {{"a", engine::Value("2")}}}}},
        {"empty pieces", ",,obj=chicken,,", {{"Chicken", 0, {}}}},
        {"no value", "obj=,set=a:1", {}},
        {"two objects on one body",
         "obj=chicken,obj=geysersource,set=x:3",
         {{"Chicken", 0, {}}, {"Geysersource", 1, {{"x", engine::Value("3")}}}}},
    };
    for (const char* kind : {"Chicken", "Geysersource"}) {
        const std::string name = kind;
        // The name is captured by value, because the creator is stored and called long after this
        // loop has ended.
        StringToTQB2NodeConverter::registerNode(name, [name](b2Body* body, TQB2GameNode* g) {
            ProbeNode* node = ProbeNode::createWithBody(body, g);
            node->setName(name);
            return static_cast<TQB2Node*>(node);
        });
    }
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Objects of earlier cases stay registered, so a case looks only at what was added after
        // this count.
        const size_t before = game->getRegistry().size();
        b2Body* body = makeBox(*world, b2_staticBody, b2Vec2(0, 0), 0.5f, 0.5f);
        game->svgPhysicsCallbackWithBody(body, c.gameData);
        ASSERT_EQ(game->getRegistry().size() - before, c.created.size());
        for (size_t i = 0; i < c.created.size(); ++i) {
            SCOPED_TRACE(i);
            auto* node = dynamic_cast<ProbeNode*>(game->getRegistry()[before + i].get());
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->getName(), c.created[i].kind);
            EXPECT_EQ(node->getB2Body(), body);
            EXPECT_EQ(node->parameterCalls, c.created[i].parameterCalls);
            EXPECT_EQ(node->parameters, c.created[i].parameters);
        }
        if (!c.created.empty()) {
            // The body answers for the last object made on it.
            EXPECT_EQ(reinterpret_cast<TQB2Node*>(body->GetUserData().pointer),
                      game->getRegistry().back().get());
        } else {
            // Without an object the body keeps a zero pointer, which lets others recognise it as
            // scenery.
            EXPECT_EQ(body->GetUserData().pointer, 0u);
        }
    }
}

// Attaches the objects of its own graphics parents to a node of its own.
class LayeredGameNode : public ProbeGameNode {
  public:
    // A failed init releases the only reference; a good one leaves the node to the autorelease
    // pool.
    static LayeredGameNode* create() {
        auto* node = new LayeredGameNode();
        if (!node->init()) {
            node->release();
            return nullptr;
        }
        node->autorelease();
        return node;
    }
    // Called for a preferred parent other than the two built-in ones. The subclass attaches the
    // node itself, and its 1 tells the layer that this was done.
    int prjAddTQB2Node(TQB2Node* node, int depth) override {
        ++projectAdds;
        front->addChild(node, depth);
        return 1;
    }
    // Held by a RefPtr because the node is never put into a scene, so nothing else would keep it
    // alive.
    engine::RefPtr<engine::Node> front = engine::Node::create();
    int projectAdds = 0;
};

TEST_F(TQB2GameNodeTest, ObjectsAreNumberedAndAttachedByTheirPreferredParent) {
    LayeredGameNode* layered = makeGameNode<LayeredGameNode>();
    // The bodies must come from this layer's world, since the fixture's world belongs to another
    // layer.
    b2World* own = layered->getB2World();
    struct Case {
        const char* name;
        uint16_t parent;
        int depth;
    };
    const Case kCases[] = {
        {"hidden container", 0, 3},
        {"the game layer", 1, -2},
        {"the project's choice", 7, 5},
        {"hidden container again", 0, 0},
    };
    int number = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ProbeNode* node =
            ProbeNode::createWithBody(makeBox(*own, b2_staticBody, b2Vec2(0, 0), 1, 1), layered);
        // Set before the object is added, as adding is the moment when the parent is chosen.
        node->setGfxPreferredParent(c.parent);
        layered->addTQB2Node(node, c.depth);
        ++number;
        // Tags start at 1 and follow the order of adding, whichever parent is used.
        EXPECT_EQ(node->getTag(), number);
        EXPECT_EQ(layered->getNodeCounter(), number);
        EXPECT_EQ(node->getLocalZOrder(), c.depth);
        if (c.parent == 0) {
            ASSERT_NE(layered->getContainer(), nullptr);
            EXPECT_EQ(node->getParent(), layered->getContainer());
        } else if (c.parent == 1) {
            EXPECT_EQ(node->getParent(), layered);
        } else {
            EXPECT_EQ(node->getParent(), layered->front.get());
        }
    }
    // The first and the last case share this one container. It is hidden, so objects in it take
    // part in the game without being drawn.
    engine::Node* container = layered->getContainer();
    EXPECT_FALSE(container->isVisible());
    EXPECT_EQ(container->getParent(), layered);
    EXPECT_EQ(container->getLocalZOrder(), 0);
    EXPECT_EQ(container->getScale(), 1.0f);
    EXPECT_EQ(layered->projectAdds, 1);
    EXPECT_EQ(layered->getRegistry().size(), 4u);
    // Registering an object twice changes nothing.
    layered->addTQB2Node(layered->getRegistry()[0].get());
    // The repeated add must not use up a number either, or the tags would show gaps.
    EXPECT_EQ(layered->getRegistry().size(), 4u);
    EXPECT_EQ(layered->getNodeCounter(), 4);
}

// If either gravity key is present the vector is built anew from (0, -10), with the given parts
// replaced. So "x only" gives (2.5, -10), and not the old y.
TEST_F(TQB2GameNodeTest, GlobalParametersSetGravityAndMusic) {
    struct Case {
        const char* name;
        engine::ValueMap parameters;
        b2Vec2 gravity;
    };
    const Case kCases[] = {
        {"nothing about gravity", {{"style", engine::Value("2")}}, b2Vec2(0, -10)},
        {"y only", {{"gravityY", engine::Value("-5")}}, b2Vec2(0, -5)},
        {"x only: y back to -10", {{"gravityX", engine::Value("2.5")}}, b2Vec2(2.5f, -10)},
        {"both",
         {{"gravityX", engine::Value("-1")}, {"gravityY", engine::Value("3")}},
         b2Vec2(-1, 3)},
        {"not a number keeps the default", {{"gravityY", engine::Value("nan")}}, b2Vec2(0, -10)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A starting value unlike any default, so gravity left alone (7, 7) can be told from
        // gravity reset to (0, -10).
        world->SetGravity(b2Vec2(7, 7));
        game->svgSetGlobalParameters(c.parameters);
        const b2Vec2 expected = c.parameters.count("gravityX") || c.parameters.count("gravityY")
                                    ? c.gravity
                                    : b2Vec2(7, 7);
        EXPECT_EQ(world->GetGravity(), expected);
        // The subclass hook receives the complete map, including keys the layer itself does not
        // use.
        EXPECT_EQ(game->globalParameters, c.parameters);
    }
    game->svgSetGlobalParameters({{"bgm", engine::Value("tlm_bgm_a")}});
    // Asserted because the next line reads through this pointer.
    ASSERT_NE(TQAudioEngine::sharedEngine()->getCurrentBGMPath(), nullptr);
    EXPECT_EQ(TQAudioEngine::sharedEngine()->getCurrentBGMPath()->getText(), "tlm_bgm_a");
    EXPECT_TRUE(TQAudioEngine::sharedEngine()->isBGMLooping());
}

TEST_F(TQB2GameNodeTest, DecorationSpritesJoinTheBatchOfTheirTexture) {
    auto texture = [] {
        engine::Texture2D* t = engine::Texture2D::create();
        // 2 by 2 pixels at four bytes each make the 16 bytes.
        t->initWithPixels(engine::PixelFormat::RGBA8888, 2, 2, std::vector<uint8_t>(16, 255));
        return t;
    };
    engine::Texture2D* first = texture();
    engine::Texture2D* second = texture();
    engine::Texture2D* other = texture();
    engine::SpriteBatchNode* batchA = engine::SpriteBatchNode::createWithTexture(first);
    engine::SpriteBatchNode* batchB = engine::SpriteBatchNode::createWithTexture(second);
    // A second batch with the same texture: the sprite must go to the one added first.
    engine::SpriteBatchNode* batchB2 = engine::SpriteBatchNode::createWithTexture(second);
    game->addChild(batchA);
    game->addChild(batchB);
    game->addChild(batchB2);

    engine::Sprite* onSecond = engine::Sprite::createWithTexture(second);
    game->svgGfxCallbackWithSprite(onSecond, "b.png");
    EXPECT_EQ(onSecond->getParent(), batchB);
    engine::Sprite* elsewhere = engine::Sprite::createWithTexture(other);
    game->svgGfxCallbackWithSprite(elsewhere, "c.png");
    // No batch has this texture, so the sprite is left without a parent and not drawn on its own.
    EXPECT_EQ(elsewhere->getParent(), nullptr);
    // A null sprite has to be accepted quietly; reaching the end of the test is the check.
    game->svgGfxCallbackWithSprite(nullptr, "d.png");
}

TEST_F(TQB2GameNodeTest, ObjectsOutlivingTheSceneLetGoOfTheWorld) {
    engine::RefPtr<ProbeNode> survivor = addObject(4, b2Vec2(0, 0));
    // Never registered, so the layer cannot find it through the registry; its body has to lead to
    // it when the world goes.
    engine::RefPtr<ProbeNode> unregistered =
        ProbeNode::createWithBody(makeBox(*world, b2_staticBody, b2Vec2(2, 0), 1, 1), game);
    // The scene's reference and those in the pool are what keeps the layer alive; once both are
    // gone the layer and its world are destroyed, while the two held objects remain.
    scene = nullptr;
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(survivor->getB2Body(), nullptr);
    // The way back to the layer is cleared as well, so a later deletion has nobody to ask and does
    // nothing.
    EXPECT_EQ(survivor->getGameNode(), nullptr);
    EXPECT_EQ(unregistered->getB2Body(), nullptr);
    // Their steps and deletion are harmless now.
    survivor->update(kFrame);
    survivor->deleteB2Node();
}

TEST_F(TQB2GameNodeTest, AWorldCanBeReplacedBeforeObjectsAreRegistered) {
    engine::RefPtr<ProbeNode> loose =
        ProbeNode::createWithBody(makeBox(*world, b2_staticBody, b2Vec2(0, 0), 1, 1), game);
    EXPECT_FALSE(game->setB2World(nullptr));
    // Its own world is refused too: a replacement destroys the old world, which here would be the
    // new one.
    EXPECT_FALSE(game->setB2World(world));

    // Allocated with new because an accepted world becomes the layer's to destroy.
    auto* replacement = new b2World(b2Vec2(0, -3));
    ASSERT_TRUE(game->setB2World(replacement));
    EXPECT_EQ(game->getB2World(), replacement);
    // The body went with the old world, so even an unregistered object must be cut loose. From
    // here on the test uses the replacement and no longer the fixture's world pointer.
    EXPECT_EQ(loose->getB2Body(), nullptr);
    // The new world reports contacts to the objects.
    makeBox(*replacement, b2_staticBody, b2Vec2(0, 0.5f), 5, 0.5f);
    b2test::ProbeAdvancedNode* walker = b2test::ProbeAdvancedNode::createWithBody(
        b2test::makeCircle(*replacement, b2_dynamicBody, b2Vec2(0, 1.2f), 0.25f), game);
    walker->setContactsReportMode(3);
    game->addTQB2Node(walker);
    // Stepped directly: the contact is counted only if the layer installed its listener on the new
    // world.
    replacement->Step(kFrame, 6, 4);
    EXPECT_EQ(walker->getContactsCount(), 1);

    // Once objects are registered the world stays (a refused world is not taken over).
    b2World refused(b2Vec2(0, -10));
    EXPECT_FALSE(game->setB2World(&refused));
    EXPECT_EQ(game->getB2World(), replacement);
}

// The slot holds at most one node. Filling it attaches the node to the layer, a new node pushes
// the old one out of the tree, and null empties the slot.
TEST_F(TQB2GameNodeTest, TheDebugDrawSlotIsEmptyUntilFilled) {
    engine::Node* first = engine::Node::create();
    engine::Node* second = engine::Node::create();
    game->setDebugDrawNode(first);
    EXPECT_EQ(game->getDebugDrawNode(), first);
    EXPECT_EQ(first->getParent(), game);
    // The fixed z order decides where the drawing lies among the layer's other children.
    EXPECT_EQ(first->getLocalZOrder(), TQB2GameNode::kDebugDrawZOrder);
    game->setDebugDrawNode(second);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(second->getParent(), game);
    game->setDebugDrawNode(nullptr);
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(game->getDebugDrawNode(), nullptr);
}

TEST_F(TQB2GameNodeTest, ARestartBuildsAFreshSceneForTheSameLevel) {
    // Scene kinds are shared by the whole program, so the table is cleared before and after the
    // test.
    StringToSceneConverter::unregisterAllScenes();
    // A restart does not rewind the old layer. It asks for a new scene by this name, and the layer
    // made here becomes the manager's current one on creation.
    StringToSceneConverter::registerScene(TQGKGameManager::kGameSceneName, [] {
        engine::Scene* fresh = engine::Scene::create();
        fresh->addChild(ProbeGameNode::create());
        return fresh;
    });
    game->loadWorldWithFileName("no_such_level.svg");
    runScene();
    game->hudDelegateResetContent();
    TQB2GameNode* current =
        dynamic_cast<TQB2GameNode*>(TQGKGameManager::sharedManager()->getCurrentGameNode());
    ASSERT_NE(current, nullptr);
    // Compares addresses only; the old layer is not read after the restart.
    EXPECT_NE(current, game);
    // The file name has to travel from the old layer to the new one, which was created without any
    // level.
    EXPECT_EQ(current->getFilesName(), "no_such_level.svg");
    StringToSceneConverter::unregisterAllScenes();
}

}  // namespace
