#pragma once

// Shared by the physics object and game scene tests: builders of real Box2D bodies, probe
// objects that log their hooks, and a fixture with a headless director, an isolated settings
// store, a recording audio player and a clean pop-up recorder.

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../engine/FileTestSupport.h"
#include "TQGameKit/application/TQGKGameManager.h"
#include "TQGameKit/physics/StringToTQB2NodeConverter.h"
#include "TQGameKit/physics/TQB2GameNode.h"
#include "TQGameKit/physics/TQB2Node.h"
#include "TQGameKit/physics/TQB2NodeAdvanced.h"
#include "TQGameKit/physics/TQGKHUD.h"
#include "TQGameKit/services/TQAudioEngine.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "TQGameKit/ui/TQPopupQueues.h"
#include "TQGameKit/ui/TQRecordingPopupQueues.h"
#include "engine/audio/RecordingAudioPlayer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Scene.h"
#include "tests/support/KitSingleInstances.h"

namespace b2test {

// --- Bodies (metres) ----------------------------------------------------------------------------

inline b2Body* makeBody(b2World& world, b2BodyType type, const b2Vec2& position,
                        float angle = 0.0f) {
    b2BodyDef definition;
    definition.type = type;
    definition.position = position;
    definition.angle = angle;
    return world.CreateBody(&definition);
}

inline b2Fixture* addFixture(b2Body* body, const b2Shape& shape, float density = 1.0f,
                             float friction = 1.0f, bool sensor = false) {
    b2FixtureDef definition;
    definition.shape = &shape;
    definition.density = density;
    definition.friction = friction;
    definition.isSensor = sensor;
    return body->CreateFixture(&definition);
}

// A box as the level reader makes it: vertices (-hw,-hh), (hw,-hh), (hw,hh), (-hw,hh).
inline b2Body* makeBox(b2World& world, b2BodyType type, const b2Vec2& position, float halfWidth,
                       float halfHeight, float angle = 0.0f) {
    b2Body* body = makeBody(world, type, position, angle);
    b2PolygonShape box;
    box.SetAsBox(halfWidth, halfHeight);
    addFixture(body, box);
    return body;
}

inline b2Body* makeCircle(b2World& world, b2BodyType type, const b2Vec2& position, float radius,
                          bool sensor = false) {
    b2Body* body = makeBody(world, type, position);
    b2CircleShape circle;
    circle.m_radius = radius;
    addFixture(body, circle, 1.0f, 1.0f, sensor);
    return body;
}

// A static body at the origin holding one edge between two world points.
inline b2Body* makeEdge(b2World& world, const b2Vec2& from, const b2Vec2& to) {
    b2Body* body = makeBody(world, b2_staticBody, b2Vec2(0.0f, 0.0f));
    b2EdgeShape edge;
    edge.SetTwoSided(from, to);
    addFixture(body, edge);
    return body;
}

inline int fixtureCount(const b2Body* body) {
    int count = 0;
    for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        ++count;
    }
    return count;
}

// --- Probes -------------------------------------------------------------------------------------

// A walking object that counts its hooks.
class ProbeAdvancedNode : public TQB2NodeAdvanced {
  public:
    static ProbeAdvancedNode* createWithBody(b2Body* body, TQB2GameNode* gameNode) {
        auto* node = new ProbeAdvancedNode();
        if (!node->initWithBody(body, gameNode)) {
            node->release();
            return nullptr;
        }
        node->autorelease();
        return node;
    }

    void bnaKillYLogic() override { ++killCalls; }
    void bnaNonSensorContactLogic(BNContactPoint* record) override {
        nonSensorRecords.push_back(record->fixture);
    }
    void bnaSensorContactLogic(BNContactPoint* record) override {
        sensorRecords.push_back(record->fixture);
    }

    int killCalls = 0;
    std::vector<b2Fixture*> nonSensorRecords;
    std::vector<b2Fixture*> sensorRecords;

  protected:
    ProbeAdvancedNode() = default;
};

// An object that remembers the parameters it was given and counts the calls of a selector.
class ProbeNode : public TQB2Node {
  public:
    static ProbeNode* createWithBody(b2Body* body, TQB2GameNode* gameNode) {
        auto* node = new ProbeNode();
        if (!node->initWithBody(body, gameNode)) {
            node->release();
            return nullptr;
        }
        node->autorelease();
        return node;
    }

