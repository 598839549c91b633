/*
 * Exercises FileUtils against real files in a temporary directory: looking names up through roots
 * and search paths, reading, atomic writing, the writable directory and property lists. A test
 * lays out small files with make(), points the shared FileUtils instance at them, then checks both
 * the returned value and what is left on disk. Roots, search paths and cached resolutions live in
 * that one instance, so a test sets those it depends on before it looks a name up. Failure cases
 * also capture the log and expect exactly one line of it.
 */
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "FileTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingleInstances.h"

namespace engine {
namespace {

class FileUtilsTest : public tlmtest::SingleInstancesTest {
  protected:
    // A fatal assertion here keeps the test body from running. With no directory, `dir / name`
    // would become "/name" and make() would write at the top of the file system.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        files = FileUtils::getInstance();
    }

    // `name` may hold subfolders, because writeText creates the missing parents. Returns the full
    // path, ready to pass to the calls that take one.
    std::string make(const std::string& name, const std::string& text = "x") {
        test::writeText(dir / name, text);
        return dir / name;
    }

    test::TempDirectory dir;
    // Not owned. A test that destroys the instance has to fetch this pointer again.
    FileUtils* files = nullptr;
};

// A new instance could land at the old address, so the test tells it apart by state: the search
// path set before destroyInstance() must be gone.
TEST_F(FileUtilsTest, SingleInstance) {
    EXPECT_EQ(FileUtils::getInstance(), files);
    files->setSearchPaths({"a"});
    FileUtils::destroyInstance();
    files = FileUtils::getInstance();
    EXPECT_TRUE(files->getSearchPaths().empty());
}

// The search path is the outer loop and the root the inner one. For order.txt with roots res and
// res2, res/res_gfx_m has no such file, so res2/res_gfx_m is tried next and wins, although
// res/res_common also holds one. The bare roots come after all search paths.
TEST_F(FileUtilsTest, SearchPathsResolveInOrder) {
    make("res/res_gfx_m/both.png");
    make("res/res_common/both.png");
    make("res/res_common/common.plist");
    make("res/root_only.txt");
    make("abs/absolute.txt");
    make("res2/res_common/second_root.txt");
    make("res2/res_gfx_m/order.txt");
    make("res/res_common/order.txt");

    struct Case {
        const char* name;
        std::vector<std::string> roots;
        std::vector<std::string> searchPaths;
        std::string filename;
        std::string expected;  // below the temporary directory; "" = not found
    };
    // No res_snd_ogg folder is created, so lookups that get past res_common, such as
    // root_only.txt, must step over a search path that does not exist.
    const std::vector<std::string> kGame = {"res_gfx_m", "res_common", "res_snd_ogg"};
    const Case kCases[] = {
        {"first search path wins", {"res"}, kGame, "both.png", "res/res_gfx_m/both.png"},
        {"reversed order",
         {"res"},
         {"res_common", "res_gfx_m"},
         "both.png",
         "res/res_common/both.png"},
        {"later search path", {"res"}, kGame, "common.plist", "res/res_common/common.plist"},
        {"root itself last", {"res"}, kGame, "root_only.txt", "res/root_only.txt"},
        {"absolute search path", {"res"}, {dir / "abs"}, "absolute.txt", "abs/absolute.txt"},
        {"second root",
         {"res", "res2"},
         kGame,
         "second_root.txt",
         "res2/res_common/second_root.txt"},
        {"search path before root",
         {"res", "res2"},
         kGame,
         "order.txt",
         "res2/res_gfx_m/order.txt"},
        {"subfolder in name",
         {"res"},
         {},
         "res_common/common.plist",
         "res/res_common/common.plist"},
        {"missing", {"res"}, kGame, "nothing.png", ""},
        {"directory is not a file", {"res"}, {}, "res_common", ""},
        {"empty name", {"res"}, kGame, "", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> roots;
        for (const auto& root : c.roots) {
            roots.push_back(dir / root);
        }
        // Both settings are replaced for each row, since the instance outlives the row. The first
        // two rows look up the same both.png and expect different files, so a resolution kept from
        // the first would fail the second.
        files->setResourceRoots(roots);
        files->setSearchPaths(c.searchPaths);
        // "Not found" stays an empty string. Joining it to the directory would give the directory
        // path with a slash instead.
        const std::string expected = c.expected.empty() ? "" : dir / c.expected;
        EXPECT_EQ(files->fullPathForFilename(c.filename), expected);
        EXPECT_EQ(files->isFileExist(c.filename), !c.expected.empty());
    }
}

TEST_F(FileUtilsTest, AbsolutePathsStandAsTheyAre) {
    const std::string path = make("some/file.txt");
    // The root points away from the file, so a hit can only come from the absolute path itself.
    files->setResourceRoot(dir / "elsewhere");
    EXPECT_EQ(files->fullPathForFilename(path), path);
    EXPECT_EQ(files->fullPathForFilename(dir / "some/missing.txt"), "");
    EXPECT_TRUE(files->isDirectoryExist(dir / "some"));
    EXPECT_FALSE(files->isDirectoryExist(path));
    EXPECT_FALSE(files->isFileExist(dir / "some"));
}

TEST_F(FileUtilsTest, ChangingSearchPathsDropsCachedResolutions) {
    make("res/a/f.txt", "a");
    make("res/b/f.txt", "b");
    files->setResourceRoot(dir / "res");
    files->setSearchPaths({"a", "b"});
    EXPECT_EQ(files->getStringFromFile("f.txt"), "a");
    // `true` puts the path in front. The "b" already in the list stays, so a duplicate is kept,
    // not moved.
    files->addSearchPath("b", true);
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{"b", "a", "b"}));
    EXPECT_EQ(files->getStringFromFile("f.txt"), "b");
    files->setSearchPaths({"a"});
    EXPECT_EQ(files->getStringFromFile("f.txt"), "a");
    // res/a/f.txt is still on disk, so an empty result shows that changing the root drops cached
    // resolutions as well.
    files->setResourceRoot(dir / "nowhere");
    EXPECT_EQ(files->fullPathForFilename("f.txt"), "");
    // A file that appears later is found: misses are not cached.
    EXPECT_EQ(files->fullPathForFilename("late.txt"), "");
    make("nowhere/late.txt", "late");
    EXPECT_EQ(files->getStringFromFile("late.txt"), "late");
}

