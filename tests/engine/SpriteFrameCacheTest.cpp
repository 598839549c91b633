/*
 * Writes sprite sheets and pictures into a temporary resource directory, loads them through the
 * SpriteFrameCache and checks the frames, textures and log lines that result. Small helpers put
 * the property list together from text, so a test can state exactly the entries it needs, broken
 * ones included. The cache is a single shared instance that keeps frames between loads, so the
 * table-driven tests destroy it before each row. Where the log is checked, the capture has to be
 * started before the load and ended right after it.
 */
#include "engine/scene/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "TextureTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/PropertyList.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingleInstances.h"

namespace engine {
namespace {

class SpriteFrameCacheTest : public tlmtest::SingleInstancesTest {
  protected:
    // File names given to the cache are looked up below these two directories, so "sheet.png"
    // finds res_gfx_m/sheet.png and "pics/named.plist" finds the one under res_common.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        FileUtils::getInstance()->setResourceRoot(dir.getPath());
        FileUtils::getInstance()->setSearchPaths({"res_gfx_m", "res_common"});
        // The sheet picture: 64 x 32 pixels.
        writePicture("res_gfx_m/sheet.png", 64, 32);
    }

    // Each pixel has four bytes of 255, so the picture is opaque white; 64 x 32 takes 8192 bytes.
    // Only the size matters to these tests, as frames are checked against it.
    void writePicture(const std::string& name, unsigned width, unsigned height) {
        test::writeText(dir / name,
                        test::asString(test::makePng(std::vector<uint8_t>(width * height * 4, 255),
                                                     width, height)));
    }

    // A sheet of the given format whose frames are the given dictionaries' contents.
    void writeSheet(const std::string& name, int format, const std::string& frames,
                    const std::string& texture = "sheet.png") {
        // The size is always given as 64x32, whatever picture the sheet names.
        std::string metadata = "<key>format</key><integer>" + std::to_string(format) +
                               "</integer><key>size</key><string>{64,32}</string>";
        if (!texture.empty()) {
            metadata += "<key>textureFileName</key><string>" + texture + "</string>";
        }
        // The frames text is inserted as it is, so callers must pass well-formed elements,
        // normally built with the helpers below.
        test::writeText(dir / name,
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                        "<key>frames</key><dict>" +
                            frames + "</dict><key>metadata</key><dict>" + metadata +
                            "</dict></dict></plist>\n");
    }

