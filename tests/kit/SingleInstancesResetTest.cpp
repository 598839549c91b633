// The shared reset of the single instances, which every fixture relies on: whatever a test leaves
// behind, the next one starts without it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../engine/FileTestSupport.h"
#include "RecordingPlatformBridge.h"
#include "engine/audio/RecordingAudioPlayer.h"
#include "engine/base/Scheduler.h"
#include "tests/support/KitSingleInstances.h"

namespace {

class SingleInstancesResetTest : public tlmtest::KitSingleInstancesTest {};

TEST_F(SingleInstancesResetTest, NothingATestLeavesBehindReachesTheNext) {
    const std::string systemLanguage = engine::Device::getLanguageCode();
    engine::test::TempDirectory dir;
    ASSERT_TRUE(dir.isValid());
    kit::test::RecordingPlatformBridge bridge;

    // A test's worth of state in every instance the reset knows.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setWritablePath(dir / "data");
    files->setSearchPaths({"res_elsewhere"});
    engine::Device::setLanguageCode("fr");
    engine::MainThreadQueue::getInstance()->post([] {});
    engine::Texture2D::setDefaultPixelFormat(engine::PixelFormat::RGBA4444);
    engine::Director::getInstance();
    engine::AudioPlayer::setInstance(std::make_unique<engine::RecordingAudioPlayer>());
    engine::RefPtr<engine::Scheduler> ownScheduler = new engine::Scheduler();
    ownScheduler->release();
    engine::AudioPlayer::setScheduler(ownScheduler.get());
    TQSettingsManager::sharedManager()->load();
    TQSettingsManager::sharedManager()->setInt(7, "left_by_the_test");
    TQAudioEngine::sharedEngine();
    TQDialogBoxManager::sharedManager();
    TQRatingManager::sharedManager();
    TQSocialGamingManager::sharedManager();
    TQSocialGamingNotificationManager::sharedManager();
    ASSERT_EQ(TQPlatformBridge::getCurrent(), &bridge);

    tlmtest::resetKitInstances();

    EXPECT_FALSE(engine::Director::hasInstance());
    EXPECT_FALSE(engine::AudioPlayer::hasInstance());
    EXPECT_EQ(engine::AudioPlayer::getScheduler(), nullptr);
    EXPECT_FALSE(TQDialogBoxManager::hasManager());
    EXPECT_FALSE(TQRatingManager::hasManager());
    EXPECT_FALSE(TQSocialGamingManager::hasManager());
    EXPECT_FALSE(TQSocialGamingNotificationManager::hasManager());
    EXPECT_NE(TQPlatformBridge::getCurrent(), &bridge) << "the absent bridge again";
    EXPECT_EQ(engine::MainThreadQueue::getInstance()->getPendingCount(), 0u);
    EXPECT_EQ(engine::Device::getLanguageCode(), systemLanguage);
    EXPECT_EQ(engine::Texture2D::getDefaultPixelFormat(), engine::PixelFormat::RGBA8888);
    // The settings were saved before they ended, as at the application's quit.
    EXPECT_NE(engine::test::readText(dir / "data/settings.plist").find("left_by_the_test"),
              std::string::npos);
    // Fresh instances: no search path, settings not loaded.
    EXPECT_TRUE(engine::FileUtils::getInstance()->getSearchPaths().empty());
    EXPECT_FALSE(TQSettingsManager::sharedManager()->isLoaded());
}

}  // namespace
