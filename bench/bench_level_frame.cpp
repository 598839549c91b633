// Cost of a level frame with drawing: the level scene of a fixture level with an object of every
// kind the game has (the hero, 20 chickens, door, rusher, blockers, box, wood, magic box, flutes,
// geyser and source, button and gate, puzzle pieces), a ground and decorations, stepped by the
// director at 1/60 s and drawn through the OpenGL ES backend into an EGL surface of 960x640. It
// reports draw calls and texture binds per frame (goal: at most 20 draw calls, whatever the
// number of objects) and the commands skipped (hidden under a later opaque command covering the
// frame), for that level and for one with twice its objects, with the renderer joining alike
// commands and skipping hidden ones (as the game runs) and, for comparison, without skipping
// and drawing every command alone.
// The lower bound is b2World::Step of the same world: the level loaded the same way, its world
// stepped alone.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "TQGameKit/application/TQGKGameManager.h"
#include "TQGameKit/physics/StringToTQB2NodeConverter.h"
#include "TQGameKit/services/TQAudioEngine.h"
#include "bench/BenchSupport.h"
#include "engine/audio/RecordingAudioPlayer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/particles/EmitterCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/renderer/EGLOffscreenContext.h"
#include "engine/renderer/GLRenderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/level/TQPRJGameNode.h"
#include "game/objects/TLMObjects.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr unsigned kWidth = 960;
constexpr unsigned kHeight = 640;
// Frames run before timing: the level has started and its objects have settled.
constexpr int kSettleFrames = 60;
const std::string kLevel = std::string(TLM_FIXTURES_DIR) + "/bench/level_every_object.svg";
// The same level with a copy of every object but the hero and the borders beside it.
const std::string kDoubledLevel =
    std::string(TLM_FIXTURES_DIR) + "/bench/level_every_object_doubled.svg";

// The level loaded as the game loads it, in a scene of a headless host of 960x640 pixels.
class LevelScene {
  public:
    explicit LevelScene(const std::string& file) : host(engine::Size(kWidth, kHeight)) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setResourceRoot(TLM_BUILT_RESOURCES);
        files->setSearchPaths({"res_gfx_s", "res_common", "res_snd_ogg"});
        engine::AudioPlayer::setInstance(std::make_unique<engine::RecordingAudioPlayer>());
        registerTLMObjects();
        srand48(1);
        // The scene as the game makes it: the level layer and its HUD.
        scene = TQPRJGameNode::scene();
        for (const engine::RefPtr<engine::Node>& child : scene->getChildren()) {
            if (auto* layer = dynamic_cast<TQPRJGameNode*>(child.get())) {
                level = layer;
            }
        }
        level->loadWorldWithFileName(file);
        level->startLevel();
    }

    ~LevelScene() {
        scene = nullptr;
        engine::Director::getInstance()->setRenderer(nullptr);
        engine::Director::purgeInstance();
        TQGKGameManager::purgeManager();
        TQAudioEngine::purgeEngine();
        engine::AudioPlayer::end();
        StringToTQB2NodeConverter::unregisterAllNodes();
        engine::SpriteFrameCache::destroyInstance();
        engine::EmitterCache::purge();
        engine::AutoreleasePool::current().drain();
    }

    void run() { host.runScene(scene.get()); }
    void frame() { host.step(); }
    TQPRJGameNode* getLevel() const { return level; }

  private:
    engine::HeadlessHost host;
    engine::RefPtr<engine::Scene> scene;
    TQPRJGameNode* level = nullptr;
};

// How the renderer draws a frame.
struct Drawing {
    bool joining;
    bool skipping;
};
constexpr Drawing kAsTheGameDraws{true, true};
constexpr Drawing kWithoutSkipping{true, false};
constexpr Drawing kOneByOne{false, false};

void BM_LevelFrameDrawn(benchmark::State& state, const std::string& file, Drawing drawing) {
    engine::EGLOffscreenContext context;
    if (!context.create(kWidth, kHeight)) {
        state.SkipWithError("no OpenGL ES 2 context through EGL");
        return;
    }
    {
        LevelScene level(file);
        engine::GLRenderer renderer;
        if (!renderer.init()) {
            state.SkipWithError("the GL renderer does not build its programs");
            return;
        }
        renderer.setSurfaceSize(engine::Size(kWidth, kHeight));
        renderer.setJoiningCommands(drawing.joining);
        renderer.setSkippingHiddenCommands(drawing.skipping);
        engine::Director::getInstance()->setRenderer(&renderer);
        level.run();
        for (int i = 0; i < kSettleFrames; ++i) {
            level.frame();
        }
        if (level.getLevel()->getGameState() != kTQGKGameStatePlaying) {
            state.SkipWithError("the level is not playing");
        }
        double drawCalls = 0;
        double textureBinds = 0;
        double skipped = 0;
        double frames = 0;
        for (auto _ : state) {
            level.frame();
            // The frame counts once the GL work is done, not when it is queued.
            glFinish();
            drawCalls += renderer.getFrameStats().drawCalls;
            textureBinds += renderer.getFrameStats().textureBinds;
            skipped += renderer.getFrameStats().skippedCommands;
            ++frames;
        }
        state.counters["drawCalls"] = frames > 0 ? drawCalls / frames : 0;
        state.counters["textureBinds"] = frames > 0 ? textureBinds / frames : 0;
        state.counters["skipped"] = frames > 0 ? skipped / frames : 0;
        state.counters["commands"] = renderer.getFrameStats().commands;
        state.counters["objects"] = static_cast<double>(level.getLevel()->getRegistry().size());
        state.counters["bodies"] = level.getLevel()->getB2World()->GetBodyCount();
        if (renderer.getRejectedCommands() > 0) {
            // A frame that drew less than the scene holds would be timed as a cheaper one.
            state.SkipWithError("the renderer dropped commands (a texture without pixels?)");
        }
        engine::Director::getInstance()->setRenderer(nullptr);
    }
    context.destroy();
}
BENCHMARK_CAPTURE(BM_LevelFrameDrawn, level, kLevel, kAsTheGameDraws)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrameDrawn, doubled, kDoubledLevel, kAsTheGameDraws)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrameDrawn, level_unskipped, kLevel, kWithoutSkipping)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrameDrawn, doubled_unskipped, kDoubledLevel, kWithoutSkipping)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrameDrawn, level_unjoined, kLevel, kOneByOne)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrameDrawn, doubled_unjoined, kDoubledLevel, kOneByOne)
    ->Unit(benchmark::kMicrosecond);