    test::TempDirectory dir;
};

// One entry of the frames dictionary. The body is made by joining the results of the helpers that
// follow.
std::string frame(const std::string& name, const std::string& body) {
    return "<key>" + name + "</key><dict>" + body + "</dict>";
}

std::string str(const char* key, const char* value) {
    return std::string("<key>") + key + "</key><string>" + value + "</string>";
}

// A property list writes a boolean as an empty element named after its value, not as text.
std::string boolean(const char* key, bool value) {
    return std::string("<key>") + key + "</key>" + (value ? "<true/>" : "<false/>");
}

// Format 0 gives its numbers one by one, which is what this helper is for. The buffer cuts off
// anything beyond 63 characters; the longest entry used here has 40.
std::string real(const char* key, double value) {
    char text[64];
    std::snprintf(text, sizeof(text), "<key>%s</key><real>%g</real>", key, value);
    return text;
}

TEST_F(SpriteFrameCacheTest, ReadsEveryFormatWithRotatedAndTrimmedFrames) {
    // The same two frames in each format: "plain" untrimmed at (2,3) 10x6, and "turned", a 9x20
    // picture trimmed from 12x24 (its centre 1 px right and 2 px down of the untrimmed centre),
    // stored rotated (20x9 in the texture) at (30,1) — rotation only where the format has it.
    struct Case {
        const char* name;
        int format;
        std::string frames;
        // Whether "turned" is expected to be rotated: formats 0 and 1 have no entry for it.
        bool rotated;
    };
    // The formats use different keys but must give the same frames. Format 0 carries an original
    // width of -12, which has to come out as 12. Only format 3 lists aliases, and its offset has
    // spaces inside the braces, which must be accepted.
    const Case kCases[] = {
        {"format 0", 0,
         frame("plain.png", real("x", 2) + real("y", 3) + real("width", 10) + real("height", 6) +
                                real("originalWidth", 10) + real("originalHeight", 6)) +
             frame("turned.png", real("x", 30) + real("y", 1) + real("width", 9) +
                                     real("height", 20) + real("offsetX", 1) + real("offsetY", -2) +
                                     real("originalWidth", -12) + real("originalHeight", 24)),
         false},
        {"format 1", 1,
         frame("plain.png", str("frame", "{{2,3},{10,6}}") + str("offset", "{0,0}") +
                                str("sourceSize", "{10,6}")) +
             frame("turned.png", str("frame", "{{30,1},{9,20}}") + str("offset", "{1,-2}") +
                                     str("sourceColorRect", "{{2,0},{9,20}}") +
                                     str("sourceSize", "{12,24}")),
         false},
        {"format 2", 2,
         frame("plain.png", str("frame", "{{2,3},{10,6}}") + str("offset", "{0,0}") +
                                boolean("rotated", false) + str("sourceSize", "{10,6}")) +
             frame("turned.png", str("frame", "{{30,1},{9,20}}") + str("offset", "{1,-2}") +
                                     boolean("rotated", true) + str("sourceSize", "{12,24}")),
         true},
        {"format 3", 3,
         frame("plain.png", str("textureRect", "{{2,3},{10,6}}") + str("spriteOffset", "{0,0}") +
                                boolean("textureRotated", false) +
                                str("spriteSourceSize", "{10,6}") + str("spriteSize", "{10,6}") +
                                "<key>aliases</key><array/>") +
             frame("turned.png",
                   str("textureRect", "{{30,1},{9,20}}") + str("spriteOffset", "{ 1, -2 }") +
                       boolean("textureRotated", true) + str("spriteSourceSize", "{12,24}") +
                       str("spriteSize", "{9,20}") +
                       "<key>aliases</key><array><string>also_turned.png</string></array>"),
         true},
    };
    // The scale divides the values in points and leaves those in pixels alone: at 2, the rect (2,
    // 3, 10, 6) becomes (1, 1.5, 5, 3).
    for (float scale : {1.0f, 2.0f}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
            // The second round uses the same file and frame names as the first. A cache that still
            // held them would ignore the new load.
            SpriteFrameCache::destroyInstance();
            Director::getInstance()->setContentScaleFactor(scale);
            const std::string file = "sheet" + std::to_string(c.format) + ".plist";
            writeSheet("res_gfx_m/" + file, c.format, c.frames);
            SpriteFrameCache* cache = SpriteFrameCache::getInstance();
            ASSERT_TRUE(cache->addSpriteFramesWithFile(file));
            EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded(file));

            SpriteFrame* plain = cache->getSpriteFrameByName("plain.png");
            ASSERT_NE(plain, nullptr);
            // Asking the texture cache for the picture must give the very same object, so the
            // sheet shares its texture with other users of that picture.
            EXPECT_EQ(plain->getTexture(), TextureCache::getInstance()->addImage("sheet.png"));
            EXPECT_EQ(plain->getRectInPixels(), Rect(2, 3, 10, 6));
            EXPECT_EQ(plain->getRect(), Rect(2 / scale, 3 / scale, 10 / scale, 6 / scale));
            EXPECT_FALSE(plain->isRotated());
            EXPECT_EQ(plain->getOffset(), Vec2());
            EXPECT_EQ(plain->getOriginalSizeInPixels(), Size(10, 6));

            SpriteFrame* turned = cache->getSpriteFrameByName("turned.png");
            ASSERT_NE(turned, nullptr);
            // The rect keeps the size of the upright picture, 9x20, even when the frame is stored
            // rotated. Only the texture area further down swaps the sides, to 20x9.
            EXPECT_EQ(turned->getRectInPixels(), Rect(30, 1, 9, 20));
            EXPECT_EQ(turned->isRotated(), c.rotated);
            EXPECT_EQ(turned->getOffsetInPixels(), Vec2(1, -2));
            EXPECT_EQ(turned->getOffset(), Vec2(1 / scale, -2 / scale));
            EXPECT_EQ(turned->getOriginalSizeInPixels(), Size(12, 24));
            EXPECT_EQ(turned->getOriginalSize(), Size(12 / scale, 24 / scale));
            EXPECT_EQ(turned->getTextureAreaInPixels(),
                      c.rotated ? Rect(30, 1, 20, 9) : Rect(30, 1, 9, 20));
            // An alias leads to the same frame object, not to a copy of it.
            EXPECT_EQ(cache->getSpriteFrameByName("also_turned.png"),
                      c.format == 3 ? turned : nullptr);
        }
    }
}

