// The level lab's pure parts: a replay cut into gestures and played with a player's slack, the
// trivial plays, the layout fingerprint and its similarity, framing, boxed-in chickens, the
// reachable stars and the rank correlation of difficulty with level number.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/tlm-level/LabInputs.h"
#include "tools/tlm-level/LabLayout.h"
#include "tools/tlm-level/LabRunner.h"

namespace {

using Kind = TLMReplayInput::Kind;

// The tests build small inputs by hand and pass them straight to the lab's functions, so no level
// file is read. Replays go through split into gestures, then jitter, and join flattens them again;
// results are compared with the source by index, which works because gesture and input counts must
// stay the same. Layout tests mostly start from one floor with a hole, so moving a point of it
// changes expected numbers in several tests. Random plays use fixed seeds, so a failure comes back
// on the next run.
TLMReplayInput in(long frame, Kind kind, float x = 0.0f, float y = 0.0f) {
    TLMReplayInput input;
    input.frame = frame;
    input.kind = kind;
    input.point = engine::Vec2(x, y);
    return input;
}

// A replay of a tutorial-closing tap, a drag with two moves, a back key and a tap.
std::vector<TLMReplayInput> sampleReplay() {
    // The gaps are narrow on purpose: the drag ends at frame 25, the back key comes at 30 and the
    // next tap at 31. A shift of a few frames makes them collide, which is what the jitter test
    // needs.
    return {in(0, Kind::Down, 240, 160), in(2, Kind::Up, 240, 160),   in(4, Kind::Down, 50, 40),
            in(10, Kind::Move, 80, 40),  in(20, Kind::Move, 120, 40), in(25, Kind::Up, 120, 40),
            in(30, Kind::Back),          in(31, Kind::Down, 200, 50), in(33, Kind::Up, 200, 50)};
}

// A gesture runs from a Down to its Up, and a back key is a gesture of its own, so nine inputs
// give groups of 2, 4, 1 and 2. Joining must lose nothing and keep the order.
TEST(LabInputsTest, SplitsAReplayIntoGesturesAndJoinsItBack) {
    const std::vector<TLMReplayInput> replay = sampleReplay();
    const std::vector<LabGesture> gestures = LabInputs::split(replay);
    ASSERT_EQ(gestures.size(), 4u);
    EXPECT_EQ(gestures[0].inputs.size(), 2u);
    EXPECT_TRUE(gestures[0].isTap());
    EXPECT_EQ(gestures[1].inputs.size(), 4u);
    EXPECT_FALSE(gestures[1].isTap()) << "a drag is no tap";
    EXPECT_TRUE(gestures[2].isBack());
    EXPECT_TRUE(gestures[3].isTap());
    const std::vector<TLMReplayInput> joined = LabInputs::join(gestures);
    ASSERT_EQ(joined.size(), replay.size());
    for (size_t i = 0; i < joined.size(); ++i) {
        EXPECT_EQ(joined[i].frame, replay[i].frame) << i;
        EXPECT_EQ(joined[i].kind, replay[i].kind) << i;
    }
    // The flag says whether the first tap closes the tutorial: 4 gestures less the back key and
    // that tap leave 2, and without the flag the tap counts, giving 3.
    EXPECT_EQ(LabInputs::playerGestureCount(gestures, true), 2)
        << "the tutorial's closing tap and the back key are not the player's gestures";
    EXPECT_EQ(LabInputs::playerGestureCount(gestures, false), 3);
}

// The slack of every jittered gesture stays within its bounds, for many seeds: the gesture as a
// whole moves by at most 6 frames and 10 points, each point by at most 3 more; gestures keep
// their order and never overlap; the closing tap stays where it was in time.
TEST(LabInputsTest, JitterKeepsEachGestureWithinThePlayersSlack) {
    const std::vector<LabGesture> gestures = LabInputs::split(sampleReplay());
    // The default slack is used here, and the limits below read its fields, so they follow a
    // change of the defaults.
    const LabSlack slack;
    bool movedInTime = false;
    bool movedInPlace = false;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        LabRandom random(seed);
        const std::vector<LabGesture> shifted = LabInputs::jitter(gestures, slack, random, true);
        ASSERT_EQ(shifted.size(), gestures.size());
        EXPECT_EQ(shifted[0].startFrame(), 0) << "the closing tap keeps its frame";
        // Starting at -1 lets the first gesture begin at frame 0 and still pass the strict
        // comparison.
        long previousEnd = -1;
        for (size_t g = 0; g < shifted.size(); ++g) {
            const LabGesture& a = gestures[g];
            const LabGesture& b = shifted[g];
            ASSERT_EQ(a.inputs.size(), b.inputs.size());
            // Strictly later, so a Down may not even share the frame of the Up before it.
            EXPECT_GT(b.startFrame(), previousEnd) << "seed " << seed << " gesture " << g;
            previousEnd = b.endFrame();
            const long delta = b.startFrame() - a.startFrame();
            // The extra 3 frames leave room for pushing. If the drag moves by +6 it ends at 31, so
            // the back key goes to 32 or later and the last tap to 33 or later, 2 past its own
            // frame 31 whatever shift it drew. The back key itself has no limit here but must
            // still keep its order.
            if (!a.isBack()) {
                // Pushed later only to keep one finger's gestures apart.
                EXPECT_LE(std::labs(delta), slack.frames + 3) << "seed " << seed << " " << g;
            }
            movedInTime = movedInTime || delta != 0;
            for (size_t k = 0; k < a.inputs.size(); ++k) {
                // The whole gesture shares one time shift, so a drag keeps its length and the pace
                // of its moves.
                EXPECT_EQ(b.inputs[k].frame - a.inputs[k].frame, delta) << "one shift a gesture";
                EXPECT_EQ(b.inputs[k].kind, a.inputs[k].kind);
                // A back key carries no touch point, so there is no place to compare.
                if (a.isBack()) {
                    continue;
                }
                const engine::Vec2 d = b.inputs[k].point - a.inputs[k].point;
                // Offset and wobble add up: 10 + 3 = 13 points on each axis at the most. The small
                // extra absorbs float rounding.
                EXPECT_LE(std::fabs(d.x), slack.offset + slack.wobble + 1e-3f);
                EXPECT_LE(std::fabs(d.y), slack.offset + slack.wobble + 1e-3f);
                movedInPlace = movedInPlace || std::fabs(d.x) > 0.5f;
            }
            // Two points of one gesture differ by the wobble alone.
            if (!a.isBack() && a.inputs.size() > 1) {
                // The shared offset cancels in the difference. With wobbles of +3 and -3 the two
                // points part by 6, hence twice the wobble.
                const engine::Vec2 d0 = b.inputs[0].point - a.inputs[0].point;
                const engine::Vec2 d1 = b.inputs[1].point - a.inputs[1].point;
                EXPECT_LE(std::fabs(d0.x - d1.x), 2.0f * slack.wobble + 1e-3f);
            }
        }
    }
    // Without these two checks a jitter that returned its input unchanged would pass every limit
    // above.
    EXPECT_TRUE(movedInTime);
    EXPECT_TRUE(movedInPlace);
}

