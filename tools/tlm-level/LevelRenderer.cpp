#include "tools/tlm-level/LevelRenderer.h"

#include "TQGameKit/physics/TQB2DebugDrawNode.h"
#include "engine/director/Director.h"
#include "engine/renderer/EGLOffscreenContext.h"
#include "engine/renderer/GLRenderer.h"
#include "engine/renderer/Screenshot.h"
#include "engine/scene/Scene.h"

namespace {
constexpr float kFrameSeconds = 1.0f / 60.0f;
}

bool LevelRenderer::render(LevelRecord& level, const engine::Size& framePixels, bool debugDraw,
                           const std::string& outPath, std::string& problem) {
    if (!level.gameNode) {
        problem = "the level was not loaded into a level scene";
        return false;
    }
    // Declared first, so the renderer frees its GL objects while the context still exists.
    engine::EGLOffscreenContext context;
    if (!context.create(static_cast<unsigned>(framePixels.width),
                        static_cast<unsigned>(framePixels.height))) {
        problem = "no off-screen GL context: " + context.getLastError();
        return false;
    }
    engine::GLRenderer renderer;
    if (!renderer.init()) {
        problem = renderer.getLastError();
        return false;
    }
    renderer.setSurfaceSize(framePixels);

    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(framePixels);
    director->setRenderer(&renderer);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(level.gameNode.get());
    director->runWithScene(scene);
    if (debugDraw) {
        TQB2DebugDrawNode::setDebugDrawEnabled(true);
        TQB2DebugDrawNode::attachTo(level.gameNode.get());
    }

    director->mainLoop(kFrameSeconds);
    engine::Screenshot picture;
    const bool written = picture.capture(renderer.getViewport()) && picture.saveToFile(outPath);
    director->setRenderer(nullptr);
    if (!written) {
        problem = "cannot write " + outPath;
    }
    return written;
}