// Every sheet here holds one good frame and one bad one. The bad frame makes the load return
// false, yet the good one must still be added.
TEST_F(SpriteFrameCacheTest, RejectsBadFramesAndKeepsTheGoodOnes) {
    const std::string good = frame("good.png", str("frame", "{{0,0},{8,8}}"));
    struct Case {
        const char* name;
        std::string frame;
        // A piece of text that the log line has to contain.
        const char* error;
    };
    // The sheet is 64x32, so 60 + 8 = 68 is too far right and 30 + 8 = 38 too far down. The
    // rotated frame of 40x8 would fit upright, but stored rotated it is 40 high, which is more
    // than 32.
    const Case kCases[] = {
        {"beyond the right edge", str("frame", "{{60,0},{8,8}}"), "outside the 64x32 texture"},
        {"beyond the bottom edge", str("frame", "{{0,30},{8,8}}"), "outside"},
        {"negative origin", str("frame", "{{-1,0},{8,8}}"), "outside"},
        {"rotated beyond the bottom", str("frame", "{{0,0},{40,8}}") + boolean("rotated", true),
         "(rotated) outside"},
        {"negative size", str("frame", "{{10,10},{-4,8}}"), "negative size"},
        {"absurd size", str("frame", "{{0,0},{1e30,8}}"), "malformed 'frame'"},
        {"not a number", str("frame", "{{0,0},{x,8}}"), "malformed 'frame'"},
        {"nan", str("frame", "{{0,0},{nan,8}}"), "malformed 'frame'"},
        {"too few numbers", str("frame", "{{0,0},{8}}"), "malformed 'frame'"},
        {"too many numbers", str("frame", "{{0,0},{8,8,8}}"), "malformed 'frame'"},
        {"unbalanced braces", str("frame", "{{0,0},{8,8}"), "malformed 'frame'"},
        {"closing first", str("frame", "}{0,0},{8,8}}{{"), "malformed 'frame'"},
        {"missing frame", str("offset", "{0,0}"), "missing 'frame'"},
        {"bad offset", str("frame", "{{0,0},{8,8}}") + str("offset", "{0}"), "malformed 'offset'"},
        {"frame is a number", "<key>frame</key><integer>3</integer>", "malformed 'frame'"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Drops the good frame of the row before, which would otherwise satisfy the last check
        // even if this load added nothing.
        SpriteFrameCache::destroyInstance();
        writeSheet("res_gfx_m/bad.plist", 2, good + frame("bad.png", c.frame));
        tlmtest::startLogCapture();
        EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("bad.plist"));
        const std::string log = tlmtest::endLogCapture();
        // One bad frame gives exactly one line in the log, and that line names both the frame and
        // the problem.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find("'bad.png'"), std::string::npos) << log;
        EXPECT_NE(log.find(c.error), std::string::npos) << log;
        EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("bad.png"), nullptr);
        EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("good.png"), nullptr);
    }
}

// In contrast to a single bad frame beside a good one, these sheets must add nothing. The rows
// work inwards, from text that is no property list to the root, the frames, the metadata and a
// single entry.
TEST_F(SpriteFrameCacheTest, RejectsBadSheets) {
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    };
    const char* kHead = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    const Case kCases[] = {
        {"not a property list", "hello", "bad.plist"},
        {"array root", std::string(kHead) + "<array/></plist>", "root"},
        {"no frames", std::string(kHead) + "<dict><key>metadata</key><dict/></dict></plist>",
         "no 'frames'"},
        {"frames not a dictionary",
         std::string(kHead) + "<dict><key>frames</key><array/></dict></plist>", "no 'frames'"},
        {"unknown format",
         std::string(kHead) +
             "<dict><key>frames</key><dict/><key>metadata</key><dict><key>format</key>"
             "<integer>7</integer></dict></dict></plist>",
         "format 7"},
        {"metadata not a dictionary",
         std::string(kHead) +
             "<dict><key>frames</key><dict/><key>metadata</key><string>x</string></dict></plist>",
         "'metadata'"},
        {"frame not a dictionary",
         std::string(kHead) + "<dict><key>frames</key><dict><key>a.png</key><string>x</string>"
                              "</dict></dict></plist>",
         "not a dictionary"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SpriteFrameCache::destroyInstance();
        test::writeText(dir / "res_gfx_m/bad.plist", c.text);
        tlmtest::startLogCapture();
        // The picture is named explicitly because these sheets name none. The cache would
        // otherwise look for bad.png, which does not exist, and a warning about that could upset
        // the count of log lines.
        EXPECT_FALSE(
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile("bad.plist", "sheet.png"));
        const std::string log = tlmtest::endLogCapture();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find(c.error), std::string::npos) << log;
        EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameCount(), 0u);
    }
    tlmtest::startLogCapture();
    // A file that cannot be found also returns false, and the log must say which one it was.
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("absent.plist"));
    EXPECT_NE(tlmtest::endLogCapture().find("absent.plist"), std::string::npos);
}