TEST_F(FileUtilsTest, ReadsWholeFilesAsTextAndBytes) {
    // The length is explicit because the data starts with a zero byte: built from the bare
    // literal, the string would be empty. The ten bytes include zeros at both ends, 0xff and a
    // newline, so reading that stops at a zero or alters bytes shows up.
    const std::string binary("\0\x01\xff text\n\0", 10);
    const std::string path = make("bin.dat", binary);
    EXPECT_EQ(files->getStringFromFile(path), binary);
    const ValueData bytes = files->getDataFromFile(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), binary);

    // Starts non-empty to show that a failed read clears the output and leaves no old text behind.
    std::string contents = "stale";
    std::string error;
    EXPECT_FALSE(files->getContents(dir / "missing.txt", contents, &error));
    EXPECT_EQ(contents, "");
    EXPECT_NE(error.find("missing.txt"), std::string::npos) << error;
    EXPECT_EQ(files->getStringFromFile(dir / "missing.txt"), "");
    EXPECT_TRUE(files->getDataFromFile(dir / "missing.txt").empty());
}

TEST_F(FileUtilsTest, AtomicWriteReplacesTheWholeFile) {
    const std::string path = dir / "store.plist";
    EXPECT_TRUE(files->writeFileAtomically(path, std::string_view("first version, long text")));
    EXPECT_EQ(test::readText(path), "first version, long text");
    // Five bytes over 24: writing over the old file without cutting it would leave its tail after
    // "short".
    EXPECT_TRUE(files->writeFileAtomically(path, ValueData{'s', 'h', 'o', 'r', 't'}));
    EXPECT_EQ(test::readText(path), "short");
    EXPECT_TRUE(files->writeFileAtomically(path, std::string_view()));
    EXPECT_EQ(test::readText(path), "");
    // Proves two things: no temporary file remains, and the empty write left a file, which
    // readText alone cannot tell since it returns "" for a missing one too.
    EXPECT_EQ(test::listDirectory(dir.getPath()), std::vector<std::string>{"store.plist"});
}

TEST_F(FileUtilsTest, FailedAtomicWriteLeavesTheOldFileAndNoTemporary) {
    make("data/settings.plist", "old content");
    make("plainfile", "i am a file");
    std::filesystem::create_directories(dir / "data/adir/inside");
    struct Case {
        const char* name;
        std::string path;
        rlim_t sizeLimit;  // 0 = none
    };
    const Case kCases[] = {
        // Root is not stopped by permissions, so failures come from the file system's shape and
        // from a file-size limit (as on a full disk).
        {"parent is a regular file", dir / "plainfile/settings.plist", 0},
        {"parent is missing", dir / "missing/settings.plist", 0},
        {"target is a directory", dir / "data/adir", 0},
        {"disk full while writing", dir / "data/settings.plist", 1024},
    };
    // Four times the 1024-byte limit, so in the last row the write fails part way, after some data
    // could already have gone out.
    const std::string bigText(4096, 'n');
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto before = test::listDirectory(dir / "data");
        tlmtest::startLogCapture();
        bool written = true;
        if (c.sizeLimit > 0) {
            // The limit covers the whole process, so it lives only in this block and is lifted
            // before the log is collected and the files are checked.
            test::FileSizeLimit limit(c.sizeLimit);
            ASSERT_TRUE(limit.isActive());
            written = files->writeFileAtomically(c.path, bigText);
        } else {
            written = files->writeFileAtomically(c.path, bigText);
        }
        const std::string log = tlmtest::endLogCapture();
        EXPECT_FALSE(written);
        EXPECT_NE(log.find(c.path), std::string::npos) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_EQ(test::readText(dir / "data/settings.plist"), "old content");
        EXPECT_EQ(test::readText(dir / "plainfile"), "i am a file");
        EXPECT_TRUE(std::filesystem::is_directory(dir / "data/adir/inside"));
        EXPECT_EQ(test::listDirectory(dir / "data"), before);  // no temporary file left
    }
    // The missing parent directory was not created by the failed write.
    EXPECT_EQ(test::listDirectory(dir.getPath()), (std::vector<std::string>{"data", "plainfile"}));
}

