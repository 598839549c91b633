#pragma once

#include <cstdint>

#include "engine/base/Geometry.h"
#include "engine/director/Director.h"
#include "engine/renderer/RecordingRenderer.h"

namespace engine {

class Scene;

// A host without a window for tests: it sets up the director with a frame size, a design
// resolution and a recording renderer, steps fixed 1/60 s frames and feeds touches and the back
// key as a platform would. Destroying the host purges the director.
class HeadlessHost {
  public:
    static constexpr float kFrameTime = 1.0f / 60.0f;

    explicit HeadlessHost(const Size& framePixels = Size(480, 320),
                          const Size& designPoints = Size(480, 320),
                          ResolutionPolicy policy = ResolutionPolicy::FixedWidth);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // Sets up the director (a new one after a purge) as the constructor did.
    void setUpDirector();

    // Runs the first scene at once, or replaces the running one at the next frame.
    void runScene(Scene* scene);
    // Runs `count` frames of kFrameTime each.
    void step(unsigned count = 1);
    // Frames stepped by this host (including those the director skipped while stopped).
    unsigned frames() const { return stepped; }

    // Touches in frame pixels (origin top-left), delivered at the next step.
    void touchDown(intptr_t id, float x, float y);
    void touchMove(intptr_t id, float x, float y);
    void touchUp(intptr_t id, float x, float y);
    void touchCancel(intptr_t id, float x, float y);
    // The same in design points (origin bottom-left), converted with the current frame scale.
    void touchDownAt(intptr_t id, const Vec2& point);
    void touchMoveAt(intptr_t id, const Vec2& point);
    void touchUpAt(intptr_t id, const Vec2& point);
    // The back key, delivered at the next step.
    void backKey();

    Director& director() const { return *Director::getInstance(); }
    RecordingRenderer& renderer() { return recorder; }

  private:
    Size framePixels;
    Size designPoints;
    ResolutionPolicy policy;
    RecordingRenderer recorder;
    unsigned stepped = 0;
};

}  // namespace engine