TEST_F(SpriteFrameCacheTest, FindsTheSheetPicture) {
    // Beside the sheet by metadata name; else the sheet's own name with .png; a missing picture
    // gives placeholder frames that keep their sizes.
    writePicture("res_common/pics/named.png", 16, 16);
    writePicture("res_common/pics/unnamed.png", 16, 16);
    // Written out by hand, without a texture name or a size, so the cache has to derive
    // unnamed.png from the sheet's own name.
    test::writeText(dir / "res_common/pics/unnamed.plist",
                    "<plist version=\"1.0\"><dict><key>frames</key><dict>" +
                        frame("u.png", str("frame", "{{0,0},{4,4}}")) +
                        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                        "</dict></dict></plist>");
    writeSheet("res_common/pics/named.plist", 2, frame("n.png", str("frame", "{{0,0},{4,4}}")),
               "named.png");
    // No picture called lost.png exists. The frame is 40 high, more than the 32 given in the
    // metadata, and must be kept even so.
    writeSheet("res_common/pics/lost.plist", 2, frame("l.png", str("frame", "{{0,0},{40,40}}")),
               "lost.png");
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    TextureCache* textures = TextureCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("pics/named.plist"));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("pics/unnamed.plist"));
    // Started only now, so the captured text belongs to the sheet without a picture.
    tlmtest::startLogCapture();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("pics/lost.plist"));
    const std::string log = tlmtest::endLogCapture();
    EXPECT_NE(log.find("lost.png"), std::string::npos) << "the texture cache warns once";
    // The metadata says just "named.png", and the picture lies in pics beside the sheet. Asking by
    // full path must give the same texture, which shows that this file was the one used.
    EXPECT_EQ(cache->getSpriteFrameByName("n.png")->getTexture(),
              textures->addImage(dir / "res_common/pics/named.png"));
    EXPECT_EQ(cache->getSpriteFrameByName("u.png")->getTexture(),
              textures->addImage(dir / "res_common/pics/unnamed.png"));
    SpriteFrame* lost = cache->getSpriteFrameByName("l.png");
    ASSERT_NE(lost, nullptr);
    // A missing picture is no reason to fail the load: the frame is there, with its full size, on
    // a placeholder texture.
    EXPECT_TRUE(lost->getTexture()->isPlaceholder());
    EXPECT_EQ(lost->getOriginalSize(), Size(40, 40));
}