// Four layers over the whole frame under an opaque sky, drawn as quads of an opaque picture:
// with blending (as sprites draw) or without (as opaque colour layers draw), skipping hidden
// commands or not. Shows what the rasteriser itself already leaves out (a software rasteriser
// may drop work under opaque unblended triangles tile by tile; blended ones it must draw).
void BM_HiddenLayers(benchmark::State& state, bool blend, bool skipping) {
    engine::EGLOffscreenContext context;
    if (!context.create(kWidth, kHeight)) {
        state.SkipWithError("no OpenGL ES 2 context through EGL");
        return;
    }
    {
        engine::GLRenderer renderer;
        if (!renderer.init()) {
            state.SkipWithError("the GL renderer does not build its programs");
            return;
        }
        renderer.setSkippingHiddenCommands(skipping);
        engine::RefPtr<engine::Texture2D> picture = engine::Texture2D::create();
        const std::vector<uint8_t> pixels = {200, 120, 40, 255, 40, 120, 200, 255,
                                             90,  90,  90, 255, 10, 200, 10,  255};
        picture->initWithPixels(engine::PixelFormat::RGBA8888, 2, 2, pixels);
        const engine::Size window(kWidth / 2.0f, kHeight / 2.0f);
        engine::Vertex quad[4];
        const float xs[4] = {0, window.width, 0, window.width};
        const float ys[4] = {0, 0, window.height, window.height};
        for (int i = 0; i < 4; ++i) {
            quad[i].position = engine::Vec2(xs[i], ys[i]);
            quad[i].u = i % 2 == 0 ? 0.0f : 1.0f;
            quad[i].v = i < 2 ? 1.0f : 0.0f;
        }
        engine::DrawCommand layer;
        layer.texture = picture.get();
        layer.blend = blend;
        layer.blendFunc = engine::BlendFunc::alphaPremultiplied();
        layer.vertices = quad;
        layer.vertexCount = 4;
        layer.indices = engine::kQuadIndices;
        layer.indexCount = 6;
        const engine::FrameSetup frame{engine::Color4F(0, 0, 0, 1), engine::Size(kWidth, kHeight),
                                       window};
        double skipped = 0;
        double frames = 0;
        for (auto _ : state) {
            renderer.beginFrame(frame);
            for (int i = 0; i < 5; ++i) {  // four hidden layers, then the sky
                renderer.submit(layer);
            }
            renderer.endFrame();
            glFinish();
            skipped += renderer.getFrameStats().skippedCommands;
            ++frames;
        }
        state.counters["skipped"] = frames > 0 ? skipped / frames : 0;
        if (renderer.getRejectedCommands() > 0) {
            state.SkipWithError("the renderer dropped commands");
        }
    }
    context.destroy();
}
BENCHMARK_CAPTURE(BM_HiddenLayers, blended, true, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HiddenLayers, blended_unskipped, true, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HiddenLayers, unblended, false, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HiddenLayers, unblended_unskipped, false, false)
    ->Unit(benchmark::kMicrosecond);

void BM_WorldStepOfTheLevel(benchmark::State& state, const std::string& file) {
    LevelScene level(file);
    level.run();
    for (int i = 0; i < kSettleFrames; ++i) {
        level.frame();
    }
    b2World* world = level.getLevel()->getB2World();
    for (auto _ : state) {
        world->Step(kFrame, TQB2GameNode::kVelocityIterations, TQB2GameNode::kPositionIterations);
    }
    state.counters["bodies"] = world->GetBodyCount();
}
BENCHMARK_CAPTURE(BM_WorldStepOfTheLevel, level, kLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WorldStepOfTheLevel, doubled, kDoubledLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv, [](const bench::RatioReporter& reporter) {
        for (const char* level : {"level", "doubled"}) {
            const std::string step = std::string("BM_WorldStepOfTheLevel/") + level;
            for (const char* drawing : {"", "_unskipped", "_unjoined"}) {
                const std::string name = std::string("BM_LevelFrameDrawn/") + level + drawing;
                const bench::RatioReporter::Result* frame = reporter.find(name);
                if (frame == nullptr) {
                    continue;
                }
                const std::string label = name + " / world step";
                reporter.printRatio(label.c_str(), name, step);
                std::printf(
                    "%s: %.0f objects, %.1f commands, %.1f skipped, %.1f draw calls per "
                    "frame%s, %.1f texture binds\n",
                    name.c_str(), frame->counter("objects"), frame->counter("commands"),
                    frame->counter("skipped"), frame->counter("drawCalls"),
                    *drawing == '\0' ? " (goal: at most 20)" : "", frame->counter("textureBinds"));
            }
        }
    });
}
