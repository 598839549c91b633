/*
 * Checks how frames are trimmed, placed on one texture and described. Most pictures come from
 * coordinates(), whose pixels record their own position, so a test can compare the texture with
 * the source pixel by pixel and notice any shift or wrong turn. SheetPacker::pack takes the named
 * pictures and the options and fills a PackedSheet with the texture and one PackedFrame per
 * picture. A frame's rect, rotated flag and storedRect() have to be read together, since a turned
 * frame keeps its own size in rect but lies the other way round in the texture.
 */
#include "tools/sheetpack/SheetPacker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using restools::IntRect;
using restools::PackedFrame;
using restools::PackedSheet;
using restools::Raster;
using restools::Rgba;
using restools::SheetInputFrame;
using restools::SheetPacker;
using restools::SheetPackOptions;

namespace {

// A picture whose every pixel tells where it came from: red and green are the coordinates,
// blue a tag.
Raster coordinates(int w, int h, uint8_t tag) {
    // Each coordinate is held in one byte, so positions repeat after 256 pixels; the pictures here
    // stay below that. Alpha is 255 everywhere, so trimming takes nothing from such a picture.
    Raster r(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            r.set(x, y, Rgba{static_cast<uint8_t>(x), static_cast<uint8_t>(y), tag, 255});
        }
    }
    return r;
}

// The pointer leads into sheet.frames and must not be used after the sheet is packed again. An
// unknown name gives nullptr.
const PackedFrame* find(const PackedSheet& sheet, const std::string& name) {
    for (const PackedFrame& f : sheet.frames) {
        if (f.name == name) {
            return &f;
        }
    }
    return nullptr;
}

// A power of two has a single bit set, and v - 1 has just the bits below it: 64 & 63 is 0, but 48
// & 47 is 32. Zero would pass that test too, so it is ruled out first.
bool isPowerOfTwo(int v) {
    return v > 0 && (v & (v - 1)) == 0;
}

}  // namespace

