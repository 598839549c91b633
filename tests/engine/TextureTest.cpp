// Picture decoding (PNG, .pvr versions 2 and 3, .pvr.ccz), pixel format conversion, the default
// pixel format at load time, and the texture cache.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "TextureTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Inflater.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/PixelConverter.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingleInstances.h"

namespace engine {
namespace {

using test::makeCcz;
using test::makePng;
using test::makePvr2;
using test::makePvr3;
using test::pvr3Format;

// Gives each test a temporary resource root with two search folders under it. Tests write
// generated pictures there and load them by short name, so lookup, decoding and caching run on
// real files.
class TextureTest : public tlmtest::SingleInstancesTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        FileUtils::getInstance()->setResourceRoot(dir.getPath());
        // Order matters: res_gfx_m is searched before res_common, and the cache test relies on
        // this when both hold an a.png.
        FileUtils::getInstance()->setSearchPaths({"res_gfx_m", "res_common"});
    }

    // `name` is relative to the temporary root and includes the search folder, so a picture
    // written as res_common/b.pvr is loaded as b.pvr. The string is built from the whole byte
    // range, so zero bytes inside a picture survive.
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
        test::writeText(dir / name, test::asString(bytes));
        return dir / name;
    }

    // Reads the bytes as native 16-bit words, the form that 16-bit pixels have in memory. Copying
    // puts no alignment demand on the byte buffer; an odd last byte would be dropped.
    static std::vector<uint16_t> words(const std::vector<uint8_t>& bytes) {
        std::vector<uint16_t> out(bytes.size() / 2);
        std::memcpy(out.data(), bytes.data(), out.size() * 2);
        return out;
    }

    test::TempDirectory dir;
};

// Channel letters, first stored channel first, with 0 for unused places. pvr3Format() puts them in
// the low four bytes of the format word and the widths in the high four: kRgb with k565 gives
// 0x0005060500626772.
const char kRgba[4] = {'r', 'g', 'b', 'a'};
const char kBgra[4] = {'b', 'g', 'r', 'a'};
const char kRgb[4] = {'r', 'g', 'b', 0};
const char kA[4] = {'a', 0, 0, 0};
const char kL[4] = {'l', 0, 0, 0};
const char kLa[4] = {'l', 'a', 0, 0};
// Widths in bits, matched to the letters by index. Pairing kRgba with k88 leaves two named
// channels without bits, which is the unsupported format that the rejection test needs.
const uint8_t k8888[4] = {8, 8, 8, 8};
const uint8_t k4444[4] = {4, 4, 4, 4};
const uint8_t k5551[4] = {5, 5, 5, 1};
const uint8_t k565[4] = {5, 6, 5, 0};
const uint8_t k888[4] = {8, 8, 8, 0};
const uint8_t k8[4] = {8, 0, 0, 0};
const uint8_t k88[4] = {8, 8, 0, 0};

// Two by two pixels of every uncompressed format, as the file stores them (16-bit words
// little-endian), and what the image must hold (16-bit words native).
struct FormatCase {
    // Shown in failure traces and compared with the name in the conversion table, which keeps the
    // two tables in step.
    const char* name;
    uint64_t pvr3;
    // Goes into the version 2 header only, together with bitsPerPixel; version 3 packs letters and
    // widths into `pvr3` instead.
    uint32_t pvr2Type;
    uint32_t bitsPerPixel;
    // Exactly four pixels without padding, so the size is bitsPerPixel / 8 * 4: 16 bytes at 32
    // bits, 4 bytes at 8 bits.
    std::vector<uint8_t> file;
    // The format after decoding, which can differ from the stored one: BGRA8888 comes out as
    // RGBA8888 with red and blue swapped.
    PixelFormat format;
    std::vector<uint8_t> expected;
};

// Lays the words out in the host's own byte order, so the expectations do not depend on the
// machine: 0x1234 becomes 34 12 on a little-endian one and 12 34 on a big-endian one.
std::vector<uint8_t> nativeWords(std::initializer_list<uint16_t> values) {
    std::vector<uint8_t> out(values.size() * 2);
    std::memcpy(out.data(), values.begin(), out.size());
    return out;
}

