#pragma once

// Shared by the tests of the chickens and the hero: the level scene of the game objects' tests
// on the built resource root (the characters' sheets, their emitters), a level read from a small
// fixture into a real Box2D world, chickens and heroes added on reader-made boxes, and the
// effects the recording audio player heard.

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "GameObjectsTestSupport.h"
#include "engine/audio/RecordingAudioPlayer.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/objects/Chicken.h"
#include "game/objects/Tolmo.h"

namespace flocktest {

// Metres: a chicken's box and the hero's box, as a level draws them (20 x 24 and 24 x 28 points).
constexpr float kChickenHalfWidth = 0.25f;
constexpr float kChickenHalfHeight = 0.3f;
constexpr float kHeroHalfWidth = 0.3f;
constexpr float kHeroHalfHeight = 0.35f;
// Top of the fixtures' floor.
constexpr float kFloorTop = 0.5f;

class FlockTest : public gametest::GameObjectsTest {
  protected:
    void SetUp() override {
        GameObjectsTest::SetUp();
        srand48(11);
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setResourceRoot(TLM_BUILT_RESOURCES);
        files->setSearchPaths({"res_gfx_s", "res_common", "res_snd_ogg"});
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        ASSERT_TRUE(frames->addSpriteFramesWithFile("tlm_ais.plist"));
        ASSERT_TRUE(frames->addSpriteFramesWithFile("tlm_tolmo.plist"));
    }

    static std::string fixture(const std::string& name) {
        return std::string(TLM_FIXTURES_DIR) + "/flock/" + name;
    }

    // Reads a level fixture into the scene's world and attaches the objects the level rules
    // would put into their batches (a node outside the running scene would not step).
    void loadLevel(const std::string& name) {
        level->loadWorldWithFileName(fixture(name));
        attachObjects();
    }

    void attachObjects() {
        for (const engine::RefPtr<TQB2Node>& node : level->getRegistry()) {
            if (node->getParent() == nullptr) {
                level->addChild(node.get());
            }
        }
    }

    // A chicken on a reader-made box whose bottom is at `bottom` (metres), centred at `x`.
    Chicken* addChicken(float x, float bottom, bool facingLeft = false) {
        b2Body* body = readerBox(b2Vec2(x, bottom + kChickenHalfHeight), kChickenHalfWidth,
                                 kChickenHalfHeight);
        Chicken* chicken = createObject<Chicken>(
            body, facingLeft ? "obj=Chicken,set=facingLeft:1" : "obj=Chicken");
        attachObjects();
        return chicken;
    }

    Tolmo* addHero(float x, float bottom) {
        b2Body* body =
            readerBox(b2Vec2(x, bottom + kHeroHalfHeight), kHeroHalfWidth, kHeroHalfHeight);
        Tolmo* hero = createObject<Tolmo>(body, "obj=Tolmo");
        attachObjects();
        return hero;
    }

    // Finishes the load and starts the level (playing), as the hero's first grab does.
    void startLevel() {
        level->prjLoadedWorldLogic();
        level->startLevel();
        runScene();
        ASSERT_EQ(level->getGameState(), kTQGKGameStatePlaying);
        audio->clearCalls();
    }

    // The effects played since the last clearCalls, by bare name.
    std::vector<engine::AudioCall> effects() const {
        std::vector<engine::AudioCall> played;
        for (const engine::AudioCall& call : audio->getCalls()) {
            if (call.type == engine::AudioCall::Type::PlayEffect) {
                played.push_back(call);
            }
        }
        return played;
    }

    static std::string bareName(const std::string& path) {
        const size_t slash = path.find_last_of('/');
        std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        const size_t dot = name.rfind(".ogg");
        return dot == std::string::npos ? name : name.substr(0, dot);
    }

    // How many effects named `name` were played since the last clearCalls.
    int countEffects(const std::string& name) const {
        int count = 0;
        for (const engine::AudioCall& call : effects()) {
            count += bareName(call.path) == name;
        }
        return count;
    }

    bool inRegistry(const TQB2Node* node) const {
        for (const engine::RefPtr<TQB2Node>& entry : level->getRegistry()) {
            if (entry.get() == node) {
                return true;
            }
        }
        return false;
    }
};

}  // namespace flocktest
