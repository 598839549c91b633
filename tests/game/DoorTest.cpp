// The door: its creation from the game data, and its open/close sequence frame by frame in a
// running level, driven through the calls a chicken makes (+1 at its door-entry moment, -1 when
// it is removed) and the counter the level scene keeps.

#include "game/objects/Door.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameObjectsTestSupport.h"
#include "TQGameKit/sprites/TQPRJAnimatedSprite.h"
#include "engine/renderer/Texture2D.h"

namespace {

using engine::AudioCall;

constexpr const char* kOpenSound = "tlm_fx_objs_door_open.ogg";
constexpr const char* kSendSound = "tlm_fx_objs_door_send.ogg";

class DoorTest : public gametest::GameObjectsTest {
  protected:
    void SetUp() override {
        GameObjectsTest::SetUp();
        door = createObject<Door>(readerBox(b2Vec2(3.0f, 2.0f), 0.4f, 0.6f), "obj=Door");
        ASSERT_NE(door, nullptr);
        // The level rules attach objects of the objects batch (preferred parent 5); a door out
        // of the running scene would have its step paused.
        if (door->getParent() == nullptr) {
            level->addChild(door);
        }
    }

    // Starts the level (playing) with `chickens` objects of the chickens' type counted.
    void startLevel(int chickens) {
        for (int i = 0; i < chickens; ++i) {
            auto* chicken = b2test::ProbeNode::createWithBody(
                readerBox(b2Vec2(static_cast<float>(i), 0.0f)), level);
            chicken->setObjectType(4);
            level->addTQB2Node(chicken);
        }
        level->prjLoadedWorldLogic();
        runScene();
        ASSERT_EQ(level->getGameState(), kTQGKGameStatePlaying);
        audio->clearCalls();
    }

    // The front panel's frame number and picture must agree.
    int frontFrame() const {
        const TQPRJAnimatedSprite* front = door->getFrontSprite();
        const int n = front->getFileSuffixFrameNumber();
        EXPECT_FLOAT_EQ(front->getTextureRect().size.width, frontFrameWidth(n)) << "frame " << n;
        return n;
    }

    std::vector<std::string> effectsPlayed() const {
        std::vector<std::string> names;
        for (const AudioCall& call : audio->getCalls()) {
            if (call.type == AudioCall::Type::PlayEffect) {
                names.push_back(call.path);
                EXPECT_FLOAT_EQ(call.pitch, 1.25f);
                EXPECT_FLOAT_EQ(call.pan, 0.0f);
                EXPECT_FLOAT_EQ(call.gain, 1.0f);
            }
        }
        return names;
    }

    Door* door = nullptr;
};

TEST_F(DoorTest, CreationMakesAVisibleSensorDoorThatRegistersWithTheLevel) {
    EXPECT_EQ(door->getObjectType(), 16);
    EXPECT_EQ(level->getDoor(), door);
    EXPECT_TRUE(door->isActive());
    EXPECT_TRUE(door->isVisible());
    EXPECT_EQ(door->getGfxPreferredParent(), 5);
    EXPECT_EQ(door->getDoorState(), Door::kStateClosed);
    EXPECT_EQ(door->getChickensNeedingDoorOpen(), 0);
    EXPECT_FALSE(door->isUpdateScheduled());
    EXPECT_TRUE(door->getB2Body()->GetFixtureList()->IsSensor());
    EXPECT_EQ(door->getB2Body()->GetType(), b2_staticBody);
    EXPECT_EQ(engine::Texture2D::getDefaultPixelFormat(), engine::PixelFormat::RGBA4444);

    // The back picture, with the front panel (closed) over its centre.
    EXPECT_FLOAT_EQ(door->getContentSize().width, kBackWidth);
    EXPECT_FLOAT_EQ(door->getContentSize().height, kBackHeight);
    TQPRJAnimatedSprite* front = door->getFrontSprite();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->getParent(), door);
    EXPECT_EQ(front->getPrefixId(), TQPRJAnimatedSprite::kPrefixDoorFront);
    EXPECT_EQ(frontFrame(), 0);
    EXPECT_FLOAT_EQ(front->getPosition().x, kBackWidth / 2);
    EXPECT_FLOAT_EQ(front->getPosition().y, kBackHeight / 2);
    EXPECT_EQ(front->getTexture(), door->getTexture());
}

