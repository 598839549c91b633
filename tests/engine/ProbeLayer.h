#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"

namespace engine {

// What a ProbeLayer heard: who, which handler, the touch ids (one for targeted handlers) and
// the location of the first touch in design points.
struct HeardInput {
    std::string layer;
    std::string event;
    std::vector<intptr_t> ids;
    Vec2 location;
    Vec2 previous;
    Vec2 start;
};

// A layer for input tests: it records every handler call into a shared list, claims touches in
// touchBegan when `claims` is set, and runs an optional hook from inside touchBegan.
class ProbeLayer : public Layer {
  public:
    static ProbeLayer* create(std::string name, std::vector<HeardInput>* heard) {
        auto* layer = new ProbeLayer();
        layer->name = std::move(name);
        layer->heard = heard;
        layer->init();
        layer->autorelease();
        return layer;
    }

    bool touchBegan(Touch* touch) override {
        record("began", {touch});
        if (onTouchBegan) {
            onTouchBegan();
        }
        return claims;
    }
    void touchMoved(Touch* touch) override { record("moved", {touch}); }
    void touchEnded(Touch* touch) override { record("ended", {touch}); }
    void touchCancelled(Touch* touch) override { record("cancelled", {touch}); }
    void touchesBegan(const std::vector<Touch*>& touches) override {
        record("touchesBegan", touches);
    }
    void touchesMoved(const std::vector<Touch*>& touches) override {
        record("touchesMoved", touches);
    }
    void touchesEnded(const std::vector<Touch*>& touches) override {
        record("touchesEnded", touches);
    }
    void touchesCancelled(const std::vector<Touch*>& touches) override {
        record("touchesCancelled", touches);
    }
    void keyBackClicked() override { record("back", {}); }

    bool claims = false;
    std::function<void()> onTouchBegan;

  private:
    ProbeLayer() = default;
    void record(const char* event, const std::vector<Touch*>& touches) {
        HeardInput entry;
        entry.layer = name;
        entry.event = event;
        for (Touch* touch : touches) {
            entry.ids.push_back(touch->getId());
        }
        if (!touches.empty()) {
            entry.location = touches.front()->getLocation();
            entry.previous = touches.front()->getPreviousLocation();
            entry.start = touches.front()->getStartLocation();
        }
        heard->push_back(entry);
    }

    std::string name;
    std::vector<HeardInput>* heard = nullptr;
};

// "layer event" for each entry, for order comparisons.
inline std::vector<std::string> describe(const std::vector<HeardInput>& heard) {
    std::vector<std::string> lines;
    for (const HeardInput& entry : heard) {
        lines.push_back(entry.layer + " " + entry.event);
    }
    return lines;
}

}  // namespace engine
