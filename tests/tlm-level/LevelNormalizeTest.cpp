// tlm-level normalize and the checks of what a current Inkscape saves: the drawing rewritten into
// the form the game reads gives the same bodies as the same level written by hand.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "LevelToolTestSupport.h"
#include "tests/engine/FileTestSupport.h"
#include "tools/tlm-level/LevelDocument.h"
#include "tools/tlm-level/LevelLoader.h"
#include "tools/tlm-level/PathNormalizer.h"

using leveltest::fixture;
using leveltest::runTool;

namespace {

// Path data is first normalized as plain strings and compared character by character, which fixes
// the number format as well as the geometry. The later tests run the whole tool on fixture
// drawings and judge its exit status, output and messages. Rewritten drawings go to temporary
// files, which are read back by the tool, by LevelLoader or by LevelDocument and held against a
// hand-written level or the source text. Changing how a number or a message is worded therefore
// breaks tests here even when the bodies stay the same.
TEST(PathNormalizerTest, WritesEveryCommandAsAbsoluteMLCZ) {
    struct Case {
        const char* name;
        const char* data;
        const char* normal;
    };
    // Some cases worked out: in "10-5l.5.5" a minus or a second dot starts a new number. S mirrors
    // the last control (10,10) about (10,0) to (10,-10). A quadratic's controls lie two thirds of
    // the way to its own, so (30,30) gives (20,20) and (40,20). T mirrors the quadratic's control
    // (30,30), not the cubic's, to (90,-30), which gives (80,-20) and (100,-20). After z the pen
    // is back at (10,10), so m 5,5 leads to (15,15).
    const Case kCases[] = {
        {"already normal", "M 0,0 L 40,0 L 40,40 Z", "M 0,0 L 40,0 L 40,40 Z"},
        {"relative lines", "m 10,20 l 30,0 0,10 z", "M 10,20 L 40,20 L 40,30 Z"},
        {"pairs after M are lines", "M 0,0 40,0 40,40 z", "M 0,0 L 40,0 L 40,40 Z"},
        {"pairs after m are relative lines", "m 5,5 10,0 0,10", "M 5,5 L 15,5 L 15,15"},
        {"H and V", "M 0,0 H 40 V 30 h -10 v -5 Z", "M 0,0 L 40,0 L 40,30 L 30,30 L 30,25 Z"},
        {"no separators", "M0,0L10-5l.5.5", "M 0,0 L 10,-5 L 10.5,-4.5"},
        {"exponents", "M 1e1,2E0 L 3e-1,0", "M 10,2 L 0.3,0"},
        {"relative curve", "m 300,100 c 10,-20 30,-20 40,0 z",
         "M 300,100 C 310,80 330,80 340,100 Z"},
        {"smooth curve mirrors the last control", "M 0,0 C 0,10 10,10 10,0 S 20,-10 20,0",
         "M 0,0 C 0,10 10,10 10,0 C 10,-10 20,-10 20,0"},
        {"quadratic as cubic", "M 0,0 Q 30,30 60,0", "M 0,0 C 20,20 40,20 60,0"},
        {"smooth quadratic", "M 0,0 Q 30,30 60,0 T 120,0",
         "M 0,0 C 20,20 40,20 60,0 C 80,-20 100,-20 120,0"},
        {"a relative move after a close starts from the subpath's start",
         "m 10,10 l 10,0 z m 5,5 l 1,0", "M 10,10 L 20,10 Z M 15,15 L 16,15"},
        {"a zero radius arc is a line", "M 0,0 A 0,5 0 0 1 10,0", "M 0,0 L 10,0"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string out;
        std::string error;
        ASSERT_TRUE(PathNormalizer::normalize(c.data, out, error)) << error;
        EXPECT_EQ(out, c.normal);
    }

    struct Bad {
        const char* data;
        const char* error;
    };
    // Positions count from 1, so the number lacking after the three characters of "M 0" is
    // reported at character 4, just past the end.
    const Bad kBad[] = {
        {"M 0", "command 'M' lacks a number at character 4"},
        {"10,10 L 0,0", "numbers without a command at character 1"},
        {"M 0,0 X 1,1", "unknown path command 'X'"},
    };
    for (const Bad& b : kBad) {
        SCOPED_TRACE(b.data);
        // Filled beforehand, so the check for an empty result proves that a failed call clears the
        // output and leaves no half-written path.
        std::string out = "x";
        std::string error;
        EXPECT_FALSE(PathNormalizer::normalize(b.data, out, error));
        EXPECT_EQ(error, b.error);
        EXPECT_TRUE(out.empty());
    }
}

// An arc becomes cubic curves of at most a quarter turn that pass through the arc's own points.
TEST(PathNormalizerTest, ArcsBecomeQuarterTurnCurves) {
    std::string out;
    std::string error;
    // Half a circle of radius 20 around (20, 0), from (0, 0) to (40, 0), sweeping through y < 0.
    ASSERT_TRUE(PathNormalizer::normalize("M 0,0 A 20,20 0 0 1 40,0", out, error)) << error;
    // The half turn is split at its top (20,-20). A quarter curve's controls lie 0.5522847 of the
    // radius from its ends: 20 * 0.5522847 = 11.045695, and 20 - 11.045695 = 8.954305.
    EXPECT_EQ(out, "M 0,0 C 0,-11.045695 8.954305,-20 20,-20 C 31.045695,-20 40,-11.045695 40,0");
    // The same as a relative arc with flags written without separators.
    std::string relative;
    // Arc flags are single digits, so "0140" reads as the flags 0 and 1 and then x 40. Reading it
    // as one number would lose the arc. The path starts at the origin, so relative and absolute
    // ends agree.
    ASSERT_TRUE(PathNormalizer::normalize("M 0,0 a20,20 0 0140,0", relative, error)) << error;
    EXPECT_EQ(relative, out);
    // A full turn in two half arcs: four quarter curves ending where it began.
    std::string full;
    // Two arcs are needed because SVG draws nothing for an arc whose end is its start. Each half
    // turn gives two quarter curves.
    ASSERT_TRUE(
        PathNormalizer::normalize("M 10,0 A 10,10 0 1 1 -10,0 A 10,10 0 1 1 10,0 Z", full, error))
        << error;
    size_t curves = 0;
    // Counting the capital letter is enough, since the normal form has no relative commands.
    for (size_t at = full.find('C'); at != std::string::npos; at = full.find('C', at + 1)) {
        ++curves;
    }
    EXPECT_EQ(curves, 4u) << full;
    // The end must come out as a plain 10,0 after all the trigonometry, without a rounding
    // remainder.
    EXPECT_NE(full.find("10,0 Z"), std::string::npos) << full;
}

// The test library's directory already ends in a separator, so the name is simply appended. The
// names used differ from test to test, which keeps tests running side by side from overwriting
// each other's files.
std::string tempFile(const std::string& name) {
    return ::testing::TempDir() + "tlm_level_" + name;
}

// The drawing Inkscape 1.2 saves with default preferences (relative commands, implicit
// repeats, H and V, circle and ellipse elements) gives after normalize the same bodies as the
// hand-written absolute version, and check finds nothing left that the game skips.
TEST(LevelNormalizeTest, InkscapeDefaultsGiveTheBodiesOfTheHandWrittenLevel) {
    const leveltest::Run before = runTool({"check", fixture("inkscape12_defaults.svg")});
    // Warnings do not make check fail: it exits with 0, and the findings have to be looked for in
    // its output.
    ASSERT_EQ(before.status, 0) << before.err;
    // The absolute H is listed beside the relative commands, because the game's form knows no H at
    // all, in either case.
    for (const char* expected :
         {"path id=\"floor\": the commands m, h, v, H draw nothing",
          "path id=\"ramp\": the commands m draw nothing", "circle id=\"ball\" in layer",
          "ellipse id=\"stone\" in layer", "tlm-level normalize IN -o OUT"}) {
        EXPECT_NE(before.out.find(expected), std::string::npos) << expected << "\n" << before.out;
    }

    const std::string normal = tempFile("normalized.svg");
    const leveltest::Run normalized =
        runTool({"normalize", fixture("inkscape12_defaults.svg"), "-o", normal});
    ASSERT_EQ(normalized.status, 0) << normalized.err;
    EXPECT_NE(normalized.out.find("5 shapes rewritten"), std::string::npos) << normalized.out;

    // Only the level-wide warnings of this drawing (no hero, no door) stay.
    const leveltest::Run after = runTool({"check", normal});
    ASSERT_EQ(after.status, 0) << after.err;
    // The exact counts matter: five bodies show that the circle and the ellipse are now read, and
    // two warnings show that rewriting brought no new one.
    EXPECT_NE(after.out.find("5 bodies, 0 objects, 0 sprites, 2 warnings"), std::string::npos)
        << after.out;
    for (const char* gone : {"not read", "draw nothing", "further moves"}) {
        EXPECT_EQ(after.out.find(gone), std::string::npos) << gone << "\n" << after.out;
    }

    // The hand-written level is dumped as it is, without normalize, so it is an independent
    // reference. The dumps are compared as text, so order and number format must agree too.
    const leveltest::Run ours = runTool({"dump", normal, "--raw"});
    const leveltest::Run hand = runTool({"dump", fixture("inkscape12_absolute.svg"), "--raw"});
    ASSERT_EQ(ours.status, 0) << ours.err;
    ASSERT_EQ(hand.status, 0) << hand.err;
    EXPECT_EQ(ours.out, hand.out);
    // Equal dumps alone would not show this, as both could lack the circles.
    EXPECT_NE(ours.out.find("circle"), std::string::npos) << "the circles are bodies now";

    // Everything else of the document stays: the named view, styles, ids, the settings.
    const std::string text = engine::test::readText(normal);
    for (const char* kept : {"sodipodi:namedview", "style=\"fill:#8a6\"", "id=\"layer1\"",
                             "game_config=\"gravityY=-10\"", "Saved as Inkscape 1.2"}) {
        EXPECT_NE(text.find(kept), std::string::npos) << kept;
    }
    std::remove(normal.c_str());
}

// A hand-edited drawing (single quotes, attributes over several lines, tabs, entities,
// comments, a document type, CDATA) comes back byte for byte but for the one attribute
// normalize changes.
TEST(LevelNormalizeTest, LeavesTheRestOfTheDocumentByteForByte) {
    // The expected text is made from the source itself with one attribute exchanged, so any other
    // changed byte, such as a quote or a tab, fails the comparison.
    const std::string source = engine::test::readText(fixture("normalize_odd_formatting.svg"));
    for (const char* name : {"odd.svg", "odd.svgz"}) {
        SCOPED_TRACE(name);
        const std::string out = tempFile(name);
        const leveltest::Run run =
            runTool({"normalize", fixture("normalize_odd_formatting.svg"), "-o", out});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("1 shape rewritten"), std::string::npos) << run.out;
        std::string expected = source;
        const std::string before = "d='m 10,20 l 30,0 0,10 z'";
        const size_t at = expected.find(before);
        // Stops here if the fixture no longer holds this attribute, since replacing at npos would
        // throw.
        ASSERT_NE(at, std::string::npos);
        expected.replace(at, before.size(), "d='M 10,20 L 40,20 L 40,30 Z'");
        // Reading through LevelDocument gives the text for the .svg and the .svgz name alike, so
        // one comparison serves both.
        LevelDocument written;
        std::string error;
        ASSERT_TRUE(written.load(out, error)) << error;
        EXPECT_EQ(written.getText(), expected);
        std::remove(out.c_str());
    }
}

// Circles under a rotation or a mirror become the unturned circles they look like: the bodies of
// the drawing with them written unturned by hand, and nothing left to warn of.
TEST(LevelNormalizeTest, TurnedCirclesBecomeTheCirclesTheyLookLike) {
    const std::string out = tempFile("unturned.svg");
    const leveltest::Run run = runTool({"normalize", fixture("turned_circles.svg"), "-o", out});
    ASSERT_EQ(run.status, 0) << run.err;
    // The message names the input drawing and its line, where the author can find the shape, not
    // the file written.
    EXPECT_NE(run.out.find("turned_circles.svg:6: path id=\"rolled\": circle under a rotation "
                           "or mirror made the unturned circle of radius 10 it looks like"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("5 shapes rewritten"), std::string::npos) << run.out;

    LevelLoader loader("");
    LevelRecord ours;
    LevelRecord hand;
    ASSERT_TRUE(loader.loadRaw(out, ours));
    ASSERT_TRUE(loader.loadRaw(fixture("turned_circles_unturned.svg"), hand));
    // Six bodies, although five shapes were rewritten. Both size checks must stop the test on a
    // mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(ours.bodies.size(), 6u);
    ASSERT_EQ(ours.bodies.size(), hand.bodies.size());
    for (size_t i = 0; i < ours.bodies.size(); ++i) {
        SCOPED_TRACE(hand.bodies[i].element);
        // Bodies are paired by their place in the list. Comparing the element names shows a
        // changed order as such and not as a puzzling difference in position.
        EXPECT_EQ(ours.bodies[i].element, hand.bodies[i].element);
        const b2Body* a = ours.bodies[i].body;
        const b2Body* b = hand.bodies[i].body;
        // Turned centres pass through trigonometry and written decimals, so a small tolerance is
        // needed here and for the angle.
        EXPECT_NEAR(a->GetPosition().x, b->GetPosition().x, 1e-5);
        EXPECT_NEAR(a->GetPosition().y, b->GetPosition().y, 1e-5);
        EXPECT_NEAR(a->GetAngle(), b->GetAngle(), 1e-5);
        // The type is asserted before the radius, because Box2D polygons have an m_radius too, a
        // fixed skin width, and two of them would compare as equal.
        ASSERT_EQ(a->GetFixtureList()->GetShape()->GetType(), b2Shape::e_circle);
        EXPECT_NEAR(a->GetFixtureList()->GetShape()->m_radius,
                    b->GetFixtureList()->GetShape()->m_radius, 1e-6);
    }
    // The written file goes through check once more, to show that the two warnings about turned
    // circles are gone from it.
    const leveltest::Run after = runTool({"check", out});
    EXPECT_EQ(after.out.find("rotation or a mirror"), std::string::npos) << after.out;
    EXPECT_EQ(after.out.find("ellipse radius"), std::string::npos) << after.out;
    std::remove(out.c_str());
}

TEST(LevelNormalizeTest, ChecksOfWhatTheGameDoesNotRead) {
    const leveltest::Run run = runTool({"check", fixture("drawing_mistakes.svg")});
    ASSERT_EQ(run.status, 0) << run.err;
    // Each text is a fragment that ties a finding to its element and id, and the rest of the
    // message may change. A rect counts as unread in the picture layer, while the rect "crate" is
    // judged as a body, so the layer decides what is reported.
    for (const char* expected : {
             "text id=\"note\" in layer 'physics:bodies' is not read by the game: text",
             "use id=\"copy\" in layer 'physics:bodies' is not read by the game: a clone",
             "polygon id=\"wedge\" in layer 'physics:bodies' is not read by the game: run",
             "image id=\"photo\" in layer 'gfx:pictures' is a picture embedded in the file",
             "rect id=\"frame\" in layer 'gfx:pictures' is not read by the game",
             "note: the page is 960 x 320 points, larger than the game's screen",
             "drawing_mistakes.svg:4: warning: rect id=\"crate\" is dynamic but floats",
             "gravityScale=1",
         }) {
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
    }
    // The opposite case: a check that warned of every dynamic body would satisfy the list above
    // but fail here.
    EXPECT_EQ(run.out.find("rect id=\"falling\" is dynamic but floats"), std::string::npos)
        << "the body with a gravity scale falls";
}

TEST(LevelNormalizeTest, HelpAndMessagesInWords) {
    const leveltest::Run help = runTool({"--help"});
    // Help that was asked for is a success: status 0, text on the normal output and nothing on the
    // error output.
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: tlm-level"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("normalize FILE -o OUT.svg"), std::string::npos) << help.out;
    EXPECT_TRUE(help.err.empty()) << help.err;

    const leveltest::Run notXml = runTool({"check", fixture("not_xml.svg")});
    // Status 1 stands for a file that cannot be read, while a wrong command line gives 2 further
    // down. Scripts can tell the two apart.
    EXPECT_EQ(notXml.status, 1);
    EXPECT_NE(notXml.err.find(
                  "not an XML document: an element is not closed or its tag is damaged (line 2)"),
              std::string::npos)
        << notXml.err;
    // The XML parser's own error name must not reach the user; the message says it in words and
    // gives the line.
    EXPECT_EQ(notXml.err.find("XML_ERROR"), std::string::npos) << notXml.err;

    const leveltest::Run noOutput = runTool({"normalize", fixture("inkscape12_defaults.svg")});
    // A missing -o is refused with a message that names the option, though the input drawing
    // itself is readable.
    EXPECT_EQ(noOutput.status, 2);
    EXPECT_NE(noOutput.err.find("normalize needs -o OUT.svg"), std::string::npos);
}

}  // namespace
