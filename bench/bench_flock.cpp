// Cost of a frame of the flock: the level scene with 50 chickens walking (each with its sprites,
// animation, sounds and zzz or sweat emitter), the hero dragged back and forth and a door, on a
// ground of 200 edges, stepped by the director at 1/60 s for 600 frames. The lower bound is
// b2World::Step of the same world alone: the same bodies, fixtures and filters, awake as the
// walkers keep them, with no listener, no scene and no game rules. Drawing is left out (no
// renderer is installed); sounds go to the recording player.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "TQGameKit/application/TQGKGameManager.h"
#include "TQGameKit/physics/StringToTQB2NodeConverter.h"
#include "TQGameKit/physics/TQB2GameNode.h"
#include "TQGameKit/services/TQAudioEngine.h"
#include "bench/BenchBodies.h"
#include "bench/BenchSupport.h"
#include "engine/audio/RecordingAudioPlayer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/particles/EmitterCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/level/TQPRJGameNode.h"
#include "game/objects/Chicken.h"
#include "game/objects/TLMCollisionFilter.h"
#include "game/objects/TLMObjects.h"
#include "game/objects/Tolmo.h"

namespace {

constexpr int kChickens = 50;
constexpr int kGroundEdges = 200;
constexpr float kEdgeLength = 0.5f;  // metres: the ground runs from 0 to 100 m
constexpr int kFrames = 600;
// The hero's finger moves to the other side every this many frames.
constexpr int kDragHalfPeriod = 60;
constexpr float kDragReach = 3.0f;  // metres either side of the start

constexpr float kChickenHalfWidth = 0.25f;
constexpr float kChickenHalfHeight = 0.3f;
constexpr float kHeroHalfWidth = 0.3f;
constexpr float kHeroHalfHeight = 0.35f;
const b2Vec2 kHeroStart(50.0f, 0.5f + kHeroHalfHeight);
// Out of every walker's reach in 10 s.
const b2Vec2 kDoorPosition(99.0f, 6.0f);

b2Vec2 chickenPosition(int i) {
    return b2Vec2(2.0f + static_cast<float>(i) * 1.9f, 0.5f + kChickenHalfHeight);
}

bool chickenFacesLeft(int i) {
    return i % 3 == 0;
}

// A slightly rolling ground of short edges, as the level reader makes a path: one static body.
void makeGround(b2World& world) {
    b2BodyDef definition;
    b2Body* ground = world.CreateBody(&definition);
    for (int i = 0; i < kGroundEdges; ++i) {
        const float x0 = static_cast<float>(i) * kEdgeLength;
        const float x1 = x0 + kEdgeLength;
        // Alternating tiny bumps (1 cm), flat enough for walkers.
        const float y0 = (i % 2 == 0) ? 0.5f : 0.51f;
        const float y1 = (i % 2 == 0) ? 0.51f : 0.5f;
        b2EdgeShape edge;
        edge.SetTwoSided(b2Vec2(x0, y0), b2Vec2(x1, y1));
        b2FixtureDef fixture;
        fixture.shape = &edge;
        fixture.friction = 1.0f;
        ground->CreateFixture(&fixture);
    }
}

// Walls at both ends of the ground, so that no walker falls off during the run.
void makeWalls(b2World& world) {
    for (float x : {-0.25f, kGroundEdges * kEdgeLength + 0.25f}) {
        b2BodyDef definition;
        definition.position.Set(x, 3.0f);
        b2Body* wall = world.CreateBody(&definition);
        b2PolygonShape box;
        box.SetAsBox(0.25f, 3.0f);
        wall->CreateFixture(&box, 0.0f);
    }
}

// What the game makes of a chicken's or the hero's box: the lower corners cut, dynamic, fixed
// rotation, its filter; awake and never sleeping, as the walking keeps it.
b2Body* makeWalker(b2World& world, const b2Vec2& position, float halfWidth, float halfHeight,
                   float friction, float gravityScale, const TLMCollisionFilter& filter) {
    b2BodyDef definition;
    definition.type = b2_dynamicBody;
    definition.position = position;
    definition.fixedRotation = true;
    definition.gravityScale = gravityScale;
    b2Body* body = world.CreateBody(&definition);
    const float a = halfWidth;
    const float b = halfHeight;
    const b2Vec2 vertices[] = {{-a, b},        {-a, -(b - 0.04f)}, {-(a - 0.1f), -b},
                               {a - 0.1f, -b}, {a, -(b - 0.04f)},  {a, b}};
    b2PolygonShape polygon;
    polygon.Set(vertices, 6);
    b2FixtureDef fixture;
    fixture.shape = &polygon;
    fixture.density = 1.0f;
    fixture.friction = friction;
    fixture.filter.categoryBits = filter.categoryBits;
    fixture.filter.maskBits = filter.maskBits;
    body->CreateFixture(&fixture);
    body->SetSleepingAllowed(false);
    return body;
}

class FlockScene {
  public:
    FlockScene() {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setResourceRoot(TLM_BUILT_RESOURCES);
        files->setSearchPaths({"res_gfx_s", "res_common", "res_snd_ogg"});
        engine::AudioPlayer::setInstance(std::make_unique<engine::RecordingAudioPlayer>());
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        frames->addSpriteFramesWithFile("tlm_ais.plist");
        frames->addSpriteFramesWithFile("tlm_tolmo.plist");
        frames->addSpriteFramesWithFile("tlm_ui.plist");
        registerTLMObjects();
        srand48(1);

        scene = engine::Scene::create();
        level = TQPRJGameNode::create();
        scene->addChild(level);
        b2World* world = level->getB2World();
        makeGround(*world);
        makeWalls(*world);
        level->svgPhysicsCallbackWithBody(bench::makeReaderBox(*world, kDoorPosition, 0.5f, 0.75f),
                                          "obj=Door");
        for (int i = 0; i < kChickens; ++i) {
            level->svgPhysicsCallbackWithBody(
                bench::makeReaderBox(*world, chickenPosition(i), kChickenHalfWidth,
                                     kChickenHalfHeight),
                chickenFacesLeft(i) ? "obj=Chicken,set=facingLeft:1" : "obj=Chicken");
        }
        b2Body* heroBody =
            bench::makeReaderBox(*world, kHeroStart, kHeroHalfWidth, kHeroHalfHeight);
        level->svgPhysicsCallbackWithBody(heroBody, "obj=Tolmo");
        hero = dynamic_cast<Tolmo*>(level->getActivationSource());
        level->prjLoadedWorldLogic();
        // As the hero's first grab does: the level no longer waits.
        level->startLevel();
        // The level rules put the characters into their sheets' batches; here they join the
        // layer itself.
        for (const engine::RefPtr<TQB2Node>& node : level->getRegistry()) {
            if (node->getParent() == nullptr) {
                level->addChild(node.get());
            }
        }
        // Drawing is left out, as in the other frame benchmarks.
        engine::Director::getInstance()->setRenderer(nullptr);
        host.runScene(scene.get());
        if (hero != nullptr) {
            hero->startTouch();
        }
        // The first frame enters the scene; the level plays from the next one.
        host.step();
    }

