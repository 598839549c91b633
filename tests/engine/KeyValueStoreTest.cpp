/*
 * Exercises the persistent key/value store against real files in a temporary directory. Values are
 * set, flushed and read again through a new single instance, so that they come from the backing
 * file and not from memory. Other tests plant damaged or leftover files first and then create the
 * instance, because loading is when those are moved aside or deleted. The order of steps matters:
 * the old instance is purged and the writable path set before the instance meant to use them is
 * requested.
 */
#include "engine/platform/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <filesystem>

#include "FileTestSupport.h"
#include "engine/base/PropertyList.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingleInstances.h"

namespace engine {
namespace {

class KeyValueStoreTest : public tlmtest::SingleInstancesTest {
  protected:
    // The store's directory is a level below the temporary one, so files placed beside it never
    // show up in the listings of "data" that tests compare exactly.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        FileUtils::getInstance()->setWritablePath(dir / "data");
    }

    // A fresh instance that reads the backing file again, as after a restart.
    KeyValueStore* reopen() {
        // Purging does not flush, so unsaved values are gone afterwards. A store pointer taken
        // earlier must not be used after this call; callers assign the returned one.
        KeyValueStore::purgeInstance();
        return KeyValueStore::getInstance();
    }

    // Names of the files that loading has moved aside, without their directory. The part after the
    // prefix varies, so callers find the files here instead of building a name.
    std::vector<std::string> corruptFiles() {
        std::vector<std::string> found;
        for (const auto& name : test::listDirectory(dir / "data")) {
            // With a start position of 0, rfind can match only at the beginning, which makes this
            // a prefix test. "settings.plist" and "settings.plist.bak" do not match.
            if (name.rfind("settings.plist.corrupt-", 0) == 0) {
                found.push_back(name);
            }
        }
        return found;
    }

