// The level tool's checks: what a designer is warned about on purpose-made fixtures, near-miss
// layer labels, what the reader will make of path data, and a clean level passing.

#include "tools/tlm-level/LevelChecker.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelToolTestSupport.h"
#include "tools/tlm-level/LevelDocument.h"
#include "tools/tlm-level/LevelLoader.h"
#include "tools/tlm-level/PathDataCommands.h"

namespace {

using Warning = LevelChecker::Warning;
using leveltest::fixture;

// One warning to look for: `text` need only be a part of the message, and `line` is 0 for a
// warning about the level as a whole.
struct Expected {
    int line;
    const char* text;
};

// The warnings of a fixture read into the game scene.
std::vector<Warning> warningsOf(const std::string& name, std::vector<Warning>* notes = nullptr) {
    // The fixture is read twice: as a document, which knows the lines and labels, and as a built
    // level, which knows the bodies and objects. `check` needs both. Failures use EXPECT because a
    // function that returns a value cannot use ASSERT.
    LevelDocument document;
    std::string error;
    EXPECT_TRUE(document.load(fixture(name), error)) << error;
    LevelLoader loader(leveltest::resources());
    LevelRecord level;
    EXPECT_TRUE(loader.loadInGame(fixture(name), level));
    // Notes are fetched apart from the warnings, so a test that does not ask for them is not
    // affected by them.
    if (notes != nullptr) {
        *notes = LevelChecker::notes(document);
    }
    return LevelChecker::check(document, level);
}

// Every expected warning is there (on its line, holding its text) and nothing else.
void expectWarnings(const std::vector<Warning>& found, const std::vector<Expected>& expected) {
    // Marks the warnings already claimed, so that one warning cannot satisfy two expectations.
    // Each expectation takes the first free match, so a short text listed early may claim the
    // warning meant for a longer one on the same line.
    std::vector<bool> matched(found.size(), false);
    for (const Expected& e : expected) {
        bool seen = false;
        for (size_t i = 0; i < found.size() && !seen; ++i) {
            if (!matched[i] && found[i].line == e.line &&
                found[i].message.find(e.text) != std::string::npos) {
                matched[i] = true;
                seen = true;
            }
        }
        EXPECT_TRUE(seen) << "missing: line " << e.line << ": " << e.text;
    }
    // Whatever no expectation claimed is a failure too. An empty expected list therefore demands
    // that there be no warnings at all.
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_TRUE(matched[i]) << "unexpected: line " << found[i].line << ": " << found[i].message;
    }
}

TEST(LevelCheckerTest, WarnsOfEveryDesignersMistakeInItsPlace) {
    const std::vector<Warning> warnings = warningsOf("designer_mistakes.svg");
    expectWarnings(
        warnings,
        {
            {2, "game_config key 'Style' is not read (did you mean 'style'?)"},
            {2, "game_config piece 'bgm' has no value"},
            {3, "layer 'Physics:ground' is not read: a label must begin with exactly 'physics:'"},
            {6, "layer 'physics ground' is not read"},
            {7, "layer 'gfx decor' is not read: a label must begin with exactly 'gfx:'"},
            {12,
             "unknown object name 'Rushr': the body stays plain scenery (did you mean "
             "'Rusher'?"},
            {13, "unknown object name 'TolmoBlocker'"},
            {14, "\"set\" comes before any \"obj\""},
            {15, "game data piece 'obj' has no value and is ignored"},
            {15, "game data key 'speed' is ignored"},
            {16, "2 objects on one body"},
            {17, "physics key 'Density' is ignored (did you mean 'density'?"},
            {17, "physics piece 'isSensor' has no value"},
            {17, "body type 'solid' is none of static, dynamic, kinematic"},
            {18, "physics key 'isEdge' acts on rectangles only"},
            {19, "rect id=\"tiny\": rect is too small"},
            {20, "g id=\"group1\" in layer 'physics:objects': what is inside a group is not read"},
            {21, "sublayer 'physics:sub' in layer 'physics:objects' is not read"},
            {24, "image id=\"unknownframe\": image 'nothing.png' is not a frame"},
            {0, "the level has 0 heroes (obj=Tolmo)"},
            {0, "the level has 3 doors (obj=Door)"},
        });
    // In document order, the level-wide ones last.
    for (size_t i = 1; i < warnings.size(); ++i) {
        if (warnings[i].line != 0) {
            EXPECT_NE(warnings[i - 1].line, 0);
            EXPECT_LE(warnings[i - 1].line, warnings[i].line);
        }
    }
}

