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

struct Expected {
    int line;
    // Looked for anywhere inside the message, so a row may quote just the telling part. Several
    // rows stop before the closing bracket or the advice that follows, and a change to that tail
    // of a message does not fail them.
    const char* text;
};

// The warnings of a fixture read into the game scene, against the fixtures' tiny resource
// root unless another is given (the game's built one, for what a level names).
std::vector<Warning> warningsOf(const std::string& name, std::vector<Warning>* notes = nullptr,
                                const std::string& resources = leveltest::resources()) {
    // The same file is read twice because the check needs both views: the document gives the text
    // and line numbers, the level record gives what the game's own loading made of it.
    LevelDocument document;
    std::string error;
    // EXPECT rather than ASSERT here and below, since a gtest ASSERT returns without a value and
    // does not compile in a function that returns one. A failed load therefore marks the test as
    // failed and still goes on to the check.
    EXPECT_TRUE(document.load(fixture(name), error)) << error;
    LevelLoader loader(resources);
    LevelRecord level;
    EXPECT_TRUE(loader.loadInGame(fixture(name), level));
    // Notes are separate from warnings and come from the document alone. The assignment replaces
    // whatever the caller's vector held; a null pointer skips the work.
    if (notes != nullptr) {
        *notes = LevelChecker::notes(document);
    }
    return LevelChecker::check(document, level);
}

// Every expected warning is there (on its line, holding its text) and nothing else.
void expectWarnings(const std::vector<Warning>& found, const std::vector<Expected>& expected) {
    std::vector<bool> matched(found.size(), false);
    for (const Expected& e : expected) {
        bool seen = false;
        // Takes the first free warning that fits and does not go back on the choice. When two rows
        // share a line, their texts must tell the messages apart, or a loose row may use up the
        // warning a later, narrower row needs.
        for (size_t i = 0; i < found.size() && !seen; ++i) {
            if (!matched[i] && found[i].line == e.line &&
                found[i].message.find(e.text) != std::string::npos) {
                matched[i] = true;
                seen = true;
            }
        }
        EXPECT_TRUE(seen) << "missing: line " << e.line << ": " << e.text;
    }
    // What no row claimed is reported as unexpected. This loop is what gives an empty expected
    // list its meaning: the fixture must produce no warning at all.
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
    // Against the game's resources: a geyser is refused for its size only where its pictures
    // exist.
    expectWarnings(
        warningsOf("object_mistakes.svg", nullptr, TLM_BUILT_RESOURCES),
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
            {13,
             "rect id=\"stone\": the geyser source at (12.00, 1.25) m has no geyser standing "
             "over it"},
            {14,
             "rect id=\"column\": no geyser source stands under the geyser at (14.60, 3.00) m: "
             "it never wakes"},
            {15,
             "rect id=\"puddle\": the game refuses to make this Geyser and leaves the body plain "
             "scenery: it is 0.75 m high, 1 m or less"},
        });
}

