// A long run without a sound device keeps its memory flat: 100 plays of level 1-1 in one
// application (the hero grabbed, the flock walking), as a player restarting a level again and
// again (or a soak run) plays them, with the player the application picks itself where no device
// exists. The peak resident size after the
// first plays (everything a level loads is loaded by then) may grow only by kGrowthBoundBytes over
// the remaining 90 plays.
//
// Run as its own test entry (tests/CMakeLists.txt) with a small AddressSanitizer quarantine:
// ASan otherwise holds up to 256 MB of freed blocks before it reuses any, which would count as
// growth.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TQGameKit/ui/TQPopupQueues.h"
#include "TQGameKit/ui/TQRecordingPopupQueues.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/RecordingAudioPlayer.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/KeyValueStore.h"
#include "game/application/TQPRJApplication.h"
#include "game/replay/TLMLevelRun.h"
#include "game/replay/TLMReplay.h"
#include "tests/engine/FileTestSupport.h"
#include "tests/support/GameSingleInstances.h"

namespace {

constexpr int kPlays = 100;
constexpr int kWarmUpPlays = 10;
// Frames of each play once the level runs: the hero grabbed, the flock walking (an effect a
// step), the music.
constexpr int kFramesPerPlay = 800;
// Allowed growth of the peak resident size over the plays after the warm-up. Measured under
// ASan (quarantine 8 MB): 0 kB with the null player; 6.2 MB with the recording player in its
// place, which this bound catches three times over.
constexpr long kGrowthBoundBytes = 2L * 1024 * 1024;

// A field of /proc/self/status in bytes ("VmHWM" the peak resident size, "VmRSS" the current
// one); -1 where there is none.
long statusBytes(const char* field) {
    std::FILE* file = std::fopen("/proc/self/status", "r");
    if (file == nullptr) {
        return -1;
    }
    char line[256];
    long kilobytes = -1;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, file) != nullptr) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            kilobytes = std::strtol(line + length + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(file);
    return kilobytes < 0 ? -1 : kilobytes * 1024;
}

class LongRunMemoryTest : public tlmtest::GameSingleInstancesTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dataDir.isValid());
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setWritablePath(dataDir.getPath());
        files->setResourceRoot(TLM_BUILT_RESOURCES);
        TQPopupQueues::setShared(TQRecordingPopupQueues::getDefault());
        host = std::make_unique<engine::HeadlessHost>(engine::Size(960, 640));
        // The player the game picks for itself: no test player is installed.
        engine::AudioPlayer::end();
        application = std::make_unique<TQPRJApplication>();
        ASSERT_TRUE(application->run());
    }

    void TearDown() override {
        application.reset();
        engine::KeyValueStore::purgeInstance();
        host.reset();
        engine::AudioPlayer::end();
        TQPopupQueues::setShared(nullptr);
        TQRecordingPopupQueues::getDefault()->clear();
        GameSingleInstancesTest::TearDown();
    }

    // Starts the level and plays it until kFramesPerPlay frames after it runs.
    void play() {
        std::string error;
        ASSERT_TRUE(TLMLevelRun::startLevel("tlm_l1_01.svg", error)) << error;
        std::vector<TLMReplayInput> inputs;
        ASSERT_TRUE(TLMReplay::load(
            std::string(TLM_FIXTURES_DIR) + "/replays/grab_hero_once.replay", inputs, error))
            << error;
        TLMLevelRun run(std::move(inputs));
        for (int frame = 0; frame < 1200 && run.getLevelFrame() < kFramesPerPlay; ++frame) {
            run.beforeFrame();
            host->step(1);
            run.afterFrame();
        }
        ASSERT_GE(run.getLevelFrame(), kFramesPerPlay);
        // The recorded dialog requests are the test's own, not the game's.
        TQRecordingPopupQueues::getDefault()->clear();
    }

    engine::test::TempDirectory dataDir;
    std::unique_ptr<engine::HeadlessHost> host;
    std::unique_ptr<TQPRJApplication> application;
};

TEST_F(LongRunMemoryTest, DISABLED_HundredPlaysKeepThePeakResidentSizeFlat) {
    ASSERT_GT(statusBytes("VmHWM"), 0) << "no /proc/self/status";
    // No sound device here, and never a player that records.
    ASSERT_EQ(dynamic_cast<engine::RecordingAudioPlayer*>(engine::AudioPlayer::getInstance()),
              nullptr);
    for (int i = 0; i < kWarmUpPlays; ++i) {
        play();
    }
    const long peakAfterWarmUp = statusBytes("VmHWM");
    for (int i = kWarmUpPlays; i < kPlays; ++i) {
        play();
    }
    const long peakAfterAll = statusBytes("VmHWM");
    std::printf("peak resident size: %ld kB after %d plays, %ld kB after %d (%+ld kB)\n",
                peakAfterWarmUp / 1024, kWarmUpPlays, peakAfterAll / 1024, kPlays,
                (peakAfterAll - peakAfterWarmUp) / 1024);
    EXPECT_LT(peakAfterAll - peakAfterWarmUp, kGrowthBoundBytes);
}

}  // namespace
