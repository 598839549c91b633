#include "desktop/DesktopPlatformBridge.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "../engine/FileTestSupport.h"
#include "TQGameKit/services/TQVideoPlayerManager.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/KitSingleInstances.h"

namespace {

using engine::test::TempDirectory;
using nlohmann::json;

// GoogleTest builds a new fixture object for each test, so every test starts with its own
// directory, and so an empty log, and with no recorded launches.
class DesktopPlatformBridgeTest : public tlmtest::KitSingleInstancesTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(data.isValid());
        // Has to happen before a bridge writes its first line, since readLog looks for the log
        // inside this directory.
        engine::FileUtils::getInstance()->setWritablePath(data.getPath());
    }

    // A bridge whose launcher only writes down what it was asked to start.
    DesktopPlatformBridge makeBridge() {
        // The launcher captures the fixture, so the bridge must not outlive the test. Its true
        // answer counts as a successful start, which the log shows as "opened".
        return DesktopPlatformBridge(std::string(), [this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
    }

    // Every line of the log, parsed; a line that is not JSON fails the test.
    std::vector<json> readLog() const {
        std::vector<json> lines;
        std::istringstream in(engine::test::readText(data / DesktopPlatformBridge::kLogFileName));
        std::string line;
        while (std::getline(in, line)) {
            // With the last argument false the parser does not throw but returns a discarded
            // value. The bad line is then reported with its text and still added, so the indexes
            // of later lines stay right.
            json parsed = json::parse(line, nullptr, false);
            EXPECT_FALSE(parsed.is_discarded()) << line;
            lines.push_back(parsed);
        }
        return lines;
    }

    TempDirectory data;
    // One entry for each start, with the program's name first and its arguments after it.
    std::vector<std::vector<std::string>> launched;
};

TEST_F(DesktopPlatformBridgeTest, OnlyWebAndStoreLinksAreOpenable) {
    struct Case {
        const char* name;
        std::string url;
        bool openable;
    };
    const Case kCases[] = {
        {"https", "https://twitter.com/tolmogame", true},
        {"http", "http://example.org/a?b=c&d=e", true},
        {"scheme in capitals", "HTTPS://example.org", true},
        {"play store", "market://details?id=com.tlm.game", true},
        {"amazon store", "amzn://apps/android?p=com.tlm.game", true},
        {"scheme only", "https://", false},
        {"local file", "file:///etc/passwd", false},
        {"script", "javascript:alert(1)", false},
        {"option for the opener", "--help", false},
        {"no scheme", "example.org", false},
        {"scheme not at the start", " https://example.org", false},
        {"space inside", "https://example.org/a b", false},
        {"new line inside", "https://example.org/\nrm", false},
        {"delete character", "https://example.org/\x7F", false},
        {"empty", "", false},
        {"too long", "https://" + std::string(DesktopPlatformBridge::kMaxLinkLength, 'a'), false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DesktopPlatformBridge::isOpenableLink(c.url), c.openable);
    }
}

// Four calls give three starts but four log lines: a refused link is never started, yet it is
// still written down with its text.
TEST_F(DesktopPlatformBridgeTest, LinksGoToXdgOpenAsOneArgumentAndOthersAreRefusedUnstarted) {
    DesktopPlatformBridge bridge = makeBridge();
    bridge.openUrl("https://www.facebook.com/tolmogame");
    bridge.openUrl("file:///etc/passwd");
    bridge.openRateTheAppPage("market://details?id=com.tlm.game");
    bridge.openRateTheAppPage("https://x.org/$(reboot);`id`");

    const std::vector<std::vector<std::string>> expected = {
        {"xdg-open", "https://www.facebook.com/tolmogame"},
        {"xdg-open", "market://details?id=com.tlm.game"},
        // Shell characters mean nothing without a shell: the link is passed as it is.
        {"xdg-open", "https://x.org/$(reboot);`id`"},
    };
    EXPECT_EQ(launched, expected);

    const std::vector<json> log = readLog();
    // An assertion that stops the test, because the lines below index into the log and would read
    // past the end of a shorter one.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0]["op"], "openUrl");
    EXPECT_EQ(log[0]["outcome"], "opened");
    EXPECT_EQ(log[1]["args"], json::array({"file:///etc/passwd"}));
    EXPECT_EQ(log[1]["outcome"], "refused");
    EXPECT_EQ(log[2]["op"], "openRateTheAppPage");
    EXPECT_EQ(log[3]["outcome"], "opened");
}

// "failed" means the link was accepted but the launcher returned false, which keeps it apart from
// "refused", where the launcher is not asked at all.
TEST_F(DesktopPlatformBridgeTest, ALauncherThatFailsIsRecordedAsFailed) {
    DesktopPlatformBridge bridge(std::string(),
                                 [](const std::vector<std::string>&) { return false; });
    bridge.openUrl("https://example.org");
    const std::vector<json> log = readLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["outcome"], "failed");
}