// The order of the rows is relied on: the conversion test pairs its own table with this one by
// index. In the 16-bit colour formats the first channel sits in the highest bits, so the RGBA5551
// file bytes 01 F8 read as 0xF801, which is red 31, green 0, blue 0 and alpha 1.
std::vector<FormatCase> formatCases() {
    return {
        {"RGBA8888",
         pvr3Format(kRgba, k8888),
         0x12,
         32,
         {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 64, 200, 100, 50, 0},
         PixelFormat::RGBA8888,
         {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 64, 200, 100, 50, 0}},
        {"BGRA8888",
         pvr3Format(kBgra, k8888),
         0x1A,
         32,
         {0, 0, 255, 255, 0, 255, 0, 128, 255, 0, 0, 64, 50, 100, 200, 0},
         PixelFormat::RGBA8888,
         {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 64, 200, 100, 50, 0}},
        {"RGBA4444",
         pvr3Format(kRgba, k4444),
         0x10,
         16,
         {0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A, 0xF0, 0xDE},
         PixelFormat::RGBA4444,
         nativeWords({0x1234, 0x5678, 0x9ABC, 0xDEF0})},
        {"RGBA5551",
         pvr3Format(kRgba, k5551),
         0x11,
         16,
         {0x01, 0xF8, 0xC1, 0x07, 0x3F, 0x00, 0x00, 0x00},
         PixelFormat::RGBA5551,
         nativeWords({0xF801, 0x07C1, 0x003F, 0x0000})},
        {"RGB565",
         pvr3Format(kRgb, k565),
         0x13,
         16,
         {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF},
         PixelFormat::RGB565,
         nativeWords({0xF800, 0x07E0, 0x001F, 0xFFFF})},
        {"RGB888",
         pvr3Format(kRgb, k888),
         0x15,
         24,
         {255, 0, 0, 0, 255, 0, 0, 0, 255, 200, 100, 50},
         PixelFormat::RGB888,
         {255, 0, 0, 0, 255, 0, 0, 0, 255, 200, 100, 50}},
        {"A8", pvr3Format(kA, k8), 0x1B, 8, {0, 85, 170, 255}, PixelFormat::A8, {0, 85, 170, 255}},
        {"L8", pvr3Format(kL, k8), 0x16, 8, {10, 20, 30, 40}, PixelFormat::L8, {10, 20, 30, 40}},
        {"LA88",
         pvr3Format(kLa, k88),
         0x17,
         16,
         {0, 255, 128, 128, 255, 0, 68, 17},
         PixelFormat::LA88,
         {0, 255, 128, 128, 255, 0, 68, 17}},
    };
}

// Runs each format through six containers and expects the same pixels from all of them: header
// version, metadata, wrapper and flag may change how the pixels are found, but not their values.
TEST_F(TextureTest, DecodesEveryUncompressedPvrFormatPixelExact) {
    for (const FormatCase& c : formatCases()) {
        SCOPED_TRACE(c.name);
        struct Container {
            const char* name;
            std::vector<uint8_t> bytes;
            bool premultiplied;
        };
        // The image only reports this flag back. The pixels are compared with the same expectation
        // as without it, so the loader must not multiply them by alpha again.
        test::Pvr3Options premultiplied;
        premultiplied.flags = 0x02;
        // Metadata in front of the pixels must be skipped.
        test::Pvr3Options withMetadata;
        // One 16-byte block: a four-byte tag, a key of 1, a data size of 4 and the four data
        // bytes. The header records the 16, so the pixels start at byte 68 instead of 52.
        withMetadata.metadata = {'P', 'V', 'R', 3, 1, 0, 0, 0, 4, 0, 0, 0, 9, 9, 9, 9};
        const Container kContainers[] = {
            {"v3", makePvr3(c.pvr3, 2, 2, c.file), false},
            {"v3 premultiplied", makePvr3(c.pvr3, 2, 2, c.file, premultiplied), true},
            {"v3 with metadata", makePvr3(c.pvr3, 2, 2, c.file, withMetadata), false},
            {"v2", makePvr2(c.pvr2Type, c.bitsPerPixel, 2, 2, c.file), false},
            {"v3 in ccz", makeCcz(makePvr3(c.pvr3, 2, 2, c.file, premultiplied)), true},
            {"v2 in ccz", makeCcz(makePvr2(c.pvr2Type, c.bitsPerPixel, 2, 2, c.file)), false},
        };
        for (const Container& container : kContainers) {
            SCOPED_TRACE(container.name);
            Image image;
            std::string error;
            // Stops at a failed decode, since the checks below would only repeat the failure on an
            // empty image.
            ASSERT_TRUE(image.initWithData(container.bytes.data(), container.bytes.size(), error))
                << error;
            EXPECT_EQ(image.getPixelFormat(), c.format);
            EXPECT_EQ(image.getWidth(), 2u);
            EXPECT_EQ(image.getHeight(), 2u);
            EXPECT_EQ(image.hasPremultipliedAlpha(), container.premultiplied);
            EXPECT_EQ(image.getPixels(), c.expected);
        }
    }
}

