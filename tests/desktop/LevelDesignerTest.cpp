#include "desktop/LevelDesigner.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "../engine/FileTestSupport.h"
#include "../engine/GLTestSupport.h"
#include "desktop/DesignerOverlay.h"
#include "desktop/DesktopHost.h"
#include "desktop/HostOptions.h"
#include "desktop/WindowHost.h"
#include "engine/renderer/Screenshot.h"
#include "game/level/TQPRJGameNode.h"
#include "game/replay/TLMLevelRun.h"
#include "tests/support/SingleInstances.h"

namespace {

// The window is driven frame by frame through the host's hook; nothing waits on the clock. Each
// step waits for its condition for at most this many display frames (minutes on a loaded
// machine), and the test fails naming the step that never came.
constexpr long kPatienceFrames = 6000;

const std::string kLevelFixture = std::string(TLM_FIXTURES_DIR) + "/replays/chickens_to_door.svg";

// The level's file written anew as an editor that saves through a new file and a rename does.
void saveByRename(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".saving";
    engine::test::writeText(temporary, text);
    std::filesystem::rename(temporary, path);
}

std::string withoutThirdChicken(std::string level) {
    const size_t at = level.find("    <rect id=\"chicken-3\"");
    const size_t end = level.find('\n', at);
    level.erase(at, end - at + 1);
    return level;
}

const TQPRJGameNode* runningLevel() {
    return TLMLevelRun::getRunningLevel();
}

// A level run in the window (tlm --level FILE --watch), with the steps of one test played by its
// frame hook: each step is a condition to wait for and what to do once it holds.
class LevelDesignerTest : public tlmtest::SingleInstancesTest {
  protected:
    struct Step {
        const char* name;
        std::function<bool()> ready;
        std::function<void()> act;
    };

    void SetUp() override {
        const char* x11 = std::getenv("DISPLAY");
        if (x11 == nullptr || *x11 == '\0') {
            GTEST_SKIP() << "no display; ctest runs these under xvfb-run (level_designer_xvfb)";
        }
        engine::disableShaderDiskCache();
        ASSERT_TRUE(dir.isValid());
        levelPath = dir / "level.svg";
        original = engine::test::readText(kLevelFixture);
        engine::test::writeText(levelPath, original);
        options.level = levelPath;
        options.watch = true;
        options.dataDir = dir / "data";
        options.frameSize = engine::Size(960, 640);
        options.frames = kPatienceFrames * 4;
    }

    // Runs the window until every step has been done; the failed step is named.
    void play(std::vector<Step> steps) {
        DesktopHost host(options);
        size_t next = 0;
        long waited = 0;
        host.setWindowFrameHook([&](long) {
            if (next >= steps.size()) {
                return;
            }
            if (++waited > kPatienceFrames) {
                ADD_FAILURE() << "never came: " << steps[next].name;
                host.getWindow()->requestQuit();
                next = steps.size();
                return;
            }
            current = &host;
            if (steps[next].ready()) {
                steps[next].act();
                ++next;
                waited = 0;
                if (next == steps.size()) {
                    host.getWindow()->requestQuit();
                }
            }
        });
        ASSERT_EQ(host.runWindow(), 0);
        EXPECT_EQ(next, steps.size());
        finalReport = host.makeReport(0);
        current = nullptr;
    }

    LevelDesigner& designer() const { return *current->getDesigner(); }
    WindowHost& window() const { return *current->getWindow(); }
    long levelFrame() const { return current->getLevelRun()->getLevelFrame(); }
    void key(int32_t code) const { window().pushKey(code); }

