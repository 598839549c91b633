// The level tool's JSON: a small fixture level dumped as the reader leaves it and as the game
// scene builds it, checked value by value; the shortest float form reading back exactly; the
// written text parsing back to the same document.

#include "tools/tlm-level/LevelJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "LevelToolTestSupport.h"
#include "tools/tlm-level/LevelLoader.h"

namespace {

using Json = LevelJson::Json;
using leveltest::fixture;

// Reads the numbers back as floats, so the comparisons with float literals below can be exact and
// need no tolerance.
std::vector<std::vector<float>> points(const Json& array) {
    std::vector<std::vector<float>> out;
    for (const Json& point : array) {
        out.push_back({point[0].get<float>(), point[1].get<float>()});
    }
    return out;
}

std::vector<float> point(const Json& json) {
    return {json[0].get<float>(), json[1].get<float>()};
}

// What one body of small_level.svg must look like; `raw` and `game` for the values the objects
// change.
struct BodyCase {
    // Only labels the failure trace; bodies are matched by their place in the list.
    const char* name;
    const char* type;
    std::vector<float> position;
    std::vector<std::string> shapes;
    // Without a value the JSON must hold null, which is different from an empty string.
    std::optional<std::string> gameData;
    float friction;
    float density;
    // The values that building an object may change. Everything outside this struct must be the
    // same in both readings.
    struct Mode {
        float gravityScale;
        bool fixedRotation;
        bool sensor;
        int categoryBits;
        int maskBits;
        std::optional<std::string> object;
        int objectType;
        // No value means that the JSON holds null, not an empty object.
        std::optional<std::map<std::string, std::string>> parameters;
    } raw, game;
};

// How the reader leaves a body that has no object. The bits 1 and 65535 (0xFFFF) are Box2D's
// default filter: category 1, colliding with every category. It is the raw state of all bodies
// here, and also the game state of those without game data.
const BodyCase::Mode kPlain{0.0f, false, false, 1, 65535, std::nullopt, 0, std::nullopt};

// Must stay in the order of the JSON's bodies, since entry i is compared with body i and the
// geometry checks pick bodies by index. "obj=rusher" comes out as "Rusher", so the case of the
// name does not matter. "set=note:x;n:2" splits at ";" into pairs and at ":" into key and value,
// giving note = x and n = 2. The blockers have an object but type 0, so type 0 does not mean that
// there is no object.
const BodyCase kBodies[] = {
    {"floor", "static", {6.0f, 0.25f}, {"polygon"}, std::nullopt, 1.0f, 1.0f, kPlain, kPlain},
    {"ramp",
     "static",
     {0.5f, 7.5f},
     {"edge", "edge", "edge"},
     std::nullopt,
     1.0f,
     1.0f,
     kPlain,
     kPlain},
    {"door",
     "static",
     {10.5f, 1.5f},
     {"polygon"},
     "obj=Door",
     1.0f,
     1.0f,
     kPlain,
     {1.0f, true, true, 0x1000, 0x2777, "Door", 16, std::nullopt}},
    {"rusher",
     "static",
     {6.0f, 1.0f},
     {"polygon"},
     "obj=rusher",
     0.5f,
     1.0f,
     kPlain,
     {1.0f, true, true, 0x1000, 0x2777, "Rusher", 8, std::nullopt}},
    {"wall",
     "static",
     {7.75f, 1.75f},
     {"polygon"},
     "obj=Tolmoblocker,set=note:x;n:2",
     1.0f,
     1.0f,
     kPlain,
     {1.0f, true, false, 0x4000, 0x0010, "Tolmoblocker", 0,
      std::map<std::string, std::string>{{"note", "x"}, {"n", "2"}}}},
    // The blocker makes its body static; the level's type=dynamic comes after and wins.
    {"ball",
     "dynamic",
     {2.5f, 5.5f},
     {"circle"},
     "obj=borderblocker",
     1.0f,
     2.0f,
     kPlain,
     {1.0f, true, false, 0xFFFF, 0x7777, "Borderblocker", 0, std::nullopt}},
    {"edges",
     "kinematic",
     {1.0f, 7.5f},
     {"edge", "edge", "edge", "edge"},
     std::nullopt,
     1.0f,
     1.0f,
     kPlain,
     kPlain},
};

class LevelJsonTest : public ::testing::Test {
  protected:
    // Reads the same fixture either way and turns it into JSON while the loader and the record
    // still exist; the returned JSON is all that a test keeps.
    Json dump(bool raw) {
        LevelLoader loader(leveltest::resources());
        LevelRecord record;
        const std::string path = fixture("small_level.svg");
        EXPECT_TRUE(raw ? loader.loadRaw(path, record) : loader.loadInGame(path, record));
        EXPECT_EQ(record.inGameScene, !raw);
        return LevelJson::levelToJson(record);
    }
};

TEST_F(LevelJsonTest, TheSmallLevelAsTheReaderAndAsTheGameLeaveIt) {
    // Both readings go through the same checks, and only `mode` differs. The geometry, the sprites
    // and the level's own values must therefore not depend on whether the game scene was built.
    for (const bool raw : {true, false}) {
        SCOPED_TRACE(raw ? "raw" : "game scene");
        const Json json = dump(raw);
        EXPECT_EQ(json["width"].get<float>(), 480.0f);
        EXPECT_EQ(json["height"].get<float>(), 320.0f);
        // Configuration values stay text: gravityY is "-5", not a number.
        EXPECT_EQ(json["game_config"], Json({{"gravityY", "-5"}, {"style", "1"}}));

        const Json& bodies = json["bodies"];
        // Stops here on a mismatch, because the loop indexes `kBodies` by the JSON's count and
        // would run past its end.
        ASSERT_EQ(bodies.size(), std::size(kBodies));
        for (size_t i = 0; i < bodies.size(); ++i) {
            const BodyCase& c = kBodies[i];
            const BodyCase::Mode& mode = raw ? c.raw : c.game;
            SCOPED_TRACE(c.name);
            const Json& body = bodies[i];
            EXPECT_EQ(body["type"], c.type);
            EXPECT_EQ(point(body["position"]), c.position);
            EXPECT_EQ(body["angle"].get<float>(), 0.0f);
            EXPECT_EQ(body["gravityScale"].get<float>(), mode.gravityScale);
            EXPECT_EQ(body["fixedRotation"], mode.fixedRotation);
            ASSERT_EQ(body["fixtures"].size(), c.shapes.size());
            for (size_t f = 0; f < c.shapes.size(); ++f) {
                const Json& fixtureJson = body["fixtures"][f];
                EXPECT_EQ(fixtureJson["shape"], c.shapes[f]);
                EXPECT_EQ(fixtureJson["density"].get<float>(), c.density);
                EXPECT_EQ(fixtureJson["friction"].get<float>(), c.friction);
                EXPECT_EQ(fixtureJson["restitution"].get<float>(), 0.0f);
                EXPECT_EQ(fixtureJson["sensor"], mode.sensor);
                EXPECT_EQ(fixtureJson["categoryBits"], mode.categoryBits);
                EXPECT_EQ(fixtureJson["maskBits"], mode.maskBits);
            }
            EXPECT_EQ(body["gameData"], c.gameData ? Json(*c.gameData) : Json(nullptr));
            EXPECT_EQ(body["object"], mode.object ? Json(*mode.object) : Json(nullptr));
            EXPECT_EQ(body["objectType"], mode.objectType);
            if (mode.parameters) {
                EXPECT_EQ(body["parameters"], Json(*mode.parameters));
            } else {
                EXPECT_TRUE(body["parameters"].is_null());
            }
        }

        // Geometry in body coordinates, fixtures in the body's list order (newest first).
        EXPECT_EQ(points(bodies[0]["fixtures"][0]["vertices"]),
                  (std::vector<std::vector<float>>{
                      {-6.0f, -0.25f}, {6.0f, -0.25f}, {6.0f, 0.25f}, {-6.0f, 0.25f}}));
        // The triangle's outline runs (-0.5, 0.5) -> (0.5, -0.5) -> (0.5, 0.5) -> back.
        const Json& ramp = bodies[1]["fixtures"];
        // With the newest first, index 0 is the edge that closes the triangle and index 2 the one
        // drawn first.
        EXPECT_EQ(points(ramp[0]["vertices"]),
                  (std::vector<std::vector<float>>{{0.5f, 0.5f}, {-0.5f, 0.5f}}));
        EXPECT_EQ(points(ramp[1]["vertices"]),
                  (std::vector<std::vector<float>>{{0.5f, -0.5f}, {0.5f, 0.5f}}));
        EXPECT_EQ(points(ramp[2]["vertices"]),
                  (std::vector<std::vector<float>>{{-0.5f, 0.5f}, {0.5f, -0.5f}}));
        const Json& ball = bodies[5]["fixtures"][0];
        EXPECT_EQ(ball["radius"].get<float>(), 0.75f);
        EXPECT_EQ(point(ball["center"]), (std::vector<float>{0.0f, 0.0f}));
        // A circle is described by its centre and radius alone.
        EXPECT_FALSE(ball.contains("vertices"));
        // isEdge: four edges, the last created (left side) first.
        EXPECT_EQ(points(bodies[6]["fixtures"][0]["vertices"]),
                  (std::vector<std::vector<float>>{{-1.0f, 0.5f}, {-1.0f, -0.5f}}));

        // Sprites: bottom-centre anchor in points (y up), size from the attributes.
        const Json& sprites = json["sprites"];
        ASSERT_EQ(sprites.size(), 2u);
        EXPECT_EQ(sprites[0]["frame"], "grass.png");
        EXPECT_EQ(point(sprites[0]["position"]), (std::vector<float>{26.0f, 284.0f}));
        EXPECT_EQ(sprites[0]["rotation"].get<float>(), 0.0f);
        EXPECT_EQ(point(sprites[0]["scale"]), (std::vector<float>{2.0f, 2.0f}));
        EXPECT_EQ(sprites[0]["color"], Json::array({255, 0, 255}));
        EXPECT_EQ(sprites[1]["frame"], "stone.png");
        EXPECT_EQ(point(sprites[1]["position"]), (std::vector<float>{105.0f, 250.0f}));
        EXPECT_EQ(point(sprites[1]["scale"]), (std::vector<float>{1.0f, 2.0f}));
        // A sprite without a colour of its own gives null, not white.
        EXPECT_TRUE(sprites[1]["color"].is_null());
    }
}

TEST_F(LevelJsonTest, WithoutTheSheetsImagesAreLeftOut) {
    // An empty resource path leaves the loader without sheets, so no image can be found as a
    // frame.
    LevelLoader loader("");
    LevelRecord record;
    ASSERT_TRUE(loader.loadRaw(fixture("small_level.svg"), record));
    const Json json = LevelJson::levelToJson(record);
    EXPECT_TRUE(json["sprites"].empty());
    EXPECT_EQ(json["bodies"].size(), std::size(kBodies));
    // The two images that are sprites in the test above are recorded as skipped instead, and the
    // bodies are not affected.
    EXPECT_EQ(record.skippedItems.size(), 2u);
}

TEST(LevelJsonFloatTest, FloatsAreWrittenShortAndReadBackExactly) {
    struct Case {
        float value;
        const char* text;
    };
    // 1/3 needs only eight digits to give the same float back; written as a double it would be
    // 0.3333333432674408. 16777217 is 2^24 + 1, which a float cannot hold, so the literal is
    // already 16777216 before it is written. Whole numbers keep their ".0" and so remain
    // floating-point numbers in the JSON.
    const Case kCases[] = {
        {0.1f, "0.1"},    {0.25f, "0.25"},
        {-7.5f, "-7.5"},  {1.0f / 3.0f, "0.33333334"},
        {1e-7f, "1e-07"}, {3.4028235e38f, "3.4028235e+38"},
        {0.0f, "0.0"},    {16777217.0f, "16777216.0"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        const std::string written = Json(LevelJson::floatValue(c.value)).dump();
        EXPECT_EQ(written, c.text);
        EXPECT_EQ(Json::parse(written).get<float>(), c.value);
    }
    // A sweep over many bit patterns, denormals included.
    for (uint32_t bits = 1; bits < 0x7F800000u; bits += 0x00F0F0F1u) {
        float value = 0.0f;
        // Copies the bits, since a cast would convert the number instead of reinterpreting it.
        std::memcpy(&value, &bits, sizeof value);
        // The patterns in the sweep all have a clear sign bit, so the negative half is covered by
        // negation.
        for (const float v : {value, -value}) {
            const std::string written = Json(LevelJson::floatValue(v)).dump();
            EXPECT_EQ(Json::parse(written).get<float>(), v) << written;
        }
    }
}

TEST(LevelJsonWriteTest, TheWrittenTextIsTheSameDocument) {
    // Mixes what a writer can get wrong: nesting, empty arrays and objects, null, and text with a
    // quote, a backslash and a line break that must be escaped.
    const Json document = {
        {"width", LevelJson::floatValue(0.1f)},
        {"nested", {{"points", {{1.5, -2.0}, {3.0, 4.25}}}, {"empty", Json::array()}}},
        {"list", Json::array({Json::object({{"a", 1}}), Json::object()})},
        {"text", "quote \" and \\ and \n"},
        {"none", nullptr},
    };
    const std::string text = LevelJson::write(document);
    // Compares content only, so the layout is free to change apart from the point lists checked
    // below.
    EXPECT_EQ(Json::parse(text), document);
    // Point lists stay on one line.
    EXPECT_NE(text.find("\"points\": [[1.5, -2.0], [3.0, 4.25]]"), std::string::npos) << text;
}

// The numbers follow Box2D's own order of body types, in which kinematic comes before dynamic.
TEST(LevelJsonBodyTypeTest, NamesEveryBodyType) {
    EXPECT_STREQ(LevelJson::bodyTypeName(0), "static");
    EXPECT_STREQ(LevelJson::bodyTypeName(1), "kinematic");
    EXPECT_STREQ(LevelJson::bodyTypeName(2), "dynamic");
}

}  // namespace
