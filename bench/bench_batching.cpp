// What a sprite batch saves: 2,000 sprites of one texture drawn through one SpriteBatchNode
// against the same 2,000 sprites as plain children of a layer (one command each). Each is timed
// twice per frame: the whole frame through the OpenGL ES 2 backend on an EGL pbuffer (command
// generation, submission, and glFinish so the frame is really done; Mesa's llvmpipe renders on
// the CPU), and command generation alone into the recording renderer. The printed ratios are
// unbatched over batched, for draw calls and for time.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/renderer/EGLOffscreenContext.h"
#include "engine/renderer/GLRenderer.h"
#include "engine/renderer/RecordingRenderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

namespace {

using namespace engine;

constexpr int kSprites = 2000;
constexpr unsigned kAtlasSide = 64;  // pixels; four 32x32 pictures
constexpr float kFrame = 1.0f / 60.0f;

// A 64x64 atlas of four flat-coloured pictures.
Texture2D* makeAtlas() {
    std::vector<uint8_t> pixels(kAtlasSide * kAtlasSide * 4);
    for (unsigned y = 0; y < kAtlasSide; ++y) {
        for (unsigned x = 0; x < kAtlasSide; ++x) {
            uint8_t* p = &pixels[(y * kAtlasSide + x) * 4];
            const unsigned quadrant = (y / 32) * 2 + x / 32;
            p[0] = quadrant & 1 ? 255 : 40;
            p[1] = quadrant & 2 ? 255 : 40;
            p[2] = 128;
            p[3] = 255;
        }
    }
    Texture2D* texture = Texture2D::create();
    texture->initWithPixels(PixelFormat::RGBA8888, kAtlasSide, kAtlasSide, std::move(pixels));
    return texture;
}

// The same 2,000 sprites either way: a grid over the 480x320 frame, each a quarter of the atlas,
// turned a little, some half transparent.
void addSprites(Node* parent, Texture2D* atlas) {
    for (int i = 0; i < kSprites; ++i) {
        const float rx = static_cast<float>((i % 2) * 32);
        const float ry = static_cast<float>(((i / 2) % 2) * 32);
        Sprite* sprite = Sprite::createWithTexture(atlas, Rect(rx, ry, 32, 32));
        sprite->setPosition(static_cast<float>((i % 50) * 9.6 + 5),
                            static_cast<float>((i / 50) * 8 + 4));
        sprite->setScale(0.5f);
        sprite->setRotation(static_cast<float>(i % 90));
        if (i % 3 == 0) {
            sprite->setOpacity(160);
        }
        parent->addChild(sprite);
    }
}

// A director with a 480x320 frame drawing one scene of the sprites, batched or not, into
// `renderer`.
class SpriteScene {
  public:
    SpriteScene(bool batched, Renderer* renderer) {
        Director::purgeInstance();
        Director* director = Director::getInstance();
        director->setFrameSize(Size(480, 320));
        director->setDesignResolutionSize(Size(480, 320), ResolutionPolicy::FixedWidth);
        director->setRenderer(renderer);
        Texture2D* atlas = makeAtlas();
        Scene* scene = Scene::create();
        if (batched) {
            SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(atlas, kSprites);
            addSprites(batch, atlas);
            scene->addChild(batch);
        } else {
            Layer* layer = Layer::create();
            addSprites(layer, atlas);
            scene->addChild(layer);
        }
        director->runWithScene(scene);
        // Uploads and first-frame work out of the timing.
        director->mainLoop(kFrame);
        director->mainLoop(kFrame);
    }
    ~SpriteScene() {
        Director::getInstance()->setRenderer(nullptr);
        Director::purgeInstance();
        AutoreleasePool::current().drain();
    }
};

void reportStats(benchmark::State& state, const Renderer& renderer) {
    const FrameStats& stats = renderer.getFrameStats();
    state.counters["sprites"] = kSprites;
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["textureBinds"] = stats.textureBinds;
    state.counters["vertices"] = stats.vertices;
}

// The frame through GL: Director::mainLoop into the GL renderer, then glFinish.
void runGL(benchmark::State& state, bool batched) {
    EGLOffscreenContext context;
    if (!context.create(480, 320)) {
        state.SkipWithError("no EGL context");
        return;
    }
    auto renderer = std::make_unique<GLRenderer>();
    if (!renderer->init()) {
        state.SkipWithError("GL renderer did not initialise");
        return;
    }
    {
        SpriteScene scene(batched, renderer.get());
        Director* director = Director::getInstance();
        glFinish();
        for (auto _ : state) {
            director->mainLoop(kFrame);
            glFinish();
        }
        reportStats(state, *renderer);
    }
    renderer.reset();
}

// Command generation alone: the recording renderer copies the commands and counts them.
void runRecording(benchmark::State& state, bool batched) {
    RecordingRenderer renderer;
    SpriteScene scene(batched, &renderer);
    Director* director = Director::getInstance();
    for (auto _ : state) {
        director->mainLoop(kFrame);
    }
    reportStats(state, renderer);
}

void BM_BatchedGL(benchmark::State& state) {
    runGL(state, true);
}
void BM_UnbatchedGL(benchmark::State& state) {
    runGL(state, false);
}
void BM_BatchedRecording(benchmark::State& state) {
    runRecording(state, true);
}
void BM_UnbatchedRecording(benchmark::State& state) {
    runRecording(state, false);
}
BENCHMARK(BM_BatchedGL)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_UnbatchedGL)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BatchedRecording)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnbatchedRecording)->Unit(benchmark::kMicrosecond);

// Unbatched over batched, for draw calls and for time, when both ran.
void printBatchingRatio(const bench::RatioReporter& reporter, const char* label,
                        const char* unbatched, const char* batched) {
    const bench::RatioReporter::Result* u = reporter.find(unbatched);
    const bench::RatioReporter::Result* b = reporter.find(batched);
    if (u == nullptr || b == nullptr || b->counter("drawCalls") <= 0) {
        return;
    }
    const double uCalls = u->counter("drawCalls");
    const double bCalls = b->counter("drawCalls");
    std::printf("%s: draw calls %.0f / %.0f = %.0fx, time %.1f us / %.1f us = %.2fx\n", label,
                uCalls, bCalls, uCalls / bCalls, u->time, b->time, u->time / b->time);
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv, [](const bench::RatioReporter& reporter) {
        printBatchingRatio(reporter, "ratio through GL (unbatched / batched)", "BM_UnbatchedGL",
                           "BM_BatchedGL");
        printBatchingRatio(reporter, "ratio of command generation (unbatched / batched)",
                           "BM_UnbatchedRecording", "BM_BatchedRecording");
    });
}
