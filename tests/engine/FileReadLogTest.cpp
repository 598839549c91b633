#include "engine/base/FileReadLog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/audio/OggVorbisDecoder.h"
#include "engine/base/PropertyList.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/SingleInstances.h"

namespace engine {
namespace {

class FileReadLogTest : public tlmtest::SingleInstancesTest {};

// Each way the engine reads a file notes it once, by its path: a host counts them over a stretch
// of play.
TEST_F(FileReadLogTest, EveryReaderNotesTheFileItOpens) {
    const std::string plist = std::string(TLM_FIXTURES_DIR) + "/plist_every_type.plist";
    const std::string missing = std::string(TLM_FIXTURES_DIR) + "/no_such_sound.ogg";
    struct Case {
        const char* name;
        std::string path;
        std::function<void(const std::string&)> read;
    };
    const Case kCases[] = {
        {"file contents", plist,
         [](const std::string& path) {
             std::string text;
             EXPECT_TRUE(FileUtils::getInstance()->getContents(path, text));
         }},
        {"property list", plist,
         [](const std::string& path) { EXPECT_TRUE(PropertyList::readFile(path).ok()); }},
        // A sound that cannot be opened was still looked for on disk.
        {"sound", missing,
         [](const std::string& path) {
             OggVorbisDecoder decoder;
             std::string error;
             EXPECT_FALSE(decoder.open(path, error));
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const unsigned long before = FileReadLog::getCount();
        c.read(c.path);
        EXPECT_EQ(FileReadLog::getCount(), before + 1);
        ASSERT_FALSE(FileReadLog::getRecentPaths().empty());
        EXPECT_EQ(FileReadLog::getRecentPaths().back(), c.path);
    }
    // The recent paths keep the last ones, oldest first.
    for (size_t i = 0; i < FileReadLog::kRecentPaths + 3; ++i) {
        FileReadLog::note("file" + std::to_string(i));
    }
    const std::vector<std::string> recent = FileReadLog::getRecentPaths();
    ASSERT_EQ(recent.size(), FileReadLog::kRecentPaths);
    EXPECT_EQ(recent.front(), "file3");
    EXPECT_EQ(recent.back(), "file" + std::to_string(FileReadLog::kRecentPaths + 2));
}

}  // namespace
}  // namespace engine
