/*
 * Drives the video manager with a fake mute switch, a counting delegate and a recording platform
 * bridge, so no real video plays and the test decides when it ends. playVideo stops the director's
 * animation, silences the sound and hands the path to the bridge; videoEnded undoes the first two
 * and tells the delegate. When a video cannot start, the same ending comes from the next frame
 * instead. The manager is shared, so tests that loop over cases purge it while the case's delegate
 * and switch still exist.
 */
#include "TQGameKit/services/TQVideoPlayerManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../engine/FileTestSupport.h"
#include "RecordingPlatformBridge.h"
#include "TQGameKit/services/TQAudioMuteSwitch.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/KitSingleInstances.h"

namespace {

using engine::test::TempDirectory;
using kit::test::RecordingPlatformBridge;

// The audio engine's mute switch, reduced to its flag and a log of changes.
class FakeMuteSwitch : public TQAudioMuteSwitch {
  public:
    // The object is the current switch for exactly as long as it lives. Its destructor sets none
    // rather than the one before, so two must not overlap.
    explicit FakeMuteSwitch(bool muted) : muted(muted) { TQAudioMuteSwitch::setCurrent(this); }
    ~FakeMuteSwitch() override { TQAudioMuteSwitch::setCurrent(nullptr); }
    bool isMute() override { return muted; }
    void setMuteForNow(bool value) override {
        muted = value;
        // Logs each call, even one that repeats the current value, so an empty log proves that the
        // manager left the switch alone.
        changes.push_back(value);
    }
    bool muted;
    std::vector<bool> changes;
};

class CountingDelegate : public TQVideoPlayerDelegateProtocol {
  public:
    void vidVideoEnded() override { ++ended; }
    int ended = 0;
};

class TQVideoPlayerManagerTest : public tlmtest::KitSingleInstancesTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(directory.isValid());
        // Only the file's existence matters, since the bridge stands in for the platform and
        // nothing decodes the content.
        engine::test::writeText(directory / "intro.mp4", "not really a video");
        engine::FileUtils::getInstance()->setResourceRoot(directory.getPath());
        // Animation must be running beforehand, or finding it stopped after playVideo would prove
        // nothing.
        director()->startAnimation();
    }
    static engine::Director* director() { return engine::Director::getInstance(); }
    static TQVideoPlayerManager* player() { return TQVideoPlayerManager::sharedManager(); }
    // One frame of the main thread: handed-over work runs.
    static void runFrame() { director()->mainLoop(1.0f / 60.0f); }

    TempDirectory directory;
    RecordingPlatformBridge bridge;
};