TEST_F(DoorTest, TwoChickensKeepItOpenUntilTheSecondIsRemovedThenItClosesOnce) {
    startLevel(2);
    const int kSecondEntry = 5;
    const int kFirstRemoval = 20;
    const int kSecondRemoval = 30;
    door->increaseChickenNeedingDoorOpenCount(1);
    level->increaseSavedChickensCount(1);
    EXPECT_TRUE(door->isUpdateScheduled());

    std::vector<int> frames;
    std::vector<uint16_t> states;
    std::vector<int> wins;
    for (int frame = 1; frame <= 60; ++frame) {
        host.step();
        frames.push_back(frontFrame());
        states.push_back(door->getDoorState());
        wins.push_back(level->winCalls);
        if (frame == kSecondEntry) {
            door->increaseChickenNeedingDoorOpenCount(1);
            level->increaseSavedChickensCount(1);
        } else if (frame == kFirstRemoval || frame == kSecondRemoval) {
            door->increaseChickenNeedingDoorOpenCount(-1);
        }
    }

    // Opening: the state changes in the first frame, then one panel frame every two game
    // frames; at panel frame 6 (twelve frames after the change) the door is open.
    const std::vector<int> opening = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6};
    for (size_t i = 0; i < opening.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_EQ(frames[i], opening[i]);
        EXPECT_EQ(states[i], i + 1 < opening.size() ? Door::kStateOpening : Door::kStateOpen);
    }
    // Open while a chicken is still passing (through the first removal).
    for (int frame = 13; frame <= kSecondRemoval; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(states[frame - 1], Door::kStateOpen);
        EXPECT_EQ(frames[frame - 1], 6);
    }
    // Closing starts in the frame after the last removal and ends twelve frames later.
    const std::vector<int> closing = {6, 6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0};
    for (size_t i = 0; i < closing.size(); ++i) {
        const int frame = kSecondRemoval + 1 + static_cast<int>(i);
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(frames[frame - 1], closing[i]);
        EXPECT_EQ(states[frame - 1],
                  i + 1 < closing.size() ? Door::kStateClosing : Door::kStateClosed);
        EXPECT_EQ(wins[frame - 1], i + 1 < closing.size() ? 0 : 1);
    }
    for (int frame = kSecondRemoval + 14; frame <= 60; ++frame) {
        EXPECT_EQ(states[frame - 1], Door::kStateClosed);
    }
    // Closed once, with both chickens saved: the level is won, once.
    EXPECT_EQ(level->winCalls, 1);
    EXPECT_EQ(level->getGameState(), kTQGKGameStateWon);
    EXPECT_EQ(door->getChickensNeedingDoorOpen(), 0);
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{kOpenSound, kSendSound}));
}

TEST_F(DoorTest, ClosingWithAChickenMissingDoesNotWin) {
    startLevel(2);
    door->increaseChickenNeedingDoorOpenCount(1);
    level->increaseSavedChickensCount(1);
    host.step(13);
    ASSERT_EQ(door->getDoorState(), Door::kStateOpen);
    door->increaseChickenNeedingDoorOpenCount(-1);
    host.step(13);
    EXPECT_EQ(door->getDoorState(), Door::kStateClosed);
    EXPECT_EQ(level->winCalls, 0);
    EXPECT_EQ(level->getGameState() & (kTQGKGameStateWon | kTQGKGameStateGameOver), 0u);
}

TEST_F(DoorTest, ADecrementAtZeroLeavesTheCountAtZero) {
    startLevel(1);
    door->increaseChickenNeedingDoorOpenCount(-1);
    EXPECT_EQ(door->getChickensNeedingDoorOpen(), 0);
    door->increaseChickenNeedingDoorOpenCount(1);
    door->increaseChickenNeedingDoorOpenCount(-1);
    door->increaseChickenNeedingDoorOpenCount(-1);
    EXPECT_EQ(door->getChickensNeedingDoorOpen(), 0);
    // With nobody passing, the door never opens.
    host.step(30);
    EXPECT_EQ(door->getDoorState(), Door::kStateClosed);
    EXPECT_EQ(frontFrame(), 0);
    EXPECT_TRUE(effectsPlayed().empty());
    // A later +1 counts from 0.
    door->increaseChickenNeedingDoorOpenCount(1);
    EXPECT_EQ(door->getChickensNeedingDoorOpen(), 1);
    host.step();
    EXPECT_EQ(door->getDoorState(), Door::kStateOpening);
}

TEST_F(DoorTest, AChickenEnteringWhileItClosesReopensItOnlyAfterTheClosing) {
    startLevel(2);
    door->increaseChickenNeedingDoorOpenCount(1);
    level->increaseSavedChickensCount(1);
    host.step(13);
    door->increaseChickenNeedingDoorOpenCount(-1);
    host.step(3);
    ASSERT_EQ(door->getDoorState(), Door::kStateClosing);
    ASSERT_EQ(frontFrame(), 5);

    door->increaseChickenNeedingDoorOpenCount(1);
    level->increaseSavedChickensCount(1);
    // The closing runs to its end (ten more frames) and tells the level, which is won now.
    host.step(9);
    EXPECT_EQ(door->getDoorState(), Door::kStateClosing);
    host.step();
    EXPECT_EQ(door->getDoorState(), Door::kStateClosed);
    EXPECT_EQ(frontFrame(), 0);
    EXPECT_EQ(level->winCalls, 1);
    // Then it opens again for the waiting chicken.
    host.step();
    EXPECT_EQ(door->getDoorState(), Door::kStateOpening);
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{kOpenSound, kSendSound, kOpenSound}));
}

TEST_F(DoorTest, ThePanelStandsStillWhileTheGameIsPaused) {
    startLevel(1);
    door->increaseChickenNeedingDoorOpenCount(1);
    host.step(5);
    const int before = frontFrame();
    level->togglePause();
    host.step(20);
    EXPECT_EQ(frontFrame(), before);
    EXPECT_EQ(door->getDoorState(), Door::kStateOpening);
    level->togglePause();
    host.step(10);
    EXPECT_EQ(door->getDoorState(), Door::kStateOpen);
}

}  // namespace