TEST_F(SpriteFrameCacheTest, AddsAndRemovesTheFramesOfAFile) {
    // Both sheets define shared.png, at x = 0 here and at x = 8 in the other, so the origin tells
    // which version is in the cache.
    writeSheet("res_gfx_m/a.plist", 2,
               frame("shared.png", str("frame", "{{0,0},{4,4}}")) +
                   frame("a.png", str("frame", "{{4,0},{4,4}}")));
    writeSheet("res_gfx_m/b.plist", 2,
               frame("shared.png", str("frame", "{{8,0},{4,4}}")) +
                   frame("b.png", str("frame", "{{12,0},{4,4}}")));
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("a.plist"));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("b.plist"));
    // Four entries but three names: shared.png counts once.
    EXPECT_EQ(cache->getSpriteFrameCount(), 3u);
    EXPECT_EQ(cache->getSpriteFrameByName("shared.png")->getRectInPixels().origin.x, 0)
        << "the first sheet keeps a shared name";
    // A plain pointer is enough, as it is only compared to see that the second load did not build
    // the frame anew.
    SpriteFrame* a = cache->getSpriteFrameByName("a.png");
    ASSERT_TRUE(cache->addSpriteFramesWithFile("a.plist"));
    EXPECT_EQ(cache->getSpriteFrameByName("a.png"), a) << "loading again does nothing";

    cache->removeSpriteFramesFromFile("a.plist");
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("a.plist"));
    EXPECT_EQ(cache->getSpriteFrameByName("a.png"), nullptr);
    // The shared name came from a.plist, so it goes with that file. The version in b.plist does
    // not step in by itself, although that sheet is still loaded.
    EXPECT_EQ(cache->getSpriteFrameByName("shared.png"), nullptr);
    EXPECT_NE(cache->getSpriteFrameByName("b.png"), nullptr) << "other sheets stay";
    // Now b's version of the shared name can come in.
    cache->removeSpriteFramesFromFile("b.plist");
    ASSERT_TRUE(cache->addSpriteFramesWithFile("b.plist"));
    EXPECT_EQ(cache->getSpriteFrameByName("shared.png")->getRectInPixels().origin.x, 8);

    // Frames held by a sprite survive removeUnusedSpriteFrames.
    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrameName("b.png");
    ASSERT_TRUE(sprite);
    // Keeps the frame alive, so that its address can be compared after the clean-up.
    RefPtr<SpriteFrame> held = cache->getSpriteFrameByName("b.png");
    // References still waiting in the autorelease pool would make frames look used, so the pool is
    // emptied before the cache looks for unused ones.
    AutoreleasePool::current().drain();
    cache->removeUnusedSpriteFrames();
    // Only the cache held this frame, so it goes, while b.png is still held from outside and
    // stays.
    EXPECT_EQ(cache->getSpriteFrameByName("shared.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("b.png"), held.get());
    // Removing by name does not ask whether the frame is in use. The cache ends up empty while the
    // sprite still shows the same part of the texture.
    cache->removeSpriteFrameByName("b.png");
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
    EXPECT_EQ(sprite->getTextureRect(), Rect(12, 0, 4, 4)) << "the sprite keeps showing it";

    tlmtest::startLogCapture();
    // With the frame gone from the cache, no sprite can be made from that name: the result is null
    // and the log gives the name.
    EXPECT_EQ(Sprite::createWithSpriteFrameName("b.png"), nullptr);
    EXPECT_NE(tlmtest::endLogCapture().find("b.png"), std::string::npos);
}

TEST_F(SpriteFrameCacheTest, DictionaryFromAnyTexture) {
    // The path used by the fuzz target: a parsed sheet on a given texture, errors as text.
    RefPtr<Texture2D> texture = Texture2D::create();
    // A8 takes one byte per pixel, so 8 x 8 needs 64 bytes.
    ASSERT_TRUE(texture->initWithPixels(PixelFormat::A8, 8, 8, std::vector<uint8_t>(64)));
    // On an 8x8 texture in.png fills the whole area exactly and is accepted, while out.png reaches
    // 1 + 8 = 9 and is one pixel too wide.
    const PlistResult sheet = PropertyList::parse(
        "<plist version=\"1.0\"><dict><key>frames</key><dict>" +
        frame("in.png", str("frame", "{{0,0},{8,8}}")) +
        frame("out.png", str("frame", "{{1,0},{8,8}}")) +
        "</dict><key>metadata</key><dict><key>format</key><integer>1</integer></dict></dict>"
        "</plist>");
    // The parsed value is used below, so the test stops here with the parser's message if there is
    // none.
    ASSERT_TRUE(sheet.ok()) << sheet.error;
    std::string error;
    std::vector<std::string> added;
    tlmtest::startLogCapture();
    // The result is false because one frame was rejected, but the other is still added and its
    // name put in the list. Problems come back in the error text, so the caller decides whether to
    // log them.
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(
        sheet.value.asValueMap(), texture.get(), error, &added));
    EXPECT_EQ(tlmtest::endLogCapture(), "") << "no logging on this path";
    EXPECT_EQ(added, std::vector<std::string>{"in.png"});
    EXPECT_NE(error.find("1 frame rejected"), std::string::npos) << error;
    EXPECT_NE(error.find("'out.png'"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