TEST(LabInputsTest, JitterIsTheSameForTheSameSeedAndDiffersForAnother) {
    const std::vector<LabGesture> gestures = LabInputs::split(sampleReplay());
    // Two generators with the same seed, so the second call begins from the same state as the
    // first instead of carrying on its sequence.
    LabRandom a(7);
    LabRandom b(7);
    LabRandom c(8);
    const std::vector<TLMReplayInput> first =
        LabInputs::join(LabInputs::jitter(gestures, {}, a, true));
    const std::vector<TLMReplayInput> again =
        LabInputs::join(LabInputs::jitter(gestures, {}, b, true));
    const std::vector<TLMReplayInput> other =
        LabInputs::join(LabInputs::jitter(gestures, {}, c, true));
    bool differs = false;
    // Points are compared exactly, since the same seed must repeat the same arithmetic. For the
    // other seed one differing x is enough, because single points may agree by chance.
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].frame, again[i].frame);
        EXPECT_EQ(first[i].point.x, again[i].point.x);
        differs = differs || first[i].point.x != other[i].point.x;
    }
    EXPECT_TRUE(differs);
}

// The tap starts at frame 1 and may be shifted by up to 6 frames, so an early shift could reach -5
// and has to be held at 0. The last argument is false because a closing tap would keep its frame
// and prove nothing.
TEST(LabInputsTest, AGestureNeverStartsBeforeTheFirstFrame) {
    const std::vector<LabGesture> gestures =
        LabInputs::split({in(1, Kind::Down, 10, 10), in(3, Kind::Up, 10, 10)});
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        LabRandom random(seed);
        EXPECT_GE(LabInputs::jitter(gestures, {}, random, false)[0].startFrame(), 0);
    }
}