TEST_F(DesktopPlatformBridgeTest, AnalyticsEventsAreJsonLinesWithNameAndParameters) {
    DesktopPlatformBridge bridge = makeBridge();
    bridge.analyticsStartSession("7148DAK5L17ACAJBN2AE");
    bridge.analyticsLogEvent("Twitter_Link_Clicked");
    bridge.analyticsLogEvent("Level_Won", {{"level", "w1_l02"}, {"stars", "3"}});
    // Quotes, back slashes, new lines and non-Latin text are escaped, not split into lines.
    bridge.analyticsLogEvent("Odd \"name\"\n", {{"text", "a\\b \xE2\x82\xAC"}});
    // Text that is not UTF-8 is written with a replacement character, the line is kept.
    bridge.analyticsLogEvent("Broken", {{"bytes", "\xFF\xFE"}});
    bridge.analyticsSetSessionContinueSeconds(143);
    bridge.analyticsSetDebugLog(false);
    bridge.analyticsEndSession();

    const std::vector<json> log = readLog();
    // One line for the session start, four for the events and three for the calls after them make
    // eight.
    ASSERT_EQ(log.size(), 8u);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(log[0], (json{{"type", "call"},
                            {"op", "analyticsStartSession"},
                            {"args", json::array({"7148DAK5L17ACAJBN2AE"})}}));
    // An event logged without parameters still carries an empty object, so a reader of the log
    // finds the same fields in every event.
    EXPECT_EQ(log[1], (json{{"type", "event"},
                            {"name", "Twitter_Link_Clicked"},
                            {"parameters", json::object()}}));
    EXPECT_EQ(log[2], (json{{"type", "event"},
                            {"name", "Level_Won"},
                            {"parameters", {{"level", "w1_l02"}, {"stars", "3"}}}}));
    EXPECT_EQ(log[3]["name"], "Odd \"name\"\n");
    EXPECT_EQ(log[3]["parameters"]["text"], "a\\b \xE2\x82\xAC");
    EXPECT_EQ(log[4]["name"], "Broken");
    // Each invalid byte becomes one U+FFFD, which is three bytes in UTF-8: the two bytes FF FE
    // come back as six.
    EXPECT_EQ(log[4]["parameters"]["bytes"], "\xEF\xBF\xBD\xEF\xBF\xBD");
    // Numbers and booleans keep their JSON type, so 143 is not the string "143".
    EXPECT_EQ(log[5]["args"], json::array({143}));
    EXPECT_EQ(log[6]["args"], json::array({false}));
    EXPECT_EQ(log[7]["op"], "analyticsEndSession");

    // A second bridge appends; nothing of the earlier run is lost.
    DesktopPlatformBridge again = makeBridge();
    // The first bridge still exists here, so two bridges share one log file: 8 lines and 1 more
    // make 9.
    again.analyticsLogEvent("Second_Run");
    EXPECT_EQ(readLog().size(), 9u);
}