// Starts from the decoded pixels rather than from files, so a failure here points at the converter
// and not at the container readers.
TEST_F(TextureTest, ConvertsEveryFormatToSixteenBitsExactly) {
    // The pixels of formatCases(), converted: 4-bit and 5/6-bit channels are the nearest values
    // of the 8-bit ones; formats without colour are white (A8) or grey; without alpha, opaque.
    struct Case {
        const char* name;
        std::vector<uint16_t> rgba4444;
        std::vector<uint16_t> rgb565;
    };
    // Channels are rescaled, not shifted. RGBA4444 0x1234 has red 1, green 2 and blue 3, which are
    // 17, 34 and 51 in 8 bits; in RGB565 they become 2.07 → 2, 8.4 → 8 and 6.2 → 6, packed as
    // 0x1106. The alpha of 4 is lost.
    const Case kCases[] = {
        {"RGBA8888", {0xF00F, 0x0F08, 0x00F4, 0xC630}, {0xF800, 0x07E0, 0x001F, 0xC326}},
        {"BGRA8888", {0xF00F, 0x0F08, 0x00F4, 0xC630}, {0xF800, 0x07E0, 0x001F, 0xC326}},
        {"RGBA4444", {0x1234, 0x5678, 0x9ABC, 0xDEF0}, {0x1106, 0x532E, 0x9D57, 0xDF7F}},
        {"RGBA5551", {0xF00F, 0x0F0F, 0x00FF, 0x0000}, {0xF800, 0x07E0, 0x001F, 0x0000}},
        {"RGB565", {0xF00F, 0x0F0F, 0x00FF, 0xFFFF}, {0xF800, 0x07E0, 0x001F, 0xFFFF}},
        {"RGB888", {0xF00F, 0x0F0F, 0x00FF, 0xC63F}, {0xF800, 0x07E0, 0x001F, 0xC326}},
        {"A8", {0xFFF0, 0xFFF5, 0xFFFA, 0xFFFF}, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
        {"L8", {0x111F, 0x111F, 0x222F, 0x222F}, {0x0841, 0x10A2, 0x20E4, 0x2945}},
        {"LA88", {0x000F, 0x8888, 0xFFF0, 0x4441}, {0x0000, 0x8410, 0xFFFF, 0x4228}},
    };
    const std::vector<FormatCase> formats = formatCases();
    // The tables are paired by index, so a format added to one needs a row at the same place in
    // the other. This check and the name check in the loop stop the test when they drift apart.
    ASSERT_EQ(std::size(kCases), formats.size());
    for (size_t i = 0; i < formats.size(); ++i) {
        const FormatCase& f = formats[i];
        const Case& c = kCases[i];
        ASSERT_STREQ(f.name, c.name);
        SCOPED_TRACE(c.name);
        // Shared by the three conversions, so convert() has to replace what it finds here:
        // appending would leave eight words after the second call instead of four.
        std::vector<uint8_t> out;
        // The 4 counts pixels, not bytes; the source size follows from the format, from 4 bytes
        // for A8 to 16 for RGBA8888.
        PixelConverter::convert(f.format, f.expected.data(), 4, PixelFormat::RGBA4444, out);
        EXPECT_EQ(words(out), c.rgba4444);
        PixelConverter::convert(f.format, f.expected.data(), 4, PixelFormat::RGB565, out);
        EXPECT_EQ(words(out), c.rgb565);
        PixelConverter::convert(f.format, f.expected.data(), 4, f.format, out);
        EXPECT_EQ(out, f.expected) << "same format copies";
    }
}

TEST_F(TextureTest, NarrowingRoundsToTheNearestValue) {
    struct Case {
        uint8_t value;
        uint16_t four;  // 0..15
        uint16_t five;  // 0..31
        uint16_t six;   // 0..63
    };
    // Most of these values sit next to a rounding boundary. In four bits 8 * 15 / 255 = 0.47 gives
    // 0 and 9 * 15 / 255 = 0.53 gives 1, where dropping the low bits would give 0 for both.
    // Likewise 127 (7.47) gives 7 and 128 (7.53) gives 8.
    const Case kCases[] = {
        {0, 0, 0, 0},     {8, 0, 1, 2},      {9, 1, 1, 2},      {127, 7, 15, 31},
        {128, 8, 16, 32}, {247, 15, 30, 61}, {255, 15, 31, 63},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.value));
        // The same value in every channel lets one word check all of them: 9 must give 0x1111 as
        // RGBA4444 and 0x0841 as RGB565, whose green field has six bits.
        const uint8_t pixel[4] = {c.value, c.value, c.value, c.value};
        uint16_t word = 0;
        PixelConverter::rgba8888ToRgba4444(pixel, 1, &word);
        EXPECT_EQ(word, (c.four << 12) | (c.four << 8) | (c.four << 4) | c.four);
        PixelConverter::rgba8888ToRgb565(pixel, 1, &word);
        EXPECT_EQ(word, (c.five << 11) | (c.six << 5) | c.five);
    }
}

