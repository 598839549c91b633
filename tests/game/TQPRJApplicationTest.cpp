// The application's start-up, display set-up, launch counting, version migration, play time
// and splash timeline, run as the platform runs them: one application in a headless host with a
// fresh data directory per test.

#include "game/application/TQPRJApplication.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TQGameKit/application/TQGKSplashScreen.h"
#include "TQGameKit/services/TQConfig.h"
#include "TQGameKit/services/TQRatingManager.h"
#include "TQGameKit/services/TQSocialGamingManager.h"
#include "TQGameKit/services/TQSocialGamingNotificationManager.h"
#include "TQGameKit/services/TQTextManager.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "TQGameKit/ui/TQDialogBoxManager.h"
#include "TQGameKit/ui/TQPopupQueues.h"
#include "TQGameKit/ui/TQRecordingPopupQueues.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/RecordingAudioPlayer.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Scene.h"
#include "tests/engine/FileTestSupport.h"
#include "tests/support/GameSingleInstances.h"

namespace {

// Runs the application in a headless host frame by frame and checks what it leaves in the
// settings, the director and the recorded pop-up requests. Settings, key-value store, pop-up
// queues and audio player are shared by the whole process, so the fixture points them at a
// temporary directory and ends them between runs. A test plays several runs by calling launch()
// and quit() in turn, with the stored settings as the link between them. Durations are frame
// counts at 60 frames a second, which lets a test check the last frame before an event and then
// the event itself.
constexpr unsigned kFramesPerSecond = 60;

// Counts the first-use hook, which the game itself leaves empty.
class CountingApplication : public TQPRJApplication {
  public:
    void setFirstUseValues() override {
        TQPRJApplication::setFirstUseValues();
        ++firstUseCalls;
    }
    // Starts at 0 with each application object, so it tells how often the hook ran in one launch,
    // not over several.
    int firstUseCalls = 0;
};

class TQPRJApplicationTest : public tlmtest::GameSingleInstancesTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dataDir.isValid());
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setWritablePath(dataDir.getPath());
        files->setResourceRoot(TLM_BUILT_RESOURCES);
        TQPopupQueues::setShared(TQRecordingPopupQueues::getDefault());
        // The recorder is one object for the whole process. Without this, requests of an earlier
        // test would be counted in this one.
        TQRecordingPopupQueues::getDefault()->clear();
    }

    void TearDown() override {
        // Comes first so that the application still has the recording queues while it ends. A test
        // may have called quit() already; resetting the empty pointers again does nothing.
        quit();
        TQPopupQueues::setShared(nullptr);
        TQRecordingPopupQueues::getDefault()->clear();
        GameSingleInstancesTest::TearDown();
    }

    // Starts the application on a device of `frame` pixels, as the first renderer
    // initialisation does.
    CountingApplication& launch(engine::Size frame = engine::Size(960, 640)) {
        // The host has to exist before the application, which sets up its display in it, and the
        // recording player is installed before the application can ask for one. The returned
        // reference is valid until quit().
        host = std::make_unique<engine::HeadlessHost>(frame);
        engine::AudioPlayer::setInstance(std::make_unique<engine::RecordingAudioPlayer>());
        application = std::make_unique<CountingApplication>();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has
        // to return a reference.
        EXPECT_TRUE(application->run());
        return *application;
    }

    // Ends the run as the process end does: the application's quit saves the settings.
    void quit() {
        // The application goes first because its end writes the settings. Purging the store before
        // that would leave its save to a newly made store that nobody purges.
        application.reset();
        engine::KeyValueStore::purgeInstance();
        host.reset();
        engine::AudioPlayer::end();
    }

    // Writes settings as an earlier run would have left them.
    void storeBeforeLaunch(void (*write)(TQSettingsManager*)) {
        // A host for the time of the writing only; it is gone before launch() makes the real one.
        engine::HeadlessHost setupHost;
        TQSettingsManager* settings = TQSettingsManager::sharedManager();
        settings->load();
        write(settings);
        // Both the manager and the store beneath it are dropped, so the following launch has to
        // load the values as a new process would, not find them in memory.
        TQSettingsManager::purgeManager();
        engine::KeyValueStore::purgeInstance();
    }

    std::string runningSceneName() const {
        // With no running scene the name is empty, so a comparison fails with a message instead of
        // the test crashing.
        const engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene ? scene->getName() : std::string();
    }

    const std::vector<std::string>& achievements() const {
        return TQRecordingPopupQueues::getDefault()->getAchievementRequests();
    }

    // Declared before the host and the application, so it is destroyed after them and the
    // directory outlives whatever may still write into it.
    engine::test::TempDirectory dataDir;
    std::unique_ptr<engine::HeadlessHost> host;
    std::unique_ptr<CountingApplication> application;
};

