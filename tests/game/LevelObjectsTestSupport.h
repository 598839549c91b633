#pragma once

// Shared by the tests of the level's objects (crates, flutes, geysers, buttons and gates, puzzle
// pieces): every frame of the objects sheet they show, each frame n of a prefix at texture x = n
// (so a test can tell which frame a sprite shows), the emitters they start, and helpers to build
// them from game data on bodies as the level reader makes them and to run the level.

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "FlockTestSupport.h"
#include "GameObjectsTestSupport.h"
#include "engine/audio/RecordingAudioPlayer.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"

namespace gametest {

class LevelObjectsTest : public GameObjectsTest {
  protected:
    struct FrameSet {
        const char* prefix;
        int count;
        float width;
        float height;
    };

    void SetUp() override {
        GameObjectsTest::SetUp();
        engine::FileUtils::getInstance()->setResourceRoot(std::string(TLM_FIXTURES_DIR) +
                                                          "/objects/res");
        srand48(14);
        const FrameSet sets[] = {
            {"tlm_objs_wood", 2, 16, 64},         {"tlm_objs_box", 1, 40, 40},
            {"tlm_objs_magic_box", 5, 40, 40},    {"tlm_objs_flute", 3, 57.5f, 40},
            {"tlm_objs_geyser_back", 16, 40, 40}, {"tlm_objs_geyser_top", 3, 40, 20},
            {"tlm_objs_geysersource", 8, 60, 40}, {"tlm_objs_button", 1, 40, 16},
            {"tlm_objs_gate", 1, 40, 40},         {"tlm_objs_puzzle_back", 1, 32, 32},
            {"tlm_objs_puzzle_front", 1, 32, 32},
        };
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        for (const FrameSet& set : sets) {
            for (int n = 0; n < set.count; ++n) {
                frames->addSpriteFrame(
                    engine::SpriteFrame::create(
                        sheet.get(), engine::Rect(static_cast<float>(n), 0, set.width, set.height)),
                    frameName(set.prefix, n));
            }
        }
        // The flute's mouth rim is half as high as its segments.
        frames->addSpriteFrame(
            engine::SpriteFrame::create(sheet.get(), engine::Rect(3, 0, 57.5f, 20)),
            frameName("tlm_objs_flute", 3));
    }

    static std::string frameName(const char* prefix, int n) {
        char name[96];
        std::snprintf(name, sizeof name, "%s_e%04d.png", prefix, n);
        return name;
    }

    // The frame number a sprite shows, read from its picture (frames are told apart by x).
    static int shownFrame(const engine::Sprite* sprite) {
        return static_cast<int>(sprite->getTextureRect().origin.x);
    }

    // Makes `T` from `gameData` on a body as the level reader makes it (static box of the given
    // centre and size, metres) and attaches its sprite to the level layer when the level rules
    // would put it into one of their batches.
    template <typename T>
    T* make(const std::string& gameData, const b2Vec2& centre, float width, float height) {
        T* object = createObject<T>(readerBox(centre, width / 2, height / 2), gameData);
        if (object != nullptr && object->getParent() == nullptr) {
            level->addChild(object);
        }
        return object;
    }

    // A stand-in of the game's characters: a dynamic box with an object type (2 hero, 4
    // chicken), registered with the level.
    b2test::ProbeNode* character(uint16_t type, const b2Vec2& centre, float halfWidth = 0.3f,
                                 float halfHeight = 0.4f) {
        b2Body* body = b2test::makeBox(*world, b2_dynamicBody, centre, halfWidth, halfHeight);
        b2test::ProbeNode* node = b2test::ProbeNode::createWithBody(body, level);
        node->setObjectType(type);
        level->addTQB2Node(node);
        return node;
    }

    // Finishes the load and starts playing, as the hero's first grab does (the objects' steps
    // run from the next frame).
    void play() {
        level->prjLoadedWorldLogic();
        level->startLevel();
        runScene();
        ASSERT_EQ(level->getGameState(), kTQGKGameStatePlaying);
        audio->clearCalls();
    }

    // Effects played since the last clearCalls whose bare file name begins with `name`.
    std::vector<engine::AudioCall> effects(const std::string& name) const {
        std::vector<engine::AudioCall> found;
        for (const engine::AudioCall& call : audio->getCalls()) {
            if (call.type == engine::AudioCall::Type::PlayEffect &&
                call.path.find(name) != std::string::npos) {
                found.push_back(call);
            }
        }
        return found;
    }

    // Children of the level layer of a class.
    template <typename T>
    std::vector<T*> layerChildren() const {
        std::vector<T*> found;
        for (const engine::RefPtr<engine::Node>& child : level->getChildren()) {
            if (auto* typed = dynamic_cast<T*>(child.get())) {
                found.push_back(typed);
            }
        }
        return found;
    }
};

}  // namespace gametest

namespace gametest {

// The level objects with real chickens and a real hero, on the built resource root (the
// characters' and the objects' sheets, their emitters and sounds).
class LevelObjectsFlockTest : public flocktest::FlockTest {
  protected:
    void SetUp() override {
        FlockTest::SetUp();
        ASSERT_TRUE(
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("tlm_objs.plist"));
    }

    template <typename T>
    T* make(const std::string& gameData, const b2Vec2& centre, float width, float height) {
        T* object = createObject<T>(readerBox(centre, width / 2, height / 2), gameData);
        attachObjects();
        return object;
    }
};

}  // namespace gametest