// Each case must be refused with a message that names its own cause, not just with any failure.
// Many cases change a single thing in a good file, so the check that fires is the one meant.
TEST_F(TextureTest, RejectsTruncatedAndLyingHeaders) {
    const std::vector<uint8_t> pixels(16, 0x7F);
    const uint64_t rgba = pvr3Format(kRgba, k8888);
    // A valid file of 68 bytes, a 52-byte header and 16 bytes of pixels; good2 has the same sizes.
    // The cases below damage copies of them.
    const std::vector<uint8_t> good3 = makePvr3(rgba, 2, 2, pixels);
    const std::vector<uint8_t> good2 = makePvr2(0x12, 32, 2, 2, pixels);
    // Overwrites one little-endian 32-bit field in a copy. The offsets used below are, in version
    // 3, 24 for height, 28 for width and 48 for metadata size; in version 2, 20 for data length
    // and 24 for bits per pixel. All four bytes must lie inside the file.
    auto patched = [](std::vector<uint8_t> bytes, size_t offset, uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
        }
        return bytes;
    };
    // Also works on a copy. `length` has to be below the file size, because resize() would
    // otherwise pad the file with zeros.
    auto cut = [](std::vector<uint8_t> bytes, size_t length) {
        bytes.resize(length);
        return bytes;
    };
    // The wrapper begins with four signature bytes, followed by the compression type and the
    // version as big-endian 16-bit fields, so indices 5 and 7 below are the low bytes of those
    // two.
    std::vector<uint8_t> encrypted = makeCcz(good3);
    encrypted[3] = 'p';
    std::vector<uint8_t> badCompression = makeCcz(good3);
    badCompression[5] = 1;
    std::vector<uint8_t> badVersion = makeCcz(good3);
    badVersion[7] = 3;
    std::vector<uint8_t> corrupt = makeCcz(good3);
    // The zlib stream starts at byte 16, so this hits its fifth and sixth bytes. The two-byte zlib
    // header stays intact, and the damage has to be noticed while inflating.
    corrupt[20] ^= 0x55;
    corrupt[21] ^= 0x55;
    test::Pvr3Options cube;
    cube.faces = 6;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;  // part of the message
    };
    // Several lengths miss by just one byte. good3 has 68 bytes, so a .ccz declaring 67 unpacks to
    // more than it promised and one declaring 69 to less. A version 2 file cut to 51 bytes still
    // holds its signature at byte 44, yet it is expected to count as an unknown format.
    const Case kCases[] = {
        {"empty", {}, "empty"},
        {"unknown bytes", {1, 2, 3, 4, 5, 6, 7, 8}, "unknown picture format"},
        {"v3 header cut", cut(good3, 40), "truncated header"},
        {"v3 pixels cut", cut(good3, good3.size() - 1), "truncated pixel data"},
        {"v3 metadata beyond the end", patched(good3, 48, 1000), "metadata"},
        {"v3 metadata size huge", patched(good3, 48, 0xFFFFFFFF), "metadata"},
        {"v3 zero width", patched(good3, 28, 0), "invalid size"},
        {"v3 huge height", patched(good3, 24, 0x40000), "invalid size"},
        {"v3 width times height overflows", patched(patched(good3, 24, 0xFFFFFFFF), 28, 0xFFFFFFFF),
         "invalid size"},
        {"v3 PVRTC 4bpp", makePvr3(3, 2, 2, pixels), "PVRTC"},
        {"v3 ETC1", makePvr3(6, 2, 2, pixels), "compressed"},
        {"v3 odd widths", makePvr3(pvr3Format(kRgba, k88), 2, 2, pixels), "unsupported pixel"},
        {"v3 cube map", makePvr3(rgba, 2, 2, pixels, cube), "cube"},
        {"v3 big-endian", patched(good3, 0, 0x50565203), "big-endian"},
        {"v2 header cut", cut(good2, 51), "unknown picture format"},
        {"v2 header length", patched(good2, 0, 44), "header length"},
        {"v2 data length beyond the end", patched(good2, 20, 17), "data length"},
        {"v2 data length short", patched(good2, 20, 15), "truncated pixel data"},
        {"v2 bits per pixel lie", patched(good2, 24, 16), "bits per pixel"},
        {"v2 PVRTC", makePvr2(0x19, 4, 2, 2, pixels), "PVRTC"},
        {"v2 unknown type", makePvr2(0x42, 32, 2, 2, pixels), "0x42"},
        {"v2 twiddled", makePvr2(0x212, 32, 2, 2, pixels), "twiddled"},
        {"ccz encrypted", encrypted, "CCZp"},
        {"ccz header cut", cut(makeCcz(good3), 10), "truncated .ccz header"},
        {"ccz compression type", badCompression, "compression type"},
        {"ccz version", badVersion, "version"},
        {"ccz length zero", makeCcz(good3, 6, 0), "length"},
        {"ccz length short", makeCcz(good3, 6, static_cast<int64_t>(good3.size()) - 1), "longer"},
        {"ccz length long", makeCcz(good3, 6, static_cast<int64_t>(good3.size()) + 1), "declares"},
        {"ccz length absurd", makeCcz(good3, 6, 0xFFFFFFF0), "implausible"},
        {"ccz stream cut", cut(makeCcz(good3), 30), "truncated"},
        {"ccz stream corrupt", corrupt, "corrupt"},
        {"ccz of a png", makeCcz(makePng(std::vector<uint8_t>(16, 255), 2, 2)), "not a PVR"},
        {"png cut", cut(makePng(std::vector<uint8_t>(64 * 4, 9), 8, 8), 40), "PNG"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Image image;
        std::string error;
        // In the empty case data() may be null, so the size has to be checked before any byte is
        // read.
        EXPECT_FALSE(image.initWithData(c.bytes.data(), c.bytes.size(), error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // The placeholder test counts log lines to count warnings, so a message with a line break
        // in it would upset that count once logged.
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
        // A failed load must leave nothing half decoded in the image, whatever stage it had
        // reached.
        EXPECT_TRUE(image.isEmpty());
        EXPECT_TRUE(image.getPixels().empty());
    }
}

// Unlike PVR, where a header flag reports it, PNG colour is multiplied by alpha during decoding.
// The four pixels are opaque red, a half transparent colour, a fully transparent one, whose colour
// must vanish, and opaque white.
TEST_F(TextureTest, PngDecodesWithPremultipliedAlpha) {
    const std::vector<uint8_t> rgba = {255, 0,  0,  255, 200, 100, 50,  128,
                                       10,  20, 30, 0,   255, 255, 255, 255};
    const std::vector<uint8_t> png = makePng(rgba, 2, 2);
    Image image;
    std::string error;
    ASSERT_TRUE(image.initWithData(png.data(), png.size(), error)) << error;
    EXPECT_EQ(image.getPixelFormat(), PixelFormat::RGBA8888);
    EXPECT_TRUE(image.hasPremultipliedAlpha());
    // 200 * 128 / 255 = 100.4 → 100; 100 → 50.2 → 50; 50 → 25.1 → 25.
    const std::vector<uint8_t> expected = {255, 0, 0, 255, 100, 50,  25,  128,
                                           0,   0, 0, 0,   255, 255, 255, 255};
    EXPECT_EQ(image.getPixels(), expected);
}

// The output format depends on whether the PNG carries alpha: plain grey expands to RGB888, while
// grey with alpha and a palette with transparency become RGBA8888.
TEST_F(TextureTest, PngLayoutsExpandToEightBitChannels) {
    // Fixtures written by tests/fuzz/make_corpus.py.
    struct Case {
        const char* file;
        PixelFormat format;
        unsigned width;
        std::vector<uint8_t> pixels;
    };
    const Case kCases[] = {
        {"png_gray_1bit.png", PixelFormat::RGB888, 4, {255, 255, 255, 0,   0,   0,
                                                       255, 255, 255, 0,   0,   0,  //
                                                       0,   0,   0,   255, 255, 255,
                                                       0,   0,   0,   255, 255, 255}},
        // Palette entries red, green at alpha 128, blue at alpha 0; premultiplied.
        {"png_palette_trns.png",
         PixelFormat::RGBA8888,
         2,
         {255, 0, 0, 255, 0, 128, 0, 128, 0, 0, 0, 0, 255, 0, 0, 255}},
        // 16-bit channels keep their high bytes: grey 0x80 opaque, grey 0x40 at alpha 0x80.
        {"png_gray_alpha_16bit.png",
         PixelFormat::RGBA8888,
         2,
         {128, 128, 128, 255, 32, 32, 32, 128}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        Image image;
        std::string error;
        // These pictures come from the fixtures folder rather than the temporary root, because
        // makePng() writes only from RGBA pixels.
        ASSERT_TRUE(image.initWithFile(std::string(TLM_FIXTURES_DIR) + "/" + c.file, error))
            << error;
        EXPECT_EQ(image.getPixelFormat(), c.format);
        EXPECT_EQ(image.getWidth(), c.width);
        // Expected for the RGB888 picture too, although it has no alpha to multiply by.
        EXPECT_TRUE(image.hasPremultipliedAlpha());
        // Height is not checked separately, but the pixel count fixes it: 24 bytes of RGB888 at
        // width 4 make two rows.
        EXPECT_EQ(image.getPixels(), c.pixels);
    }
}

// The default narrows 32-bit pictures while they load; a file that is already 16-bit keeps its
// stored format, even when the default is another 16-bit one.
TEST_F(TextureTest, DefaultPixelFormatAppliesAtLoad) {
    const std::vector<uint8_t> rgba = {255, 255, 255, 255, 255, 0, 0,   255,
                                       0,   255, 0,   255, 0,   0, 255, 255};
    write("res_common/white_red_green_blue.png", makePng(rgba, 2, 2));
    const std::vector<uint8_t> rgba4444File = {0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A, 0xF0, 0xDE};
    write("res_common/sixteen.pvr.ccz",
          makeCcz(makePvr3(pvr3Format(kRgba, k4444), 2, 2, rgba4444File)));
    struct Case {
        const char* name;
        PixelFormat defaultFormat;
        const char* file;
        PixelFormat format;
        std::vector<uint8_t> pixels;
    };
    const Case kCases[] = {
        {"32-bit stays at RGBA8888", PixelFormat::RGBA8888, "white_red_green_blue.png",
         PixelFormat::RGBA8888, rgba},
        {"32-bit to RGBA4444", PixelFormat::RGBA4444, "white_red_green_blue.png",
         PixelFormat::RGBA4444, nativeWords({0xFFFF, 0xF00F, 0x0F0F, 0x00FF})},
        {"32-bit to RGB565", PixelFormat::RGB565, "white_red_green_blue.png", PixelFormat::RGB565,
         nativeWords({0xFFFF, 0xF800, 0x07E0, 0x001F})},
        {"16-bit keeps its format", PixelFormat::RGB565, "sixteen.pvr.ccz", PixelFormat::RGBA4444,
         nativeWords({0x1234, 0x5678, 0x9ABC, 0xDEF0})},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Three cases load the same file. Without emptying the cache, a later one would get the
        // earlier texture back, in the earlier format.
        TextureCache::getInstance()->removeAllTextures();
        Texture2D::setDefaultPixelFormat(c.defaultFormat);
        Texture2D* texture = TextureCache::getInstance()->addImage(c.file);
        ASSERT_FALSE(texture->isPlaceholder());
        EXPECT_EQ(texture->getPixelFormat(), c.format);
        EXPECT_EQ(texture->getPixelData(), c.pixels);
        // A later change of the default does not touch loaded textures.
        Texture2D::setDefaultPixelFormat(PixelFormat::RGBA8888);
        // Answered from the cache, so the format must be that of the first load although the
        // default is now RGBA8888.
        EXPECT_EQ(TextureCache::getInstance()->addImage(c.file)->getPixelFormat(), c.format);
    }
}

TEST_F(TextureTest, CacheKeysByFullPathAndCountsBytes) {
    // The two a.png files differ in size, so the width tells which one was found.
    write("res_gfx_m/a.png", makePng(std::vector<uint8_t>(4 * 4 * 4, 200), 4, 4));
    write("res_common/a.png", makePng(std::vector<uint8_t>(2 * 2 * 4, 100), 2, 2));
    write("res_common/b.pvr", makePvr3(pvr3Format(kRgb, k565), 8, 2, std::vector<uint8_t>(32)));
    TextureCache* cache = TextureCache::getInstance();

    Texture2D* a = cache->addImage("a.png");
    EXPECT_EQ(a->getPixelsWide(), 4u) << "the first search path wins";
    EXPECT_EQ(cache->addImage(dir / "res_gfx_m/a.png"), a) << "same full path, same texture";
    EXPECT_EQ(cache->getTextureForKey("a.png"), a);
    EXPECT_EQ(cache->getKeyForFilename("a.png"), dir / "res_gfx_m/a.png");
    // A full path does not go through the search order, so the a.png hidden behind the first one
    // can still be loaded, as an entry of its own.
    Texture2D* other = cache->addImage(dir / "res_common/a.png");
    EXPECT_NE(other, a);
    Texture2D* b = cache->addImage("b.pvr");
    EXPECT_EQ(cache->getTextureCount(), 3u);
    // 64 + 16 + 32 = 112 bytes: two pictures at 4 bytes a pixel and the RGB565 one at 2.
    EXPECT_EQ(cache->getTotalBytes(), 4u * 4 * 4 + 2 * 2 * 4 + 8 * 2 * 2);
    const std::string info = cache->getCachedTextureInfo();
    EXPECT_NE(info.find("b.pvr: 8x2 RGB565, 32 bytes"), std::string::npos) << info;
    EXPECT_NE(info.find("3 textures, 112 bytes"), std::string::npos) << info;

    // A reference from outside the cache. It makes `b` count as used and keeps the raw pointer
    // valid after the cache lets go of the texture.
    RefPtr<Texture2D> held = b;
    // Drained first, so that no reference still waiting in the pool can make the other two
    // textures look used.
    AutoreleasePool::current().drain();
    EXPECT_EQ(cache->removeUnusedTextures(), 2u) << "only the held texture stays";
    EXPECT_EQ(cache->getTextureCount(), 1u);
    EXPECT_EQ(cache->getTextureForKey("b.pvr"), b);
    EXPECT_EQ(b->getPixelsWide(), 8u) << "still alive";
    // Explicit removal takes a texture out even while somebody holds it, unlike
    // removeUnusedTextures().
    EXPECT_TRUE(cache->removeTexture(b));
    EXPECT_EQ(cache->getTextureCount(), 0u);
    EXPECT_EQ(cache->getTotalBytes(), 0u);
    EXPECT_FALSE(cache->removeTextureForKey("b.pvr"));
}

// Covers a file that does not exist, a wrapper without contents and a .png that is not a PNG.
// addImage() must return a usable texture for each, so callers can go on without a null check.
TEST_F(TextureTest, MissingOrBrokenPicturesGiveOnePlaceholderAndOneWarning) {
    // A complete 16-byte wrapper header that declares 256 bytes, with no zlib stream after it.
    write("res_common/broken.pvr.ccz", {'C', 'C', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 1, 0});
    write("res_common/text.png", {'h', 'e', 'l', 'l', 'o'});
    TextureCache* cache = TextureCache::getInstance();
    for (const char* name : {"missing.png", "broken.pvr.ccz", "text.png"}) {
        SCOPED_TRACE(name);
        // The capture spans both calls, so the newline count below shows that asking again for a
        // failed name adds no second warning.
        tlmtest::startLogCapture();
        Texture2D* first = cache->addImage(name);
        Texture2D* second = cache->addImage(name);
        const std::string log = tlmtest::endLogCapture();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first, second);
        EXPECT_TRUE(first->isPlaceholder());
        EXPECT_EQ(first->getPixelsWide(), TextureCache::kPlaceholderSize);
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find(name), std::string::npos) << log;
        // A sprite of it is visible: the placeholder's size and pixels.
        Sprite* sprite = Sprite::create(name);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getTexture(), first);
        EXPECT_EQ(sprite->getContentSize(),
                  Size(TextureCache::kPlaceholderSize, TextureCache::kPlaceholderSize));
    }
    // Magenta and black.
    const std::vector<uint8_t>& pixels = cache->getPlaceholder()->getPixelData();
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[1], 0);
    EXPECT_EQ(pixels[2], 255);
    // At 4 bytes a pixel, byte 16 is the red channel of pixel 4, counting from 0.
    EXPECT_EQ(pixels[4 * 4], 0) << "the next cell is black";
    EXPECT_EQ(cache->getTextureCount(), 0u) << "placeholders are not cached textures";
}