    engine::test::TempDirectory dir;
    std::string levelPath;
    std::string original;
    HostOptions options;
    DesktopHost* current = nullptr;
    nlohmann::json finalReport;
};

TEST_F(LevelDesignerTest, ASavedLevelIsReadAgainInPlaceAndADamagedOneKeepsTheLevelRunning) {
    const std::string picture = std::string(TLM_TEST_OUTPUT_DIR) + "/level_designer_window.png";
    std::remove(picture.c_str());
    bool pictureWritten = false;
    const DesktopHost* firstHost = nullptr;
    play({
        {"the level runs", [&] { return runningLevel() != nullptr && levelFrame() > 2; },
         [&] {
             firstHost = current;
             EXPECT_EQ(runningLevel()->getChickensCount(), 3);
             saveByRename(levelPath, withoutThirdChicken(original));
         }},
        {"the saved level restarted with two chickens",
         [&] {
             return designer().getReloads() == 1 && runningLevel() != nullptr && levelFrame() > 2;
         },
         [&] {
             EXPECT_EQ(runningLevel()->getChickensCount(), 2);
             EXPECT_EQ(current, firstHost) << "the same process and window";
             // Damaged in place, half written.
             engine::test::writeText(levelPath, original.substr(0, original.size() / 2));
         }},
        {"the damaged write refused", [&] { return designer().getRefusedReloads() == 1; },
         [&] {
             EXPECT_NE(designer().getReadError().find("not an XML document"), std::string::npos)
                 << designer().getReadError();
             const std::string shown =
                 designer().getOverlay()->getText(DesignerOverlay::Block::Message);
             EXPECT_NE(shown.find(designer().getReadError()), std::string::npos) << shown;
             ASSERT_NE(runningLevel(), nullptr);
             EXPECT_EQ(runningLevel()->getChickensCount(), 2) << "the level before it runs on";
             // A look at the window: the physics drawing with names, the keys, the message.
             key(SDLK_F4);
             key(SDLK_F1);
         }},
        {"the overlay drawn", [&] { return !designer().getOverlay()->getObjectNames().empty(); },
         [&] {
             engine::Screenshot shot;
             pictureWritten = shot.capture(window().getViewport()) && shot.saveToFile(picture);
             // Each object by its kind and registry index, a chicken with its state.
             const auto names = designer().getOverlay()->getObjectNames();
             EXPECT_NE(std::find(names.begin(), names.end(), "Tolmo 3"), names.end())
                 << testing::PrintToString(names);
             EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const std::string& name) {
                 return name.rfind("Chicken 4 ", 0) == 0 && name.size() > 10;
             })) << testing::PrintToString(names);
             // Saved whole again: read, and the message is gone.
             saveByRename(levelPath, original);
         }},
        {"the next save read",
         [&] { return designer().getReloads() == 2 && runningLevel() != nullptr; },
         [&] {
             EXPECT_EQ(runningLevel()->getChickensCount(), 3);
             EXPECT_TRUE(designer().getReadError().empty());
         }},
    });
    EXPECT_TRUE(pictureWritten) << picture;
    EXPECT_EQ(finalReport["designer"]["reloads"], 2);
    EXPECT_EQ(finalReport["designer"]["refusedReloads"], 1);
}

TEST_F(LevelDesignerTest, PausedTheGameStandsStillAndAStepAdvancesExactlyOneFrame) {
    long held = -1;
    long shownFrames = 0;
    play({
        {"the level runs", [&] { return runningLevel() != nullptr && levelFrame() > 2; },
         [&] { key(SDLK_SPACE); }},
        {"paused", [&] { return designer().isPaused(); },
         [&] {
             held = levelFrame();
             shownFrames = 0;
         }},
        {"ten frames shown while paused", [&] { return ++shownFrames > 10; },
         [&] {
             EXPECT_EQ(levelFrame(), held) << "nothing is stepped while paused";
             key(SDLK_PERIOD);
         }},
        {"one frame stepped", [&] { return levelFrame() != held; },
         [&] {
             EXPECT_EQ(levelFrame(), held + 1);
             shownFrames = 0;
         }},
        {"ten more frames shown", [&] { return ++shownFrames > 10; },
         [&] {
             EXPECT_EQ(levelFrame(), held + 1) << "a step is one frame";
             EXPECT_TRUE(designer().isPaused());
             key(SDLK_SPACE);
         }},
        {"running again", [&] { return levelFrame() > held + 3; },
         [&] { EXPECT_FALSE(designer().isPaused()); }},
    });
}

// A recording made in the window (F6) plays headless to the same report.
TEST_F(LevelDesignerTest, ARecordingMadeInTheWindowReplaysHeadlessToTheSameReport) {
    options.watch = false;
    options.stopAtEnd = true;
    // The hero's centre, (52, 46) in the level layer, in window pixels of the 960x640 frame.
    const int heroX = 104;
    const int heroY = (320 - 46) * 2;
    play({
        {"the level runs", [&] { return runningLevel() != nullptr && levelFrame() > 2; },
         [&] {
             key(SDLK_F6);
             // Four frames a display frame: the flock reaches the door sooner.
             key(SDLK_5);
         }},
        {"recording", [&] { return designer().isRecording(); },
         [&] {
             window().pushMouseButton(true, heroX, heroY);
             window().pushMouseMotion(heroX + 6, heroY, true);
         }},
        {"the hero held", [&] { return levelFrame() > 20; },
         [&] { window().pushMouseButton(false, heroX + 6, heroY); }},
        // The run ends at the win (--stop-at-end); the recording is closed with the run.
        {"the level over", [] { return TLMLevelRun::isLevelOver(); }, [] {}},
    });
    const std::string recording = finalReport["designer"]["lastRecording"];
    ASSERT_FALSE(recording.empty());
    EXPECT_EQ(recording.rfind(options.dataDir + "/replays/level_", 0), 0u) << recording;
    ASSERT_EQ(finalReport["state"], "won");

    HostOptions headless;
    headless.headless = true;
    headless.level = levelPath;
    headless.replayFile = recording;
    headless.frames = 20000;
    headless.stopAtEnd = true;
    headless.noDraw = true;
    headless.dataDir = dir / "headless_data";
    nlohmann::json replayed;
    {
        DesktopHost host(headless);
        ASSERT_EQ(host.runHeadless(), 0);
        replayed = host.makeReport(0);
    }
    for (const char* key : {"state", "levelFrames", "chickens", "puzzles", "stars", "bodies"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(replayed[key], finalReport[key]);
    }
}

}  // namespace
