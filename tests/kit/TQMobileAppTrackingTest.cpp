/*
 * Starts the install tracker with different stored launch counts and app versions and compares the
 * calls that reach the platform bridge. The settings must be filled before the start, because the
 * launch count and the stored version decide whether an install, an update or nothing is reported.
 */
#include "TQGameKit/services/TQMobileAppTracking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../engine/FileTestSupport.h"
#include "RecordingPlatformBridge.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/KitSingleInstances.h"

namespace {

using kit::test::RecordingPlatformBridge;

class TQMobileAppTrackingTest : public tlmtest::KitSingleInstancesTest {};

TEST_F(TQMobileAppTrackingTest, FirstLaunchIsAnInstallANewVersionAnUpdateOtherwiseNothing) {
    struct Case {
        const char* name;
        int launchCount;            // "ncs_tqgk_alc"; < 0: never set
        const char* storedVersion;  // "ncs_tqgk_appv"; null: never set
        const char* report;         // expected after the start, or null
    };
    const Case kCases[] = {
        {"first launch", 1, "1.0", "installTrackerTrackInstall"},
        {"no launch counted", -1, nullptr, "installTrackerTrackInstall"},
        {"first launch before a version was stored", 1, nullptr, "installTrackerTrackInstall"},
        {"later launch, same version", 2, "1.0", nullptr},
        {"later launch, older version", 7, "0.9", "installTrackerTrackUpdate"},
        {"later launch, no version stored", 3, nullptr, "installTrackerTrackUpdate"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own empty directory. The path is set before the settings are loaded,
        // so nothing saved elsewhere can leak in.
        engine::test::TempDirectory data;
        ASSERT_TRUE(data.isValid());
        engine::FileUtils::getInstance()->setWritablePath(data.getPath());
        TQSettingsManager* settings = TQSettingsManager::sharedManager();
        settings->load();
        // A negative count leaves the key absent, which is treated like a first launch.
        if (c.launchCount >= 0) {
            settings->setInt(c.launchCount, "ncs_tqgk_alc");
        }
        if (c.storedVersion) {
            settings->setString(c.storedVersion, "ncs_tqgk_appv");
        }

        RecordingPlatformBridge bridge;
        TQMobileAppTracking::sharedManager()->startTrackerWithMATAdvertiserId(
            "93979", "623dd506e6b1c6bdbdb65148e62dd800");
        // The start call always comes first, followed by at most one report. With count 7 and
        // stored version "0.9" the list is the start and then the update.
        std::vector<std::string> expected = {
            "installTrackerStart 93979 623dd506e6b1c6bdbdb65148e62dd800"};
        if (c.report) {
            expected.push_back(c.report);
        }
        EXPECT_EQ(bridge.calls, expected);

        // The next case is another device: nothing of this one's launch is left.
        tlmtest::resetKitInstances();
    }
}

}  // namespace