TEST_F(DesktopPlatformBridgeTest, AnUnwritableLogLosesTheLineButNothingElse) {
    // A directory where the file should be: every append fails.
    const std::string blocked = data / "blocked";
    ASSERT_TRUE(engine::FileUtils::getInstance()->createDirectories(blocked));
    DesktopPlatformBridge bridge(blocked, [this](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    bridge.analyticsLogEvent("Lost");
    bridge.openUrl("https://example.org");
    // The event before it started nothing, so the single launch is the link's, made after a write
    // had already failed.
    EXPECT_EQ(launched.size(), 1u) << "the link still opens";
    EXPECT_EQ(bridge.getLogPath(), blocked);
}

TEST_F(DesktopPlatformBridgeTest, VideoEndsAtTheNextFrameNotDuringTheCall) {
    // The content is plain text, as the test needs a path to play and no real video.
    engine::test::writeText(data / "video.mp4", "frames");
    DesktopPlatformBridge bridge = makeBridge();
    // The video manager reaches the bridge through the current one, so it has to be set before
    // playVideo; the log line checked at the end shows that the call arrived here.
    TQPlatformBridge::setCurrent(&bridge);
    TQVideoPlayerManager* player = TQVideoPlayerManager::sharedManager();

    player->playVideo(data / "video.mp4");
    EXPECT_TRUE(player->isPlaying());
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    // The director is not animating at this point, so the main loop must deliver the end of the
    // video even while stopped. One frame of 1/60 second is enough to end playback and start the
    // animation again.
    engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());

    const std::vector<json> log = readLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["op"], "playVideo");
    EXPECT_EQ(log[0]["args"], json::array({data / "video.mp4"}));
}

TEST_F(DesktopPlatformBridgeTest, NetworkIsAvailableUnlessTheOfflineSettingIsOn) {
    DesktopPlatformBridge bridge = makeBridge();
    TQSettingsManager* settings = TQSettingsManager::sharedManager();
    settings->load();
    EXPECT_TRUE(bridge.isNetworkAvailable());
    // The value comes first and the key second. The bridge is not rebuilt between the checks, so
    // it must read the setting at each query.
    settings->setBool(true, DesktopPlatformBridge::kOfflineKey);
    EXPECT_FALSE(bridge.isNetworkAvailable());
    settings->setBool(false, DesktopPlatformBridge::kOfflineKey);
    EXPECT_TRUE(bridge.isNetworkAvailable());
    const std::vector<json> log = readLog();
    // Queries are logged as well, one line each with the result; index 1 is the query made while
    // offline.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1]["result"], false);
}

TEST_F(DesktopPlatformBridgeTest, NoAchievementsServiceOnTheDesktop) {
    DesktopPlatformBridge bridge = makeBridge();
    EXPECT_FALSE(bridge.achievementsIsAvailable());
    EXPECT_FALSE(bridge.achievementsShow());
    bridge.achievementsUnlock("CgkI_tolmo_0003");
    const std::vector<json> log = readLog();
    // Three calls leave two lines, so one of the two queries is not logged; the unlock is written
    // although there is no service to receive it.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1]["args"], json::array({"CgkI_tolmo_0003"}));
}

// A program that cannot be started must be reported to the caller as false, whether it is looked
// up by name or given by full path. An empty argument list names no program and is false too.
TEST_F(DesktopPlatformBridgeTest, LaunchDetachedStartsProgramsWithoutAShellAndReportsMissingOnes) {
    EXPECT_TRUE(DesktopPlatformBridge::launchDetached({"true"}));
    // Were a shell involved, this would be one command line that runs.
    EXPECT_FALSE(DesktopPlatformBridge::launchDetached({"true; true"}));
    EXPECT_FALSE(DesktopPlatformBridge::launchDetached({"/nonexistent/tlm-program"}));
    EXPECT_FALSE(DesktopPlatformBridge::launchDetached({}));
}

}  // namespace
