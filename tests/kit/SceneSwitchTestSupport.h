#pragma once

// Scene-switching tests: a headless director, scenes registered under the kit's and the game's
// names, a game layer that logs which level it was told to load, and a clean pop-up recorder.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TQGameKit/application/StringToSceneConverter.h"
#include "TQGameKit/application/TQGKGameManager.h"
#include "TQGameKit/application/TQScenesManager.h"
#include "TQGameKit/physics/TQGKGameNode.h"
#include "TQGameKit/ui/TQPopupQueues.h"
#include "TQGameKit/ui/TQRecordingPopupQueues.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "tests/support/KitSingleInstances.h"

namespace kittest {

// Every level load that reached a game layer, in order.
struct LevelLoad {
    const TQGKGameNode* node;
    std::string level;
};

inline std::vector<LevelLoad>& levelLoads() {
    static std::vector<LevelLoad> loads;
    return loads;
}

// The game layer of the test game scene: logs each level it is told to load.
class ProbeGameNode : public TQGKGameNode {
  public:
    static ProbeGameNode* create() {
        auto* node = new ProbeGameNode();
        if (!node->init()) {
            node->release();
            return nullptr;
        }
        node->autorelease();
        return node;
    }
    void loadWorldWithFileName(const std::string& name) override {
        TQGKGameNode::loadWorldWithFileName(name);
        levelLoads().push_back({this, name});
    }

  private:
    ProbeGameNode() = default;
};

class SceneSwitchTest : public tlmtest::KitSingleInstancesTest {
  protected:
    void SetUp() override {
        levelLoads().clear();
        TQPopupQueues::setShared(TQRecordingPopupQueues::getDefault());
        popups()->clear();
        StringToSceneConverter::unregisterAllScenes();
        StringToSceneConverter::registerScene("TQGKSplashScreen", [] { return makeScene(); });
        StringToSceneConverter::registerScene("ZonesGridSelection", [] { return makeScene(); });
        StringToSceneConverter::registerScene(TQGKGameManager::kGameSceneName, [this] {
            ++gameScenesMade;
            engine::Scene* scene = makeScene();
            scene->addChild(ProbeGameNode::create());
            return scene;
        });
    }
    void TearDown() override {
        TQPopupQueues::setShared(nullptr);
        StringToSceneConverter::unregisterAllScenes();
        popups()->clear();
        levelLoads().clear();
        KitSingleInstancesTest::TearDown();
    }

    static engine::Scene* makeScene() { return engine::Scene::create(); }
    static TQRecordingPopupQueues* popups() { return TQRecordingPopupQueues::getDefault(); }
    static TQScenesManager* scenes() { return TQScenesManager::sharedManager(); }
    static TQGKGameManager* games() { return TQGKGameManager::sharedManager(); }

    engine::Scene* running() const { return host.director().getRunningScene(); }
    bool transitionRunning() const { return host.director().isTransitionRunning(); }
    engine::TransitionFade* runningFade() const {
        return dynamic_cast<engine::TransitionFade*>(running());
    }

    // Starts with a plain title scene on screen and no transition.
    void startOnTitle() {
        ASSERT_TRUE(scenes()->setNewCurrentSceneFromString("ZonesGridSelection"));
        host.runScene(scenes()->getCurrentScene());
        host.step();
        ASSERT_FALSE(transitionRunning());
    }

    // Steps until no transition runs; the number of frames after which one was still running.
    unsigned framesUntilTransitionEnds(unsigned limit = 1000) {
        unsigned frames = 0;
        while (frames < limit) {
            host.step();
            if (!transitionRunning()) {
                break;
            }
            ++frames;
        }
        return frames;
    }

    engine::HeadlessHost host;
    int gameScenesMade = 0;
};

}  // namespace kittest
