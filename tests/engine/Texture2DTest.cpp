/*
 * Checks what a Texture2D accepts, what it remembers and what it exposes to a rendering backend.
 * Pixels enter through initWithPixels, which needs a byte count that matches format and size
 * exactly and leaves the texture untouched when it refuses. The revision number tells a backend
 * when something has to be applied again, and the name stays 0 until one is set. Sizes are stored
 * in pixels and converted to points with the Director's content scale factor.
 */
#include "engine/renderer/Texture2D.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/director/Director.h"
#include "tests/support/SingleInstances.h"

namespace engine {
namespace {

class Texture2DTest : public tlmtest::SingleInstancesTest {};

// Runs the same 3 x 5 picture through eight formats and compares both the static format facts and
// the stored bytes.
TEST_F(Texture2DTest, TakesPixelsOfEveryFormat) {
    struct Case {
        PixelFormat format;
        unsigned bitsPerPixel;
        bool alpha;
        const char* name;
    };
    const Case kCases[] = {
        {PixelFormat::RGBA8888, 32, true, "RGBA8888"},
        {PixelFormat::RGBA4444, 16, true, "RGBA4444"},
        {PixelFormat::RGBA5551, 16, true, "RGBA5551"},
        {PixelFormat::RGB565, 16, false, "RGB565"},
        {PixelFormat::RGB888, 24, false, "RGB888"},
        {PixelFormat::A8, 8, true, "A8"},
        {PixelFormat::L8, 8, false, "L8"},
        {PixelFormat::LA88, 16, true, "LA88"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Texture2D::getBitsPerPixel(c.format), c.bitsPerPixel);
        EXPECT_EQ(Texture2D::hasAlpha(c.format), c.alpha);
        EXPECT_STREQ(Texture2D::getPixelFormatName(c.format), c.name);

        RefPtr<Texture2D> texture = Texture2D::create();
        // Rows are packed without padding, even at an odd width: RGB888 takes 3 * 5 * 24 / 8 = 45
        // bytes and A8 takes 15.
        std::vector<uint8_t> pixels(3 * 5 * c.bitsPerPixel / 8);
        for (size_t i = 0; i < pixels.size(); ++i) {
            // The largest picture has 60 bytes, so each byte gets a distinct value and any
            // reordering would show.
            pixels[i] = static_cast<uint8_t>(i);
        }
        // Kept for the comparison, because the original vector is moved into the texture.
        const std::vector<uint8_t> copy = pixels;
        ASSERT_TRUE(texture->initWithPixels(c.format, 3, 5, std::move(pixels)));
        EXPECT_EQ(texture->getPixelFormat(), c.format);
        EXPECT_EQ(texture->getPixelsWide(), 3u);
        EXPECT_EQ(texture->getPixelsHigh(), 5u);
        EXPECT_EQ(texture->getPixelData(), copy);
        EXPECT_EQ(texture->getName(), 0u) << "not uploaded yet";
    }
}

TEST_F(Texture2DTest, RejectsBadPicturesAndKeepsThePreviousOne) {
    struct Case {
        const char* name;
        unsigned width;
        unsigned height;
        size_t bytes;
    };
    // The zero-size and "too wide" rows pass a byte count that fits their dimensions, so only the
    // check on the dimensions can refuse them. The 4 x 4 rows miss the required 64 bytes by one in
    // each direction. In the last row 0x10000 * 0x10000 * 4 is 2 to the power 34, which wraps to 0
    // in 32 bits.
    const Case kCases[] = {
        {"zero width", 0, 4, 0},
        {"zero height", 4, 0, 0},
        {"too few bytes", 4, 4, 4 * 4 * 4 - 1},
        {"too many bytes", 4, 4, 4 * 4 * 4 + 1},
        {"too wide", Texture2D::kMaxSize + 1, 1, (Texture2D::kMaxSize + 1) * 4},
        // Would overflow a 32-bit byte count.
        {"huge", 0x10000, 0x10000, 16},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RefPtr<Texture2D> texture = Texture2D::create();
        // A good picture in another format goes in first, so a refused call that had already
        // changed format, size, pixels or revision would be noticed.
        ASSERT_TRUE(
            texture->initWithPixels(PixelFormat::A8, 2, 2, std::vector<uint8_t>{1, 2, 3, 4}));
        const unsigned revision = texture->getRevision();
        EXPECT_FALSE(texture->initWithPixels(PixelFormat::RGBA8888, c.width, c.height,
                                             std::vector<uint8_t>(c.bytes)));
        EXPECT_EQ(texture->getPixelFormat(), PixelFormat::A8);
        EXPECT_EQ(texture->getPixelsWide(), 2u);
        EXPECT_EQ(texture->getPixelData(), (std::vector<uint8_t>{1, 2, 3, 4}));
        EXPECT_EQ(texture->getRevision(), revision);
    }
    RefPtr<Texture2D> texture = Texture2D::create();
    // The overload that takes a pointer and a length refuses null even though the length is right
    // for one A8 pixel.
    EXPECT_FALSE(texture->initWithPixels(PixelFormat::A8, 1, 1, nullptr, 1));
    const uint8_t pixel = 9;
    EXPECT_TRUE(texture->initWithPixels(PixelFormat::A8, 1, 1, &pixel, 1));
    EXPECT_EQ(texture->getPixelData(), std::vector<uint8_t>{9});
}

TEST_F(Texture2DTest, ContentSizeIsInPoints) {
    Director::getInstance()->setContentScaleFactor(2.0f);
    RefPtr<Texture2D> texture = Texture2D::create();
    // L8 uses one byte per pixel, so 64 * 32 bytes are enough. At scale 2 the size in points is
    // half of that in pixels.
    ASSERT_TRUE(texture->initWithPixels(PixelFormat::L8, 64, 32, std::vector<uint8_t>(64 * 32)));
    EXPECT_EQ(texture->getContentSizeInPixels(), Size(64, 32));
    EXPECT_EQ(texture->getContentSize(), Size(32, 16));
    EXPECT_FLOAT_EQ(texture->getContentScaleFactor(), 2.0f);
}

TEST_F(Texture2DTest, ParametersAndUploadStateForTheBackend) {
    RefPtr<Texture2D> texture = Texture2D::create();
    ASSERT_TRUE(texture->initWithPixels(PixelFormat::RGB565, 2, 2, std::vector<uint8_t>(8)));
    EXPECT_EQ(texture->getTexParameters(), TexParams());
    // The enum values are pinned as raw numbers, so renumbering the enum makes the test fail.
    EXPECT_EQ(static_cast<uint32_t>(texture->getTexParameters().minFilter), 0x2601u);
    EXPECT_EQ(static_cast<uint32_t>(texture->getTexParameters().wrapS), 0x812Fu);
    unsigned revision = texture->getRevision();

    texture->setAliasTexParameters();
    EXPECT_EQ(texture->getTexParameters().minFilter, TextureFilter::Nearest);
    EXPECT_EQ(texture->getTexParameters().magFilter, TextureFilter::Nearest);
    // A real change must raise the revision, while setting the same parameters again must not, or
    // a backend comparing revisions would repeat work each time.
    EXPECT_GT(texture->getRevision(), revision);
    revision = texture->getRevision();
    texture->setAliasTexParameters();
    EXPECT_EQ(texture->getRevision(), revision) << "no change, nothing to re-apply";

    // Starts from the current parameters, so the nearest filters carry over and only the wrap
    // modes differ.
    TexParams repeat = texture->getTexParameters();
    repeat.wrapS = TextureWrap::Repeat;
    repeat.wrapT = TextureWrap::Repeat;
    texture->setTexParameters(repeat);
    EXPECT_EQ(texture->getTexParameters().wrapT, TextureWrap::Repeat);
    // Changes the filters alone; the repeat wrapping set just before has to survive.
    texture->setAntiAliasTexParameters();
    EXPECT_EQ(texture->getTexParameters().magFilter, TextureFilter::Linear);
    EXPECT_EQ(texture->getTexParameters().wrapS, TextureWrap::Repeat) << "wrap kept";

    EXPECT_FALSE(texture->hasPremultipliedAlpha());
    texture->setPremultipliedAlpha(true);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());

    // Plays the backend's part after an upload: it stores a texture name and then frees the pixels
    // held in memory. Name and dimensions must remain usable without them.
    texture->setName(12);
    texture->releasePixelData();
    EXPECT_EQ(texture->getName(), 12u);
    EXPECT_TRUE(texture->getPixelData().empty());
    EXPECT_EQ(texture->getPixelsWide(), 2u) << "the size outlives the pixels";

    // The default format is static, so it belongs to the class and not to the texture created
    // above.
    Texture2D::setDefaultPixelFormat(PixelFormat::RGBA4444);
    EXPECT_EQ(Texture2D::getDefaultPixelFormat(), PixelFormat::RGBA4444);
}

}  // namespace
}  // namespace engine