TEST(LabInputsTest, TrivialPlaysTouchTheHeroAfterTheTutorialIsClosed) {
    const engine::Vec2 hero(60, 40);
    struct Case {
        const char* name;
        std::vector<TLMReplayInput> inputs;
        // Index of the hero's Down in the inputs: 2 after a closing tap, which takes a Down and an
        // Up, and 0 when there is none.
        size_t closer;
    };
    LabRandom random(3);
    const std::vector<Case> cases = {
        {"tap", LabInputs::tapOn(hero, true), 2},
        {"tap without tutorial", LabInputs::tapOn(hero, false), 0},
        {"drag to door", LabInputs::dragTo(hero, 400, 60, true), 2},
        {"random drag", LabInputs::randomDrag(hero, random, true), 2},
    };
    for (const Case& c : cases) {
        // At least two inputs must remain from the hero's Down on, so that the press has a
        // release. It also guards the indexing below.
        ASSERT_GT(c.inputs.size(), c.closer + 1) << c.name;
        if (c.closer > 0) {
            EXPECT_EQ(c.inputs[0].point.x, 240.0f) << c.name << ": the closing tap at the centre";
        }
        const TLMReplayInput& down = c.inputs[c.closer];
        EXPECT_EQ(down.kind, Kind::Down) << c.name;
        EXPECT_EQ(down.point.x, hero.x) << c.name;
        // The wait before the hero is touched holds for the play without a closing tap too.
        EXPECT_GE(down.frame, 4) << c.name;
        EXPECT_EQ(c.inputs.back().kind, Kind::Up) << c.name;
        for (size_t i = 1; i < c.inputs.size(); ++i) {
            EXPECT_GE(c.inputs[i].frame, c.inputs[i - 1].frame) << c.name;
        }
    }
    // Without the tutorial the list holds the drag alone.
    const std::vector<TLMReplayInput> drag = LabInputs::dragTo(hero, 400, 60, false);
    // The last input is the Up, so the one before it shows where the finger had been dragged to.
    EXPECT_EQ(drag[drag.size() - 2].point.x, 400.0f) << "the drag ends at the door's x";
    EXPECT_EQ(drag[drag.size() - 2].point.y, hero.y) << "at the hero's height";
}

// --- Layouts ------------------------------------------------------------------------------

// A floor 30 points high across the screen, with a hole 40 wide at `holeX` 60 deep (to y -30).
std::vector<LabLayout::Edge> floorWithHole(float holeX) {
    // The corners run once around the ground, with y pointing up. The floor reaches from -40 to
    // 520, 40 points past each side of the 480 wide screen, so that clipping at the screen edges
    // has something to cut.
    const std::vector<engine::Vec2> outline = {{-40, -100},      {520, -100},       {520, 30},
                                               {holeX + 40, 30}, {holeX + 40, -30}, {holeX, -30},
                                               {holeX, 30},      {-40, 30}};
    std::vector<LabLayout::Edge> edges;
    for (size_t i = 0; i < outline.size(); ++i) {
        // The modulo joins the last corner to the first, so eight corners give eight edges and a
        // closed outline.
        edges.push_back({outline[i], outline[(i + 1) % outline.size()]});
    }
    return edges;
}

// Everything stands at y 30, the top of the floor. The chickens are 24 wide and 30 apart, so a
// flock at 60 covers 60 to 144. The walked edges stay empty; a test that needs them sets them
// itself.
LabLayout::Layout layout(float holeX, float flockX, float doorX) {
    LabLayout::Layout l;
    l.ground = floorWithHole(holeX);
    for (int i = 0; i < 3; ++i) {
        l.objects.push_back({"Chicken", engine::Rect(flockX + 30.0f * i, 30, 24, 24)});
    }
    l.objects.push_back({"Door", engine::Rect(doorX, 30, 40, 60)});
    l.objects.push_back({"Tolmo", engine::Rect(20, 30, 24, 28)});
    return l;
}