TEST(LevelCheckerTest, WarnsOfObjectParametersAndOfObjectsWithoutTheirPartners) {
    expectWarnings(
        warningsOf("object_mistakes.svg"),
        {
            {4, "rect id=\"ground\": obj=Ground on a plain rectangle makes no ground"},
            {7,
             "rect id=\"plank\": Wood does not read the parameter 'Style' (did you mean "
             "'style'?"},
            {8, "rect id=\"crate\": Box does not read the parameter 'size' (it reads none)"},
            {9,
             "rect id=\"fluteIn\": no flute has the number 2 this flute sends to: it does "
             "nothing"},
            {10, "Flute parameter 'orientation' is '5', not an orientation 0, 1, 2 or 3"},
            {11, "Gate parameter 'tX' is 'abc', not a number"},
            {11, "rect id=\"gateAlone\": no button drives this gate (number 4): it never moves"},
            {12, "the button's target gate number 7 does not exist: pressing it does nothing"},
            {0, "the geyser source at (12.00, 1.25) m has no geyser standing over it"},
            {0, "no geyser source stands under the geyser at (14.60, 3.00) m: it never wakes"},
            {0, "the geyser at (16.60, 1.38) m is 1 m high or less"},
        });
}

// A ground is drawn from an outline of edges: a box, a point or a circle makes none, while a
// rectangle of four edges and a closed path do.
TEST(LevelCheckerTest, WarnsOfGroundsOnShapesThatMakeNoOutline) {
    // Shapes that do make a ground are covered by silence: a warning about one of them would be
    // reported as unexpected. The mound is a path in the file, but it is judged by the circle that
    // the game makes of it.
    expectWarnings(
        warningsOf("ground_shapes.svg"),
        {
            {4,
             "rect id=\"slab\": obj=Ground on a plain rectangle makes no ground (a ground is "
             "drawn from an outline of edges): draw it as a closed path, or give the rectangle "
             "physics=\"isEdge=1\""},
            {6, "rect id=\"dot\": obj=Ground on a point makes no ground"},
            {7, "rect id=\"notEdge\": obj=Ground on a plain rectangle makes no ground"},
            {8,
             "path id=\"mound\": obj=Ground on an ellipse makes no ground (the game reads it "
             "as a circle"},
        });
}

// These levels lie outside the fixture folder, hence the "../" in the name. Each must give no
// warning, which guards the partner checks against false alarms on working levels.
TEST(LevelCheckerTest, TheObjectsReplayLevelsHaveEveryPartner) {
    for (const char* name :
         {"gate_opened_by_box.svg", "flute_over_the_wall.svg", "magicbox_lifted_away.svg",
          "wood_breaks.svg", "box_crushes_chicken.svg", "puzzle_pieces_3.svg",
          "geyser_lifts_the_flock.svg"}) {
        SCOPED_TRACE(name);
        expectWarnings(warningsOf("../replays/objects/" + std::string(name)), {});
    }
}

TEST(LevelCheckerTest, WarnsOfPathsTheReaderCannotDraw) {
    // Each path shows one way in which the reader and the drawing differ; `PathDataCommandsTest`
    // below checks the same findings on bare strings. The last two texts are deliberately short:
    // "0 heroes" is found inside "the level has 0 heroes (obj=Tolmo)".
    expectWarnings(warningsOf("inkscape_relative_paths.svg"),
                   {
                       {4, "path id=\"hill\": the commands m, l draw nothing in the game"},
                       {5, "path id=\"slope\": coordinates after \"M\" are further moves"},
                       {6, "path id=\"bump\": the commands A, H draw nothing"},
                       {7, "path id=\"tight\": a command letter is not followed by a space"},
                       {0, "0 heroes"},
                       {0, "0 doors"},
                   });
}

TEST(LevelCheckerTest, ACleanLevelHasOnlyNotesForObjectsNotBuiltYet) {
    std::vector<Warning> notes;
    // The warnings must be empty whether or not there are notes. If there are none, the loop below
    // has nothing to check and the test still passes.
    EXPECT_TRUE(warningsOf("clean_level.svg", &notes).empty());
    // Ground and Tolmo are in the game's table; the notes name those not made by this build.
    for (const Warning& note : notes) {
        EXPECT_NE(note.message.find("is not made by this build of the game yet"),
                  std::string::npos);
        EXPECT_TRUE(note.line == 4 || note.line == 5) << note.line;
    }
}

// The number of warnings is handed in, not worked out from the level: 1 gives "1 warning" and 0
// gives "0 warnings".
TEST(LevelCheckerTest, SummaryCountsBodiesObjectsBySpritesAndWarnings) {
    LevelLoader loader(leveltest::resources());
    LevelRecord level;
    ASSERT_TRUE(loader.loadInGame(fixture("small_level.svg"), level));
    EXPECT_EQ(LevelChecker::summary("small_level.svg", level, 1),
              "small_level.svg: 7 bodies, 4 objects (Borderblocker 1, Door 1, Rusher 1, "
              "Tolmoblocker 1), 2 sprites, 1 warning");
    // The raw reading finds the same 7 bodies and 2 sprites but counts 0 objects, since objects
    // are made only when the level is read into the game scene.
    LevelRecord raw;
    ASSERT_TRUE(loader.loadRaw(fixture("small_level.svg"), raw));
    EXPECT_EQ(LevelChecker::summary("x", raw, 0), "x: 7 bodies, 0 objects, 2 sprites, 0 warnings");
}