TEST_F(TQVideoPlayerManagerTest, SoundIsSilencedDuringTheVideoAndRestoredToItsStateBefore) {
    struct Case {
        const char* name;
        bool mutedBefore;
        std::vector<bool> changesWhilePlaying;
        std::vector<bool> changesAfterEnd;
    };
    // With sound on, the start logs true and the end adds false. With sound already muted, neither
    // step calls the switch, so the end cannot unmute what the video did not mute.
    const Case kCases[] = {
        {"sound on", false, {true}, {true, false}},
        {"already muted stays muted", true, {}, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        FakeMuteSwitch muteSwitch(c.mutedBefore);
        CountingDelegate delegate;
        player()->setDelegate(&delegate);

        player()->playVideo("intro.mp4");
        EXPECT_FALSE(director()->isAnimating());
        EXPECT_TRUE(muteSwitch.muted);
        EXPECT_EQ(muteSwitch.changes, c.changesWhilePlaying);
        EXPECT_EQ(player()->isSoundMutedBefore(), c.mutedBefore);
        EXPECT_EQ(delegate.ended, 0);

        player()->videoEnded();
        EXPECT_TRUE(director()->isAnimating());
        EXPECT_EQ(muteSwitch.muted, c.mutedBefore);
        EXPECT_EQ(muteSwitch.changes, c.changesAfterEnd);
        EXPECT_EQ(delegate.ended, 1);
        // Purged before the delegate and the switch of this case go out of scope, so the next case
        // starts with a new manager that knows neither.
        TQVideoPlayerManager::purgeManager();
    }
}

TEST_F(TQVideoPlayerManagerTest, ThePlatformGetsTheFullPathFromTheSearchPaths) {
    player()->playVideo("intro.mp4");
    EXPECT_EQ(bridge.calls, std::vector<std::string>{"playVideo " + (directory / "intro.mp4")});
    EXPECT_TRUE(player()->isPlaying());
    // The platform has not reported the end: frames do not end it.
    runFrame();
    EXPECT_TRUE(player()->isPlaying());
    EXPECT_FALSE(director()->isAnimating());
}

TEST_F(TQVideoPlayerManagerTest, AVideoThatCannotPlayEndsAtTheNextFrameNotDuringTheCall) {
    struct Case {
        const char* name;
        const char* file;
        bool platformStarts;
        size_t bridgeCalls;
    };
    // A missing file is noticed before the bridge is asked, hence 0 calls; in the second case the
    // bridge is asked once and refuses.
    const Case kCases[] = {
        {"file not found", "missing.mp4", true, 0},
        {"platform cannot play", "intro.mp4", false, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The bridge belongs to the fixture and outlives each case, so its calls would otherwise
        // add up.
        bridge.calls.clear();
        bridge.videoStarts = c.platformStarts;
        FakeMuteSwitch muteSwitch(false);
        CountingDelegate delegate;
        player()->setDelegate(&delegate);

        player()->playVideo(c.file);
        EXPECT_EQ(bridge.calls.size(), c.bridgeCalls);
        EXPECT_EQ(delegate.ended, 0) << "the caller is still starting the video";
        EXPECT_TRUE(player()->isPlaying());

        // The director's animation is stopped at this point, yet its main loop still runs the
        // handed-over ending, which starts the animation again.
        runFrame();
        EXPECT_EQ(delegate.ended, 1);
        EXPECT_FALSE(player()->isPlaying());
        EXPECT_TRUE(director()->isAnimating());
        EXPECT_FALSE(muteSwitch.muted);
        TQVideoPlayerManager::purgeManager();
    }
}

// Passing null leaves the first delegate in place; only removeDelegate clears it. The count stays
// at 1 after the second video, while the animation still resumes without a delegate.
TEST_F(TQVideoPlayerManagerTest, DelegateRulesNullIsIgnoredRemovedIsNotTold) {
    CountingDelegate first;
    player()->setDelegate(&first);
    player()->setDelegate(nullptr);
    EXPECT_EQ(player()->getDelegate(), &first);

    player()->playVideo("intro.mp4");
    player()->videoEnded();
    EXPECT_EQ(first.ended, 1);

    player()->removeDelegate();
    EXPECT_EQ(player()->getDelegate(), nullptr);
    player()->playVideo("intro.mp4");
    player()->videoEnded();
    EXPECT_EQ(first.ended, 1);
    EXPECT_TRUE(director()->isAnimating());
}

TEST_F(TQVideoPlayerManagerTest, AnEndWithoutAVideoOrASecondEndChangesNothing) {
    FakeMuteSwitch muteSwitch(false);
    CountingDelegate delegate;
    player()->setDelegate(&delegate);
    // Stopped by hand, so that an end without a video would show itself by restarting the
    // animation.
    director()->stopAnimation();
    player()->videoEnded();
    EXPECT_EQ(delegate.ended, 0);
    EXPECT_FALSE(director()->isAnimating());
    EXPECT_TRUE(muteSwitch.changes.empty());

    director()->startAnimation();
    player()->playVideo("intro.mp4");
    player()->videoEnded();
    // The player muted sound after the video (a later setting of the player's own).
    muteSwitch.setMuteForNow(true);
    // The state before the video was unmuted, so a second restore would turn the sound on again
    // against the later setting.
    player()->videoEnded();
    EXPECT_EQ(delegate.ended, 1);
    EXPECT_TRUE(muteSwitch.muted);
}

// At the second start the sound is already muted by the first. Recording the state again would
// store true, and the end would then leave the game silent.
TEST_F(TQVideoPlayerManagerTest, ASecondVideoDuringTheFirstKeepsTheSoundStateOfBefore) {
    FakeMuteSwitch muteSwitch(false);
    player()->playVideo("intro.mp4");
    player()->playVideo("intro.mp4");
    EXPECT_FALSE(player()->isSoundMutedBefore());
    player()->videoEnded();
    EXPECT_FALSE(muteSwitch.muted);
}

TEST_F(TQVideoPlayerManagerTest, WithoutAnAudioEngineTheVideoStillPlaysAndEnds) {
    // A precondition: with a switch left registered, the test would not cover the case of having
    // none. The state before the video then reads as not muted.
    ASSERT_EQ(TQAudioMuteSwitch::getCurrent(), nullptr);
    CountingDelegate delegate;
    player()->setDelegate(&delegate);
    player()->playVideo("intro.mp4");
    EXPECT_FALSE(player()->isSoundMutedBefore());
    player()->videoEnded();
    EXPECT_EQ(delegate.ended, 1);
    EXPECT_TRUE(director()->isAnimating());
}

}  // namespace