    void setParameters(const engine::ValueMap& values) override {
        parameters = values;
        ++parameterCalls;
    }
    void poke() { ++pokes; }

    engine::ValueMap parameters;
    int parameterCalls = 0;
    int pokes = 0;

  protected:
    ProbeNode() = default;
};

// A game layer that logs its project hooks.
class ProbeGameNode : public TQB2GameNode {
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

    bool prjMouseDown(const b2Vec2& point) override {
        events.push_back({"down", point});
        return handlesTouches;
    }
    bool prjMouseMove(const b2Vec2& point) override {
        events.push_back({"move", point});
        return handlesTouches;
    }
    bool prjMouseUp(const b2Vec2& point) override {
        events.push_back({"up", point});
        return handlesTouches;
    }
    void unlockWinContent() override { ++unlockCalls; }
    void prjLoadedWorldLogic() override { ++loadedWorldCalls; }
    void prjSvgSetGlobalParameters(const engine::ValueMap& parameters) override {
        globalParameters = parameters;
    }

    struct TouchEvent {
        std::string kind;
        b2Vec2 point;
    };
    std::vector<TouchEvent> events;
    bool handlesTouches = false;
    int unlockCalls = 0;
    int loadedWorldCalls = 0;
    engine::ValueMap globalParameters;

  protected:
    ProbeGameNode() = default;
};

// A HUD that counts its screens.
class ProbeHUD : public TQGKHUD {
  public:
    static ProbeHUD* create(TQGKHUDDelegateProtocol* target) {
        auto* hud = new ProbeHUD();
        if (!hud->initWithTarget(target)) {
            hud->release();
            return nullptr;
        }
        hud->autorelease();
        return hud;
    }
    void prjLoadContent() override { ++loadCalls; }
    void showWinScreen() override { ++winScreens; }
    void showGameOverScreen() override { ++gameOverScreens; }

    int loadCalls = 0;
    int winScreens = 0;
    int gameOverScreens = 0;

  protected:
    ProbeHUD() = default;
};

// --- Fixture ------------------------------------------------------------------------------------

// `Instances` is the single-instance fixture the tests reset: the kit's, or the game's on top of
// it for the tests of the game's objects.
template <class Instances>
class B2GameTestOn : public Instances {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setWritablePath(dir / "data");
        files->setResourceRoot(std::string(TLM_FIXTURES_DIR) + "/b2game");
        TQSettingsManager::sharedManager()->load();
        audio = static_cast<engine::RecordingAudioPlayer*>(
            engine::AudioPlayer::setInstance(std::make_unique<engine::RecordingAudioPlayer>()));
        TQPopupQueues::setShared(TQRecordingPopupQueues::getDefault());
        popups()->clear();
        StringToTQB2NodeConverter::unregisterAllNodes();
    }

    void TearDown() override {
        StringToTQB2NodeConverter::unregisterAllNodes();
        TQPopupQueues::setShared(nullptr);
        popups()->clear();
        // Scenes first: the director purge ends them while the services still exist.
        scene = nullptr;
        Instances::TearDown();
    }

    static TQRecordingPopupQueues* popups() { return TQRecordingPopupQueues::getDefault(); }

    // A fresh start for the next case of a table: what the case left ended as at a test's end,
    // the host's director made again, the fixture set up again.
    void startOver() {
        this->TearDown();
        host.setUpDirector();
        this->SetUp();
    }

    // A game layer in a new scene that is not running yet (the state stays loading).
    template <typename T = ProbeGameNode>
    T* makeGameNode() {
        T* node = T::create();
        scene = engine::Scene::create();
        // Made for the director, which gives it its time source (as runWithScene would).
        engine::Director* director = &host.director();
        scene->setScheduler(director->getScheduler(), director->getActionManager());
        scene->addChild(node);
        return node;
    }
    // Runs the scene made by makeGameNode: it enters at once (no transition), so the level
    // starts playing.
    void runScene() { host.runScene(scene.get()); }

    engine::test::TempDirectory dir;
    engine::HeadlessHost host;
    engine::RecordingAudioPlayer* audio = nullptr;
    engine::RefPtr<engine::Scene> scene;
};

class B2GameTest : public B2GameTestOn<tlmtest::KitSingleInstancesTest> {};

}  // namespace b2test
