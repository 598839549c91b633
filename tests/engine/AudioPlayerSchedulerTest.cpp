// The installed audio player is updated by the scheduler it is given (the director gives its
// own), never by one it looks up.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioPlayer.h"
#include "engine/audio/RecordingAudioPlayer.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "tests/support/SingleInstances.h"

namespace engine {
namespace {

class CountingPlayer : public RecordingAudioPlayer {
  public:
    void update(float) override { ++updates; }
    int updates = 0;
};

RefPtr<Scheduler> makeScheduler() {
    RefPtr<Scheduler> scheduler = new Scheduler();
    scheduler->release();
    return scheduler;
}

class AudioPlayerSchedulerTest : public tlmtest::SingleInstancesTest {};

TEST_F(AudioPlayerSchedulerTest, ThePlayerFollowsTheSchedulerItIsGiven) {
    auto* player = new CountingPlayer();
    AudioPlayer::setInstance(std::unique_ptr<AudioPlayer>(player));
    EXPECT_FALSE(Director::hasInstance()) << "installing reaches up to no director";
    EXPECT_EQ(AudioPlayer::getScheduler(), nullptr);

    RefPtr<Scheduler> first = makeScheduler();
    RefPtr<Scheduler> second = makeScheduler();
    AudioPlayer::setScheduler(first.get());
    first->update(0.1f);
    EXPECT_EQ(player->updates, 1);

    AudioPlayer::setScheduler(second.get());
    first->update(0.1f);
    EXPECT_EQ(player->updates, 1) << "the old scheduler lets it go";
    second->update(0.1f);
    EXPECT_EQ(player->updates, 2);

    // A player installed later goes to the scheduler given before.
    auto* next = new CountingPlayer();
    AudioPlayer::setInstance(std::unique_ptr<AudioPlayer>(next));
    second->update(0.1f);
    EXPECT_EQ(next->updates, 1);
}

TEST_F(AudioPlayerSchedulerTest, TheDirectorGivesItsSchedulerAndTakesItBackWhenItEnds) {
    auto* player = new CountingPlayer();
    AudioPlayer::setInstance(std::unique_ptr<AudioPlayer>(player));
    Director* director = Director::getInstance();
    EXPECT_EQ(AudioPlayer::getScheduler(), director->getScheduler());
    director->mainLoop(1.0f / 60.0f);
    EXPECT_EQ(player->updates, 1);

    Director::purgeInstance();
    EXPECT_EQ(AudioPlayer::getScheduler(), nullptr);
    // The next director takes the player over.
    Director::getInstance()->mainLoop(1.0f / 60.0f);
    EXPECT_EQ(player->updates, 2);
}

}  // namespace
}  // namespace engine
