/*
 * Packs small painted rasters into a sheet, writes it out as property list XML and parses that
 * with the engine's own reader, so the writer is held to what the engine reads back. Two tests
 * share one layout worked out by hand and check it under formats 2 and 3, whose frame keys differ.
 * The last test packs a single frame of its own to check an offset with a fraction.
 */
#include "tools/sheetpack/SheetPlistWriter.h"

#include <gtest/gtest.h>

#include "engine/base/PropertyList.h"

using engine::PropertyList;
using engine::Value;
using restools::PackedSheet;
using restools::Raster;
using restools::Rgba;
using restools::SheetPacker;
using restools::SheetPackOptions;
using restools::SheetPlistWriter;

namespace {

// Two frames in a 64x64 texture, the second one turned and the first one trimmed.
PackedSheet makeSheet() {
    // Only rows 1 to 48 of the 50 are painted, so trimming takes one row off the top and one off
    // the bottom and leaves 64x48.
    Raster wide(64, 50);
    wide.fillRect(0, 1, 64, 48, Rgba{255, 0, 0, 255});
    Raster tall(16, 64, Rgba{0, 255, 0, 255});
    SheetPackOptions options;
    // The expected positions depend on both options: 48 rows of the wide frame and 16 of the tall
    // one on its side fill the 64 rows exactly.
    options.padding = 0;
    options.maxSize = 64;
    PackedSheet sheet;
    std::string error;
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(SheetPacker::pack({{"wide.png", wide}, {"tall.png", tall}}, options, sheet, error))
        << error;
    return sheet;
}

// An absent or non-string entry gives a marker with the key in it, so a failed comparison names
// the key.
std::string text(const Value& dict, const std::string& key) {
    const Value* v = dict.find(key);
    return v != nullptr && v->isString() ? v->asString() : "<missing " + key + ">";
}

}  // namespace

TEST(SheetPlistWriterTest, Format2ReadsBackWithTheEnginesPropertyList) {
    const PackedSheet sheet = makeSheet();
    const auto parsed = PropertyList::parse(SheetPlistWriter::toXml(sheet, "s.pvr.ccz", 2));
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const Value* frames = parsed.value.find("frames");
    const Value* metadata = parsed.value.find("metadata");
    ASSERT_TRUE(frames != nullptr && frames->isDictionary());
    ASSERT_TRUE(metadata != nullptr && metadata->isDictionary());
    EXPECT_EQ(metadata->find("format")->asInt(), 2);
    EXPECT_TRUE(metadata->find("format")->isInteger());
    EXPECT_EQ(text(*metadata, "textureFileName"), "s.pvr.ccz");
    EXPECT_EQ(text(*metadata, "realTextureFileName"), "s.pvr.ccz");
    EXPECT_EQ(text(*metadata, "size"), "{64,64}");

    const Value* wide = frames->find("wide.png");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(text(*wide, "frame"), "{{0,0},{64,48}}");
    EXPECT_EQ(text(*wide, "sourceColorRect"), "{{0,1},{64,48}}");
    EXPECT_EQ(text(*wide, "sourceSize"), "{64,50}");
    // Trimmed part centred at y 25 against 25 of the picture: no offset.
    EXPECT_EQ(text(*wide, "offset"), "{0,0}");
    ASSERT_TRUE(wide->find("rotated")->isBool());
    EXPECT_FALSE(wide->find("rotated")->asBool());

    const Value* tall = frames->find("tall.png");
    ASSERT_NE(tall, nullptr);
    // The rectangle keeps the upright 16x64 size although the turned frame covers 64x16 pixels,
    // rows 48 to 63.
    EXPECT_EQ(text(*tall, "frame"), "{{0,48},{16,64}}");
    EXPECT_TRUE(tall->find("rotated")->asBool());
}

TEST(SheetPlistWriterTest, Format3UsesItsOwnKeys) {
    const PackedSheet sheet = makeSheet();
    const auto parsed = PropertyList::parse(SheetPlistWriter::toXml(sheet, "s.pvr.ccz", 3));
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.value.find("metadata")->find("format")->asInt(), 3);
    const Value* wide = parsed.value.find("frames")->find("wide.png");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(text(*wide, "textureRect"), "{{0,0},{64,48}}");
    EXPECT_EQ(text(*wide, "spriteSize"), "{64,48}");
    EXPECT_EQ(text(*wide, "spriteSourceSize"), "{64,50}");
    EXPECT_EQ(text(*wide, "spriteOffset"), "{0,0}");
    EXPECT_FALSE(wide->find("textureRotated")->asBool());
    ASSERT_TRUE(wide->find("aliases") != nullptr && wide->find("aliases")->isArray());
    EXPECT_TRUE(parsed.value.find("frames")->find("tall.png")->find("textureRotated")->asBool());
}

TEST(SheetPlistWriterTest, HalfPixelOffsetsAreWrittenExactly) {
    Raster picture(10, 8);
    // The painted part is centred at (4.5, 3) and the picture at (5, 4). The x offset is 4.5 - 5 =
    // -0.5; y counts upwards, so it is 4 - 3 = 1.
    picture.fillRect(2, 1, 5, 4, Rgba{1, 2, 3, 255});
    PackedSheet sheet;
    std::string error;
    ASSERT_TRUE(SheetPacker::pack({{"f.png", picture}}, SheetPackOptions{}, sheet, error));
    const auto parsed = PropertyList::parse(SheetPlistWriter::toXml(sheet, "t.pvr.ccz"));
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(text(*parsed.value.find("frames")->find("f.png"), "offset"), "{-0.5,1}");
}
