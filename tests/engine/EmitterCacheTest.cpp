#include "engine/particles/EmitterCache.h"

#include <gtest/gtest.h>

#include <string>

#include "FileTestSupport.h"
#include "engine/base/RefPtr.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingleInstances.h"

namespace engine {
namespace {

// Emitter files are read once: every emitter of a file is made from its cached description.
class EmitterCacheTest : public tlmtest::SingleInstancesTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        FileUtils::getInstance()->setResourceRoot(dir.getPath());
        FileUtils::getInstance()->setSearchPaths({"res_common"});
    }

    // A gravity emitter of `count` particles in `folder`.
    void writeEmitter(const std::string& folder, const std::string& name, int count) {
        test::writeText(dir / (folder + "/" + name),
                        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                        "<key>maxParticles</key><real>" +
                            std::to_string(count) +
                            "</real><key>particleLifespan</key><real>1</real>"
                            "<key>textureFileName</key><string>dot.png</string></dict></plist>");
    }

    static unsigned totalOf(const std::string& name) {
        ParticleSystem* emitter = ParticleSystem::create(name);
        return emitter != nullptr ? emitter->getTotalParticles() : 0;
    }

    test::TempDirectory dir;
};

TEST_F(EmitterCacheTest, AFileIsReadOnceUntilPurged) {
    writeEmitter("res_common", "splash.plist", 20);
    ASSERT_EQ(totalOf("splash.plist"), 20u);
    const EmitterReadResult* first = &EmitterCache::get("splash.plist");
    // The file changes on disk: emitters made now still come from the first reading, by the
    // name as given or by its full path.
    writeEmitter("res_common", "splash.plist", 7);
    EXPECT_EQ(totalOf("splash.plist"), 20u);
    EXPECT_EQ(&EmitterCache::get("splash.plist"), first);
    EXPECT_EQ(&EmitterCache::get(dir / "res_common/splash.plist"), first);
    EXPECT_EQ(EmitterCache::size(), 1u);
    // The description holds its texture: the texture cache's, shared by every emitter.
    ParticleSystem* a = ParticleSystem::create("splash.plist");
    ParticleSystem* b = ParticleSystem::create("splash.plist");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->getSettings().texture.get(), first->description.texture.get());
    EXPECT_EQ(a->getSettings().texture.get(), b->getSettings().texture.get());

    EmitterCache::purge();
    EXPECT_EQ(EmitterCache::size(), 0u);
    EXPECT_EQ(totalOf("splash.plist"), 7u);
}

// After a lost context the descriptions are read again (the textures the texture cache
// rebuilt in place).
TEST_F(EmitterCacheTest, ReloadingReadsEveryCachedFileAgain) {
    writeEmitter("res_common", "rocks.plist", 5);
    writeEmitter("res_common", "zzz.plist", 3);
    EmitterCache::preload({"rocks.plist", "zzz.plist"});
    writeEmitter("res_common", "rocks.plist", 9);
    EXPECT_EQ(totalOf("rocks.plist"), 5u);
    EmitterCache::reloadAll();
    EXPECT_EQ(totalOf("rocks.plist"), 9u);
    EXPECT_EQ(totalOf("zzz.plist"), 3u);
    EXPECT_EQ(EmitterCache::size(), 2u);
}

// Keyed by the file a name resolves to: other search paths find the other file.
TEST_F(EmitterCacheTest, TheSameNameOnOtherSearchPathsIsAnotherFile) {
    writeEmitter("res_gfx_s", "sweat.plist", 4);
    writeEmitter("res_gfx_l", "sweat.plist", 16);
    FileUtils::getInstance()->setSearchPaths({"res_gfx_s"});
    EXPECT_EQ(totalOf("sweat.plist"), 4u);
    FileUtils::getInstance()->setSearchPaths({"res_gfx_l"});
    EXPECT_EQ(totalOf("sweat.plist"), 16u);
    EXPECT_EQ(EmitterCache::size(), 2u);
}

// A malformed file is not read again either: each emitter asked of it fails with one warning,
// from the remembered error, until a purge. A missing file is looked for at each request and
// read once it is there.
TEST_F(EmitterCacheTest, AFailureIsRememberedWithItsError) {
    test::writeText(dir / "res_common/broken.plist", "not a property list");
    for (const char* name : {"broken.plist", "absent.plist"}) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            SCOPED_TRACE(std::string(name) + " attempt " + std::to_string(attempt));
            tlmtest::startLogCapture();
            EXPECT_EQ(ParticleSystem::create(name), nullptr);
            const std::string log = tlmtest::endLogCapture();
            EXPECT_NE(log.find(name), std::string::npos) << log;
        }
    }
    writeEmitter("res_common", "broken.plist", 2);
    writeEmitter("res_common", "absent.plist", 3);
    EXPECT_EQ(ParticleSystem::create("broken.plist"), nullptr) << "remembered until purged";
    EXPECT_EQ(totalOf("absent.plist"), 3u);
    EmitterCache::purge();
    EXPECT_EQ(totalOf("broken.plist"), 2u);
}

}  // namespace
}  // namespace engine
