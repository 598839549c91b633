// A level played twice with the same inputs and the same seed of the C library's generator ends
// with bit-identical bodies and the same sounds; another seed changes the sounds (every random
// draw of the chickens and the hero goes through that generator) but not the physics.

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FlockTestSupport.h"

namespace {

struct PlayedLevel {
    // Every body's position and velocity bits, in the world's order.
    std::vector<uint32_t> bodyBits;
    std::vector<std::string> sounds;
    int saved = 0;
};

uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

class FlockDeterminismTest : public flocktest::FlockTest {
  protected:
    // A fresh level scene from the fixture, three more chickens, the hero dragged right and
    // back, 400 frames.
    PlayedLevel play(long seed) {
        level = makeGameNode<gametest::ProbeLevel>();
        world = level->getB2World();
        loadLevel("door_on_floor.svg");
        addChicken(2.5f, flocktest::kFloorTop);
        addChicken(5.0f, flocktest::kFloorTop, true);
        addChicken(8.0f, flocktest::kFloorTop, true);
        srand48(seed);
        level->prjLoadedWorldLogic();
        level->startLevel();
        // Each run replaces the scene before it: the new one starts at the next frame.
        runScene();
        host.step();
        EXPECT_EQ(level->getGameState(), kTQGKGameStatePlaying);
        audio->clearCalls();
        auto* hero = dynamic_cast<Tolmo*>(level->getActivationSource());
        EXPECT_NE(hero, nullptr);
        if (hero == nullptr) {
            return {};
        }
        host.step(30);
        hero->startTouch();
        for (int frame = 0; frame < 200; ++frame) {
            const float x = frame < 100 ? 5.0f : 1.0f;
            hero->setTouchDestination(b2Vec2(x, 1.0f));
            host.step();
        }
        hero->stopTouch();
        host.step(170);

        PlayedLevel run;
        for (const b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext()) {
            run.bodyBits.push_back(bitsOf(body->GetPosition().x));
            run.bodyBits.push_back(bitsOf(body->GetPosition().y));
            run.bodyBits.push_back(bitsOf(body->GetLinearVelocity().x));
            run.bodyBits.push_back(bitsOf(body->GetLinearVelocity().y));
        }
        for (const engine::AudioCall& call : effects()) {
            run.sounds.push_back(bareName(call.path) + " " + std::to_string(call.pitch) + " " +
                                 std::to_string(call.gain));
        }
        run.saved = level->getSavedChickensCount();
        return run;
    }
};

TEST_F(FlockDeterminismTest, TheSameSeedPlaysTheSameLevelBitForBit) {
    // A scene before the first run, so that every run starts the same way.
    host.runScene(engine::Scene::create());
    host.step();
    const PlayedLevel first = play(2024);
    const PlayedLevel second = play(2024);
    const PlayedLevel other = play(7);
    ASSERT_FALSE(first.bodyBits.empty());
    // Something happened: the walkers reached the door, and voices and steps were heard.
    EXPECT_GT(first.saved, 0);
    EXPECT_GT(first.sounds.size(), 20u);

    EXPECT_EQ(first.bodyBits, second.bodyBits);
    EXPECT_EQ(first.sounds, second.sounds);
    EXPECT_EQ(first.saved, second.saved);
    // The seed reaches the sounds' draws only.
    EXPECT_NE(first.sounds, other.sounds);
    EXPECT_EQ(first.bodyBits, other.bodyBits);
}

}  // namespace
