// The small services between the game and the platform: each forwards to the current bridge
// with the caller's values, and without a bridge nothing happens and queries answer false.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RecordingPlatformBridge.h"
#include "TQGameKit/services/TQAdvertising.h"
#include "TQGameKit/services/TQAnalytics.h"
#include "TQGameKit/services/TQConnectivityManager.h"
#include "TQGameKit/services/TQFacebookSDK.h"
#include "TQGameKit/services/TQPlatformHelper.h"
#include "TQGameKit/services/TQTestFlightSDK.h"
#include "tests/support/KitSingleInstances.h"

namespace {

using kit::test::RecordingPlatformBridge;

// The managers asked here (connectivity) are made again for every test.
class TQPlatformServicesTest : public tlmtest::KitSingleInstancesTest {};

// The table covers calls that return nothing, so the text recorded by the bridge is the only
// evidence. It holds the operation's name followed by the arguments in call order, with booleans
// written as words.
TEST_F(TQPlatformServicesTest, EachOperationReachesTheBridgeWithItsArguments) {
    struct Case {
        const char* name;
        // Wrapped in a function so the call runs inside the loop, once the bridge of that case
        // exists, and not while the table is being built.
        std::function<void()> call;
        const char* expected;
    };
    const Case kCases[] = {
        {"open url", [] { TQPlatformHelper().openUrl("https://twitter.com/x"); },
         "openUrl https://twitter.com/x"},
        {"rate page", [] { TQPlatformHelper().openRateTheAppPage("market://details?id=a"); },
         "openRateTheAppPage market://details?id=a"},
        {"facebook", [] { TQFacebookSDK::activateApp("504085672879515", "1.0"); },
         "facebookActivateApp 504085672879515 1.0"},
        {"beta testing", [] { TQTestFlightSDK::takeOff("e02a0ea3-c432"); },
         "betaTestingTakeOff e02a0ea3-c432"},
        {"analytics debug log", [] { TQAnalytics::setDebugLogEnabled(false); },
         "analyticsSetDebugLog false"},
        {"analytics version", [] { TQAnalytics::setAppVersion("1.0"); },
         "analyticsSetAppVersion 1.0"},
        {"analytics continue", [] { TQAnalytics::setSessionContinueSeconds(143); },
         "analyticsSetSessionContinueSeconds 143"},
        {"analytics secure", [] { TQAnalytics::setSecureTransportEnabled(true); },
         "analyticsSetSecureTransport true"},
        {"analytics start", [] { TQAnalytics::startSession("KEY20"); },
         "analyticsStartSession KEY20"},
        {"analytics end", [] { TQAnalytics::endSession(); }, "analyticsEndSession"},
        {"analytics event", [] { TQAnalytics::logEvent("Help_Used"); },
         "analyticsLogEvent Help_Used"},
        {"analytics event with parameters",
         [] {
             // The parameters arrive sorted by key, not in the order written: "stars" is given
             // first, but "level" is recorded first.
             TQAnalytics::logEvent("Level_Won", {{"stars", "3"}, {"level", "w1_l02"}});
         },
         "analyticsLogEvent Level_Won level=w1_l02 stars=3"},
        {"advertising start", [] { TQAdvertising::startSession(); }, "advertisingStartSession"},
        {"advertising id", [] { TQAdvertising::setAppId("b691bd03"); },
         "advertisingSetAppId b691bd03"},
        {"advertising signature", [] { TQAdvertising::setAppSignature("1feeeda5"); },
         "advertisingSetAppSignature 1feeeda5"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Constructing the bridge makes it the current one. A new one for each case starts with an
        // empty list, so the comparison also proves that the operation made exactly one call.
        RecordingPlatformBridge bridge;
        c.call();
        EXPECT_EQ(bridge.calls, std::vector<std::string>{c.expected});
    }
}

TEST_F(TQPlatformServicesTest, ConnectivityAnswersWhatThePlatformReports) {
    RecordingPlatformBridge bridge;
    // The same manager is asked twice while the bridge's answer changes in between. A remembered
    // first answer would make the second check fail.
    TQConnectivityManager* connectivity = TQConnectivityManager::sharedManager();
    bridge.networkAvailable = true;
    EXPECT_TRUE(connectivity->isInternetAvailable());
    bridge.networkAvailable = false;
    EXPECT_FALSE(connectivity->isInternetAvailable());
    EXPECT_EQ(bridge.calls.size(), 2u) << "asked every time, never cached";
}

TEST_F(TQPlatformServicesTest, WithoutABridgeNothingLeavesAndQueriesAnswerFalse) {
    {
        // The block limits the bridge's life: it is current inside, and its destruction takes it
        // out of use. Its network flag is set to true so that the false answers below can't come
        // from it.
        RecordingPlatformBridge bridge;
        bridge.networkAvailable = true;
        EXPECT_EQ(TQPlatformBridge::getCurrent(), &bridge);
    }
    // Without a registered bridge the current one is still a valid object, never null, so the
    // services can forward without checking. This object answers false to the queries asked below.
    TQPlatformBridge* absent = TQPlatformBridge::getCurrent();
    ASSERT_NE(absent, nullptr);
    EXPECT_FALSE(TQConnectivityManager::sharedManager()->isInternetAvailable());
    EXPECT_FALSE(absent->playVideo("/any/video.mp4"));
    EXPECT_FALSE(absent->achievementsShow());
    EXPECT_FALSE(absent->achievementsIsAvailable());
    // These calls return nothing to compare; the test only requires that they come back normally
    // when no bridge is installed.
    TQPlatformHelper().openUrl("https://example.org");
    TQAnalytics::logEvent("Nobody_Listens", {{"a", "b"}});
}

}  // namespace