// A reload replaces the contents but keeps the Texture2D objects, so pointers to them stay good.
// Format and parameters survive; size, pixels, name and revision change.
TEST_F(TextureTest, ReloadRebuildsEveryTextureInPlace) {
    Texture2D::setDefaultPixelFormat(PixelFormat::RGBA4444);
    write("res_common/tile.png", makePng(std::vector<uint8_t>(2 * 2 * 4, 255), 2, 2));
    Texture2D::setDefaultPixelFormat(PixelFormat::RGBA4444);
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* tile = cache->addImage("tile.png");
    const std::vector<uint8_t> png = makePng(std::vector<uint8_t>(2 * 2 * 4, 255), 2, 2);
    // There is no file behind this texture, so its reload has to work from the bytes passed in
    // here.
    Texture2D* embedded = cache->addImageFromData(png.data(), png.size(), "embedded");
    // Changed before the reload on purpose: the RGBA4444 checks below can pass only if each
    // texture remembers the format it was loaded with.
    Texture2D::setDefaultPixelFormat(PixelFormat::RGBA8888);

    TexParams params;
    params.wrapS = TextureWrap::Repeat;
    tile->setTexParameters(params);
    for (Texture2D* t : {tile, embedded}) {
        // Any non-zero name will do; the check after the reload expects it to be back at 0.
        t->setName(7);
        t->releasePixelData();  // as a backend does after uploading
    }
    // The object stays the same across a reload, so a higher revision is what shows that its
    // contents changed.
    const unsigned tileRevision = tile->getRevision();
    const unsigned embeddedRevision = embedded->getRevision();
    // The file changes on disk meanwhile: the reload shows the new picture.
    write("res_common/tile.png", makePng(std::vector<uint8_t>(4 * 2 * 4, 0), 4, 2));

    // The result counts the textures that were rebuilt; further down it drops to 1, when one
    // source is gone.
    EXPECT_EQ(cache->reloadAllTextures(), 2u);
    EXPECT_EQ(cache->addImage("tile.png"), tile) << "same object";
    EXPECT_GT(tile->getRevision(), tileRevision);
    EXPECT_GT(embedded->getRevision(), embeddedRevision);
    EXPECT_EQ(tile->getName(), 0u);
    EXPECT_EQ(tile->getPixelsWide(), 4u);
    EXPECT_EQ(tile->getPixelFormat(), PixelFormat::RGBA4444) << "the format it was loaded with";
    // 4 x 2 pixels at 2 bytes each are 16 bytes; in RGBA8888 they would be 32.
    EXPECT_EQ(tile->getPixelData().size(), 4u * 2 * 2);
    EXPECT_EQ(tile->getTexParameters().wrapS, TextureWrap::Repeat) << "parameters kept";
    EXPECT_EQ(embedded->getPixelData(), nativeWords({0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}));

    // A source that vanished keeps its texture as it was and is reported.
    std::filesystem::remove(dir / "res_common/tile.png");
    tlmtest::startLogCapture();
    EXPECT_EQ(cache->reloadAllTextures(), 1u);
    const std::string log = tlmtest::endLogCapture();
    EXPECT_NE(log.find("tile.png"), std::string::npos) << log;
    EXPECT_EQ(tile->getPixelsWide(), 4u);
}

