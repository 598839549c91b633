// The level reader's document handling: loading plain and compressed files, the walk over
// layers, the callbacks and their order, "physics" keys, decoration images, and bad input.

#include "TQGameKit/physics/TQB2SVGParser.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "../engine/FileTestSupport.h"
#include "SVGParserTestSupport.h"

namespace {

using svgtest::document;
using svgtest::physicsLayer;
using Kind = svgtest::RecordingSVGDelegate::Kind;

// The tests use parser, world, delegate, load and unpack bare; these come from the base fixture
// and last for one whole test. Where a table of cases counts bodies, each case makes its own
// svgtest::FreshReader instead, because bodies add up in a world from one load to the next.
class TQB2SVGParserTest : public svgtest::SVGParserTest {
  protected:
    // Makes every body dynamic (Box2D computes each mass, and asserts on a degenerate shape) and
    // steps the world; true when every body ends at a finite place.
    bool survivesSimulation() {
        for (b2Body* body : svgtest::bodiesInCreationOrder(world)) {
            body->SetType(b2_dynamicBody);
        }
        for (int i = 0; i < 30; ++i) {
            world.Step(1.0f / 60.0f, 8, 3);
        }
        for (b2Body* body : svgtest::bodiesInCreationOrder(world)) {
            const b2Vec2 p = body->GetPosition();
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(body->GetAngle())) {
                return false;
            }
        }
        return true;
    }
};

