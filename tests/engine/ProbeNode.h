#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/renderer/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

// A node for tests: it writes its life-cycle events and draws into a shared log ("A enter",
// "A draw", ...) and submits one triangle whose first vertex is its content origin in world
// space, with the texture and blend the test chose.
class ProbeNode : public Node {
  public:
    static ProbeNode* create(std::string name, std::vector<std::string>* log) {
        auto* node = new ProbeNode();
        node->name = std::move(name);
        node->log = log;
        node->init();
        node->autorelease();
        return node;
    }

    void onEnter() override {
        record("enter");
        Node::onEnter();
        if (onEnterHook) {
            onEnterHook();
        }
    }
    void onEnterTransitionDidFinish() override {
        record("finish");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        record("exitStart");
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        record("exit");
        Node::onExit();
        if (onExitHook) {
            onExitHook();
        }
    }
    void cleanup() override {
        record("cleanup");
        Node::cleanup();
    }
    void update(float) override { record("update"); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override {
        record("draw");
        for (int i = 0; i < 3; ++i) {
            vertices[i].position = nodeToWorld.apply(Vec2(static_cast<float>(i), 0.0f));
            vertices[i].color = Color4B(getDisplayedColor(), getDisplayedOpacity());
        }
        DrawCommand command;
        command.texture = texture;
        command.blend = blend;
        command.blendFunc = blendFunc;
        command.vertices = vertices;
        command.vertexCount = 3;
        renderer.submit(command);
        if (onDraw) {
            onDraw();
        }
    }

    const std::string& getName() const { return name; }

    const Texture2D* texture = nullptr;
    bool blend = true;
    BlendFunc blendFunc;
    // Run after the event or the submitted command (tests change the tree from there).
    std::function<void()> onDraw;
    std::function<void()> onEnterHook;
    std::function<void()> onExitHook;

  private:
    ProbeNode() = default;
    void record(const char* event) {
        if (log) {
            log->push_back(name + " " + event);
        }
    }

    std::string name;
    std::vector<std::string>* log = nullptr;
    Vertex vertices[3];
};

}  // namespace engine