// What the game refuses, drops or cannot find, each named by its element and line with the fix:
// found against the game's own resource root, by the game's own making of the level.
TEST(LevelCheckerTest, WarnsOfWhatTheGameRefusesDropsOrCannotFind) {
    // A level with the full list of its warnings; an empty list means that it must pass without
    // any.
    struct Case {
        const char* level;
        std::vector<Expected> warnings;
    };
    const Case kCases[] = {
        {"refused_objects.svg",
         {
             {7,
              "rect id=\"shortFlute\": the game refuses to make this Flute and leaves the body "
              "plain scenery: it is 1.20 m long, not longer than its 1.50 m cup: make the "
              "rectangle longer than 60 points"},
             {9,
              "path id=\"flutePath\": the game refuses to make this Flute and leaves the body "
              "plain scenery: a Flute is made from a rectangle, and this is drawn as a path: draw "
              "it as a rect"},
             {10,
              "path id=\"boxPath\": a Box is made from a rectangle, and this is drawn as a path: "
              "the game measures it 0, so it has no picture, and the path's edges stay in the "
              "level where the flock walks into them: draw it as a rect"},
             {11, "path id=\"chickenPath\": a Chicken is made from a rectangle"},
             {13,
              "rect id=\"floater\" is dynamic but floats: the level reader gives every body a "
              "gravity scale of 0; add gravityScale=1"},
         }},
        {"named_resources.svg",
         {
             {2,
              "game_config bgm 'tlm_bgm_forest' names no music of the game (no "
              "tlm_bgm_forest.ogg in res_snd_ogg): name one of tlm_bgm_ambience_00, "
              "tlm_bgm_ambience_01"},
             {2,
              "game_config style '7' names pictures that do not exist (tlm_sky_07.pvr.ccz, "
              "tlm_cloud_07.pvr.ccz, tlm_deco_07.plist, tlm_deco_07.pvr.ccz, "
              "tlm_tile_fill_e0007.pvr.ccz, tlm_tile_border_e0007.pvr.ccz): the level shows no "
              "sky, clouds or decorations of it; the styles are 0, 1, 2, 3"},
             {2,
              "game_config tuto '42' names a tutorial picture that does not exist (no "
              "tlm_tuto_42.png in tlm_tuto.plist)"},
         }},
        {"named_resources_found.svg", {}},
        {"hidden_pictures.svg",
         {
             {10,
              "image id=\"bushOfStyle2\": the game shows nothing of it: its frame "
              "'tlm_deco_bush_e0005.png' is in tlm_deco_02.plist, not in the level style's "
              "decoration sheet tlm_deco_01.plist nor in one its objects are drawn from: use a "
              "frame of tlm_deco_01.plist"},
             {11,
              "image id=\"pauseButton\": the game shows nothing of it: its frame "
              "'tlm_ui_btn_pause.png' is in tlm_ui.plist"},
             {13, "image id=\"misspelt\": image 'tlm_deco_bush_e002.png' is not a frame"},
         }},
        {"hidden_pictures_no_style.svg",
         {
             {9,
              "image id=\"bush\": the game shows nothing of it: its frame "
              "'tlm_deco_bush_e0002.png' is in tlm_deco_01.plist, and the level has no style, so "
              "no decoration sheet is loaded: give it a style=N in game_config"},
         }},
    };
    for (const Case& c : kCases) {
        // The failures are raised inside expectWarnings, whose own place in the source is the same
        // for each case; the trace adds which level was being read.
        SCOPED_TRACE(c.level);
        expectWarnings(warningsOf(c.level, nullptr, TLM_BUILT_RESOURCES), c.warnings);
    }
    // The fixtures' tiny root is no game's: what a level names is not looked up in it.
    expectWarnings(warningsOf("named_resources.svg"), {});
}

// Every circle under a rotation or a mirror is named, with what the reader makes of it.
TEST(LevelCheckerTest, WarnsOfEveryTurnedOrMirroredCircle) {
    // The sizes follow from the a and d of the transform. A turn by 60 degrees has a = d = 0.5 and
    // makes a radius of 10 come out as 5; a quarter turn has a = d = 0; a mirror with a = -1 and d
    // = 1 cancels to 0. That is why the quarter and mirrored circles get a second warning about
    // their radius, and the rolled one, whose radius is merely too small, does not.
    expectWarnings(
        warningsOf("turned_circles.svg"),
        {
            {6,
             "path id=\"rolled\": a circle under a rotation or a mirror (the reader sizes a "
             "circle by the transform's a and d, which a turn shrinks and a mirror cancels): the "
             "game makes it a circle of radius 5 where it looks like one of 10: run `tlm-level "
             "normalize IN -o OUT` to rewrite it as the unturned circle it looks like"},
            {7, "path id=\"quarter\": a circle under a rotation or a mirror"},
            {7, "path id=\"quarter\": ellipse radius"},
            {8,
             "path id=\"mirrored\": a circle under a rotation or a mirror (the reader sizes a "
             "circle by the transform's a and d, which a turn shrinks and a mirror cancels): the "
             "game makes no body of it (its radius comes out at 0)"},
            {8, "path id=\"mirrored\": ellipse radius"},
            {9, "circle id=\"wheel\" in layer 'physics:balls' is not read by the game"},
            {9, "circle id=\"wheel\": a circle under a rotation or a mirror"},
            {12, "path id=\"upside\": a circle under a rotation or a mirror"},
            {12, "path id=\"upside\": ellipse radius"},
            {0, "0 heroes"},
            {0, "0 doors"},
        });
}