// The three ways a file can reach the reader. An 80 x 40 rectangle at the page origin has its
// centre at (40, 20); at 40 units per metre on a page 320 high that is x = 40 / 40 = 1 and y =
// (320 - 20) / 40 = 7.5, because SVG counts y downwards and Box2D upwards.
TEST_F(TQB2SVGParserTest, ReadsPlainCompressedAndFallbackFiles) {
    struct Case {
        const char* name;
        const char* file;
        b2Vec2 position;
        // Null means the shape carries no game data, and then the case expects no callback at all.
        const char* gameData;
    };
    const Case kCases[] = {
        {"plain svg", "rect_80x40.svg", b2Vec2(1.0f, 7.5f), nullptr},
        {"gzip svgz", "rect_compressed.svgz", b2Vec2(2.0f, 6.5f), "obj=Box"},
        {"svgz name, saved as svg", "saved_plain.svgz", b2Vec2(1.0f, 7.5f), nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new world and recorder for each file, so that a body count of exactly 1 holds for
        // every case and not just the first.
        svgtest::FreshReader read;
        ASSERT_TRUE(read.load(c.file));
        ASSERT_EQ(read.world.GetBodyCount(), 1);
        EXPECT_FLOAT_EQ(read.world.GetBodyList()->GetPosition().x, c.position.x);
        EXPECT_FLOAT_EQ(read.world.GetBodyList()->GetPosition().y, c.position.y);
        if (c.gameData != nullptr) {
            // ASSERT rather than EXPECT, since the next line indexes the first call and must not
            // run on an empty list.
            ASSERT_EQ(read.recorder.calls.size(), 1u);
            EXPECT_EQ(read.recorder.calls[0].text, c.gameData);
        } else {
            EXPECT_TRUE(read.recorder.calls.empty());
        }
    }
}

// Failure has to be complete: load returns false, the world gets no body and the delegate hears
// nothing. The last two cases hold the bounds of the svgz handling: a name is not enough to make a
// broken file pass, and plain XML that really exists under an svgz name is not taken as plain XML.
TEST_F(TQB2SVGParserTest, FilesThatCannotBeReadFailWithoutCallbacks) {
    struct Case {
        const char* name;
        const char* file;
    };
    const Case kCases[] = {
        {"missing svg", "no_such_level.svg"},
        {"missing under both names", "no_such_level.svgz"},
        {"fallback is only for svgz", "rect_80x40.sv"},
        {"empty name", ""},
        {"truncated gzip", "truncated_gzip.svgz"},
        {"not XML", "not_xml.svg"},
        {"uncompressed XML named svgz", "plain_xml_named_svgz.svgz"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        svgtest::FreshReader read;
        EXPECT_FALSE(read.load(c.file));
        EXPECT_EQ(read.world.GetBodyCount(), 0);
        EXPECT_TRUE(read.recorder.calls.empty());
    }
}

// The limit applies to the inflated size. Blanks compress to very little, so the file on disk
// stays small while its content passes kMaxDocumentBytes.
TEST_F(TQB2SVGParserTest, CompressedDocumentLargerThanTheLimitIsRefused) {
    engine::test::TempDirectory dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir / "bomb.svgz";
    // The 1 in the mode asks zlib for its fastest compression level, which is enough for a run of
    // blanks.
    gzFile out = gzopen(path.c_str(), "wb1");
    ASSERT_NE(out, nullptr);
    // The document at the front is complete and holds a good rectangle, so a reader that stopped
    // at the limit and parsed what it had would make a body, and the count below would show it.
    const std::string head = document(physicsLayer("<rect width=\"80\" height=\"40\"/>"));
    gzwrite(out, head.data(), static_cast<unsigned>(head.size()));
    // Trailing blanks: valid XML, but more of it than a level may inflate to.
    const std::string blanks(1 << 20, ' ');
    // The loop goes on while the blanks written are still at or below the limit, so the blanks
    // alone end up past it, by at most one block of 1 MiB. With <, a limit that is a whole number
    // of MiB would only be reached by the blanks, not exceeded.
    for (size_t written = 0; written <= TQB2SVGParser::kMaxDocumentBytes;
         written += blanks.size()) {
        gzwrite(out, blanks.data(), static_cast<unsigned>(blanks.size()));
    }
    // Closing flushes what zlib still buffers and writes the gzip trailer. Loading before this
    // would test a truncated file, which is refused for another reason.
    gzclose(out);
    EXPECT_FALSE(load(path));
    EXPECT_EQ(world.GetBodyCount(), 0);
    EXPECT_TRUE(delegate.calls.empty());
}

// A document larger than any level is refused whole, before a body is made: the work (and the
// memory) stays bounded however much path data a file holds.
TEST_F(TQB2SVGParserTest, DocumentsBeyondTheLimitsAreRefusedBeforeAnythingIsMade) {
    // Builds the large inputs by repeating one piece; the reserve keeps the string from being
    // copied again and again as it grows.
    const auto repeat = [](const std::string& piece, size_t count) {
        std::string text;
        text.reserve(piece.size() * count);
        for (size_t i = 0; i < count; ++i) {
            text += piece;
        }
        return text;
    };
    // A path of `count` line segments (the close makes one more edge).
    const auto path = [&](size_t count) {
        // The points stay small (x from 1 to 400, y from 1 to 7) and y changes at every step, so
        // two neighbouring points never coincide and no edge has zero length.
        std::string d = "M 0,0 ";
        for (size_t i = 0; i < count; ++i) {
            d += "L " + std::to_string(i % 400 + 1) + "," + std::to_string(i % 7 + 1) + " ";
        }
        return "<path gd=\"obj=Ground\" d=\"" + d + "z\"/>";
    };
    const std::string rect = "<rect gd=\"obj=Box\" width=\"8\" height=\"8\"/>";
    const std::string image = "<image xlink:href=\"tree.png\" width=\"4\" height=\"2\"/>";
    // The counts follow the reader's constants, but the expected messages below spell the numbers
    // out, and the case of six paths relies on five full paths just filling the total. Changing a
    // limit means changing those too.
    const size_t kBodies = TQB2SVGParser::kMaxBodiesPerDocument;
    const size_t kSprites = TQB2SVGParser::kMaxSpritesPerDocument;
    const size_t kPath = TQB2SVGParser::kMaxEdgesPerPath;
    struct Case {
        const char* name;
        std::string body;
        bool loads;
        // Compared with the whole of getError(), so a document that loads must leave the error
        // empty.
        const char* error;
    };
    const Case kCases[] = {
        {"as many bodies as allowed", physicsLayer(repeat(rect, kBodies)), true, ""},
        {"one body too many", physicsLayer(repeat(rect, kBodies + 1)), false,
         "more than 5000 bodies in the physics layers: too many for a level"},
        {"bodies over two layers",
         physicsLayer(repeat(rect, kBodies / 2 + 1)) + physicsLayer(repeat(rect, kBodies / 2)),
         false, "more than 5000 bodies in the physics layers: too many for a level"},
        {"as many images as allowed",
         "<g inkscape:label=\"gfx:a\">" + repeat(image, kSprites) + "</g>", true, ""},
        {"one image too many",
         "<g inkscape:label=\"gfx:a\">" + repeat(image, kSprites + 1) + "</g>", false,
         "more than 5000 images in the gfx layers: too many for a level"},
        {"a path as long as allowed", physicsLayer(path(kPath - 1)), true, ""},
        {"a path one edge too long",
         physicsLayer("<rect width=\"8\" height=\"8\"/>\n" + path(kPath + 1)), false,
         "the path on line 4 has more than 10000 edges: too many for a body"},
        {"curves: six edges each",
         physicsLayer("<path d=\"M 0,0 " + repeat("C 1,1 2,2 3,3 ", kPath / 6 + 1) + "\"/>"), false,
         "the path on line 3 has more than 10000 edges: too many for a body"},
        {"paths that add up to too many edges", physicsLayer(repeat(path(kPath - 1), 6)), false,
         "more than 50000 edges in the physics layers: too many for a level"},
        {"paths in a gfx layer are not read",
         "<g inkscape:label=\"gfx:a\">" + path(kPath + 5) + "</g>", true, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        svgtest::FreshReader read;
        // The curve case reckons with six edges to a curve, and that number depends on the
        // curveSegments setting, so the settings are fixed here before the document is read.
        read.reader.setSettings(svgtest::gameSettings());
        const std::string text = document(c.body);
        EXPECT_EQ(read.unpack(text), c.loads);
        EXPECT_EQ(read.reader.getError(), c.error);
        // Checked for refused documents only. In the case of the overlong path a good rectangle
        // comes before it, and even that one must not have become a body: the counting is done
        // before the making.
        if (!c.loads) {
            EXPECT_EQ(read.world.GetBodyCount(), 0);
            EXPECT_TRUE(read.recorder.calls.empty());
        }
        // The recorded calls hold on to their sprites. Clearing them and draining the pool lets go
        // of up to 5000 sprites before the next case builds its own.
        read.recorder.calls.clear();
        engine::AutoreleasePool::current().drain();
    }
}

// The order of calls is what game code builds on: the global parameters first, then bodies and
// sprites mixed as they stand in the document, not all bodies and then all sprites.
TEST_F(TQB2SVGParserTest, CallbacksFollowTheDocument) {
    ASSERT_TRUE(load("callbacks_in_document_order.svg"));

    struct Expected {
        Kind kind;
        const char* text;
    };
    const Expected kExpected[] = {
        {Kind::GlobalParameters, ""},
        {Kind::Body, "obj=Door"},
        // "game_data" when there is no "gd".
        {Kind::Body, "obj=Ground"},
        {Kind::Sprite, "tree.png"},
        // "gd" wins over "game_data".
        {Kind::Body, "obj=Chicken,set=speed:2"},
    };
    // The sizes must agree before the loop, which indexes both lists with the same counter.
    ASSERT_EQ(delegate.calls.size(), std::size(kExpected));
    for (size_t i = 0; i < std::size(kExpected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(delegate.calls[i].kind, kExpected[i].kind);
        EXPECT_EQ(delegate.calls[i].text, kExpected[i].text);
    }

    // The entries of game_config arrive as a map of key to value. They are compared through
    // asString, so the numbers are checked as the text that was written, "-20" and not -20.0.
    const engine::ValueMap& parameters = delegate.calls[0].parameters;
    ASSERT_EQ(parameters.size(), 4u);
    EXPECT_EQ(parameters.at("gravityX").asString(), "1.5");
    EXPECT_EQ(parameters.at("gravityY").asString(), "-20");
    EXPECT_EQ(parameters.at("bgm").asString(), "tlm_forest");
    EXPECT_EQ(parameters.at("style").asString(), "2");

    // Door, plain scenery, hill, chicken: groups nested in a layer, rectangles in decoration or
    // unnamed layers and top-level shapes are not read.
    const std::vector<b2Body*> bodies = svgtest::bodiesInCreationOrder(world);
    ASSERT_EQ(bodies.size(), 4u);
    // Calls and bodies are numbered apart. calls[0] is the parameters and calls[3] the sprite,
    // while bodies[1] has no game data and so no call; that is why call 2 goes with body 2 and
    // call 4 with body 3.
    EXPECT_EQ(delegate.calls[1].body, bodies[0]);
    EXPECT_EQ(delegate.calls[2].body, bodies[2]);
    EXPECT_EQ(delegate.calls[4].body, bodies[3]);
    // The scenery block stays in the world without a game object.
    EXPECT_FLOAT_EQ(bodies[1]->GetPosition().x, 1.5f);
    EXPECT_EQ(bodies[1]->GetType(), b2_staticBody);

    // The image whose frame is not loaded is left out, and said so.
    ASSERT_EQ(parser.getSkippedItems().size(), 1u);
    EXPECT_EQ(parser.getSkippedItems()[0].element, "image id=\"missing\"");
    // Asks only for a line after the first, so the fixture file can gain or lose lines without
    // breaking this test.
    EXPECT_GT(parser.getSkippedItems()[0].line, 1);
}

// Empty and absent are treated differently for the two attributes. An empty gd counts as no game
// data: the body is made but not reported. An empty game_config still counts as present, so its
// one call is the parameters callback, as the rectangle there has no game data.
TEST_F(TQB2SVGParserTest, NoGlobalParametersWithoutGameConfigAndNoCallbackWithoutGameData) {
    struct Case {
        const char* name;
        std::string text;
        size_t bodies;
        size_t calls;
    };
    const Case kCases[] = {
        {"no game_config, no game data",
         document(physicsLayer("<rect width=\"80\" height=\"40\"/>")), 1, 0},
        {"empty gd", document(physicsLayer("<rect width=\"80\" height=\"40\" gd=\"\"/>")), 1, 0},
        {"empty game_config is still reported",
         document(physicsLayer("<rect width=\"80\" height=\"40\"/>"), 480, 320, "game_config=\"\""),
         1, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        svgtest::FreshReader read;
        ASSERT_TRUE(read.unpack(c.text));
        EXPECT_EQ(static_cast<size_t>(read.world.GetBodyCount()), c.bodies);
        EXPECT_EQ(read.recorder.calls.size(), c.calls);
    }
}

// The delegate gets the body with the values from the settings, and the keys in "physics" are
// applied after it returns. Whatever a delegate sets on the body can therefore be overwritten by
// those keys.
TEST_F(TQB2SVGParserTest, BodyIsReportedBeforeItsPhysicsKeysAndDensityDoesNotRecomputeMass) {
    ASSERT_TRUE(load("physics_type_then_density.svg"));
    ASSERT_EQ(delegate.calls.size(), 1u);
    // The fields ending in AtCall were noted while the callback ran. The body pointer shows the
    // state after the load, so the two together tell what changed in between.
    const auto& call = delegate.calls[0];
    EXPECT_EQ(call.text, "obj=Box");
    EXPECT_EQ(call.typeAtCall, b2_staticBody);
    EXPECT_FLOAT_EQ(call.gravityScaleAtCall, 0.0f);
    EXPECT_FLOAT_EQ(call.densityAtCall, 1.0f);
    EXPECT_FLOAT_EQ(call.frictionAtCall, 1.0f);
    EXPECT_FALSE(call.fixedRotationAtCall);
    EXPECT_EQ(call.fixturesAtCall, 1);

    b2Body* body = call.body;
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    // 2 m x 1 m at the settings' density 1 when it became dynamic; density 2 came after.
    EXPECT_FLOAT_EQ(body->GetMass(), 2.0f);
    // Box2D's SetDensity leaves the mass as it is until the mass data is computed again. A
    // recompute would have given 2 x 1 x 2 = 4 above.
    EXPECT_FLOAT_EQ(body->GetFixtureList()->GetDensity(), 2.0f);
}

// Keys take effect one by one from left to right, so the same keys in another order can give
// another body. A change of type makes Box2D compute the mass from the density of that moment:
// "density=3,type=dynamic" gives 2 x 1 x 3 = 6. A static body has mass 0, also when it was dynamic
// a key earlier.
TEST_F(TQB2SVGParserTest, PhysicsKeysApplyInTheOrderWritten) {
    struct Case {
        const char* name;
        const char* physics;
        b2BodyType type;
        float mass;
        float gravityScale;
        bool fixedRotation;
        bool sensor;
        float restitution;
        float friction;
        float density;
        // Counts refused values only. An unknown key, a key without a value and a type that is not
        // recognised change nothing and are not reported, while a number that is negative where it
        // may not be, not finite or too large leaves the old value in place and adds one item.
        size_t skipped;
    };
    // A 2 m x 1 m box; the settings give density 1, friction 1, restitution 0, gravity scale 0.
    const Case kCases[] = {
        {"nothing", "", b2_staticBody, 0.0f, 0.0f, false, false, 0.0f, 1.0f, 1.0f, 0},
        {"gravity scale", "gravityScale=2.5", b2_staticBody, 0.0f, 2.5f, false, false, 0.0f, 1.0f,
         1.0f, 0},
        {"sensor", "isSensor=1", b2_staticBody, 0.0f, 0.0f, false, true, 0.0f, 1.0f, 1.0f, 0},
        {"sensor off", "isSensor=1,isSensor=false", b2_staticBody, 0.0f, 0.0f, false, false, 0.0f,
         1.0f, 1.0f, 0},
        {"fixed rotation", "fixedRotation=yes", b2_staticBody, 0.0f, 0.0f, true, false, 0.0f, 1.0f,
         1.0f, 0},
        {"material", "restitution=0.5,friction=0.25", b2_staticBody, 0.0f, 0.0f, false, false, 0.5f,
         0.25f, 1.0f, 0},
        {"kinematic", "type=kinematic", b2_kinematicBody, 0.0f, 0.0f, false, false, 0.0f, 1.0f,
         1.0f, 0},
        {"type is case-sensitive", "type=Dynamic", b2_staticBody, 0.0f, 0.0f, false, false, 0.0f,
         1.0f, 1.0f, 0},
        {"density before type counts", "density=3,type=dynamic", b2_dynamicBody, 6.0f, 0.0f, false,
         false, 0.0f, 1.0f, 3.0f, 0},
        {"later type wins", "type=dynamic,type=static", b2_staticBody, 0.0f, 0.0f, false, false,
         0.0f, 1.0f, 1.0f, 0},
        {"leading number part", "gravityScale=1.5g", b2_staticBody, 0.0f, 1.5f, false, false, 0.0f,
         1.0f, 1.0f, 0},
        {"unknown key and pair without value", "colour=red,isSensor,=1", b2_staticBody, 0.0f, 0.0f,
         false, false, 0.0f, 1.0f, 1.0f, 0},
        {"negative density refused", "density=-1,type=dynamic", b2_dynamicBody, 2.0f, 0.0f, false,
         false, 0.0f, 1.0f, 1.0f, 1},
        {"NaN friction refused", "friction=nan", b2_staticBody, 0.0f, 0.0f, false, false, 0.0f,
         1.0f, 1.0f, 1},
        {"negative friction refused", "friction=-0.5", b2_staticBody, 0.0f, 0.0f, false, false,
         0.0f, 1.0f, 1.0f, 1},
        {"huge gravity scale refused", "gravityScale=1e38", b2_staticBody, 0.0f, 0.0f, false, false,
         0.0f, 1.0f, 1.0f, 1},
        {"infinite restitution refused", "restitution=1e999", b2_staticBody, 0.0f, 0.0f, false,
         false, 0.0f, 1.0f, 1.0f, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        svgtest::FreshReader read;
        const std::string text = document(
            physicsLayer(std::string("<rect id=\"r\" width=\"80\" height=\"40\" physics=\"") +
                         c.physics + "\"/>"));
        ASSERT_TRUE(read.unpack(text));
        ASSERT_EQ(read.world.GetBodyCount(), 1);
        b2Body* body = read.world.GetBodyList();
        // The rectangle makes a body with a single fixture, so the head of the list is the one the
        // fixture keys act on.
        b2Fixture* fixture = body->GetFixtureList();
        EXPECT_EQ(body->GetType(), c.type);
        EXPECT_FLOAT_EQ(body->GetMass(), c.mass);
        EXPECT_FLOAT_EQ(body->GetGravityScale(), c.gravityScale);
        EXPECT_EQ(body->IsFixedRotation(), c.fixedRotation);
        EXPECT_EQ(fixture->IsSensor(), c.sensor);
        EXPECT_FLOAT_EQ(fixture->GetRestitution(), c.restitution);
        EXPECT_FLOAT_EQ(fixture->GetFriction(), c.friction);
        EXPECT_FLOAT_EQ(fixture->GetDensity(), c.density);
        EXPECT_EQ(read.reader.getSkippedItems().size(), c.skipped);
    }
}

// A path becomes one body with a fixture for each edge, and isSensor and friction reach only the
// newest fixture. Here that is the edge made by z, from (40, 40) back to (0, 0); the two edges
// before it keep the values from the settings.
TEST_F(TQB2SVGParserTest, FixtureKeysChangeOnlyTheEdgeCreatedLast) {
    ASSERT_TRUE(unpack(document(
        physicsLayer("<path d=\"M 0,0 L 40,0 L 40,40 z\" physics=\"isSensor=1,friction=0.5\"/>"),
        40, 40)));
    ASSERT_EQ(world.GetBodyCount(), 1);
    // Box2D puts new fixtures at the head of its list. The helper returns them in the order they
    // were made, so index 2 is the closing edge.
    const std::vector<b2Fixture*> fixtures = svgtest::fixturesInCreationOrder(world.GetBodyList());
    ASSERT_EQ(fixtures.size(), 3u);
    EXPECT_FALSE(fixtures[0]->IsSensor());
    EXPECT_FALSE(fixtures[1]->IsSensor());
    EXPECT_TRUE(fixtures[2]->IsSensor());
    EXPECT_FLOAT_EQ(fixtures[1]->GetFriction(), 1.0f);
    EXPECT_FLOAT_EQ(fixtures[2]->GetFriction(), 0.5f);
}

// A layer must be a direct child of the root and its label must begin with exactly "physics:" to
// give bodies. Everything else is passed over without an error: the load succeeds even when
// nothing comes of it.
TEST_F(TQB2SVGParserTest, OnlyTopLevelGroupsWithACaseSensitivePrefixAreLayers) {
    const std::string rect = "<rect width=\"80\" height=\"40\" gd=\"obj=X\"/>";
    struct Case {
        const char* name;
        std::string body;
        int bodies;
    };
    const Case kCases[] = {
        {"physics layer", "<g inkscape:label=\"physics:a\">" + rect + "</g>", 1},
        {"empty name after the prefix", "<g inkscape:label=\"physics:\">" + rect + "</g>", 1},
        {"capital P", "<g inkscape:label=\"Physics:a\">" + rect + "</g>", 0},
        {"no colon", "<g inkscape:label=\"physics\">" + rect + "</g>", 0},
        {"prefix not at the start", "<g inkscape:label=\" physics:a\">" + rect + "</g>", 0},
        {"no label", "<g>" + rect + "</g>", 0},
        {"gfx layer holds no bodies", "<g inkscape:label=\"gfx:a\">" + rect + "</g>", 0},
        {"group inside a layer", "<g inkscape:label=\"physics:a\"><g>" + rect + "</g></g>", 0},
        {"layer inside a group", "<g><g inkscape:label=\"physics:a\">" + rect + "</g></g>", 0},
        {"top-level shape", rect, 0},
        {"other kinds of element",
         "<g inkscape:label=\"physics:a\"><circle r=\"5\"/><text>x</text></g>", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        svgtest::FreshReader read;
        const std::string text = document(c.body);
        ASSERT_TRUE(read.unpack(text));
        EXPECT_EQ(read.world.GetBodyCount(), c.bodies);
        // The rectangle carries game data, so a body and a callback go together, and one number
        // serves for both checks.
        EXPECT_EQ(read.recorder.calls.size(), static_cast<size_t>(c.bodies));
    }
    // And the fixture file of the capital-P label.
    ASSERT_TRUE(load("label_capital_physics.svg"));
    EXPECT_EQ(world.GetBodyCount(), 0);
    EXPECT_TRUE(delegate.calls.empty());
}

// The delegate receives a finished sprite that has no parent yet, so it is up to the delegate to
// put it into a scene.
TEST_F(TQB2SVGParserTest, ImageBecomesASpriteAnchoredAtItsBottomCentre) {
    ASSERT_TRUE(load("image_color_two_numbers.svg"));
    ASSERT_EQ(delegate.calls.size(), 1u);
    const auto& call = delegate.calls[0];
    ASSERT_EQ(call.kind, Kind::Sprite);
    // Only the part after the last "/".
    EXPECT_EQ(call.text, "tree.png");
    engine::Sprite* sprite = call.sprite.get();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getParent(), nullptr);
    EXPECT_EQ(sprite->getAnchorPoint(), engine::Vec2(0.5f, 0.0f));
    // (x + width / 2, H - (y + height)) in points.
    EXPECT_FLOAT_EQ(sprite->getPosition().x, 14.0f);
    EXPECT_FLOAT_EQ(sprite->getPosition().y, 294.0f);
    EXPECT_FLOAT_EQ(sprite->getRotation(), 0.0f);
    // The scale is the size in the document divided by the size of the frame, so the image covers
    // 8 x 6 points whatever the size of its picture.
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 8.0f / kTreeWidth);
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 6.0f / kTreeHeight);
    // "255,0": the missing blue stays 255.
    EXPECT_EQ(sprite->getColor(), (engine::Color3B{255, 0, 255}));
}

// All images here are 4 x 2 at the origin. The bottom centre is (2, 2) on the page, which becomes
// (2, 320 - 2) = (2, 318) in points. The size equals that of the tree frame, so both scales are 1
// in every case, also under scale(3), which only moves the anchor to (6, 6) and so to (6, 314).
TEST_F(TQB2SVGParserTest, ImagePlacementAndTint) {
    struct Case {
        const char* name;
        const char* layerTransform;
        const char* attributes;
        engine::Vec2 position;
        float rotation;
        engine::Color3B color;
    };
    // Colour numbers fill red, green and blue from the left, and what is missing stays 255.
    // "300,-5" is clamped to 255 and 0, and blue is left alone; in ",,7," the empty pieces do not
    // hold a place, so 7 is the red. For the rotation, cos 30 is about 0.866 and sin 30 is 0.5,
    // which puts the anchor near (0.732, 317.268).
    const Case kCases[] = {
        {"untinted",
         "",
         "x=\"0\" y=\"0\" width=\"4\" height=\"2\"",
         {2.0f, 318.0f},
         0.0f,
         {255, 255, 255}},
        {"three numbers",
         "",
         "width=\"4\" height=\"2\" color=\"0,128,64\"",
         {2.0f, 318.0f},
         0.0f,
         {0, 128, 64}},
        {"out of range numbers are clamped",
         "",
         "width=\"4\" height=\"2\" color=\"300,-5\"",
         {2.0f, 318.0f},
         0.0f,
         {255, 0, 255}},
        {"empty pieces dropped",
         "",
         "width=\"4\" height=\"2\" color=\",,7,\"",
         {2.0f, 318.0f},
         0.0f,
         {7, 255, 255}},
        {"layer translation",
         "transform=\"translate(100,0)\"",
         "width=\"4\" height=\"2\"",
         {102.0f, 318.0f},
         0.0f,
         {255, 255, 255}},
        // rotate(30) turns clockwise on screen; sprites turn clockwise too. The anchor (2, 2)
        // is carried round the origin.
        {"rotation",
         "",
         "width=\"4\" height=\"2\" transform=\"rotate(30)\"",
         {2.0f * std::cos(0.5235988f) - 2.0f * std::sin(0.5235988f),
          320.0f - (2.0f * std::sin(0.5235988f) + 2.0f * std::cos(0.5235988f))},
         30.0f,
         {255, 255, 255}},
        // The transform's scale does not enter the sprite's scale.
        {"scale ignored",
         "",
         "width=\"4\" height=\"2\" transform=\"scale(3)\"",
         {6.0f, 314.0f},
         0.0f,
         {255, 255, 255}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Parser and delegate are shared by the cases, so the calls of the last one have to go
        // before the count of 1 below can hold.
        delegate.calls.clear();
        ASSERT_TRUE(unpack(document(std::string("<g inkscape:label=\"gfx:a\" ") + c.layerTransform +
                                    "><image xlink:href=\"tree.png\" " + c.attributes + "/></g>")));
        ASSERT_EQ(delegate.calls.size(), 1u);
        engine::Sprite* sprite = delegate.calls[0].sprite.get();
        // A tolerance, because the transform and the sines and cosines round a little differently
        // on the two sides.
        EXPECT_NEAR(sprite->getPosition().x, c.position.x, 1e-4f);
        EXPECT_NEAR(sprite->getPosition().y, c.position.y, 1e-4f);
        EXPECT_NEAR(sprite->getRotation(), c.rotation, 1e-4f);
        EXPECT_FLOAT_EQ(sprite->getScaleX(), 1.0f);
        EXPECT_FLOAT_EQ(sprite->getScaleY(), 1.0f);
        EXPECT_EQ(sprite->getColor(), c.color);
    }
}

// An image that cannot be shown costs only itself: the load still succeeds, no callback is made
// and the item is reported with a reason. An href that ends in "/" leaves an empty file name, and
// 1e39 is beyond what a float can hold (about 3.4e38).
TEST_F(TQB2SVGParserTest, ImagesThatCannotBeSpritesAreSkipped) {
    const char* kImages[] = {
        "<image id=\"i\" width=\"4\" height=\"2\"/>",
        "<image id=\"i\" xlink:href=\"pictures/\" width=\"4\" height=\"2\"/>",
        "<image id=\"i\" xlink:href=\"unknown.png\" width=\"4\" height=\"2\"/>",
        "<image id=\"i\" xlink:href=\"tree.png\" width=\"-4\" height=\"2\"/>",
        "<image id=\"i\" xlink:href=\"tree.png\" x=\"nan\" width=\"4\" height=\"2\"/>",
        "<image id=\"i\" xlink:href=\"tree.png\" y=\"1e39\" width=\"4\" height=\"2\"/>",
        "<image id=\"i\" xlink:href=\"tree.png\" width=\"inf\" height=\"2\"/>",
        "<image id=\"i\" xlink:href=\"tree.png\" width=\"4\" height=\"2\" "
        "transform=\"matrix(nan,0,0,1,0,0)\"/>",
    };
    for (const char* image : kImages) {
        SCOPED_TRACE(image);
        delegate.calls.clear();
        ASSERT_TRUE(unpack(document(std::string("<g inkscape:label=\"gfx:a\">") + image + "</g>")));
        EXPECT_TRUE(delegate.calls.empty());
        // Stays at 1 although the same parser is used for every image, so the list has to start
        // anew with each load.
        ASSERT_EQ(parser.getSkippedItems().size(), 1u);
        EXPECT_EQ(parser.getSkippedItems()[0].element, "image id=\"i\"");
        EXPECT_FALSE(parser.getSkippedItems()[0].reason.empty());
    }
}

// Separates two kinds of damage. A document that is broken as a whole (not XML, nested too deeply,
// an unusable page size) fails to load; a bad shape inside a good document is left out and
// reported, and the shapes around it are kept.
TEST_F(TQB2SVGParserTest, BadDocumentsFailOrSkipTheirBadShapesAndNeverHurtBox2D) {
    struct Case {
        const char* name;
        std::string text;
        bool loads;
        int bodies;
        // The number of reported items, which is not the same as shapes left out: the unknown
        // transform is reported, yet its rectangle still becomes a body.
        size_t skipped;
    };
    std::string deep;
    for (int i = 0; i < 1000; ++i) {
        deep += "<g>";
    }
    for (int i = 0; i < 1000; ++i) {
        deep += "</g>";
    }
    const auto rect = [](const std::string& attributes) {
        return document(physicsLayer("<rect " + attributes + "/>"));
    };
    const auto path = [](const std::string& d, const std::string& more = "") {
        return document(physicsLayer("<path d=\"" + d + "\" " + more + "/>"));
    };
    const auto ellipse = [](const std::string& attributes) {
        return document(physicsLayer("<path sodipodi:type=\"arc\" " + attributes + "/>"));
    };
    // 1e38 is finite in a float, so those cases need a check of range and not just of finiteness.
    // The box 0.1 wide would be 0.0025 m at 40 units per metre. Sizes are judged by the kind of
    // shape: zero is refused for a box but accepted for edges, and a point ignores them. The
    // turned ellipses follow the cosine, which is about 0 at 90 degrees and -1 at 180.
    const Case kCases[] = {
        {"empty", "", false, 0, 0},
        {"not XML", "level 3: a wall and two chickens", false, 0, 0},
        {"unclosed element", "<svg width=\"480\" height=\"320\"><g inkscape:label=\"physics:a\">",
         false, 0, 0},
        {"deeply nested", document(deep), false, 0, 0},
        {"height not a number", "<svg width=\"480\" height=\"nan\"/>", false, 0, 0},
        {"height 1e38", "<svg width=\"480\" height=\"1e38\"/>", false, 0, 0},
        {"width infinite", "<svg width=\"-inf\" height=\"320\"/>", false, 0, 0},
        {"sizes with units", "<svg width=\"480px\" height=\"320px\"/>", true, 0, 0},
        {"NaN x", rect("x=\"NaN\" width=\"80\" height=\"40\""), true, 0, 1},
        {"infinite y", rect("y=\"-inf\" width=\"80\" height=\"40\""), true, 0, 1},
        {"x 1e38", rect("x=\"1e38\" width=\"80\" height=\"40\""), true, 0, 1},
        {"zero height box", rect("width=\"80\" height=\"0\""), true, 0, 1},
        {"negative width box", rect("width=\"-80\" height=\"40\""), true, 0, 1},
        {"box below the smallest extent", rect("width=\"0.1\" height=\"40\""), true, 0, 1},
        {"width 1e38", rect("width=\"1e38\" height=\"40\""), true, 0, 1},
        {"NaN matrix", rect("width=\"80\" height=\"40\" transform=\"matrix(1,0,nan,1,0,0)\""), true,
         0, 1},
        {"zero-size edges are fine", rect("width=\"0\" height=\"0\" physics=\"isEdge=1\""), true, 1,
         0},
        {"point ignores its size", rect("width=\"-5\" height=\"-7\" physics=\"isPoint=1\""), true,
         1, 0},
        {"unknown transform counts as identity",
         rect("width=\"80\" height=\"40\" transform=\"perspective(3)\""), true, 1, 1},
        {"ellipse without radius", ellipse(""), true, 0, 1},
        {"ellipse turned 90 degrees has no radius",
         ellipse("sodipodi:rx=\"40\" sodipodi:ry=\"20\" transform=\"rotate(90)\""), true, 0, 1},
        {"ellipse turned 180 degrees has a negative radius",
         ellipse("sodipodi:rx=\"40\" sodipodi:ry=\"20\" transform=\"rotate(180)\""), true, 0, 1},
        {"ellipse NaN centre", ellipse("sodipodi:cx=\"nan\" sodipodi:rx=\"40\" sodipodi:ry=\"20\""),
         true, 0, 1},
        {"path NaN coordinate", path("M nan,0 L 40,0 L 40,40 z"), true, 0, 1},
        {"path negative NaN after a command", path("M 0,0 L -nan,0 L 40,40 z"), true, 0, 1},
        {"path 1e38", path("M 0,0 L 1e38,0 L 40,40 z"), true, 0, 1},
        {"path overflow", path("M 0,0 L 1e999,0 L 40,40 z"), true, 0, 1},
        {"path NaN layer offset", path("M 0,0 L 40,0 L 40,40 z", "transform=\"translate(0,nan)\""),
         true, 0, 1},
        {"path without d", document(physicsLayer("<path id=\"p\"/>")), true, 0, 1},
        {"path of arcs only", path("m 0,0 a 10,10 0 0 1 20,20"), true, 0, 1},
        {"lone minus signs", path("M 0,0 L - - - 40,0 L 40,40 z"), true, 1, 0},
        {"garbage path", path("M,-,-,,,..e-,-L,,C,-.-,z,-"), true, 1, 0},
        {"numbers without a command", path("10,20 30,40"), true, 0, 1},
        {"closes after numbers", path("M 0,0 L 40,0 z 5,5 7"), true, 1, 0},
        {"one bad shape among good ones",
         document(physicsLayer("<rect width=\"80\" height=\"40\"/>"
                               "<rect width=\"nan\" height=\"40\"/>"
                               "<path d=\"M 0,0 L 40,0 L 40,40 z\"/>")),
         true, 2, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        svgtest::FreshReader read;
        EXPECT_EQ(read.unpack(c.text), c.loads);
        EXPECT_EQ(read.world.GetBodyCount(), c.bodies);
        EXPECT_EQ(read.reader.getSkippedItems().size(), c.skipped);
        for (const auto& item : read.reader.getSkippedItems()) {
            EXPECT_FALSE(item.reason.empty());
        }
        // Every body Box2D received takes a mass and simulates.
        for (b2Body* body = read.world.GetBodyList(); body != nullptr; body = body->GetNext()) {
            // Becoming dynamic makes Box2D work out the mass from the shapes, which is where a
            // degenerate one would show. Static bodies have no mass and would hide it.
            body->SetType(b2_dynamicBody);
            EXPECT_TRUE(std::isfinite(body->GetMass()));
        }
        // A bad number may do no harm until the solver uses it, so the world runs for ten steps
        // before the positions are looked at. For a refused document the world is empty and this
        // does nothing.
        for (int i = 0; i < 10; ++i) {
            read.world.Step(1.0f / 60.0f, 8, 3);
        }
        for (b2Body* body = read.world.GetBodyList(); body != nullptr; body = body->GetNext()) {
            EXPECT_TRUE(std::isfinite(body->GetPosition().x));
            EXPECT_TRUE(std::isfinite(body->GetPosition().y));
        }
    }
}

TEST_F(TQB2SVGParserTest, MalformedFixtureFilesSkipOnlyTheirBadShape) {
    struct Case {
        const char* name;
        const char* file;
        const char* skippedElement;
    };
    const Case kCases[] = {
        {"NaN coordinate", "rect_nan_coordinate.svg", "rect id=\"nan\""},
        {"zero-height box", "rect_zero_height.svg", "rect id=\"flat\""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        svgtest::FreshReader read;
        ASSERT_TRUE(read.load(c.file));
        EXPECT_EQ(read.world.GetBodyCount(), 1);
        ASSERT_EQ(read.reader.getSkippedItems().size(), 1u);
        EXPECT_EQ(read.reader.getSkippedItems()[0].element, c.skippedElement);
        EXPECT_EQ(read.reader.getSkippedItems()[0].line, 4);
    }
}

// Stays within the limits on purpose. The path has its start, 4999 segments and the close, so 5000
// edges, and the bodies are 1 + 250 x 8 = 2001.
TEST_F(TQB2SVGParserTest, LargeDocumentsLoadWhole) {
    // One path of 5000 points, and 2000 boxes in 250 translated layers.
    std::string d = "M 0,0";
    for (int i = 1; i < 5000; ++i) {
        // x grows by one at each point, so no two points of the path coincide, while y wanders
        // between 0 and 49.
        d += " L " + std::to_string(i) + "," + std::to_string((i * 7) % 50);
    }
    d += " z";
    std::string layers = physicsLayer("<path d=\"" + d + "\"/>");
    for (int i = 0; i < 250; ++i) {
        std::string boxes;
        for (int j = 0; j < 8; ++j) {
            boxes += "<rect x=\"" + std::to_string(j * 50) + "\" width=\"40\" height=\"40\"/>";
        }
        layers += "<g inkscape:label=\"physics:" + std::to_string(i) +
                  "\" transform=\"translate(1,1)\">" + boxes + "</g>";
    }
    ASSERT_TRUE(unpack(document(layers)));
    EXPECT_EQ(world.GetBodyCount(), 2001);
    // Each of the 250 layers has a transform of its own. The stack must be back at 0 at the end,
    // or the offset of one layer would carry over to the next.
    EXPECT_EQ(parser.getTransformStackTop(), 0);
    const std::vector<b2Body*> bodies = svgtest::bodiesInCreationOrder(world);
    // The path is written first, so its body is the first one made.
    EXPECT_EQ(svgtest::edgesOf(bodies[0]).size(), 5000u);
    EXPECT_TRUE(parser.getSkippedItems().empty());
}

TEST_F(TQB2SVGParserTest, OversizedMemoryDocumentIsRefused) {
    const std::string huge(TQB2SVGParser::kMaxDocumentBytes + 1, ' ');
    EXPECT_FALSE(unpack(huge));
    EXPECT_TRUE(delegate.calls.empty());
}

// The values differ from those the other tests load with, so a setting that was ignored would
// show. The rectangle's centre (40, 20) at 20 units per metre lands at x = 40 / 20 = 2 and y =
// (320 - 20) / 20 = 15.
TEST_F(TQB2SVGParserTest, SettingsGiveTheMaterialUnitsAndCurveSegments) {
    TQB2SVGParserSettings settings;
    settings.restitution = 0.25f;
    settings.friction = 0.5f;
    settings.density = 2.0f;
    settings.gravityScale = 0.75f;
    settings.curveSegments = 10;
    settings.unitsPerMetre = 20.0f;
    // Talks to the parser directly, since this test is about its own settings and not those of the
    // fixture.
    parser.setWorld(&world);
    parser.setDelegate(&delegate);
    parser.setSettings(settings);
    const std::string text =
        document(physicsLayer("<rect width=\"80\" height=\"40\"/>"
                              "<path d=\"M 0,0 C 40,0 80,40 80,80 z\"/>"));
    ASSERT_TRUE(parser.unpackSVGData(text.data(), text.size()));
    const std::vector<b2Body*> bodies = svgtest::bodiesInCreationOrder(world);
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_FLOAT_EQ(bodies[0]->GetPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(bodies[0]->GetPosition().y, 15.0f);
    for (b2Body* body : bodies) {
        EXPECT_FLOAT_EQ(body->GetGravityScale(), 0.75f);
        EXPECT_EQ(body->GetType(), b2_staticBody);
        // Walks all fixtures, because the material from the settings goes to every edge of the
        // path, unlike the fixture keys in "physics", which reach only the last.
        for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            EXPECT_FLOAT_EQ(f->GetRestitution(), 0.25f);
            EXPECT_FLOAT_EQ(f->GetFriction(), 0.5f);
            EXPECT_FLOAT_EQ(f->GetDensity(), 2.0f);
            EXPECT_FALSE(f->IsSensor());
        }
    }
    // Ten curve points and the close.
    EXPECT_EQ(svgtest::edgesOf(bodies[1]).size(), 11u);
}

TEST_F(TQB2SVGParserTest, UnusableSettingsOrMissingPartnersRefuseTheLoad) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing. Each spoils a
        // single field of settings that are otherwise the defaults, so that field is the cause of
        // the refusal.
        void (*change)(TQB2SVGParserSettings&);
    };
    const Case kCases[] = {
        {"zero units per metre", [](TQB2SVGParserSettings& s) { s.unitsPerMetre = 0.0f; }},
        {"NaN units per metre", [](TQB2SVGParserSettings& s) { s.unitsPerMetre = std::nanf(""); }},
        {"negative density", [](TQB2SVGParserSettings& s) { s.density = -1.0f; }},
        {"negative friction", [](TQB2SVGParserSettings& s) { s.friction = -1.0f; }},
        {"infinite gravity scale", [](TQB2SVGParserSettings& s) { s.gravityScale = INFINITY; }},
    };
    // The document itself is good and has both a game_config and a shape, so a load that got under
    // way would leave a parameters call or a body behind.
    const std::string text = document(physicsLayer("<rect width=\"80\" height=\"40\"/>"), 480, 320,
                                      "game_config=\"bgm=x\"");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TQB2SVGParserSettings settings;
        c.change(settings);
        // A new reader each time, so nothing set in an earlier case can stand in for what this one
        // lacks or spoils.
        TQB2SVGParser reader;
        reader.setWorld(&world);
        reader.setDelegate(&delegate);
        reader.setSettings(settings);
        EXPECT_FALSE(reader.unpackSVGData(text.data(), text.size()));
    }
    {
        SCOPED_TRACE("no world");
        TQB2SVGParser reader;
        reader.setDelegate(&delegate);
        EXPECT_FALSE(reader.unpackSVGData(text.data(), text.size()));
    }
    {
        SCOPED_TRACE("no delegate");
        TQB2SVGParser reader;
        reader.setWorld(&world);
        EXPECT_FALSE(reader.unpackSVGData(text.data(), text.size()));
    }
    // One check for all the cases above: they share this world and delegate, so a trace left by
    // any of them would show here.
    EXPECT_EQ(world.GetBodyCount(), 0);
    EXPECT_TRUE(delegate.calls.empty());
}

// The first load sets the world, settings and delegate. The second passes null for all three and
// must go to the same ones, so the world ends with one body from each load and the delegate with
// one call from each.
TEST_F(TQB2SVGParserTest, NullArgumentsKeepThePreviousOnes) {
    ASSERT_TRUE(load("rect_compressed.svgz"));
    ASSERT_TRUE(parser.loadSVGFilename("rect_compressed.svgz", nullptr, nullptr, nullptr));
    EXPECT_EQ(world.GetBodyCount(), 2);
    EXPECT_EQ(delegate.calls.size(), 2u);
}

// Loads a level from inside the world step, where Box2D refuses new bodies.
class LoadDuringStep : public b2ContactListener {
  public:
    // Keeps references only, so the parser, world and delegate must live longer than the listener.
    LoadDuringStep(TQB2SVGParser& parser, b2World& world, TQB2SVGParserDelegateProtocol& delegate)
        : parser(parser), world(world), delegate(delegate) {}
    // Box2D calls this in the middle of b2World::Step, while the world is locked and bodies cannot
    // be created. The file loads normally in the first test, so the locked world is what differs
    // here.
    void BeginContact(b2Contact*) override {
        const TQB2SVGParserSettings settings;
        results.push_back(parser.loadSVGFilename("rect_80x40.svg", &world, &settings, &delegate));
    }
    // One entry for each contact that begins. The results are collected here and checked after the
    // step.
    std::vector<bool> results;

  private:
    TQB2SVGParser& parser;
    b2World& world;
    TQB2SVGParserDelegateProtocol& delegate;
};

TEST_F(TQB2SVGParserTest, LoadInsideTheWorldStepIsRefused) {
    LoadDuringStep listener(parser, world, delegate);
    world.SetContactListener(&listener);
    b2CircleShape circle;
    // The centres are 0.5 m apart and the radii add up to 2 m, so the circles overlap from the
    // start and their contact begins in the first step.
    circle.m_radius = 1.0f;
    for (int i = 0; i < 2; ++i) {
        b2BodyDef definition;
        definition.type = b2_dynamicBody;
        definition.position.Set(0.5f * static_cast<float>(i), 0.0f);
        // CreateFixture makes its own copy of the shape, so one circle can serve both bodies.
        world.CreateBody(&definition)->CreateFixture(&circle, 1.0f);
    }
    world.Step(1.0f / 60.0f, 8, 3);
    // The world keeps just the pointer and belongs to the fixture, so it outlives this local
    // listener and must not be left pointing at it.
    world.SetContactListener(nullptr);
    // Without a contact there would be no load attempt, and the loop below would pass without
    // having checked anything.
    ASSERT_FALSE(listener.results.empty());
    for (bool result : listener.results) {
        EXPECT_FALSE(result);
    }
    // Only the two circles: the refused load added no body of its own.
    EXPECT_EQ(world.GetBodyCount(), 2);
}

}  // namespace
