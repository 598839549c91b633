/*
 * Encodes small pictures as .pvr.ccz files and checks them twice: byte by byte after inflating,
 * and through the engine's own image and texture classes. The writer and the loader must agree on
 * row order, premultiplied alpha and the rounding to 16 bits, so most expectations compare what
 * one wrote with what the other reads. Helpers build the pictures, read header fields in either
 * byte order and turn a file into a texture. A file built by the test support code covers sheets
 * that this writer did not make.
 */
#include "tools/common/PvrCczWriter.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/base/Inflater.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "tests/engine/TextureTestSupport.h"

using restools::PvrCczWriter;
using restools::PvrPixels;
using restools::Raster;
using restools::Rgba;

namespace {

// The PVR header is read with the low byte first. The top byte is widened before its shift, as 128
// or more shifted by 24 would not fit a signed int. The caller must make sure that four bytes
// exist at the offset.
uint32_t little32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// The CCZ header stores its numbers with the high byte first, unlike the PVR data inside it.
uint32_t big32(const std::vector<uint8_t>& b, size_t at) {
    return (static_cast<uint32_t>(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

// Width and height differ, so swapping them shows up. The alphas are picked for easy premultiplied
// results: 51 is a fifth of 255, which turns 200, 100, 50 into 40, 20, 10.
Raster sample() {
    Raster r(3, 2);
    r.set(0, 0, Rgba{255, 0, 0, 255});
    r.set(1, 0, Rgba{0, 255, 0, 128});
    r.set(2, 0, Rgba{0, 0, 255, 0});
    r.set(0, 1, Rgba{10, 20, 30, 255});
    r.set(1, 1, Rgba{200, 100, 50, 51});
    r.set(2, 1, Rgba{255, 255, 255, 255});
    return r;
}

}  // namespace

TEST(PvrCczWriterTest, WritesTheCczHeaderAndAPvr3HeaderOfPremultipliedRgba8888) {
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(PvrCczWriter::encode(sample(), file, error)) << error;
    // The length field checked below ends at byte 15, so a shorter file must stop the test here.
    ASSERT_GE(file.size(), 16u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "CCZ!");
    EXPECT_EQ((file[4] << 8) | file[5], 0);  // zlib
    EXPECT_EQ((file[6] << 8) | file[7], 2);  // version
    // The size after inflating: a 52-byte header and 3 by 2 pixels of 4 bytes, 76 in all.
    EXPECT_EQ(big32(file, 12), 52u + 3 * 2 * 4);

    std::vector<uint8_t> pvr;
    ASSERT_TRUE(engine::Inflater::inflateCcz(file.data(), file.size(), pvr, error)) << error;
    ASSERT_EQ(pvr.size(), 52u + 24u);
    EXPECT_EQ(little32(pvr, 0), 0x03525650u);
    EXPECT_EQ(little32(pvr, 4), 0x02u);  // premultiplied
    // The pixel format is four channel letters followed by one byte of bit width for each.
    EXPECT_EQ(std::string(pvr.begin() + 8, pvr.begin() + 12), "rgba");
    EXPECT_EQ(little32(pvr, 12), 0x08080808u);
    EXPECT_EQ(little32(pvr, 24), 2u);  // height
    EXPECT_EQ(little32(pvr, 28), 3u);  // width
    EXPECT_EQ(little32(pvr, 36), 1u);  // surfaces
    EXPECT_EQ(little32(pvr, 40), 1u);  // faces
    EXPECT_EQ(little32(pvr, 44), 1u);  // mipmaps
    EXPECT_EQ(little32(pvr, 48), 0u);  // metadata
}

TEST(PvrCczWriterTest, TheEnginesLoaderReadsTheSamePixelsTopRowFirst) {
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(PvrCczWriter::encode(sample(), file, error)) << error;
    engine::Image image;
    ASSERT_TRUE(image.initWithData(file.data(), file.size(), error)) << error;
    EXPECT_EQ(image.getWidth(), 3u);
    EXPECT_EQ(image.getHeight(), 2u);
    EXPECT_EQ(image.getPixelFormat(), engine::PixelFormat::RGBA8888);
    EXPECT_TRUE(image.hasPremultipliedAlpha());
    // Top row first, with colours already multiplied by alpha: green 255 at alpha 128 becomes 128,
    // and blue at alpha 0 becomes 0.
    const std::vector<uint8_t> expected = {
        255, 0,  0,  255, 0,  128, 0,  128, 0,   0,   0,   0,
        10,  20, 30, 255, 40, 20,  10, 51,  255, 255, 255, 255,
    };
    EXPECT_EQ(image.getPixels(), expected);
}

// Every channel value under a range of alphas, so each rounding case of the narrowing is met.
Raster everyValue() {
    Raster r(256, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 256; ++x) {
            // Red rises and green falls through all 256 values. Blue also meets each value once
            // per row, since 7 is odd and the product wraps at 256. Alpha goes from 0 to 255 in 16
            // steps of 17.
            r.set(x, y,
                  Rgba{static_cast<uint8_t>(x), static_cast<uint8_t>(255 - x),
                       static_cast<uint8_t>((x * 7) & 255), static_cast<uint8_t>(y * 17)});
        }
    }
    return r;
}

// The texture the game makes of a file at a default pixel format.
engine::RefPtr<engine::Texture2D> load(const std::vector<uint8_t>& file,
                                       engine::PixelFormat wanted) {
    engine::Image image;
    std::string error;
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(image.initWithData(file.data(), file.size(), error)) << error;
    engine::RefPtr<engine::Texture2D> texture = engine::Texture2D::create();
    EXPECT_TRUE(texture->initWithImage(std::move(image), wanted));
    return texture;
}

// A sheet stored in the 16-bit format the game loads it with is read as it is (the file's format,
// whatever the default), and gives the very texture the game made of the 32-bit sheet by
// converting it at load: the pictures on screen do not change.
TEST(PvrCczWriterTest, SixteenBitFilesHoldTheTextureTheLoaderMadeOfThirtyTwoBits) {
    struct Case {
        const char* name;
        PvrPixels pixels;
        engine::PixelFormat format;
        // Four raw bytes without a terminator; RGB565 has a zero as its last one. They are
        // therefore compared with an explicit length of 4.
        const char letters[4];
        // The lowest byte belongs to the first letter, so 0x00050605 reads as 5, 6, 5 and 0 bits.
        uint32_t widths;
    };
    const Case kCases[] = {
        {"RGBA4444",
         PvrPixels::Rgba4444,
         engine::PixelFormat::RGBA4444,
         {'r', 'g', 'b', 'a'},
         0x04040404u},
        {"RGB565", PvrPixels::Rgb565, engine::PixelFormat::RGB565, {'r', 'g', 'b', 0}, 0x00050605u},
    };
    const Raster picture = everyValue();
    std::vector<uint8_t> wide;
    std::string error;
    // Without a format argument the writer stores 32 bits per pixel, the source that the loader
    // narrows further down.
    ASSERT_TRUE(PvrCczWriter::encode(picture, wide, error)) << error;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> narrow;
        ASSERT_TRUE(PvrCczWriter::encode(picture, narrow, error, c.pixels)) << error;
        std::vector<uint8_t> pvr;
        ASSERT_TRUE(engine::Inflater::inflateCcz(narrow.data(), narrow.size(), pvr, error));
        // Two bytes per pixel: 52 + 8192 = 8244.
        ASSERT_EQ(pvr.size(), 52u + 256u * 16u * 2u);
        EXPECT_EQ(std::string(pvr.begin() + 8, pvr.begin() + 12), std::string(c.letters, 4));
        EXPECT_EQ(little32(pvr, 12), c.widths);
        EXPECT_EQ(little32(pvr, 4), 0x02u);  // premultiplied

        engine::Image image;
        ASSERT_TRUE(image.initWithData(narrow.data(), narrow.size(), error)) << error;
        EXPECT_EQ(image.getPixelFormat(), c.format) << "read as stored, no conversion";
        EXPECT_TRUE(image.hasPremultipliedAlpha());

        const engine::RefPtr<engine::Texture2D> converted = load(wide, c.format);
        // The second pass asks for 32 bits and must still get the stored 16-bit format.
        for (engine::PixelFormat wanted : {c.format, engine::PixelFormat::RGBA8888}) {
            const engine::RefPtr<engine::Texture2D> stored = load(narrow, wanted);
            EXPECT_EQ(stored->getPixelFormat(), c.format);
            // Compared byte for byte, so the writer's narrowing has to round exactly as the
            // loader's does; a change to one needs the same change in the other.
            EXPECT_EQ(stored->getPixelData(), converted->getPixelData());
            EXPECT_TRUE(stored->hasPremultipliedAlpha());
        }
    }
}

// A sheet of an outside packer (a legacy PVR 2 file of RGBA8888, straight alpha, in a .ccz) still
// loads as before: converted to the default format at load.
TEST(PvrCczWriterTest, AnOutsidePackersThirtyTwoBitSheetIsConvertedAtLoad) {
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 17, 34, 51, 68, 0, 0, 0, 0};
    const std::vector<uint8_t> file =
        engine::test::makeCcz(engine::test::makePvr2(0x12, 32, 2, 2, rgba));
    const engine::RefPtr<engine::Texture2D> texture = load(file, engine::PixelFormat::RGBA4444);
    EXPECT_EQ(texture->getPixelFormat(), engine::PixelFormat::RGBA4444);
    // Each channel keeps its upper four bits, red highest: 17, 34, 51, 68 become 1, 2, 3, 4. The
    // second pixel shows that alpha stays straight, as its green is still F beside an alpha of 8.
    const std::vector<uint16_t> words = {0xF00F, 0x0F08, 0x1234, 0x0000};
    std::vector<uint8_t> expected(words.size() * 2);
    // Copied as whole words so that the expected bytes follow the machine's own byte order.
    std::memcpy(expected.data(), words.data(), expected.size());
    EXPECT_EQ(texture->getPixelData(), expected);
    EXPECT_FALSE(texture->hasPremultipliedAlpha());
}

// A default-made Raster has no pixels to store; the writer must return false and also say why.
TEST(PvrCczWriterTest, RefusesAnEmptyPicture) {
    std::vector<uint8_t> file;
    std::string error;
    EXPECT_FALSE(PvrCczWriter::encode(Raster(), file, error));
    EXPECT_FALSE(error.empty());
}