// A ground is drawn from an outline of edges: a box, a point or a circle makes none, while a
// rectangle of four edges and a closed path do.
TEST(LevelCheckerTest, WarnsOfGroundsOnShapesThatMakeNoOutline) {
    // Shapes that do make a ground are tested by their absence from this list, since a warning on
    // an unlisted line fails the test. The same goes for the level-wide warnings: none about
    // heroes or doors is expected here.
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

// These levels are replayed elsewhere as working puzzles, so they serve as the counterpart to the
// mistakes above: whatever the checker says about one of them, on partners or anything else, fails
// the test.
TEST(LevelCheckerTest, TheObjectsReplayLevelsHaveEveryPartner) {
    for (const char* name :
         {"gate_opened_by_box.svg", "flute_over_the_wall.svg", "magicbox_lifted_away.svg",
          "wood_breaks.svg", "box_crushes_chicken.svg", "puzzle_pieces_3.svg",
          "geyser_lifts_the_flock.svg"}) {
        SCOPED_TRACE(name);
        // The name is handed on to fixture(), so the path climbs out of the fixtures' folder
        // first. The std::string is needed because a literal and a const char* cannot be added.
        expectWarnings(warningsOf("../replays/objects/" + std::string(name)), {});
    }
}

TEST(LevelCheckerTest, WarnsOfPathsTheReaderCannotDraw) {
    // Each path has a different fault, and each must give just one warning. Skipped commands are
    // listed in the message with commas, "m, l", where the analysis tested at the end of this file
    // returns them as "ml".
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

// The loop accepts any number of notes, including none, so the test still holds when the build
// comes to make the objects that are noted now.
TEST(LevelCheckerTest, ACleanLevelHasOnlyNotesForObjectsNotBuiltYet) {
    std::vector<Warning> notes;
    EXPECT_TRUE(warningsOf("clean_level.svg", &notes).empty());
    // Ground and Tolmo are in the game's table; the notes name those not made by this build.
    for (const Warning& note : notes) {
        EXPECT_NE(note.message.find("is not made by this build of the game yet"),
                  std::string::npos);
        // The lines of the fixture where the noted objects stand. Adding or removing a line above
        // them in the SVG means changing these numbers too.
        EXPECT_TRUE(note.line == 4 || note.line == 5) << note.line;
    }
}

// The same file is summed up twice. Loaded as in the game it has 4 objects, listed by name in
// alphabetical order with their counts; loaded raw it keeps its 7 bodies and 2 sprites but has no
// objects, and the bracket is left out.
TEST(LevelCheckerTest, SummaryCountsBodiesObjectsBySpritesAndWarnings) {
    LevelLoader loader(leveltest::resources());
    LevelRecord level;
    ASSERT_TRUE(loader.loadInGame(fixture("small_level.svg"), level));
    // The name and the number of warnings are printed as the caller gives them, not worked out
    // from the level. The values 1 and 0 cover the singular "1 warning" and the plural "0
    // warnings".
    EXPECT_EQ(LevelChecker::summary("small_level.svg", level, 1),
              "small_level.svg: 7 bodies, 4 objects (Borderblocker 1, Door 1, Rusher 1, "
              "Tolmoblocker 1), 2 sprites, 1 warning");
    LevelRecord raw;
    ASSERT_TRUE(loader.loadRaw(fixture("small_level.svg"), raw));
    EXPECT_EQ(LevelChecker::summary("x", raw, 0), "x: 7 bodies, 0 objects, 2 sprites, 0 warnings");
}

TEST(LevelCheckerTest, BodiesWithoutFixturesAreReported) {
    LevelLoader loader("");
    LevelRecord level;
    ASSERT_TRUE(loader.loadRaw(fixture("small_level.svg"), level));
    // Counted from 0, in the order the bodies have in the record. The expected message names both
    // body 2 and its game data 'obj=Door', so reordering the fixture's bodies breaks this test.
    b2Body* door = level.bodies[2].body;
    // DestroyFixture unlinks and frees the fixture, so the head of the list is asked for again on
    // each pass instead of stepping on from a freed one. The body itself stays in its world, now
    // with nothing to touch.
    while (door->GetFixtureList() != nullptr) {
        door->DestroyFixture(door->GetFixtureList());
    }
    // Called directly, as this check needs the level record alone and no document.
    const std::vector<Warning> warnings = LevelChecker::checkBodies(level);
    // ASSERT, because the next statement reads the first element and must not run on an empty
    // vector.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].message,
              "body 2 has no fixtures (game data 'obj=Door'): it touches nothing");
}

// A label that has the exact prefix is no near miss, since the reader accepts it. The other rows
// mark the border: a wrong case, a leading space, a missing colon or one missing letter
// ("physic:", "fx:") count, while "phys", "fog:" and "graphics:" are too far off and would only
// bring false warnings.
TEST(LevelCheckerTest, NearMissLabels) {
    struct Case {
        const char* label;
        bool physics;
        bool gfx;
    };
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
        // The quotes make the empty label and the one with a leading space visible in a failure.
        SCOPED_TRACE(std::string("'") + c.label + "'");
        // Each label is tried against both prefixes, so a slip in one must not be taken for the
        // other as well.
        EXPECT_EQ(LevelChecker::isNearMiss(c.label, LevelDocument::kPhysicsPrefix), c.physics);
        EXPECT_EQ(LevelChecker::isNearMiss(c.label, LevelDocument::kGfxPrefix), c.gfx);
    }
}

