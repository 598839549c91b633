/*
 * Checks how a JSON manifest of game resources becomes typed entries, and how a faulty one is
 * refused. Two helpers supply the text: a fixed skeleton with replaceable sections, and a sheet
 * that names its frames in four different ways. The accepting tests parse such text into a
 * Manifest and inspect the expanded entries, the list of files or the stored pixel formats. The
 * refusing test feeds in one mistake at a time and looks for a fragment of the message. The last
 * test reads a manifest from disk instead.
 */
#include "tools/placeholders/Manifest.h"

#include <gtest/gtest.h>

#include <algorithm>

using restools::DrawStyle;
using restools::Manifest;
using restools::RootEntry;

namespace {

// A small manifest of every kind of entry; the cases below replace parts of it.
std::string manifestWith(const std::string& sheets, const std::string& pictures = "[]",
                         const std::string& emitters = "[]", const std::string& effects = "[]") {
    // The arguments are pasted in as raw JSON text, so each must be a complete array. The music
    // track, the list and the provided files stay the same whatever is passed, so an argument can
    // clash with them.
    return R"({"scales": {"res_gfx_l": 4, "res_gfx_s": 1},
              "sheets": )" +
           sheets + R"(, "pictures": )" + pictures + R"(, "emitters": )" + emitters +
           R"(, "effects": )" + effects +
           R"(, "music": [{"name": "tune"}],
              "lists": [{"name": "fx.plist", "contents": "effects"}],
              "provided": [{"pattern": "w%d.plist", "first": 1, "count": 2, "dir": "res_common",
                            "pending": true}]})";
}

// Expands to eight frames, and the checks rely on their indices: 0 to 2 come from count, 3 and 4
// from numbers, 5 and 6 from the pattern, 7 from the plain name. An entry added in the middle
// would shift the later ones.
const char* kSheet =
    R"([{"name": "s", "frames": [
          {"prefix": "hero_legs", "count": 3, "size": [40, 20], "area": [2, 2, 10, 10],
           "step": [5, 1]},
          {"prefix": "hero_w", "numbers": [1, 98], "size": [8, 8], "draw": "ellipse"},
          {"pattern": "%04d.png", "count": 2, "first": 7, "size": [4, 4]},
          {"name": "tlm_ui_btn_sound_off.png", "size": [10, 10]}]}])";

}  // namespace

