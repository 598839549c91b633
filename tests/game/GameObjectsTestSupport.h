#pragma once

// Shared by the tests of the game's objects and level scene: a level layer that counts its wins
// and losses, the objects sheet's door and blocker frames in the sprite-frame cache, and the
// kit's physics test fixture (headless host, isolated settings, recording audio) with the
// game's object names registered.

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../kit/B2GameTestSupport.h"
#include "TQGameKit/physics/StringToTQB2NodeConverter.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/level/TQPRJGameNode.h"
#include "game/objects/TLMObjects.h"
#include "game/progression/TLMWorldsManager.h"
#include "tests/support/GameSingleInstances.h"

namespace gametest {

// The level layer, counting the ends of the level that its rules ask for.
class ProbeLevel : public TQPRJGameNode {
  public:
    static ProbeLevel* create() {
        auto* node = new ProbeLevel();
        if (!node->init()) {
            node->release();
            return nullptr;
        }
        node->autorelease();
        return node;
    }
    void gameWin() override {
        ++winCalls;
        TQPRJGameNode::gameWin();
    }
    void gameOver() override {
        ++gameOverCalls;
        TQPRJGameNode::gameOver();
    }

    int winCalls = 0;
    int gameOverCalls = 0;

  protected:
    ProbeLevel() = default;
};

// The physics game fixture with the game's single instances (the worlds manager) reset too.
class GameB2Test : public b2test::B2GameTestOn<tlmtest::GameSingleInstancesTest> {};

class GameObjectsTest : public GameB2Test {
  protected:
    // Width of the front panel frame n of the test sheet, in points: every frame has its own.
    static float frontFrameWidth(int n) { return 10.0f + static_cast<float>(n); }
    static constexpr float kBackWidth = 30.0f;
    static constexpr float kBackHeight = 50.0f;

    void SetUp() override {
        GameB2Test::SetUp();
        registerTLMObjects();
        sheet = engine::Texture2D::create();
        ASSERT_TRUE(sheet->initWithPixels(engine::PixelFormat::RGBA8888, 64, 64,
                                          std::vector<uint8_t>(64 * 64 * 4, 255)));
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        frames->addSpriteFrame(
            engine::SpriteFrame::create(sheet.get(), engine::Rect(0, 0, kBackWidth, kBackHeight)),
            "tlm_objs_door_back_e0000.png");
        frames->addSpriteFrame(engine::SpriteFrame::create(sheet.get(), engine::Rect(0, 0, 8, 8)),
                               "tlm_objs_wood_e0000.png");
        for (int n = 0; n <= 6; ++n) {
            char name[64];
            std::snprintf(name, sizeof name, "tlm_objs_door_front_e%04d.png", n);
            frames->addSpriteFrame(engine::SpriteFrame::create(
                                       sheet.get(), engine::Rect(0, 0, frontFrameWidth(n), 40)),
                                   name);
        }
        level = makeGameNode<ProbeLevel>();
        ASSERT_NE(level, nullptr);
        world = level->getB2World();
    }

    void TearDown() override {
        level = nullptr;
        sheet = nullptr;
        GameB2Test::TearDown();
    }

    // A body as the level reader makes it: static, a box of half-size (hw, hh) metres.
    b2Body* readerBox(const b2Vec2& position, float halfWidth = 0.5f, float halfHeight = 0.5f) {
        return b2test::makeBox(*world, b2_staticBody, position, halfWidth, halfHeight);
    }

    // The objects the game data creates on `body`, in registry order.
    std::vector<TQB2Node*> createFromGameData(b2Body* body, const std::string& gameData) {
        const size_t before = level->getRegistry().size();
        level->svgPhysicsCallbackWithBody(body, gameData);
        std::vector<TQB2Node*> created;
        for (size_t i = before; i < level->getRegistry().size(); ++i) {
            created.push_back(level->getRegistry()[i].get());
        }
        return created;
    }

    // The one object `gameData` creates, as a T (null otherwise, with a test failure).
    template <typename T>
    T* createObject(b2Body* body, const std::string& gameData) {
        const std::vector<TQB2Node*> created = createFromGameData(body, gameData);
        EXPECT_EQ(created.size(), 1u) << gameData;
        if (created.size() != 1) {
            return nullptr;
        }
        T* object = dynamic_cast<T*>(created[0]);
        EXPECT_NE(object, nullptr) << gameData;
        return object;
    }

    engine::RefPtr<engine::Texture2D> sheet;
    ProbeLevel* level = nullptr;
    b2World* world = nullptr;
};

}  // namespace gametest