TEST_F(FileUtilsTest, WritablePathDefaultsToTheUserDataDirectory) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied because setenv may invalidate what getenv returned. The raw pointers are afterwards
    // only compared with null, to tell an unset variable from an empty one.
    const std::string xdg = savedXdg != nullptr ? savedXdg : "";
    const std::string home = savedHome != nullptr ? savedHome : "";

    ::setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    EXPECT_EQ(files->getWritablePath(), dir / "xdg/tlm/");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "xdg/tlm"));

    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    ::setenv("HOME", dir.getPath().c_str(), 1);
    // A relative XDG_DATA_HOME is passed over and the path falls back to .local/share under HOME.
    EXPECT_EQ(files->getWritablePath(), dir / ".local/share/tlm/");
    EXPECT_TRUE(std::filesystem::is_directory(dir / ".local/share/tlm"));

    files->setWritablePath(dir / "override/data");
    EXPECT_EQ(files->getWritablePath(), dir / "override/data/");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "override/data"));

    // An empty path removes the override, and the default is worked out from the environment
    // again.
    files->setWritablePath("");
    EXPECT_EQ(files->getWritablePath(), dir / ".local/share/tlm/");

    if (savedXdg != nullptr) {
        ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    if (savedHome != nullptr) {
        ::setenv("HOME", home.c_str(), 1);
    } else {
        ::unsetenv("HOME");
    }
}

TEST_F(FileUtilsTest, CreatesDirectories) {
    EXPECT_TRUE(files->createDirectories(dir / "a/b/c"));
    EXPECT_TRUE(files->isDirectoryExist(dir / "a/b/c"));
    EXPECT_TRUE(files->createDirectories(dir / "a/b/c"));  // already there
    make("file");
    // A regular file stands where a parent directory is needed.
    EXPECT_FALSE(files->createDirectories(dir / "file/sub"));
    EXPECT_FALSE(files->createDirectories(""));
}

TEST_F(FileUtilsTest, PropertyListFilesThroughSearchPaths) {
    make("res/res_common/tlm_w1.plist",
         "<plist version=\"1.0\"><dict><key>normal</key><array><string>a</string>"
         "<string>b</string></array></dict></plist>");
    make("res/res_common/list.plist", "<plist><array><integer>1</integer></array></plist>");
    make("res/res_common/broken.plist", "<plist><dict><key>a</key></dict></plist>");
    files->setResourceRoot(dir / "res");
    files->setSearchPaths({"res_gfx_m", "res_common"});

    const ValueMap world = files->getValueMapFromFile("tlm_w1.plist");
    EXPECT_EQ(Value(world), Value(ValueMap{{"normal", ValueVector{"a", "b"}}}));
    EXPECT_EQ(Value(files->getValueVectorFromFile("list.plist")), Value(ValueVector{1}));

    struct Case {
        const char* name;
        const char* filename;
        const char* logPart;
    };
    // The three rows fail at different stages: finding the file, parsing it, and checking its
    // root, as list.plist is well formed but holds an array. Each gives an empty map and one log
    // line.
    const Case kCases[] = {
        {"missing", "nope.plist", "not found"},
        {"malformed", "broken.plist", "has no value"},
        {"wrong root", "list.plist", "expected dictionary"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        tlmtest::startLogCapture();
        EXPECT_TRUE(files->getValueMapFromFile(c.filename).empty());
        const std::string log = tlmtest::endLogCapture();
        EXPECT_NE(log.find(c.logPart), std::string::npos) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }

    const std::string out = dir / "out/written.plist";
    ASSERT_TRUE(files->createDirectories(dir / "out"));
    // Nests an integer, a string and a real in an array inside a dictionary. 3.5 is exact in
    // binary, so comparing for equality after the round trip through text is sound.
    const Value tree(ValueMap{{"k", ValueVector{1, "two", 3.5}}});
    EXPECT_TRUE(files->writeValueToFile(tree, out));
    EXPECT_EQ(files->getValueFromFile(out), tree);
}

}  // namespace
}  // namespace engine
