// The level tool loads only the sprite sheets whose frames a level's images name, and the one of
// the hero's selection ring (the game's HUD has it loaded before the level's objects are made),
// not every sheet of the resource root.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "LevelToolTestSupport.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/objects/Tolmo.h"
#include "tests/engine/FileTestSupport.h"
#include "tools/tlm-level/LevelLoader.h"

namespace {

const std::string kRing = Tolmo::kSelectionFrameName;

TEST(LevelLoaderSheetsTest, LoadsOnlyTheSheetsTheLevelsImagesName) {
    // A root of two sheets: the fixtures' one (grass.png, stone.png) and a copy under other
    // frame names that no level names.
    engine::test::TempDirectory dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path gfx = std::filesystem::path(dir.getPath()) / "res_gfx_s";
    std::filesystem::create_directories(gfx);
    const std::string source = leveltest::resources() + "/res_gfx_s/";
    std::filesystem::copy_file(source + "tlm_test_deco.plist", gfx / "tlm_test_deco.plist");
    std::filesystem::copy_file(source + "tlm_test_deco.png", gfx / "tlm_test_deco.png");
    std::string other = engine::test::readText(source + "tlm_test_deco.plist");
    for (const std::string name : {"grass.png", "stone.png"}) {
        for (size_t at = other.find(name); at != std::string::npos; at = other.find(name, at)) {
            other.replace(at, name.size(), "unused_" + name);
            at += name.size() + 7;
        }
    }
    engine::test::writeText((gfx / "tlm_test_other.plist").string(), other);
    std::filesystem::copy_file(source + "tlm_test_deco.png", gfx / "tlm_test_other.png");
    // A third sheet holds the ring (under the first frame's name) and a frame no one names.
    std::string ring = engine::test::readText(source + "tlm_test_deco.plist");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"grass.png", kRing},
                                   {"stone.png", "unused_ui_stone.png"},
                                   {"tlm_test_deco.png", "tlm_test_ui.png"}}) {
        for (size_t at = ring.find(from); at != std::string::npos; at = ring.find(from, at)) {
            ring.replace(at, from.size(), to);
            at += to.size();
        }
    }
    engine::test::writeText((gfx / "tlm_test_ui.plist").string(), ring);
    std::filesystem::copy_file(source + "tlm_test_deco.png", gfx / "tlm_test_ui.png");

    struct Case {
        const char* name;
        const char* level;
        int sheets;
        bool images;
    };
    const Case kCases[] = {
        {"a level naming the fixtures' frames", "small_level.svg", 2, true},
        {"a level without images", "inkscape12_absolute.svg", 1, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        LevelLoader loader(dir.getPath());
        EXPECT_EQ(loader.getSheetCount(), 0) << "nothing is loaded before a level";
        LevelRecord level;
        ASSERT_TRUE(loader.loadRaw(leveltest::fixture(c.level), level));
        EXPECT_EQ(loader.getSheetCount(), c.sheets);
        EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(kRing), nullptr);
        EXPECT_EQ(level.sprites.empty(), !c.images) << "the images found their frames";
        level = LevelRecord();
    }
}

}  // namespace