    ~FlockScene() {
        scene = nullptr;
        engine::Director::purgeInstance();
        TQGKGameManager::purgeManager();
        TQAudioEngine::purgeEngine();
        engine::AudioPlayer::end();
        StringToTQB2NodeConverter::unregisterAllNodes();
        engine::SpriteFrameCache::destroyInstance();
        engine::EmitterCache::purge();
        engine::AutoreleasePool::current().drain();
    }

    bool isReady() const {
        return hero != nullptr && level->getGameState() == kTQGKGameStatePlaying &&
               level->getChickensCount() == kChickens;
    }

    void frame(int n) {
        if ((n / kDragHalfPeriod) % 2 == 0) {
            hero->setTouchDestination(kHeroStart + b2Vec2(kDragReach, 0.0f));
        } else {
            hero->setTouchDestination(kHeroStart - b2Vec2(kDragReach, 0.0f));
        }
        host.step();
    }

    TQPRJGameNode* getLevel() const { return level; }

  private:
    engine::HeadlessHost host;
    engine::RefPtr<engine::Scene> scene;
    TQPRJGameNode* level = nullptr;
    Tolmo* hero = nullptr;
};

void BM_FlockFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto flock = std::make_unique<FlockScene>();
        if (!flock->isReady()) {
            state.SkipWithError("the level is not playing with every chicken and the hero");
            return;
        }
        state.ResumeTiming();
        for (int n = 0; n < kFrames; ++n) {
            flock->frame(n);
        }
        state.PauseTiming();
        if (flock->getLevel()->getFramesPlayed() < kFrames) {
            state.SkipWithError("the level did not play every frame");
            return;
        }
        b2World* world = flock->getLevel()->getB2World();
        state.counters["bodies"] = world->GetBodyCount();
        state.counters["contacts"] = world->GetContactCount();
        state.counters["chickens"] = flock->getLevel()->getChickensCount() -
                                     flock->getLevel()->getSavedChickensCount() -
                                     flock->getLevel()->getLostChickensCount();
        flock.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FlockFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same world as the level's, stepped alone. With `walking`, each walker is given the
// horizontal speed the game gives it (chickens 0.85 m/s the way they face, the hero following the
// finger at up to 30 m/s) before each step: Box2D's cost of the same motion, without the game.
void stepWorldAlone(benchmark::State& state, bool walking) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<b2World>(b2Vec2(0.0f, TQB2GameNode::kDefaultGravityY));
        world->SetContinuousPhysics(true);
        makeGround(*world);
        makeWalls(*world);
        b2Body* door = bench::makeReaderBox(*world, kDoorPosition, 0.5f, 0.75f);
        door->GetFixtureList()->SetSensor(true);
        std::vector<b2Body*> chickens;
        for (int i = 0; i < kChickens; ++i) {
            chickens.push_back(makeWalker(*world, chickenPosition(i), kChickenHalfWidth,
                                          kChickenHalfHeight, 0.0f, 1.0f, kTLMFilterChicken));
        }
        b2Body* hero = makeWalker(*world, kHeroStart, kHeroHalfWidth, kHeroHalfHeight, 0.2f, 3.0f,
                                  kTLMFilterTolmo);
        state.ResumeTiming();
        for (int n = 0; n < kFrames; ++n) {
            if (walking) {
                for (int i = 0; i < kChickens; ++i) {
                    const float vx = chickenFacesLeft(i) ? -0.85f : 0.85f;
                    chickens[i]->SetLinearVelocity(b2Vec2(vx, chickens[i]->GetLinearVelocity().y));
                }
                const float target =
                    kHeroStart.x + ((n / kDragHalfPeriod) % 2 == 0 ? kDragReach : -kDragReach);
                const float vx = b2Clamp(20.0f * (target - hero->GetPosition().x), -30.0f, 30.0f);
                hero->SetLinearVelocity(b2Vec2(vx, hero->GetLinearVelocity().y));
            }
            world->Step(1.0f / 60.0f, TQB2GameNode::kVelocityIterations,
                        TQB2GameNode::kPositionIterations);
        }
        state.PauseTiming();
        state.counters["bodies"] = world->GetBodyCount();
        state.counters["contacts"] = world->GetContactCount();
        world.reset();
        state.ResumeTiming();
    }
}

void BM_WorldStepAlone(benchmark::State& state) {
    stepWorldAlone(state, false);
}

void BM_WorldStepAloneWalking(benchmark::State& state) {
    stepWorldAlone(state, true);
}
BENCHMARK(BM_WorldStepAloneWalking)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WorldStepAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv, [](const bench::RatioReporter& reporter) {
        if (const auto* flock = reporter.find("BM_FlockFrame")) {
            std::printf("time per frame (flock): %.1f us\n", flock->time * 1000.0 / kFrames);
        }
        if (const auto* alone = reporter.find("BM_WorldStepAlone")) {
            std::printf("time per frame (world step alone): %.1f us\n",
                        alone->time * 1000.0 / kFrames);
        }
        reporter.printRatio("flock frame / world step alone", "BM_FlockFrame", "BM_WorldStepAlone");
        reporter.printRatio("flock frame / world step alone, walkers moving", "BM_FlockFrame",
                            "BM_WorldStepAloneWalking");
    });
}
