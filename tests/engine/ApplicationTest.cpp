/*
 * Checks the launch and single-instance rules of Application with a subclass that writes each hook
 * call into a vector owned by the test. The vector is only borrowed, so each test declares it
 * before the application.
 */
#include "engine/platform/Application.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "tests/support/LogCapture.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

class RecordingApplication : public Application {
  public:
    RecordingApplication(std::vector<std::string>* log, bool launchResult)
        : log(log), launchResult(launchResult) {}
    bool applicationDidFinishLaunching() override {
        log->push_back("launch");
        return launchResult;
    }
    void applicationDidEnterBackground() override { log->push_back("background"); }
    void applicationWillEnterForeground() override { log->push_back("foreground"); }

  private:
    std::vector<std::string>* log;
    bool launchResult;
};

TEST(ApplicationTest, RunLaunchesOnceAndReturnsTheLaunchResult) {
    for (bool result : {true, false}) {
        SCOPED_TRACE(result);
        std::vector<std::string> log;
        RecordingApplication application(&log, result);
        EXPECT_FALSE(application.isLaunched());
        EXPECT_EQ(application.run(), result);
        // The second run must return the remembered result without calling the hook again. This
        // holds for false too: isLaunched is then true after a failed launch, and the log still
        // has one entry.
        EXPECT_EQ(application.run(), result);
        EXPECT_TRUE(application.isLaunched());
        EXPECT_THAT(log, ElementsAre("launch"));
    }
}

TEST(ApplicationTest, OneInstanceAtATime) {
    std::vector<std::string> log;
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        RecordingApplication first(&log, true);
        EXPECT_EQ(Application::getInstance(), &first);
        // The capture spans both the construction and the destruction of the second application,
        // and something must be logged in that time.
        tlmtest::startLogCapture();
        {
            RecordingApplication second(&log, true);
            EXPECT_EQ(Application::getInstance(), &first);
        }
        EXPECT_FALSE(tlmtest::endLogCapture().empty());
        EXPECT_EQ(Application::getInstance(), &first) << "the refused one must not clear it";
        // Called through the instance pointer, so the two log entries show that the first
        // application still receives the hooks.
        Application::getInstance()->applicationDidEnterBackground();
        Application::getInstance()->applicationWillEnterForeground();
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
    EXPECT_THAT(log, ElementsAre("background", "foreground"));
}

}  // namespace
}  // namespace engine