TEST(ManifestTest, ExpandsPrefixesPatternsAndNumbers) {
    Manifest m;
    std::string error;
    ASSERT_TRUE(Manifest::parse(manifestWith(kSheet, "[]", "[]",
                                             R"([{"pattern": "fx_%02d", "count": 2},
                                                 {"name": "loop", "loop": true}])"),
                                m, error))
        << error;
    ASSERT_EQ(m.scales.size(), 2u);
    // The JSON puts res_gfx_l first and it also comes first by name, so only sorting by the
    // scale's value gives this order.
    EXPECT_EQ(m.scales[0].dir, "res_gfx_s");  // smallest scale first
    EXPECT_EQ(m.scales[1].scale, 4);

    std::vector<std::string> names;
    for (const auto& f : m.sheets.at(0).frames) {
        names.push_back(f.name);
    }
    // A prefix gains _e, four digits and .png, while a pattern is formatted as written, counting
    // up from first. The numbers [1, 98] are a list and not a range, so they give two frames.
    const std::vector<std::string> expected = {"hero_legs_e0000.png",
                                               "hero_legs_e0001.png",
                                               "hero_legs_e0002.png",
                                               "hero_w_e0001.png",
                                               "hero_w_e0098.png",
                                               "0007.png",
                                               "0008.png",
                                               "tlm_ui_btn_sound_off.png"};
    EXPECT_EQ(names, expected);

    const auto& legs2 = m.sheets[0].frames[2];
    EXPECT_EQ(legs2.number, 2);
    // For frame 2 that is 2 + 2 * 5 across and 2 + 2 * 1 down.
    EXPECT_DOUBLE_EQ(legs2.areaX, 12.0);  // moved by the step per frame number
    EXPECT_DOUBLE_EQ(legs2.areaY, 4.0);
    EXPECT_EQ(legs2.colourKey, m.sheets[0].frames[0].colourKey);
    EXPECT_EQ(m.sheets[0].frames[3].draw, DrawStyle::Ellipse);
    // Without an area the frame is drawn one point inside its edges.
    EXPECT_DOUBLE_EQ(m.sheets[0].frames[3].areaX, 1.0);
    // The frame is 8 wide, less one point on either side.
    EXPECT_DOUBLE_EQ(m.sheets[0].frames[3].areaWidth, 6.0);
    // A frame given by its plain name has no number, which shows as -1. Its label here is the file
    // name without tlm_ui_btn_ and .png, the underscore turned into a space.
    EXPECT_EQ(m.sheets[0].frames[7].number, -1);
    EXPECT_EQ(m.sheets[0].frames[7].label, "sound off");

    // The pattern gives no first, so its two effects count from 0; the looping one follows them.
    ASSERT_EQ(m.effects.size(), 3u);
    EXPECT_EQ(m.effects[1].name, "fx_01");
    EXPECT_TRUE(m.effects[2].loop);
    ASSERT_EQ(m.lists.size(), 1u);
    // The word "effects" in the list is replaced by the effects' names after expansion, in the
    // same order.
    EXPECT_EQ(m.lists[0].contents, nlohmann::json::array({"fx_00", "fx_01", "loop"}));
    ASSERT_EQ(m.provided.size(), 2u);
    EXPECT_EQ(m.provided[1].name, "w2.plist");
    EXPECT_TRUE(m.provided[1].pending);
}

// Looks up chosen paths only, so further files and the order of the listing do not matter here. A
// sheet stands for a .plist and a .pvr.ccz under a scale's directory, and effects and music both
// become .ogg files in one directory.
TEST(ManifestTest, ListsEveryFileOfTheRoot) {
    Manifest m;
    std::string error;
    ASSERT_TRUE(Manifest::parse(
        manifestWith(kSheet, R"([{"name": "p.png", "size": [2, 2]}])",
                     R"([{"name": "em.plist", "texture": "p.png"}])", R"([{"name": "click"}])"),
        m, error))
        << error;
    std::vector<std::string> files;
    for (const RootEntry& e : m.listFiles()) {
        files.push_back(e.dir + "/" + e.name);
    }
    for (const char* f : {"res_gfx_s/s.plist", "res_gfx_s/s.pvr.ccz", "res_gfx_l/s.plist",
                          "res_gfx_l/p.png", "res_common/em.plist", "res_snd_ogg/click.ogg",
                          "res_snd_ogg/tune.ogg", "res_common/fx.plist", "res_common/w1.plist"}) {
        EXPECT_NE(std::find(files.begin(), files.end(), f), files.end()) << f;
    }
}

// A sheet or .pvr.ccz picture is stored in the format the game loads it with: 16-bit RGBA unless
// the manifest names another.
TEST(ManifestTest, StoredFormatsDefaultToSixteenBitRgba) {
    // One sheet and one picture name no format and take the default; the other two show that a
    // named format wins for both kinds.
    Manifest m;
    std::string error;
    ASSERT_TRUE(Manifest::parse(
        manifestWith(R"([{"name": "s", "frames": [{"name": "a.png", "size": [1, 1]}]},
                                     {"name": "t", "pixels": "RGBA8888",
                                      "frames": [{"name": "b.png", "size": [1, 1]}]}])",
                     R"([{"name": "sky.pvr.ccz", "size": [1, 1], "pixels": "RGB565"},
                                     {"name": "card.pvr.ccz", "size": [1, 1]}])"),
        m, error))
        << error;
    EXPECT_EQ(m.sheets.at(0).pixels, restools::PvrPixels::Rgba4444);
    EXPECT_EQ(m.sheets.at(1).pixels, restools::PvrPixels::Rgba8888);
    EXPECT_EQ(m.findPicture("sky.pvr.ccz")->pixels, restools::PvrPixels::Rgb565);
    EXPECT_EQ(m.findPicture("card.pvr.ccz")->pixels, restools::PvrPixels::Rgba4444);
}

