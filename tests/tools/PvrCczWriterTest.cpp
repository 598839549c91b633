/*
 * Checks the writer of compressed textures from both sides. The first test unpacks the file and
 * reads the header fields at their byte offsets; the second gives the file to the engine's own
 * image loader and compares the pixels. Both use the same small picture, whose colours and alphas
 * make premultiplying visible. The two number helpers exist because the outer CCZ header is
 * big-endian while the PVR header inside is little-endian.
 */
#include "tools/common/PvrCczWriter.h"

#include <gtest/gtest.h>

#include "engine/base/Inflater.h"
#include "engine/renderer/Image.h"

using restools::PvrCczWriter;
using restools::Raster;
using restools::Rgba;

namespace {

// The caller makes sure that four bytes are there. The top byte is widened to unsigned first,
// since shifting it as an int could run into the sign bit.
uint32_t little32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

uint32_t big32(const std::vector<uint8_t>& b, size_t at) {
    return (static_cast<uint32_t>(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

// Width and height differ, and so do the two rows, so swapped sizes or a picture stored upside
// down would show.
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
    // The CCZ header takes 16 bytes, and the checks below read up to its last one.
    ASSERT_GE(file.size(), 16u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "CCZ!");
    EXPECT_EQ((file[4] << 8) | file[5], 0);  // zlib
    EXPECT_EQ((file[6] << 8) | file[7], 2);  // version
    // The length before compression: 52 bytes of header and 3 * 2 pixels of 4 bytes, 76 in all.
    EXPECT_EQ(big32(file, 12), 52u + 3 * 2 * 4);

    std::vector<uint8_t> pvr;
    ASSERT_TRUE(engine::Inflater::inflateCcz(file.data(), file.size(), pvr, error)) << error;
    ASSERT_EQ(pvr.size(), 52u + 24u);
    EXPECT_EQ(little32(pvr, 0), 0x03525650u);
    EXPECT_EQ(little32(pvr, 4), 0x02u);  // premultiplied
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
    // Colours come back multiplied by alpha / 255. Green 255 at alpha 128 becomes 128, the blue
    // pixel at alpha 0 loses its colour, and (200, 100, 50) at alpha 51, a fifth, becomes (40, 20,
    // 10).
    const std::vector<uint8_t> expected = {
        255, 0,  0,  255, 0,  128, 0,  128, 0,   0,   0,   0,
        10,  20, 30, 255, 40, 20,  10, 51,  255, 255, 255, 255,
    };
    EXPECT_EQ(image.getPixels(), expected);
}

TEST(PvrCczWriterTest, RefusesAnEmptyPicture) {
    std::vector<uint8_t> file;
    std::string error;
    // A default Raster has no pixels; the call must fail and also say why.
    EXPECT_FALSE(PvrCczWriter::encode(Raster(), file, error));
    EXPECT_FALSE(error.empty());
}