    test::TempDirectory dir;
};

TEST_F(KeyValueStoreTest, TypedValuesSurviveARestart) {
    // Each text can be damaged on its way through XML: a lone space may be trimmed, markup
    // characters need escaping, and a parser turns a literal "\r\n" into "\n" unless the carriage
    // return is written as a character reference.
    const std::vector<std::string> kStrings = {"",        "plain",   " ",
                                               "<&> \"'", "Küken 🐔", "two\nlines\r\n"};
    // INT_MIN has a magnitude one larger than INT_MAX, so reading the digits first and negating
    // afterwards would overflow.
    const std::vector<int> kInts = {0, -7, 42, INT_MAX, INT_MIN};
    // These are compared exactly after the restart, so the text must carry enough digits: 1.0 /
    // 3.0 cut to six digits would come back as a different double.
    const std::vector<double> kDoubles = {0.0, 0.1, 1.0 / 3.0, -1e-300, 123456.789, DBL_MAX};

    KeyValueStore* store = KeyValueStore::getInstance();
    for (std::size_t i = 0; i < kStrings.size(); ++i) {
        store->setStringForKey("s" + std::to_string(i), kStrings[i]);
    }
    for (std::size_t i = 0; i < kInts.size(); ++i) {
        store->setIntegerForKey("i" + std::to_string(i), kInts[i]);
    }
    for (std::size_t i = 0; i < kDoubles.size(); ++i) {
        store->setDoubleForKey("d" + std::to_string(i), kDoubles[i]);
    }
    store->setBoolForKey("ncs_tqgk_nase", true);
    store->setBoolForKey("off", false);
    ASSERT_TRUE(store->flush());

    store = reopen();
    for (std::size_t i = 0; i < kStrings.size(); ++i) {
        EXPECT_EQ(store->getStringForKey("s" + std::to_string(i)), kStrings[i]) << i;
    }
    for (std::size_t i = 0; i < kInts.size(); ++i) {
        EXPECT_EQ(store->getIntegerForKey("i" + std::to_string(i)), kInts[i]) << i;
    }
    for (std::size_t i = 0; i < kDoubles.size(); ++i) {
        EXPECT_EQ(store->getDoubleForKey("d" + std::to_string(i)), kDoubles[i]) << i;
    }
    EXPECT_TRUE(store->getBoolForKey("ncs_tqgk_nase"));
    // The default is the opposite of the stored value, so a lost key fails here instead of passing
    // by chance. The line above works the same way with the implicit default false.
    EXPECT_FALSE(store->getBoolForKey("off", true));
    EXPECT_TRUE(corruptFiles().empty());
}

TEST_F(KeyValueStoreTest, BackingFileIsADictionaryOfTexts) {
    KeyValueStore* store = KeyValueStore::getInstance();
    EXPECT_EQ(store->getBackingFilePath(), dir / "data/settings.plist");
    store->setIntegerForKey("count", -12);
    store->setBoolForKey("on", true);
    store->setBoolForKey("off", false);
    store->setDoubleForKey("ratio", 0.1);
    store->setStringForKey("name", "Tolmo");
    ASSERT_TRUE(store->flush());

    // Also what the settings layer reads directly as a property list of key/text pairs.
    std::string error;
    // Reading through PropertyList bypasses the store's own conversions and shows what is really
    // in the file. All values are texts whichever setter wrote them, and 0.1 is written as "0.1",
    // not as 0.10000000000000001.
    const ValueMap file = PropertyList::readDictionary(store->getBackingFilePath(), &error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(Value(file), Value(ValueMap{{"count", "-12"},
                                          {"name", "Tolmo"},
                                          {"off", "false"},
                                          {"on", "true"},
                                          {"ratio", "0.1"}}));
}

TEST_F(KeyValueStoreTest, MissingOrUnreadableValuesGiveTheDefault) {
    KeyValueStore* store = KeyValueStore::getInstance();
    EXPECT_EQ(store->getStringForKey("none"), "");
    EXPECT_EQ(store->getIntegerForKey("none"), 0);
    EXPECT_FALSE(store->getBoolForKey("none"));
    EXPECT_EQ(store->getDoubleForKey("none"), 0.0);
    EXPECT_EQ(store->getStringForKey("none", "fallback"), "fallback");
    EXPECT_EQ(store->getIntegerForKey("none", 5), 5);
    EXPECT_TRUE(store->getBoolForKey("none", true));
    EXPECT_EQ(store->getDoubleForKey("none", 2.5), 2.5);
    EXPECT_FALSE(store->hasKey("none"));

    store->setStringForKey("word", "abc");
    // The key exists but its text is neither a number nor a truth value. The getters then give the
    // caller's default, not 0 or false.
    EXPECT_EQ(store->getIntegerForKey("word", 5), 5);
    EXPECT_TRUE(store->getBoolForKey("word", true));
    EXPECT_EQ(store->getDoubleForKey("word", 2.5), 2.5);

    // Texts of another type convert where they can.
    store->setStringForKey("number", "7.9");
    // The fraction is dropped, not rounded: "7.9" gives 7. As a truth value, a nonzero number
    // counts as true.
    EXPECT_EQ(store->getIntegerForKey("number"), 7);
    EXPECT_TRUE(store->getBoolForKey("number"));
    store->setIntegerForKey("flag", 1);
    EXPECT_TRUE(store->getBoolForKey("flag"));
    EXPECT_EQ(store->getStringForKey("flag"), "1");

    store->removeValueForKey("flag");
    EXPECT_FALSE(store->hasKey("flag"));
    EXPECT_EQ(store->getIntegerForKey("flag", 3), 3);
}

TEST_F(KeyValueStoreTest, WritesWithoutFlushAreLost) {
    KeyValueStore* store = KeyValueStore::getInstance();
    store->setIntegerForKey("kept", 1);
    ASSERT_TRUE(store->flush());
    // This changes only the value in memory; the file still holds 1, which is what the new
    // instance finds.
    store->setIntegerForKey("kept", 2);
    store->setIntegerForKey("lost", 3);
    store = reopen();
    EXPECT_EQ(store->getIntegerForKey("kept"), 1);
    EXPECT_FALSE(store->hasKey("lost"));
}

TEST_F(KeyValueStoreTest, BackingFileExistsOnlyAfterTheFirstFlush) {
    KeyValueStore* store = KeyValueStore::getInstance();
    EXPECT_FALSE(store->isBackingFileExist());
    store->setBoolForKey("x", true);
    EXPECT_FALSE(store->isBackingFileExist());
    ASSERT_TRUE(store->flush());
    EXPECT_TRUE(store->isBackingFileExist());
    EXPECT_TRUE(reopen()->isBackingFileExist());
    // The exact listing also shows that no temporary file stays behind and that a first flush
    // makes no backup, as there was no earlier file to keep.
    EXPECT_EQ(test::listDirectory(dir / "data"), std::vector<std::string>{"settings.plist"});

    // An empty store flushes to a readable, empty dictionary.
    KeyValueStore::purgeInstance();
    FileUtils::getInstance()->setWritablePath(dir / "other");
    store = KeyValueStore::getInstance();
    ASSERT_TRUE(store->flush());
    EXPECT_TRUE(store->isBackingFileExist());
    PlistResult result = PropertyList::readFile(store->getBackingFilePath());
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.value, Value(ValueMap{}));
}

TEST_F(KeyValueStoreTest, UnreadableFileIsKeptAsideAndReportedOnce) {
    struct Case {
        const char* name;
        std::string content;
    };
    // The first three contents cannot be parsed. The last two are well-formed XML of the wrong
    // shape: a root that is not a dictionary, and a key with no value after it.
    const Case kCases[] = {
        {"empty file", ""},
        {"garbage", "\x01\x02 not a plist"},
        {"cut short", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>ncs_"},
        {"array root", "<plist version=\"1.0\"><array><string>a</string></array></plist>"},
        {"key without value", "<plist version=\"1.0\"><dict><key>a</key></dict></plist>"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        KeyValueStore::purgeInstance();
        // Clears the file put aside by the previous case; otherwise the count of one below would
        // fail from the second case on.
        std::filesystem::remove_all(dir / "data");
        test::writeText(dir / "data/settings.plist", c.content);

        tlmtest::startLogCapture();
        KeyValueStore* store = KeyValueStore::getInstance();
        EXPECT_EQ(store->getIntegerForKey("a"), 0);
        EXPECT_FALSE(store->hasKey("a"));
        EXPECT_FALSE(store->isBackingFileExist());
        store->setIntegerForKey("fresh", 9);
        EXPECT_TRUE(store->flush());
        store = reopen();
        const std::string log = tlmtest::endLogCapture();

        // The capture spans two loads. The first reports the bad file in a single line; the second
        // reads the file flushed in between and must stay silent.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        const auto aside = corruptFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(log.find(aside[0]), std::string::npos) << log;
        EXPECT_EQ(test::readText(dir / "data/" + aside[0]), c.content);
        // The later flush wrote a good file.
        EXPECT_EQ(store->getIntegerForKey("fresh"), 9);
    }
}

TEST_F(KeyValueStoreTest, SecondCorruptFileDoesNotReplaceTheFirst) {
    test::writeText(dir / "data/settings.plist", "first bad");
    KeyValueStore::getInstance();
    reopen();  // nothing left to move
    // The living instance has already loaded, so this file goes unnoticed until the next reopen.
    // It must then get a name of its own beside the first one.
    test::writeText(dir / "data/settings.plist", "second bad");
    tlmtest::startLogCapture();
    reopen();
    tlmtest::endLogCapture();
    std::vector<std::string> contents;
    for (const auto& name : corruptFiles()) {
        contents.push_back(test::readText(dir / "data/" + name));
    }
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first bad", "second bad"}));
}

TEST_F(KeyValueStoreTest, FailedFlushKeepsTheOldFile) {
    KeyValueStore* store = KeyValueStore::getInstance();
    store->setStringForKey("level", "w1l1");
    ASSERT_TRUE(store->flush());
    const std::string before = test::readText(store->getBackingFilePath());

    // The 8192 characters alone exceed the 2048 byte limit set below, so the write has to fail
    // partway.
    store->setStringForKey("level", std::string(8192, 'w'));
    tlmtest::startLogCapture();
    // Declared outside the block so that the checks run once the limit has ended with it.
    bool flushed = true;
    {
        test::FileSizeLimit limit(2048);  // as on a full disk
        ASSERT_TRUE(limit.isActive());
        flushed = store->flush();
    }
    const std::string log = tlmtest::endLogCapture();
    EXPECT_FALSE(flushed);
    EXPECT_NE(log.find("settings.plist"), std::string::npos) << log;
    EXPECT_EQ(test::readText(store->getBackingFilePath()), before);
    // The good file was kept as the backup before the write failed.
    EXPECT_EQ(test::listDirectory(dir / "data"),
              (std::vector<std::string>{"settings.plist", "settings.plist.bak"}));
    EXPECT_EQ(test::readText(store->getBackupFilePath()), before);
    EXPECT_EQ(reopen()->getStringForKey("level"), "w1l1");
}

TEST_F(KeyValueStoreTest, FlushFailsWhereNoDirectoryCanBeMade) {
    test::writeText(dir / "plainfile", "not a directory");
    KeyValueStore::purgeInstance();
    // A path component is a regular file, so creating the directory fails whatever the user's
    // permissions are, even for root.
    FileUtils::getInstance()->setWritablePath(dir / "plainfile/data");
    tlmtest::startLogCapture();
    KeyValueStore* store = KeyValueStore::getInstance();
    store->setBoolForKey("x", true);
    EXPECT_FALSE(store->flush());
    const std::string log = tlmtest::endLogCapture();
    EXPECT_NE(log.find("plainfile/data"), std::string::npos) << log;
    EXPECT_FALSE(store->isBackingFileExist());
    EXPECT_EQ(test::readText(dir / "plainfile"), "not a directory");
}

// Saves killed between writing their temporary file and renaming it leave the file behind;
// loading removes those of processes that no longer run, and nothing else.
TEST_F(KeyValueStoreTest, LoadingRemovesTemporaryFilesOfKilledSaves) {
    // The id of a process that has ended.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves by _exit, which skips exit handlers and does not write out stream buffers
    // copied from the parent.
    if (child == 0) {
        ::_exit(0);
    }
    // Until it is waited for, an ended child remains as a zombie whose id still counts as
    // existing.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child);
    const std::string running = std::to_string(::getppid());

    ASSERT_TRUE(FileUtils::getInstance()->createDirectories(dir / "data"));
    test::writeText(dir / "data/settings.plist",
                    PropertyList::toXml(Value(ValueMap{{"kept", Value("yes")}})));
    // A temporary name ends in a process id and a number. The third name carries this process's
    // own id and must go too, although that process is running.
    const std::vector<std::string> stale = {
        ".settings.plist.tmp-" + dead + "-0",
        ".settings.plist.tmp-" + dead + "-17",
        ".settings.plist.tmp-" + std::to_string(::getpid()) + "-3",
    };
    // Each of these misses one condition: the process has ended, a number follows the id, the name
    // starts with a dot, and it belongs to this backing file.
    const std::vector<std::string> others = {
        ".settings.plist.tmp-" + running + "-0",  // a save in progress elsewhere
        ".settings.plist.tmp-" + dead,            // not of our naming
        ".settings.plist.tmp-" + dead + "-x",    "settings.plist.tmp-" + dead + "-0",
        ".other.plist.tmp-" + dead + "-0",
    };
    for (const std::string& name : stale) {
        test::writeText(dir / ("data/" + name), "<plist");
    }
    for (const std::string& name : others) {
        test::writeText(dir / ("data/" + name), "<plist");
    }

    EXPECT_EQ(reopen()->getStringForKey("kept"), "yes");
    std::vector<std::string> expected = others;
    expected.push_back("settings.plist");
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> left = test::listDirectory(dir / "data");
    std::sort(left.begin(), left.end());
    // Equality checks both directions: a stale file left over and a foreign file deleted would
    // each fail. Both lists are sorted because directory order is not fixed and the ids differ
    // between runs.
    EXPECT_EQ(left, expected);
}

}  // namespace
}  // namespace engine
