#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/renderer/Renderer.h"
#include "engine/scene/Scene.h"

namespace engine {

// A scene for director and transition tests: it writes its life-cycle events and draws into a
// shared log ("A enter", "A draw", ...) and submits one untextured triangle whose vertex red
// channel is its `marker`, so a test can tell from the recorder which scene was drawn.
class ProbeScene : public Scene {
  public:
    static ProbeScene* create(std::string name, std::vector<std::string>* log, uint8_t marker = 0) {
        auto* scene = new ProbeScene();
        scene->name = std::move(name);
        scene->log = log;
        scene->marker = marker;
        scene->init();
        scene->autorelease();
        return scene;
    }
    ~ProbeScene() override {
        if (destroyed) {
            *destroyed = true;
        }
    }

    void onEnter() override {
        record("enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        record("finish");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        record("exitStart");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        record("exit");
        Scene::onExit();
    }
    void cleanup() override {
        record("cleanup");
        Scene::cleanup();
    }
    void update(float) override {
        record("update");
        if (onUpdate) {
            onUpdate();
        }
    }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override {
        record("draw");
        for (int i = 0; i < 3; ++i) {
            vertices[i].position = nodeToWorld.apply(Vec2(static_cast<float>(i), 0.0f));
            vertices[i].color = Color4B(marker, 0, 0, 255);
        }
        DrawCommand command;
        command.blend = false;
        command.vertices = vertices;
        command.vertexCount = 3;
        renderer.submit(command);
        if (onDraw) {
            onDraw();
        }
    }

    // Run from update / draw (tests observe or change things from inside a frame).
    std::function<void()> onUpdate;
    std::function<void()> onDraw;
    // Set to true when the scene is destroyed.
    bool* destroyed = nullptr;

  private:
    ProbeScene() = default;
    void record(const char* event) {
        if (log) {
            log->push_back(name + " " + event);
        }
    }

    std::string name;
    std::vector<std::string>* log = nullptr;
    uint8_t marker = 0;
    Vertex vertices[3];
};

// The entries of `log` that are not draws or updates: the life-cycle events.
inline std::vector<std::string> lifeCycleEvents(const std::vector<std::string>& log) {
    std::vector<std::string> events;
    for (const std::string& entry : log) {
        const bool frameEntry =
            entry.size() >= 5 && (entry.compare(entry.size() - 5, 5, " draw") == 0);
        const bool updateEntry =
            entry.size() >= 7 && (entry.compare(entry.size() - 7, 7, " update") == 0);
        if (!frameEntry && !updateEntry) {
            events.push_back(entry);
        }
    }
    return events;
}

}  // namespace engine