TEST(LevelCheckerTest, BodiesWithoutFixturesAreReported) {
    LevelLoader loader("");
    LevelRecord level;
    ASSERT_TRUE(loader.loadRaw(fixture("small_level.svg"), level));
    // Index 2 is the door, the same number that the message below gives as "body 2".
    b2Body* door = level.bodies[2].body;
    // Destroying a fixture unlinks and frees it, so the head of the list is asked for again each
    // time instead of following a pointer to the next one.
    while (door->GetFixtureList() != nullptr) {
        door->DestroyFixture(door->GetFixtureList());
    }
    // Needs only the built level, so the body can be changed after loading without a document to
    // match it.
    const std::vector<Warning> warnings = LevelChecker::checkBodies(level);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].message,
              "body 2 has no fixtures (game data 'obj=Door'): it touches nothing");
}

TEST(LevelCheckerTest, NearMissLabels) {
    struct Case {
        const char* label;
        bool physics;
        bool gfx;
    };
    // A label with the exact prefix is no near miss, because it is read. Wrong case, a missing
    // colon, a leading space or one missing letter ("physic:", "fx:") counts as one. Labels
    // further off, such as "phys" or "graphics:", are taken for ordinary layer names and must not
    // raise a warning.
    const Case kCases[] = {
        {"physics:ground", false, false},
        {"gfx:trees", false, false},
        {"Physics:ground", true, false},
        {"PHYSICS:", true, false},
        {"physics ground", true, false},
        {"physic:ground", true, false},
        {" physics:x", true, false},
        {"physicsground", true, false},
        {"Gfx:trees", false, true},
        {"gfx trees", false, true},
        {"gfx", false, true},
        {"fx:", false, true},
        {"Layer 1", false, false},
        {"background", false, false},
        {"", false, false},
        {"fog:", false, false},
        {"graphics:", false, false},
        {"phys", false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string("'") + c.label + "'");
        // Each label is tried against both prefixes, so that a slip in one is not also reported as
        // a slip in the other.
        EXPECT_EQ(LevelChecker::isNearMiss(c.label, LevelDocument::kPhysicsPrefix), c.physics);
        EXPECT_EQ(LevelChecker::isNearMiss(c.label, LevelDocument::kGfxPrefix), c.gfx);
    }
}

// Counts single-letter changes: "kitten" becomes "sitting" by k to s, e to i and an added g, which
// makes 3. Against an empty word the distance is the length of the other.
TEST(LevelCheckerTest, EditDistance) {
    EXPECT_EQ(LevelChecker::editDistance("", ""), 0u);
    EXPECT_EQ(LevelChecker::editDistance("rusher", "rushr"), 1u);
    EXPECT_EQ(LevelChecker::editDistance("kitten", "sitting"), 3u);
    EXPECT_EQ(LevelChecker::editDistance("abc", ""), 3u);
}

TEST(PathDataCommandsTest, WhatTheReaderSkips) {
    struct Case {
        const char* data;
        const char* skipped;
        bool implicitMoves;
        bool letterWithoutSeparator;
    };
    // Skipped letters are listed in the order they appear, with their case kept, so "A ... a"
    // gives "Aa". Further pairs after M count as implicit moves, while further pairs after L or l
    // do not. The "e" and "E" in 1e-3 and 2.5E+2 belong to the numbers and must not be taken for
    // commands.
    const Case kCases[] = {
        {"M 0,0 L 40,0 L 40,40 z", "", false, false},
        {"M 0,0 L 40,0 40,40 Z", "", false, false},  // repeated pairs after L are lines
        {"M 0,0 C 1,2 3,4 5,6 Z", "", false, false},
        {"m 0,0 l 40,0 0,40 z", "ml", false, false},
        {"M 0,0 40,0 40,40 z", "", true, false},
        {"M 0,0 A 5,5 0 0 1 10,0 a 1,1 0 0 1 2,0 Z", "Aa", false, false},
        {"M 0,0 H 10 V 10 h 1 v 1 Z", "HVhv", false, false},
        {"M 0,0 S 1,1 2,2 Q 1,1 2,2 T 3,3 Z", "SQT", false, false},
        {"M0,0 L40,0 Z", "", false, true},
        {"M 0,0 L 1e-3,2.5E+2 L -.5,-1 Z", "", false, false},  // exponents are numbers
        {"M 0,0\nL 4,0\tL 4,4 z\n", "", false, false},         // dropped characters
        {"M 0,0 L 4,0 z\nM 1,1 L 2,2 z", "", false, true},     // "zM" once joined
        {"", "", false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.data);
        const PathDataCommands result = PathDataCommands::analyse(c.data);
        // All three findings are checked for every string, so that one finding cannot set off
        // another: "M0,0 L40,0 Z" lacks separators but skips nothing and has no implicit moves.
        EXPECT_EQ(result.skippedCommands, c.skipped);
        EXPECT_EQ(result.implicitMoves, c.implicitMoves);
        EXPECT_EQ(result.letterWithoutSeparator, c.letterWithoutSeparator);
    }
}

}  // namespace