TEST(ManifestTest, RefusesMistakesWithTheEntryNamed) {
    struct Case {
        const char* name;
        std::string json;
        // A fragment of the expected message: the text around it may change, the fragment itself
        // may not.
        const char* reason;
    };
    // Some cases sit just past a limit. The 5 wide area moves by 3 per frame: frame 1 spans 3 to 8
    // and fits a width of 10, frame 2 spans 6 to 11 and does not, so checking the first frame
    // alone would miss it. The sound name has 96 characters, one too many. The effect "tune" is
    // refused because the fixed music track already takes that file.
    const std::vector<Case> kCases = {
        {"not JSON", "{", "not a JSON object"},
        {"no size", manifestWith(R"([{"name": "s", "frames": [{"name": "a.png"}]}])"),
         "sheets[0].frames[0]: 'size'"},
        {"two kinds of name",
         manifestWith(
             R"([{"name": "s", "frames": [{"name": "a", "prefix": "b", "size": [1,1]}]}])"),
         "exactly one"},
        {"pattern without a number",
         manifestWith(
             R"([{"name": "s", "frames": [{"pattern": "a.png", "count": 2, "size": [1,1]}]}])"),
         "integer conversion"},
        {"pattern with two numbers",
         manifestWith(
             R"([{"name": "s", "frames": [{"pattern": "a%d_%d", "count": 2, "size": [1,1]}]}])"),
         "integer conversion"},
        {"count and numbers",
         manifestWith(
             R"([{"name": "s", "frames": [{"prefix": "a", "count": 2, "numbers": [1], "size": [1,1]}]}])"),
         "not both"},
        {"area outside",
         manifestWith(
             R"([{"name": "s", "frames": [{"prefix": "a", "count": 3, "size": [10, 10], "area": [0, 0, 5, 5], "step": [3, 0]}]}])"),
         "leaves the picture"},
        {"unknown draw style",
         manifestWith(
             R"([{"name": "s", "frames": [{"name": "a.png", "size": [1,1], "draw": "blob"}]}])"),
         "unknown 'draw'"},
        {"a frame on two sheets",
         manifestWith(R"([{"name": "s", "frames": [{"name": "a.png", "size": [1,1]}]},
                          {"name": "t", "frames": [{"name": "a.png", "size": [1,1]}]}])"),
         "on two sheets"},
        {"a picture of another type", manifestWith("[]", R"([{"name": "p.jpg", "size": [1, 1]}])"),
         ".png or .pvr.ccz"},
        {"an emitter without its picture",
         manifestWith("[]", "[]", R"([{"name": "e.plist", "texture": "missing.png"}])"),
         "not a picture of the manifest"},
        {"a file twice", manifestWith("[]", "[]", "[]", R"([{"name": "tune"}])"), "listed twice"},
        {"an unknown stored format",
         manifestWith("[]", R"([{"name": "p.pvr.ccz", "size": [1, 1], "pixels": "RGBA5551"}])"),
         "unknown 'pixels'"},
        {"a sound name too long",
         manifestWith("[]", "[]", "[]", "[{\"name\": \"" + std::string(96, 'x') + "\"}]"),
         "at most 95"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that a message left by one case cannot satisfy the search of
        // the next.
        Manifest m;
        std::string error;
        EXPECT_FALSE(Manifest::parse(c.json, m, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// The path comes from a build-time macro. The checks for content stop a manifest that parses but
// lists no sheets or effects from passing.
TEST(ManifestTest, TheShippedManifestIsValid) {
    Manifest m;
    std::string error;
    ASSERT_TRUE(Manifest::read(TLM_RESOURCE_MANIFEST, m, error)) << error;
    EXPECT_FALSE(m.sheets.empty());
    EXPECT_FALSE(m.effects.empty());
}