TEST(LabLayoutTest, SimilarityTellsCopiesFromOtherLayouts) {
    const LabLayout::Fingerprint base = LabLayout::fingerprint(layout(250, 60, 420));
    struct Case {
        const char* name;
        LabLayout::Layout other;
        // Both limits are inclusive, so the identical layout with 1.0 and 1.0 must score exactly
        // 1, with no rounding loss.
        double low;
        double high;
    };
    LabLayout::Layout withBox = layout(250, 60, 420);
    withBox.objects.push_back({"Box", engine::Rect(200, 30, 30, 30)});
    LabLayout::Layout tiers = layout(250, 300, 60);
    // The flock goes to 300 and the door to 60, and four edges add a closed ledge 200 wide and 20
    // thick. With so much moved the score must drop to 0.6 or less.
    tiers.ground.push_back({{100, 200}, {300, 200}});
    tiers.ground.push_back({{300, 200}, {300, 180}});
    tiers.ground.push_back({{300, 180}, {100, 180}});
    tiers.ground.push_back({{100, 180}, {100, 200}});
    const std::vector<Case> cases = {
        {"the same layout", layout(250, 60, 420), 1.0, 1.0},
        {"the same with one more object", withBox, 0.85, 0.99},
        {"the flock 20 points on", layout(250, 80, 420), 0.85, 0.99},
        {"the hole elsewhere, the door at the left, a ledge", tiers, 0.0, 0.6},
    };
    for (const Case& c : cases) {
        const double s = LabLayout::similarity(base, LabLayout::fingerprint(c.other));
        EXPECT_GE(s, c.low) << c.name;
        EXPECT_LE(s, c.high) << c.name;
        // The score must not depend on which layout is given first, or the outcome of comparing
        // two levels would change with their order.
        EXPECT_NEAR(s, LabLayout::similarity(LabLayout::fingerprint(c.other), base), 1e-9)
            << c.name << ": the same both ways";
    }
}

TEST(LabLayoutTest, FramingFlagsWhatLiesOutsideTheScreenOrInItsMargin) {
    LabLayout::Layout inside = layout(250, 60, 420);
    // One edge over the full width at y 30 stands for the walked ground and leaves the hole's
    // floor out. This base must be free of faults, since the cases below count the faults that one
    // addition brings.
    inside.walked = {{{0, 30}, {480, 30}}};
    EXPECT_TRUE(LabLayout::framing(inside).empty());

    struct Case {
        const char* name;
        LabLayout::Object object;
        LabLayout::Edge walked;
        const char* expected;
    };
    // In each case one of the two additions is at fault and the other is harmless. The piece
    // covers y 4 to 20, which is on the screen, so the margin alone flags it; the door reaches x
    // 500, past 480; the last edge lies at y -30.
    const std::vector<Case> cases = {
        {"a piece in the bottom margin",
         {"Puzzle", engine::Rect(100, 4, 16, 16)},
         {{0, 30}, {480, 30}},
         "Puzzle"},
        {"a door past the right edge",
         {"Door", engine::Rect(460, 30, 40, 60)},
         {{0, 30}, {480, 30}},
         "Door"},
        {"a hole's floor below the screen",
         {"Tolmo", engine::Rect(20, 30, 24, 28)},
         {{250, -30}, {290, -30}},
         "walked ground"},
    };
    for (const Case& c : cases) {
        LabLayout::Layout l = inside;
        l.objects.push_back(c.object);
        l.walked.push_back(c.walked);
        const std::vector<LabLayout::FramingFault> faults = LabLayout::framing(l);
        ASSERT_EQ(faults.size(), 1u) << c.name;
        // Searching backwards from position 0 can match at the start alone, so this is a prefix
        // test and the text may go on with details.
        EXPECT_EQ(faults[0].what.rfind(c.expected, 0), 0u) << c.name << ": " << faults[0].what;
    }
    // Objects the player never has to see are not framed.
    LabLayout::Layout blocker = inside;
    // The rectangle spans x -40 to 0, wholly left of the screen, so it would be flagged if its
    // kind were framed.
    blocker.objects.push_back({"Borderblocker", engine::Rect(-40, -200, 40, 520)});
    EXPECT_TRUE(LabLayout::framing(blocker).empty());
}