TEST_F(TQPRJApplicationTest, DisplayFollowsTheFrame) {
    struct Case {
        const char* name;
        engine::Size frame;
        engine::Size win;
        float contentScale;
        const char* resources;
    };
    // Frames narrower than 3:2 keep a width of 480 points and the others a height of 320. So
    // 2048x1536 gives 480 * 1536 / 2048 = 360 points of height, and 1280x720 gives 1280 * 320 /
    // 720, about 568.9 points of width. The content scale belongs to the resource set and is not
    // the frame's exact ratio: 1024 / 480 is about 2.13, but the medium set has scale 2. The
    // heights 768 and 320 pin down that a limit belongs to the smaller set.
    const Case kCases[] = {
        {"tablet 2048x1536: width fixed, large set", {2048, 1536}, {480, 360}, 4, "res_gfx_l"},
        {"phone 1280x720: height fixed, medium set",
         {1280, 720},
         {1280 * 320 / 720.f, 320},
         2,
         "res_gfx_m"},
        {"exactly 768 high: medium set", {1024, 768}, {480, 360}, 2, "res_gfx_m"},
        {"exactly 320 high: small set", {480, 320}, {480, 320}, 1, "res_gfx_s"},
        {"desktop window 960x640", {960, 640}, {480, 320}, 2, "res_gfx_m"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        engine::HeadlessHost caseHost(c.frame);
        TQPRJApplication app;
        // Called directly instead of through run(), so that only the display set-up is exercised.
        app.loadDirector();
        const engine::Director* director = engine::Director::getInstance();
        EXPECT_NEAR(director->getWinSize().width, c.win.width, 1e-3);
        EXPECT_NEAR(director->getWinSize().height, c.win.height, 1e-3);
        EXPECT_EQ(director->getContentScaleFactor(), c.contentScale);
        EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 60.0f);
        // The vectors are compared in order: the graphics set chosen for the frame has to come
        // before the common and the sound directories.
        const std::vector<std::string> expectedPaths = {c.resources, "res_common", "res_snd_ogg"};
        EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(), expectedPaths);
    }
}

TEST_F(TQPRJApplicationTest, LaunchesAreCountedAndFirstUseRunsOnce) {
    CountingApplication& first = launch();
    EXPECT_EQ(first.firstUseCalls, 1);
    EXPECT_EQ(TQSettingsManager::sharedManager()->getInt("ncs_tqgk_alc"), 1);
    EXPECT_EQ(TQSettingsManager::sharedManager()->getString("ncs_tqgk_appv"), "1.0");
    quit();

    // quit() destroyed the first application, so `first` must not be used from here on. The second
    // object counts its hook calls from 0 again.
    CountingApplication& second = launch();
    EXPECT_EQ(second.firstUseCalls, 0);
    EXPECT_EQ(TQSettingsManager::sharedManager()->getInt("ncs_tqgk_alc"), 2);
}

