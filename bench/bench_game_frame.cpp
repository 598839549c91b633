// Cost of a level frame: a physics game scene holding 60 dynamic crates piled on a static ground,
// each a registered walking object that is active, reports its contacts, follows its body and
// runs its own per-frame step, stepped by the director at 1/60 s. The lower bound is
// b2World::Step of an identical world alone (same bodies, fixtures, filters and sleeping rule,
// no listener, no scene). Drawing is left out: no renderer is installed.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "TQGameKit/application/TQGKGameManager.h"
#include "TQGameKit/physics/TQB2GameNode.h"
#include "TQGameKit/physics/TQB2NodeAdvanced.h"
#include "bench/BenchBodies.h"
#include "bench/BenchSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

namespace {

constexpr int kColumns = 10;
constexpr int kRows = 6;
constexpr float kHalfSide = 0.2f;  // metres
constexpr float kFrame = 1.0f / 60.0f;
// Frames run before timing, so that the pile has formed and the timed frames are alike.
constexpr int kSettleFrames = 120;

b2Vec2 cratePosition(int column, int row) {
    return b2Vec2(2.0f + column * 0.5f, 1.3f + row * 0.45f);
}

b2Body* makeGround(b2World& world) {
    b2BodyDef definition;
    definition.position.Set(5.0f, 0.5f);
    b2Body* body = world.CreateBody(&definition);
    b2PolygonShape box;
    box.SetAsBox(15.0f, 0.5f);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.friction = 1.0f;
    body->CreateFixture(&fixture);
    return body;
}

// A crate as the level reader leaves it.
b2Body* makeCrate(b2World& world, const b2Vec2& position) {
    return bench::makeReaderBox(world, position, kHalfSide, kHalfSide);
}

void BM_GameFrame(benchmark::State& state) {
    engine::Director::purgeInstance();
    engine::Director* director = engine::Director::getInstance();
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    TQB2GameNode* game = TQB2GameNode::create();
    scene->addChild(game);
    b2World* world = game->getB2World();
    makeGround(*world);
    TQB2NodeAdvanced* source = nullptr;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            TQB2NodeAdvanced* crate = TQB2NodeAdvanced::createWithBody(
                makeCrate(*world, cratePosition(column, row)), game);
            crate->setObjectType(64);
            crate->setB2Density(1.0f);
            crate->setRotationManagedByB2(true);
            // Crates collide with each other and with the ground.
            crate->setB2FilterDataWithCategoryBits(1, 0xFFFF);
            crate->setLastContactsReportMode(3);
            crate->setSpriteUpdateMode(TQB2Node::kSpriteFollowsBody);
            crate->setNeedsUpdate(true);
            game->addTQB2Node(crate);
            if (source == nullptr) {
                source = crate;
            }
        }
    }
    game->setActivationSource(source);
    director->runWithScene(scene.get());
    for (int i = 0; i < kSettleFrames; ++i) {
        director->mainLoop(kFrame);
    }
    if (game->getGameState() != kTQGKGameStatePlaying ||
        game->getBNCountOfObjectType(64) != kColumns * kRows || !source->isActive()) {
        state.SkipWithError("the scene is not playing with every crate active");
    }
    for (auto _ : state) {
        director->mainLoop(kFrame);
    }
    state.counters["bodies"] = world->GetBodyCount();
    state.counters["contacts"] = world->GetContactCount();
    scene = nullptr;
    engine::Director::purgeInstance();
    TQGKGameManager::purgeManager();
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

void BM_WorldStepAlone(benchmark::State& state) {
    b2World world(b2Vec2(0.0f, -10.0f));
    world.SetContinuousPhysics(true);
    makeGround(world);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            b2Body* body = makeCrate(world, cratePosition(column, row));
            body->SetType(b2_dynamicBody);
            body->SetGravityScale(1.0f);
            // What activation does to an active object's body.
            body->SetSleepingAllowed(false);
            body->SetAwake(true);
        }
    }
    for (int i = 0; i < kSettleFrames; ++i) {
        world.Step(kFrame, TQB2GameNode::kVelocityIterations, TQB2GameNode::kPositionIterations);
    }
    for (auto _ : state) {
        world.Step(kFrame, TQB2GameNode::kVelocityIterations, TQB2GameNode::kPositionIterations);
    }
    state.counters["bodies"] = world.GetBodyCount();
    state.counters["contacts"] = world.GetContactCount();
}
BENCHMARK(BM_WorldStepAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv, [](const bench::RatioReporter& reporter) {
        reporter.printRatio("game frame / world step alone", "BM_GameFrame", "BM_WorldStepAlone");
    });
}
