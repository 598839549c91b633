// Cost of running actions: one frame of 10,000 nodes, each running forever a sequence of two
// eased actions, against two lower bounds: a loop that computes the same eased values into plain
// structs, and the same loop writing those values into the same kind of engine nodes (what the
// frame cannot go below while it moves real nodes).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchSupport.h"
#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"

namespace {

using namespace engine;

constexpr int kNodes = 10000;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kMoveSeconds = 0.5f;
constexpr float kScaleSeconds = 0.5f;
constexpr float kMoveX = 20.0f;
constexpr float kEndScale = 1.5f;
// Nodes start in batches, one batch per frame, so that their loops are out of phase.
constexpr int kNodesPerStartFrame = 167;

// One frame of the scene: the director's scheduler runs the action manager.
void BM_ActionsFrame(benchmark::State& state) {
    Director::purgeInstance();
    Director* director = Director::getInstance();
    Scheduler* scheduler = director->getScheduler();
    RefPtr<Node> root = Node::create();
    // The director's time, as a running scene has it: the children get it when added.
    root->setScheduler(scheduler, director->getActionManager());
    root->onEnter();
    for (int i = 0; i < kNodes; ++i) {
        Node* node = Node::create();
        root->addChild(node);
        node->runAction(RepeatForever::create(Sequence::create(
            {EaseSineInOut::create(MoveBy::create(kMoveSeconds, Vec2(kMoveX, 0))),
             EaseExponentialOut::create(ScaleTo::create(kScaleSeconds, kEndScale))})));
        if (i % kNodesPerStartFrame == kNodesPerStartFrame - 1) {
            scheduler->update(kFrame);
        }
    }
    AutoreleasePool::current().drain();
    // A frame that runs nothing would measure nothing: every node runs its action here.
    for (const RefPtr<Node>& node : root->getChildren()) {
        if (director->getActionManager()->getNumberOfRunningActionsInTarget(node.get()) != 1) {
            state.SkipWithError("a node's action does not run in the director's action manager");
            break;
        }
    }
    for (auto _ : state) {
        scheduler->update(kFrame);
    }
    benchmark::DoNotOptimize(root->getChildren().back()->getPositionX());
    state.counters["nodes"] = kNodes;
    root = nullptr;
    Director::purgeInstance();
}
BENCHMARK(BM_ActionsFrame)->Unit(benchmark::kMicrosecond);

// The same motion without the engine: what the frame cannot go below.
struct PlainNode {
    float x = 0.0f;
    float scale = 1.0f;
    float startX = 0.0f;
    float startScale = 1.0f;
    double elapsed = 0.0;
};

void stepPlain(std::vector<PlainNode>& nodes, float dt) {
    const double loop = kMoveSeconds + kScaleSeconds;
    for (PlainNode& n : nodes) {
        n.elapsed += dt;
        if (n.elapsed >= loop) {
            n.elapsed -= loop;
            n.startX += kMoveX;
            n.startScale = n.scale;
        }
        if (n.elapsed < kMoveSeconds) {
            float t = static_cast<float>(n.elapsed / kMoveSeconds);
            n.x = n.startX + kMoveX * easing::sineInOut(t);
        } else {
            float t = static_cast<float>((n.elapsed - kMoveSeconds) / kScaleSeconds);
            n.x = n.startX + kMoveX;
            n.scale = n.startScale + (kEndScale - n.startScale) * easing::exponentialOut(t);
        }
    }
}

// The bare loop's state, written into engine nodes made as the actions frame makes them.
void BM_BareLoopIntoNodes(benchmark::State& state) {
    Director::purgeInstance();
    Director* director = Director::getInstance();
    RefPtr<Node> root = Node::create();
    root->setScheduler(director->getScheduler(), director->getActionManager());
    root->onEnter();
    std::vector<PlainNode> plain(kNodes);
    std::vector<Node*> nodes;
    nodes.reserve(kNodes);
    // The same nodes as the actions frame's, made in the same order among the same actions (so
    // they lie in memory as those do); the actions are stopped before the loop runs.
    for (int i = 0; i < kNodes; ++i) {
        Node* node = Node::create();
        root->addChild(node);
        nodes.push_back(node);
        node->runAction(RepeatForever::create(Sequence::create(
            {EaseSineInOut::create(MoveBy::create(kMoveSeconds, Vec2(kMoveX, 0))),
             EaseExponentialOut::create(ScaleTo::create(kScaleSeconds, kEndScale))})));
        plain[i].elapsed = (kNodes / kNodesPerStartFrame - i / kNodesPerStartFrame) * kFrame;
    }
    for (Node* node : nodes) {
        node->stopAllActions();
    }
    AutoreleasePool::current().drain();
    for (auto _ : state) {
        stepPlain(plain, kFrame);
        for (int i = 0; i < kNodes; ++i) {
            nodes[i]->setPosition(Vec2(plain[i].x, 0.0f));
            nodes[i]->setScaleX(plain[i].scale);
            nodes[i]->setScaleY(plain[i].scale);
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(nodes.back()->getPositionX());
    state.counters["nodes"] = kNodes;
    root = nullptr;
    Director::purgeInstance();
}
BENCHMARK(BM_BareLoopIntoNodes)->Unit(benchmark::kMicrosecond);

void BM_BareLoop(benchmark::State& state) {
    std::vector<PlainNode> nodes(kNodes);
    for (int i = 0; i < kNodes; ++i) {
        nodes[i].elapsed = (kNodes / kNodesPerStartFrame - i / kNodesPerStartFrame) * kFrame;
    }
    for (auto _ : state) {
        stepPlain(nodes, kFrame);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(nodes.back().x);
    state.counters["nodes"] = kNodes;
}
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv, [](const bench::RatioReporter& reporter) {
        reporter.printRatio("actions frame / bare loop", "BM_ActionsFrame", "BM_BareLoop");
        reporter.printRatio("actions frame / bare loop into nodes", "BM_ActionsFrame",
                            "BM_BareLoopIntoNodes");
        reporter.printRatio("bare loop into nodes / bare loop", "BM_BareLoopIntoNodes",
                            "BM_BareLoop");
    });
}