// The limit applies to the unpacked size and is inclusive: 1000 bytes pass with a limit of 1000
// and fail with 999.
TEST_F(TextureTest, EmbeddedStreamsInflateWithinLimits) {
    const std::vector<uint8_t> data(1000, 'x');
    struct Case {
        const char* name;
        std::vector<uint8_t> stream;
        size_t limit;
        bool ok;
    };
    std::vector<uint8_t> cutStream = test::gzipCompress(data);
    // A gzip stream ends with an 8-byte trailer, so dropping 10 bytes cuts into the compressed
    // data as well.
    cutStream.resize(cutStream.size() - 10);
    // The uncompressed row is less obvious than it looks: 'x' is 0x78, the usual first byte of a
    // zlib stream. Two of them make 30840, which is not a multiple of 31 as a zlib header must be,
    // so the data is still refused.
    const Case kCases[] = {
        {"zlib", test::zlibCompress(data), 1000, true},
        {"gzip", test::gzipCompress(data), 5000, true},
        {"over the limit", test::gzipCompress(data), 999, false},
        {"cut", cutStream, 5000, false},
        {"not compressed", data, 5000, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_EQ(
            Inflater::inflateGzipOrZlib(c.stream.data(), c.stream.size(), c.limit, out, error),
            c.ok)
            << error;
        // The output is compared only on success; after a failure the test asks for an explanation
        // and leaves the contents of `out` open.
        if (c.ok) {
            EXPECT_EQ(out, data);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

}  // namespace
}  // namespace engine