// A count left by a damaged or edited store neither wraps round nor goes below zero.
TEST_F(TQPRJApplicationTest, LaunchCountNeverWrapsNorGoesNegative) {
    struct Case {
        const char* name;
        const char* stored;  // the text in the store before the launch
        int counted;
        int firstUseCalls;
    };
    // 2147483647 is the largest 32-bit int, so adding one to it would overflow; the count has to
    // stay there. Negative counts are taken as no launch at all: -5 becomes 1, not -4, and the
    // first-use hook runs again.
    const Case kCases[] = {
        {"the largest count stays there", "2147483647", 2147483647, 0},
        {"a 20-digit count is the largest", "99999999999999999999", 2147483647, 0},
        {"one below the largest reaches it", "2147483646", 2147483647, 0},
        {"a negative count starts again as the first launch", "-5", 1, 1},
        {"the smallest int starts again as the first launch", "-2147483648", 1, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // storeBeforeLaunch() takes a plain function pointer, and only a lambda without captures
        // converts to one. The static lets the lambda reach the case's value. It is assigned on a
        // separate line because a static's initialiser runs only once, which would keep the first
        // case's text.
        static const char* stored = nullptr;
        stored = c.stored;
        storeBeforeLaunch([](TQSettingsManager* settings) {
            // Stored as text, since a 20-digit count could not be passed as an int.
            settings->setString(stored, TQGKApplication::kLaunchCountKey);
        });
        CountingApplication& app = launch();
        EXPECT_EQ(app.firstUseCalls, c.firstUseCalls);
        EXPECT_EQ(TQSettingsManager::sharedManager()->getInt(TQGKApplication::kLaunchCountKey),
                  c.counted);
        quit();
        // With the manager gone too, the value below is read straight from the store and not from
        // settings still held in memory.
        TQSettingsManager::purgeManager();
        EXPECT_EQ(engine::KeyValueStore::getInstance()->getIntegerForKey(
                      TQGKApplication::kLaunchCountKey),
                  c.counted)
            << "what the next run finds";
        // The check above opened the store again. It is closed here so that the next case starts
        // with none open.
        engine::KeyValueStore::purgeInstance();
    }
}

TEST_F(TQPRJApplicationTest, VersionMigrationCarriesAchievementFlagsFromVersionOnePointZero) {
    engine::HeadlessHost setupHost;
    TQSettingsManager* settings = TQSettingsManager::sharedManager();
    settings->load();
    // The setters take the value first and the key second. Only 0003 and 0013 are set under the
    // old prefix; 0004 is left unset for the last check.
    settings->setBool(true, "grp.tolmo.ach.0003");
    settings->setBool(true, "grp.tolmo.ach.0013");

    TQPRJApplication app;
    // The current version comes first, the stored one second. This call has to precede the one
    // with 1.0, since once that has copied the flags, this check could no longer tell whether 0.9
    // is left alone.
    app.appVersionsDiffLogic(engine::String::create("1.1"), engine::String::create("0.9"));
    EXPECT_FALSE(settings->getBool("tolmo.ach.0003")) << "only a stored 1.0 is migrated";

    app.appVersionsDiffLogic(engine::String::create("1.1"), engine::String::create("1.0"));
    EXPECT_TRUE(settings->getBool("tolmo.ach.0003"));
    EXPECT_TRUE(settings->getBool("tolmo.ach.0013"));
    // A flag that was never earned under its old name must not appear under the new one.
    EXPECT_FALSE(settings->getBool("tolmo.ach.0004"));
}

TEST_F(TQPRJApplicationTest, PlayTimeEarnsItsAchievementsAtThirtyAndOneHundredTwentyMinutes) {
    struct Case {
        const char* name;
        int storedMinutes;
        std::vector<std::string> earned;
    };
    // An achievement is earned on reaching its exact minute, not on being past it: 119 + 1 = 120
    // earns 0010 but not 0009 again, and 31 + 1 = 32 earns nothing.
    const Case kCases[] = {
        {"29 minutes stored: the thirtieth earns 0009", 29, {"tolmo.ach.0009"}},
        {"119 minutes stored: the hundred-twentieth earns 0010", 119, {"tolmo.ach.0010"}},
        {"31 minutes stored: nothing more from the timer", 31, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        static int minutes;
        minutes = c.storedMinutes;
        storeBeforeLaunch([](TQSettingsManager* s) { s->setInt(minutes, "ncs_tqgk_ttsia"); });
        // launch() does not clear the recorder, so the achievement of the previous case would
        // otherwise be found again.
        TQRecordingPopupQueues::getDefault()->clear();

        CountingApplication& app = launch();
        EXPECT_EQ(app.getTimeSpentInApp(), c.storedMinutes);
        // A minute is 60 * 60 = 3600 frames. After 3599 the stored value has to be unchanged, and
        // the single step below completes the minute.
        host->step(60 * kFramesPerSecond - 1);
        EXPECT_TRUE(achievements().empty()) << "a second early";
        EXPECT_EQ(app.getTimeSpentInApp(), c.storedMinutes);
        host->step(1);
        EXPECT_EQ(app.getTimeSpentInApp(), c.storedMinutes + 1);
        EXPECT_EQ(achievements(), c.earned);
        quit();
        // quit() purged the store, so this opens it afresh and reads what was saved.
        EXPECT_EQ(engine::KeyValueStore::getInstance()->getIntegerForKey("ncs_tqgk_ttsia"),
                  c.storedMinutes + 1)
            << "quit stores the minutes";
        engine::KeyValueStore::purgeInstance();
    }
}

TEST_F(TQPRJApplicationTest, PauseStopsTheClockAndSavesTheMinutes) {
    launch();
    host->step(60 * kFramesPerSecond);
    application->applicationDidEnterBackground();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    // Read while the application is still alive: the minutes have to be saved on entering the
    // background, as a mobile system may end a process there without a proper quit.
    EXPECT_EQ(engine::KeyValueStore::getInstance()->getIntegerForKey("ncs_tqgk_ttsia"), 1);

    // Two minutes of frames, which would bring the count to 3 if the clock still ran.
    host->step(120 * kFramesPerSecond);
    EXPECT_EQ(application->getTimeSpentInApp(), 1) << "no minutes in the background";
    application->applicationWillEnterForeground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
}

// Frames from launch: the splash fades in from black over 1 s and its timeline starts when that
// fade has finished; the title then fades in through black over 1 s.
constexpr unsigned kSplashEntered = kFramesPerSecond;
// Counted from the end of the fade-in, so the splash is over 60 + 360 = 420 frames after launch,
// and the title stands after 60 more, at frame 480.
constexpr unsigned kSplashTimeline = 6 * kFramesPerSecond;
constexpr unsigned kTitleFade = kFramesPerSecond;

TEST_F(TQPRJApplicationTest, SplashWithoutVideoOpensTheTitleSixSecondsAfterItsEntry) {
    // Marks the video as already played, so that the splash leads directly to the title.
    storeBeforeLaunch([](TQSettingsManager* s) { s->setBool(true, "tqgk_ss_lv"); });
    launch();
    host->step(kSplashEntered - 1);
    EXPECT_TRUE(engine::Director::getInstance()->isTransitionRunning());
    host->step(1);
    EXPECT_EQ(runningSceneName(), "TQGKSplashScreen");
    // Reaches frame 419, the last one on the splash. The next step starts the fade to the title.
    host->step(kSplashTimeline - 1);
    EXPECT_EQ(runningSceneName(), "TQGKSplashScreen");
    host->step(1);
    EXPECT_TRUE(engine::Director::getInstance()->isTransitionRunning()) << "the title fades in";
    host->step(kTitleFade);
    EXPECT_EQ(runningSceneName(), "ZonesGridSelection");
}

TEST_F(TQPRJApplicationTest, SplashPlaysTheIntroVideoOnceThenOpensTheTitle) {
    launch();
    // No flag was stored before this launch, so at frame 420 the video's turn comes instead of the
    // title's fade.
    host->step(kSplashEntered + kSplashTimeline);
    EXPECT_TRUE(TQSettingsManager::sharedManager()->getBool("tqgk_ss_lv"))
        << "the flag is set before the video starts";
    EXPECT_FALSE(engine::Director::getInstance()->isTransitionRunning()) << "the video comes first";
    // Without a video player the video ends at once; the title follows after two short
    // hand-overs (0.05 s each) and its 1 s fade.
    host->step(kTitleFade);
    // At frame 480 the title would stand if there were no video. The two hand-overs of 0.05 s add
    // 3 frames each, so the 10 frames below are enough, with 4 to spare.
    EXPECT_NE(runningSceneName(), "ZonesGridSelection");
    host->step(10);
    EXPECT_EQ(runningSceneName(), "ZonesGridSelection");
    quit();

    // The flag survives the run: the next launch goes to the title without the video.
    launch();
    EXPECT_TRUE(TQSettingsManager::sharedManager()->getBool("tqgk_ss_lv"));
}

TEST_F(TQPRJApplicationTest, BackKeyOnTheSplashClosesTheApplicationAtAnyMoment) {
    // Frames 60, 160, 360 and 419: the first and the last frame of the splash's timeline and two
    // in between. All lie before frame 420, where the splash would hand over.
    for (unsigned frame : {kSplashEntered, kSplashEntered + 100, kSplashEntered + 300,
                           kSplashEntered + kSplashTimeline - 1}) {
        SCOPED_TRACE(frame);
        launch();
        host->step(frame);
        EXPECT_EQ(runningSceneName(), "TQGKSplashScreen");
        host->backKey();
        // The key press is handled while frames run, so the end request is looked for only after
        // stepping.
        host->step(2);
        EXPECT_TRUE(engine::Director::getInstance()->isEndRequested());
        quit();
    }
}

}  // namespace

namespace {

TEST_F(TQPRJApplicationTest, TheRatingPromptIsSetUpAndQuitEndsThePopUpServices) {
    launch();
    TQRatingManager* rating = TQRatingManager::sharedManager();
    EXPECT_EQ(rating->getTitle(), TQTextManager::sharedManager()->getLine(10));
    // Without the checks for empty text, a missing line or address would pass, as two empty
    // strings are equal.
    EXPECT_FALSE(rating->getTitle().empty());
    EXPECT_EQ(rating->getUrl(), TQConfig::shared().getString(TQConfig::kStoreUrlKey));
    EXPECT_FALSE(rating->getUrl().empty());
    // Asking for the managers makes sure that they exist before quit(). Otherwise hasManager()
    // could be false below without quit() having ended anything.
    TQSocialGamingManager::sharedManager();
    TQDialogBoxManager::sharedManager();
    quit();
    EXPECT_FALSE(TQRatingManager::hasManager());
    EXPECT_FALSE(TQSocialGamingManager::hasManager());
    EXPECT_FALSE(TQSocialGamingNotificationManager::hasManager());
    EXPECT_FALSE(TQDialogBoxManager::hasManager());
}

}  // namespace

namespace {

// A store damaged since the last run: the player is told over the title, once the splash is
// gone (a message shown over the splash would go with it), that progress may be lost; an intact
// store tells nothing.
TEST_F(TQPRJApplicationTest, ADamagedStoreIsToldOverTheTitle) {
    for (bool damaged : {true, false}) {
        SCOPED_TRACE(damaged ? "damaged" : "intact");
        // Each pass needs a fixture as new as a separate test would have, so the fixture is ended
        // and set up again by hand. The directory itself lives as long as the test object, so its
        // contents are removed in between.
        TearDown();
        for (const auto& entry : std::filesystem::directory_iterator(dataDir.getPath())) {
            std::filesystem::remove_all(entry.path());
        }
        SetUp();
        storeBeforeLaunch([](TQSettingsManager* s) {
            s->setBool(true, "tqgk_ss_lv");
            s->setInt(3, "tlm_l1_01.svg_s");
        });
        const std::string store = dataDir.getPath() + "/settings.plist";
        if (damaged) {
            // The text has to be read before the file is opened with "wb", which empties it at
            // once. Writing back 8 / 10 of it cuts off the end: of 1000 bytes, 800 remain.
            const std::string good = engine::test::readText(store);
            std::FILE* file = std::fopen(store.c_str(), "wb");
            ASSERT_NE(file, nullptr);
            std::fwrite(good.data(), 1, good.size() * 8 / 10, file);
            std::fclose(file);
        }
        launch();
        // (A cut store may have lost the video's flag: the video then ends at once.)
        host->step(kSplashEntered + kSplashTimeline + kTitleFade + 10);
        // The 490 frames stepped cover both ways to the title: 480 without the video, and 6 more
        // for the hand-overs if the cut lost its flag.
        EXPECT_EQ(runningSceneName(), "ZonesGridSelection");
        size_t told = 0;
        // Counts only requests with exactly this text, so other dialogs do not matter, and a
        // message told twice fails as well as one not told.
        for (const auto& request : TQRecordingPopupQueues::getDefault()->getDialogBoxRequests()) {
            told += request.text ==
                            "Your progress file was damaged. What could be read has "
                            "been restored."
                        ? 1
                        : 0;
        }
        EXPECT_EQ(told, damaged ? 1u : 0u);
        quit();
    }
}

}  // namespace