TEST(LabLayoutTest, WalkedEdgesAreTheOpenTopsOfTheGroundOnTheScreen) {
    // The floor either side of the hole and the hole's floor; not its walls nor the bottom,
    // and the floor only as far as the screen reaches.
    std::vector<LabLayout::Edge> walked = LabLayout::walkedEdges(floorWithHole(250));
    ASSERT_EQ(walked.size(), 3u);
    // The order of the edges and the direction each one runs are left open, so they are sorted by
    // their left end and compared by their smaller and larger x.
    std::sort(walked.begin(), walked.end(), [](const LabLayout::Edge& a, const LabLayout::Edge& b) {
        return std::min(a.a.x, a.b.x) < std::min(b.a.x, b.b.x);
    });
    // Each row is left end, right end and height. The floor's outer ends -40 and 520 are cut to 0
    // and 480.
    const float expected[3][3] = {{0, 250, 30}, {250, 290, -30}, {290, 480, 30}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(std::min(walked[i].a.x, walked[i].b.x), expected[i][0]) << i;
        EXPECT_FLOAT_EQ(std::max(walked[i].a.x, walked[i].b.x), expected[i][1]) << i;
        EXPECT_FLOAT_EQ(walked[i].a.y, expected[i][2]) << i;
    }
    // A slope steeper than 45 degrees is a wall.
    EXPECT_TRUE(LabLayout::walkedEdges({{{0, 0}, {10, 30}}, {{10, 30}, {10, 0}}, {{10, 0}, {0, 0}}})
                    .empty());
}

TEST(LabLayoutTest, ABoxedInChickenHasGroundOnBothSides) {
    const std::vector<LabLayout::Edge> ground = floorWithHole(250);
    // Both points lie 12 above the ground beneath them, half the height of a 24 point chicken. In
    // the hole the walls at x 250 and 290 are 20 away on either side and rise to y 30, well above
    // the point.
    EXPECT_TRUE(LabRunner::boxedIn(ground, engine::Vec2(270, -18))) << "in the hole";
    EXPECT_FALSE(LabRunner::boxedIn(ground, engine::Vec2(100, 42))) << "on the floor";
}

// The result lists the star counts a level can give, not just the highest: one piece allows 1 or 3
// but not 2, and more than two pieces add nothing new.
TEST(LabLayoutTest, ReachableStarsFollowThePieces) {
    EXPECT_EQ(LabLayout::reachableStars(0), (std::vector<int>{1}));
    EXPECT_EQ(LabLayout::reachableStars(1), (std::vector<int>{1, 3}));
    EXPECT_EQ(LabLayout::reachableStars(2), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(LabLayout::reachableStars(5), (std::vector<int>{1, 2, 3}));
}

TEST(LabLayoutTest, RankCorrelation) {
    struct Case {
        const char* name;
        std::vector<double> x;
        std::vector<double> y;
        double expected;
    };
    // Ranks count, not distances, so the uneven rising series still gives 1. One swap of five:
    // squared rank differences sum to 2, and 1 - 6*2/(5*24) = 0.9. With ties the ranks are 1.5,
    // 1.5, 3, 4, and correlating them gives 4.5/sqrt(5*4.5) = 0.9487, where the short formula
    // would give 0.95. A constant series or a single value has no spread to divide by, so 0 is
    // expected.
    const std::vector<Case> cases = {
        {"rising", {1, 2, 3, 4}, {0.5, 2, 7, 9}, 1.0},
        {"falling", {1, 2, 3, 4}, {9, 7, 2, 0.5}, -1.0},
        {"one swap of five", {1, 2, 3, 4, 5}, {1, 3, 2, 4, 5}, 0.9},
        {"ties take their mean rank", {1, 2, 3, 4}, {1, 1, 2, 3}, 0.9486832980505138},
        {"a constant series", {1, 2, 3}, {4, 4, 4}, 0.0},
        {"one value", {1}, {2}, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(LabLayout::rankCorrelation(c.x, c.y), c.expected, 1e-9) << c.name;
    }
}

}  // namespace