// Counts single letters added, removed or replaced. From "kitten" to "sitting" it takes 3: k
// becomes s, e becomes i, and a g is added. Against an empty word the distance is the length of
// the other.
TEST(LevelCheckerTest, EditDistance) {
    EXPECT_EQ(LevelChecker::editDistance("", ""), 0u);
    EXPECT_EQ(LevelChecker::editDistance("rusher", "rushr"), 1u);
    EXPECT_EQ(LevelChecker::editDistance("kitten", "sitting"), 3u);
    EXPECT_EQ(LevelChecker::editDistance("abc", ""), 3u);
}

TEST(PathDataCommandsTest, WhatTheReaderSkips) {
    struct Case {
        const char* data;
        // The command letters that draw nothing, in the order they appear and with their case
        // kept. Both z and Z are accepted, but m and l are not, although M and L are.
        const char* skipped;
        // True when more pairs follow an M without a letter of their own, which the reader takes
        // as moves. Pairs repeated after L are lines and do not count.
        bool implicitMoves;
        // True when a letter is followed directly by something other than white space. Line breaks
        // and tabs are dropped first, so "z\nM" becomes "zM" and counts, while "4,0\tL 4,4" is
        // harmless because the L still has its space. A z at the very end has nothing after it and
        // does not count.
        bool letterWithoutSeparator;
    };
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
        // The three results are independent, and each row checks them all, so a row about one
        // fault also shows that the other two are not reported by mistake.
        const PathDataCommands result = PathDataCommands::analyse(c.data);
        EXPECT_EQ(result.skippedCommands, c.skipped);
        EXPECT_EQ(result.implicitMoves, c.implicitMoves);
        EXPECT_EQ(result.letterWithoutSeparator, c.letterWithoutSeparator);
    }
}

}  // namespace