TEST(SheetPackerTest, TrimsTransparentBordersAndRecordsSourceRectAndOffset) {
    struct Case {
        const char* name;
        int width, height;
        IntRect opaque;  // the visible part drawn into a transparent frame
        double offsetX, offsetY;
    };
    // The offset runs from the frame's centre to that of the visible part, with y counted upwards
    // although rows count downwards. For the bottom right corner the centres are (8 + 2, 9 + 1.5)
    // = (10, 10.5) and (6, 6), which gives 4 to the right and 4.5 down, so -4.5.
    const Case kCases[] = {
        // Centre of the visible part (4.5, 3) against the frame's (5, 4): left by 0.5, up by 1.
        {"off centre", 10, 8, {2, 1, 5, 4}, -0.5, 1.0},
        {"bottom right corner", 12, 12, {8, 9, 4, 3}, 4.0, -4.5},
        {"nothing to trim", 6, 4, {0, 0, 6, 4}, 0.0, 0.0},
        {"one pixel", 9, 9, {0, 8, 1, 1}, -4.0, -4.0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Raster picture(c.width, c.height);
        // The new raster starts transparent, so only the copied part is visible and the border
        // around it is what trimming has to remove.
        picture.blit(coordinates(c.opaque.width, c.opaque.height, 7), c.opaque.x, c.opaque.y);
        PackedSheet sheet;
        std::string error;
        ASSERT_TRUE(SheetPacker::pack({{"f.png", picture}}, SheetPackOptions{}, sheet, error))
            << error;
        ASSERT_EQ(sheet.frames.size(), 1u);
        const PackedFrame& f = sheet.frames[0];
        EXPECT_EQ(f.sourceColorRect.x, c.opaque.x);
        EXPECT_EQ(f.sourceColorRect.y, c.opaque.y);
        EXPECT_EQ(f.sourceColorRect.width, c.opaque.width);
        EXPECT_EQ(f.sourceColorRect.height, c.opaque.height);
        EXPECT_EQ(f.rect.width, c.opaque.width);
        EXPECT_EQ(f.rect.height, c.opaque.height);
        EXPECT_EQ(f.sourceWidth, c.width);
        EXPECT_EQ(f.sourceHeight, c.height);
        EXPECT_DOUBLE_EQ(f.offsetX, c.offsetX);
        EXPECT_DOUBLE_EQ(f.offsetY, c.offsetY);
        // The visible pixels are in the texture where the frame says.
        ASSERT_FALSE(f.rotated);
        // Right numbers alone could go with wrong pixels, so the texture itself is read. The
        // visible part was made with tag 7, and its pixel (x, y) must lie at the frame's corner
        // plus (x, y). This holds only for a frame that is not turned, hence the check before.
        for (int y = 0; y < c.opaque.height; ++y) {
            for (int x = 0; x < c.opaque.width; ++x) {
                ASSERT_EQ(sheet.texture.get(f.rect.x + x, f.rect.y + y),
                          (Rgba{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7, 255}));
            }
        }
    }
}

TEST(SheetPackerTest, UntrimmedFramesKeepTheirWholePicture) {
    Raster picture(10, 8);
    picture.blit(coordinates(2, 2, 1), 4, 4);
    SheetPackOptions options;
    // With trimming this picture would shrink to its 2x2 visible part. Without it the whole 10x8
    // counts as visible, so both centres fall together and the offset is 0.
    options.trim = false;
    PackedSheet sheet;
    std::string error;
    ASSERT_TRUE(SheetPacker::pack({{"f.png", picture}}, options, sheet, error)) << error;
    const PackedFrame& f = sheet.frames[0];
    EXPECT_EQ(f.rect.width, 10);
    EXPECT_EQ(f.rect.height, 8);
    EXPECT_EQ(f.sourceColorRect.x, 0);
    EXPECT_EQ(f.sourceColorRect.width, 10);
    EXPECT_DOUBLE_EQ(f.offsetX, 0.0);
    EXPECT_DOUBLE_EQ(f.offsetY, 0.0);
}

TEST(SheetPackerTest, FramesNeverOverlapKeepTheirPaddingAndStayInsideAPowerOfTwoTexture) {
    // Sizes from a fixed sequence: many shapes, tall, wide and square.
    std::vector<SheetInputFrame> frames;
    uint32_t seed = 12345;
    auto next = [&](int lo, int hi) {
        // The arithmetic is unsigned, so overflow just wraps around. The upper bits are brought
        // into the range lo to hi with both ends included: next(1, 70) takes a remainder of 0 to
        // 69 and adds 1.
        seed = seed * 1103515245u + 12345u;
        return lo + static_cast<int>((seed >> 16) % static_cast<uint32_t>(hi - lo + 1));
    };
    for (int i = 0; i < 60; ++i) {
        frames.push_back({"f" + std::to_string(i) + ".png",
                          coordinates(next(1, 70), next(1, 70), static_cast<uint8_t>(i))});
    }
    // The same frames are packed both ways, because turning changes the sizes the packer has to
    // keep apart.
    for (bool rotation : {false, true}) {
        SCOPED_TRACE(rotation ? "rotation allowed" : "rotation off");
        SheetPackOptions options;
        options.allowRotation = rotation;
        PackedSheet sheet;
        std::string error;
        ASSERT_TRUE(SheetPacker::pack(frames, options, sheet, error)) << error;
        ASSERT_EQ(sheet.frames.size(), frames.size());
        EXPECT_TRUE(isPowerOfTwo(sheet.texture.getWidth()));
        EXPECT_TRUE(isPowerOfTwo(sheet.texture.getHeight()));
        const IntRect texture{0, 0, sheet.texture.getWidth(), sheet.texture.getHeight()};
        for (size_t i = 0; i < sheet.frames.size(); ++i) {
            // storedRect() is the area really covered in the texture, with width and height
            // swapped for a turned frame. Using rect here would test the wrong area once rotation
            // is allowed.
            const IntRect a = sheet.frames[i].storedRect();
            EXPECT_TRUE(texture.contains(a)) << sheet.frames[i].name;
            if (!rotation) {
                EXPECT_FALSE(sheet.frames[i].rotated);
            }
            // Grown by the padding on the right and bottom, no two frames meet.
            const IntRect padded{a.x, a.y, a.width + options.padding, a.height + options.padding};
            // Starting at i + 1 tests each pair once and never a frame against itself.
            for (size_t k = i + 1; k < sheet.frames.size(); ++k) {
                const IntRect b = sheet.frames[k].storedRect();
                const IntRect paddedB{b.x, b.y, b.width + options.padding,
                                      b.height + options.padding};
                EXPECT_FALSE(padded.overlaps(paddedB))
                    << sheet.frames[i].name << " and " << sheet.frames[k].name;
            }
        }
    }
}

TEST(SheetPackerTest, RotatesAFrameOnlyWhenAllowedAndStoresItTurnedClockwise) {
    // In a 64x64 texture without padding, the 64x48 frame leaves a 64x16 strip: the 16x64 frame
    // fits there only turned.
    const Raster wide = coordinates(64, 48, 1);
    const Raster tall = coordinates(16, 64, 2);
    SheetPackOptions options;
    // Without padding the two frames fill the texture exactly: 64 * 48 + 16 * 64 = 4096 = 64 * 64.
    // Any gap between them would make the turned placement impossible.
    options.padding = 0;
    options.maxSize = 64;

    PackedSheet sheet;
    std::string error;
    ASSERT_TRUE(SheetPacker::pack({{"wide.png", wide}, {"tall.png", tall}}, options, sheet, error))
        << error;
    EXPECT_EQ(sheet.texture.getWidth(), 64);
    EXPECT_EQ(sheet.texture.getHeight(), 64);
    const PackedFrame* t = find(sheet, "tall.png");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->rotated);
    EXPECT_FALSE(find(sheet, "wide.png")->rotated);
    // The rectangle keeps the picture's own size; the texture holds it 64 wide, 16 high.
    EXPECT_EQ(t->rect.width, 16);
    EXPECT_EQ(t->rect.height, 64);
    EXPECT_EQ(t->storedRect().width, 64);
    EXPECT_EQ(t->storedRect().height, 16);
    // Turned clockwise: the picture's left column is the stored top row, its top row the
    // stored right column. Picture pixel (x, y) is at (16 - 1 - y, x) of the stored block.
    for (int y = 0; y < 64; ++y) {
        // Picture pixel (0, 0) is looked for at (63, 0) of the stored block, its top right corner,
        // and the bottom left pixel (0, 63) at (0, 0). A turn the other way would fail at once.
        for (int x = 0; x < 16; ++x) {
            ASSERT_EQ(sheet.texture.get(t->rect.x + (64 - 1 - y), t->rect.y + x), tall.get(x, y))
                << x << "," << y;
        }
    }

    // Unturned, the frames need 64 + 16 = 80 pixels side by side or 48 + 64 = 112 one above the
    // other. Both are more than 64, so packing fails, and both are within the 128 allowed next.
    options.allowRotation = false;
    EXPECT_FALSE(
        SheetPacker::pack({{"wide.png", wide}, {"tall.png", tall}}, options, sheet, error));
    EXPECT_NE(error.find("do not fit"), std::string::npos) << error;
    options.maxSize = 128;
    ASSERT_TRUE(SheetPacker::pack({{"wide.png", wide}, {"tall.png", tall}}, options, sheet, error))
        << error;
    for (const PackedFrame& f : sheet.frames) {
        EXPECT_FALSE(f.rotated) << f.name;
    }
}

