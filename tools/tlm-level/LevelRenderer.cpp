/*
 * Draws a single frame of a loaded level off screen and saves it as a picture. It settles the
 * picture size, creates the GL context and renderer, hands them to the shared Director, builds a
 * scene around the level's game node, runs one main loop pass and captures the viewport. The
 * Director outlives the call, so the local renderer is attached to it only for the duration of the
 * drawing.
 */
#include "tools/tlm-level/LevelRenderer.h"

#include "TQGameKit/physics/TQB2DebugDrawNode.h"
#include "engine/director/Director.h"
#include "engine/renderer/EGLOffscreenContext.h"
#include "engine/renderer/GLRenderer.h"
#include "engine/renderer/Screenshot.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace {
// The time step given to the one frame that is drawn.
constexpr float kFrameSeconds = 1.0f / 60.0f;
}

bool LevelRenderer::render(LevelRecord& level, const engine::Size& requestedPixels, bool debugDraw,
                           bool wholePage, const std::string& outPath, std::string& problem) {
    if (!level.gameNode) {
        problem = "the level was not loaded into a level scene";
        return false;
    }
    const engine::Size page = level.documentSize;
    // A page without a positive width and height cannot give a shape, and it would make the
    // division below meaningless; the picture then keeps the requested size and the normal view.
    const bool pageUsable = page.width > 0.0f && page.height > 0.0f;
    engine::Size framePixels = requestedPixels;
    if (wholePage && pageUsable) {
        // The width stays as requested and the height follows the page, held within 1 to 8192
        // pixels. A width of 960 and a page of 1000 x 500 give a height of 480.
        framePixels.height = std::max(
            1.0f, std::min(8192.0f, std::round(requestedPixels.width * page.height / page.width)));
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
    // The page becomes the design area, so its full width spans the picture.
    if (wholePage && pageUsable) {
        director->setDesignResolutionSize(page, engine::ResolutionPolicy::FixedWidth);
    }
    director->setRenderer(&renderer);
    engine::Scene* scene = engine::Scene::create();
    // A visible background: the game's own scenery comes from the level's pictures.
    const engine::Size shown = director->getWinSize();
    // The layer takes the larger of view and page on each side, so it covers both whichever is
    // shown.
    scene->addChild(engine::LayerColor::create(
                        engine::Color4B{kBackground[0], kBackground[1], kBackground[2], 255},
                        std::max(shown.width, page.width), std::max(shown.height, page.height)),
                    -1000);
    scene->addChild(level.gameNode.get());
    director->runWithScene(scene);
    // The shapes are attached before the main loop pass, or they would miss the only frame drawn.
    if (debugDraw) {
        TQB2DebugDrawNode::setDebugDrawEnabled(true);
        TQB2DebugDrawNode::attachTo(level.gameNode.get());
    }

    director->mainLoop(kFrameSeconds);
    engine::Screenshot picture;
    const bool written = picture.capture(renderer.getViewport()) && picture.saveToFile(outPath);
    // The renderer is a local object, so the Director must let go of it on success and on failure
    // alike before this function returns.
    director->setRenderer(nullptr);
    if (!written) {
        problem = "cannot write " + outPath;
    }
    return written;
}
