// Names that data files give (a sheet's picture, an emitter's texture) resolve inside the
// resource roots only: a file naming a path that climbs out of them is never opened.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "TextureTestSupport.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/support/SingleInstances.h"

namespace engine {
namespace {

TEST(ResourceNameConfinementTest, NamesThatStayInsideTheRoots) {
    struct Case {
        const char* name;
        bool confined;
    };
    // Two dots count only as a whole path component: "..png" and "a..b" are ordinary names, while
    // "sheets/.." is refused although it would lead back to the root itself. Backslashes separate
    // components just as slashes do. An empty name and an absolute path are refused too.
    const Case kCases[] = {
        {"tlm_gfx.png", true},
        {"sheets/tlm_gfx.png", true},
        {"..png", true},
        {"a..b/c.png", true},
        {"./here.png", true},
        {"", false},
        {"/etc/passwd", false},
        {"../secret.png", false},
        {"../../outside/secret.png", false},
        {"sheets/../../secret.png", false},
        {"sheets/..", false},
        {"..", false},
        {"..\\secret.png", false},
        {"sheets\\..\\..\\secret.png", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileUtils::isConfinedName(c.name), c.confined);
    }
    // The length of 10 is given because the NUL would otherwise end the string after "a". A check
    // that stopped at the NUL would see only that harmless start and miss the components behind
    // it.
    EXPECT_FALSE(FileUtils::isConfinedName(std::string("a\0/../../b", 10)));
}

// The resource root is dir/root; dir/outside/secret.png is a picture beside it that data files
// try to reach.
class DataFileNamesTest : public tlmtest::SingleInstancesTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Files are looked up in dir/root/res_common, so two steps up from there lead to dir. The
        // picture is a real 8 by 8 PNG: if a name did reach it, it would load, and the placeholder
        // checks would fail instead of passing for want of a file.
        FileUtils::getInstance()->setResourceRoot(dir / "root");
        FileUtils::getInstance()->setSearchPaths({"res_common"});
        test::writeText(dir / "outside/secret.png",
                        test::asString(test::makePng(std::vector<uint8_t>(8 * 8 * 4, 7), 8, 8)));
    }
    test::TempDirectory dir;
};

// From dir/root/res_common the first name leads exactly to the picture. The second climbs one
// level further, above dir, and the third reaches the picture by a detour through its own folder.
const char* const kEscapingNames[] = {
    "../../outside/secret.png",
    "../../../outside/secret.png",
    "../../outside/../outside/secret.png",
};

TEST_F(DataFileNamesTest, ASheetCannotNameAPictureOutsideTheRoots) {
    int index = 0;
    for (const char* name : kEscapingNames) {
        SCOPED_TRACE(name);
        // A new name for each round, so that each one loads a sheet of its own.
        const std::string sheet = "sheet" + std::to_string(index++) + ".plist";
        test::writeText(
            dir / ("root/res_common/" + sheet),
            std::string("<plist version=\"1.0\"><dict><key>frames</key><dict>"
                        "<key>f.png</key><dict><key>frame</key><string>{{0,0},{4,4}}"
                        "</string></dict></dict><key>metadata</key><dict><key>format"
                        "</key><integer>2</integer><key>textureFileName</key><string>") +
                name + "</string></dict></dict></plist>");
        // Lets warnings through for this round, as the log text is checked below. The capture has
        // to start before the load, which is when the refusal is reported.
        ScopedLogThreshold warnings(LogLevel::Warning);
        testing::internal::CaptureStderr();
        // The load succeeds although the picture is refused: the frames exist and use a
        // placeholder texture, so a bad picture name does not cost the sheet its frames.
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet));
        const std::string log = testing::internal::GetCapturedStderr();
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName("f.png");
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->getTexture()->isPlaceholder()) << "the secret picture is not read";
        EXPECT_NE(log.find("outside the resource directories"), std::string::npos) << log;
        // The sheets all define f.png, so the cache is emptied to make the next lookup find the
        // frame of the next sheet.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
    }
}

TEST_F(DataFileNamesTest, AnEmitterCannotNameATextureOutsideTheRoots) {
    int index = 0;
    for (const char* name : kEscapingNames) {
        SCOPED_TRACE(name);
        const std::string emitter = "emitter" + std::to_string(index++) + ".plist";
        test::writeText(dir / ("root/res_common/" + emitter),
                        std::string("<plist version=\"1.0\"><dict><key>maxParticles</key>"
                                    "<integer>4</integer><key>particleLifespan</key><real>1</real>"
                                    "<key>textureFileName</key><string>") +
                            name + "</string></dict></plist>");
        ScopedLogThreshold warnings(LogLevel::Warning);
        testing::internal::CaptureStderr();
        ParticleSystem* system = ParticleSystem::create(emitter);
        const std::string log = testing::internal::GetCapturedStderr();
        // A refused texture must not stop the emitter from being created; it gets a placeholder,
        // as the sheet does.
        ASSERT_NE(system, nullptr) << log;
        ASSERT_NE(system->getTexture(), nullptr);
        EXPECT_TRUE(system->getTexture()->isPlaceholder()) << "the secret picture is not read";
        EXPECT_NE(log.find("outside the resource directories"), std::string::npos) << log;
    }
    // A name that stays inside still finds its picture beside the emitter.
    test::writeText(dir / "root/res_common/spark.png",
                    test::asString(test::makePng(std::vector<uint8_t>(2 * 2 * 4, 9), 2, 2)));
    // The counterpart to the loop: without it, a loader that refused every name would pass.
    test::writeText(dir / "root/res_common/inside.plist",
                    "<plist version=\"1.0\"><dict><key>maxParticles</key><integer>4</integer>"
                    "<key>particleLifespan</key><real>1</real><key>textureFileName</key>"
                    "<string>spark.png</string></dict></plist>");
    ParticleSystem* inside = ParticleSystem::create("inside.plist");
    ASSERT_NE(inside, nullptr);
    EXPECT_FALSE(inside->getTexture()->isPlaceholder());
    // The width of 2 matches spark.png and not the 8 pixel picture outside, so the texture was
    // read from the file that was named.
    EXPECT_EQ(inside->getTexture()->getPixelsWide(), 2u);
}

}  // namespace
}  // namespace engine
