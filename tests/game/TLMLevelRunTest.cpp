// A level run from a replay in the real level scene: inputs reach the level at their level frames
// in the level layer's points (also when the layer is shifted), the player's inputs become replay
// lines of the same points, and the report describes the level.

#include "game/replay/TLMLevelRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlockTestSupport.h"
#include "engine/director/Director.h"

namespace {

using Kind = TLMReplayInput::Kind;

class TLMLevelRunTest : public flocktest::FlockTest {
  protected:
    void SetUp() override {
        FlockTest::SetUp();
        loadLevel("door_on_floor.svg");
        hero = dynamic_cast<Tolmo*>(level->getClosestBNOfObjectType(2, b2Vec2(0.0f, 0.0f)));
        ASSERT_NE(hero, nullptr);
        // A wide screen's shift: replay points are the layer's, not the screen's.
        level->setPosition(33.0f, 0.0f);
        runScene();
    }

    // One frame as a host runs it.
    void frame(TLMLevelRun& run) {
        run.beforeFrame();
        host.step(1);
        run.afterFrame();
    }

    Tolmo* hero = nullptr;
};

TEST_F(TLMLevelRunTest, InputsArriveAtTheirLevelFramesInTheLayersPoints) {
    // The hero's centre, (1.3, 0.85) m, is (52, 34) in the layer.
    TLMLevelRun run({{0, Kind::Down, engine::Vec2(52, 34)},
                     {2, Kind::Move, engine::Vec2(120, 34)},
                     {4, Kind::Up, engine::Vec2(120, 34)}});
    EXPECT_EQ(run.getLevelFrame(), -1);
    frame(run);
    EXPECT_TRUE(hero->isTouched());
    EXPECT_TRUE(level->isLevelStarted());
    frame(run);
    frame(run);
    EXPECT_TRUE(hero->isTouched());
    frame(run);
    frame(run);
    EXPECT_FALSE(hero->isTouched());
    EXPECT_EQ(run.getLevelFrame(), 5);
    EXPECT_EQ(level->getGameState(), kTQGKGameStatePlaying);
}

TEST_F(TLMLevelRunTest, ThePlayersInputsBecomeReplayLinesOfTheSamePoints) {
    TLMLevelRun run;
    TLMReplayInput input;
    engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 pixel = director->convertPointsToFrame(engine::Vec2(85, 34));
    frame(run);
    frame(run);
    ASSERT_TRUE(run.recordInput(Kind::Down, pixel, input));
    EXPECT_EQ(input.frame, 2);
    EXPECT_EQ(input.kind, Kind::Down);
    EXPECT_NEAR(input.point.x, 52.0f, 1e-3);
    EXPECT_NEAR(input.point.y, 34.0f, 1e-3);
    EXPECT_EQ(TLMReplay::formatLine(input), "2 down 52.00 34.00");
}

TEST_F(TLMLevelRunTest, TheReportDescribesTheLevel) {
    TLMLevelRun run;
    frame(run);
    nlohmann::json report;
    run.addToReport(report);
    // Nothing grabbed the hero: the level waits.
    EXPECT_EQ(report["state"], "loading");
    EXPECT_EQ(report["levelFrames"], 1);
    EXPECT_EQ(report["chickens"]["total"], 1);
    EXPECT_EQ(report["chickens"]["saved"], 0);
    EXPECT_EQ(report["puzzles"]["total"], 0);
    EXPECT_EQ(report["stars"], 0);
    ASSERT_EQ(report["bodies"].size(), level->getRegistry().size());
    EXPECT_EQ(report["records"]["plays"], 1);
    level->gameOver();
    EXPECT_TRUE(TLMLevelRun::isLevelOver());
    run.addToReport(report);
    EXPECT_EQ(report["state"], "gameover");
    struct Case {
        uint32_t state;
        const char* name;
    };
    for (const Case& c : std::vector<Case>{{kTQGKGameStateLoading, "loading"},
                                           {kTQGKGameStatePaused, "paused"},
                                           {kTQGKGameStatePlaying, "playing"},
                                           {kTQGKGameStateGameOver, "gameover"},
                                           {kTQGKGameStateWon, "won"}}) {
        EXPECT_STREQ(TLMLevelRun::stateName(c.state), c.name);
    }
}

}  // namespace