TEST(SheetPackerTest, RefusesBadInputWithAReason) {
    struct Case {
        const char* name;
        std::vector<SheetInputFrame> frames;
        const char* reason;
    };
    // The two frames called a.png differ in size, so it is the name alone that makes them
    // duplicates. The picture 200 wide exceeds the limit of 128 set below; its height of 10 does
    // not matter, and turning it would not help.
    const std::vector<Case> kCases = {
        {"no frames", {}, "no frames"},
        {"same name twice",
         {{"a.png", coordinates(2, 2, 0)}, {"a.png", coordinates(3, 3, 0)}},
         "given twice"},
        {"empty picture", {{"a.png", Raster()}}, "empty"},
        {"larger than the largest texture", {{"a.png", coordinates(200, 10, 0)}}, "larger"},
    };
    SheetPackOptions options;
    options.maxSize = 128;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        PackedSheet sheet;
        std::string error;
        EXPECT_FALSE(SheetPacker::pack(c.frames, options, sheet, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// Packing has to depend on the frames and options alone, so that building the same art twice gives
// identical files. The widths run from 5 to 21 and the heights from 4 to 26, a mix in which an
// unstable order of placing would show.
TEST(SheetPackerTest, SameFramesGiveTheSameSheet) {
    std::vector<SheetInputFrame> frames;
    for (int i = 0; i < 20; ++i) {
        frames.push_back({"f" + std::to_string(i) + ".png",
                          coordinates(5 + i * 3 % 17, 4 + i * 7 % 23, static_cast<uint8_t>(i))});
    }
    PackedSheet a, b;
    std::string error;
    ASSERT_TRUE(SheetPacker::pack(frames, SheetPackOptions{}, a, error)) << error;
    ASSERT_TRUE(SheetPacker::pack(frames, SheetPackOptions{}, b, error)) << error;
    // Equal pixels show that the textures match; the loop below makes sure that the descriptions
    // name the same places and turns.
    EXPECT_EQ(a.texture.getPixels(), b.texture.getPixels());
    for (size_t i = 0; i < a.frames.size(); ++i) {
        EXPECT_EQ(a.frames[i].rect.x, b.frames[i].rect.x);
        EXPECT_EQ(a.frames[i].rect.y, b.frames[i].rect.y);
        EXPECT_EQ(a.frames[i].rotated, b.frames[i].rotated);
    }
}
