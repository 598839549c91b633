/*
 * Drives the shared Director without a window. Construction gives it sizes, a fixed frame time and
 * this host's recorder, and after that scenes, touches and the back key are handed straight to it.
 * Input takes effect through the frames that step runs, so a test queues input first and then
 * steps.
 */
#include "engine/platform/HeadlessHost.h"

#include "engine/scene/Scene.h"

namespace engine {

HeadlessHost::HeadlessHost(const Size& framePixels, const Size& designPoints,
                           ResolutionPolicy policy)
    : framePixels(framePixels), designPoints(designPoints), policy(policy) {
    setUpDirector();
}

// Fetches the director afresh, so after a purge this configures the new instance with the sizes
// and policy kept from construction. Animation starts last, once the renderer is in place.
void HeadlessHost::setUpDirector() {
    Director* director = Director::getInstance();
    director->setFrameSize(framePixels);
    director->setDesignResolutionSize(designPoints, policy);
    director->setAnimationInterval(kFrameTime);
    director->setRenderer(&recorder);
    director->startAnimation();
}

// The recorder is a member and outlives this body, so the director lets go of it and is purged
// while it still exists. The hasInstance check keeps getInstance from creating a director just to
// clear its renderer.
HeadlessHost::~HeadlessHost() {
    if (Director::hasInstance()) {
        Director::getInstance()->setRenderer(nullptr);
    }
    Director::purgeInstance();
}

void HeadlessHost::runScene(Scene* scene) {
    Director* director = Director::getInstance();
    if (director->getRunningScene()) {
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
}

void HeadlessHost::step(unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        Director::getInstance()->mainLoop(kFrameTime);
        ++stepped;
    }
}

void HeadlessHost::touchDown(intptr_t id, float x, float y) {
    Director::getInstance()->handleTouchBegin(id, x, y);
}

void HeadlessHost::touchMove(intptr_t id, float x, float y) {
    Director::getInstance()->handleTouchMove(id, x, y);
}

void HeadlessHost::touchUp(intptr_t id, float x, float y) {
    Director::getInstance()->handleTouchEnd(id, x, y);
}

void HeadlessHost::touchCancel(intptr_t id, float x, float y) {
    Director::getInstance()->handleTouchCancel(id, x, y);
}

// Converts to frame pixels and then takes the same path as a raw touch.
void HeadlessHost::touchDownAt(intptr_t id, const Vec2& point) {
    const Vec2 pixel = Director::getInstance()->convertPointsToFrame(point);
    touchDown(id, pixel.x, pixel.y);
}

void HeadlessHost::touchMoveAt(intptr_t id, const Vec2& point) {
    const Vec2 pixel = Director::getInstance()->convertPointsToFrame(point);
    touchMove(id, pixel.x, pixel.y);
}

void HeadlessHost::touchUpAt(intptr_t id, const Vec2& point) {
    const Vec2 pixel = Director::getInstance()->convertPointsToFrame(point);
    touchUp(id, pixel.x, pixel.y);
}

void HeadlessHost::backKey() {
    Director::getInstance()->handleKeyBackClicked();
}

}  // namespace engine
