/*
 * Checks how the notification center delivers posts: by name, in order of registration, with one
 * callback per target and name, and with a list that callbacks may change while a post is running.
 * The fixture's observers append to one shared log, so a single comparison shows both who was
 * called and in what order. The targets are addresses of plain ints and serve purely as
 * identities.
 */
#include "engine/base/NotificationCenter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "tests/support/SingleInstances.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

class NotificationCenterTest : public tlmtest::SingleInstancesTest {
  protected:
    NotificationCenter& center() { return *NotificationCenter::getInstance(); }
    // An observer that logs "<who> <name>".
    void observe(int& target, const std::string& who, const std::string& name) {
        // Captures who and name by value, because the caller's strings are temporaries that are
        // gone by the time a post runs the callback.
        center().addObserver(&target, name,
                             [this, who, name](Ref*) { log.push_back(who + " " + name); });
    }

    std::vector<std::string> log;
    int a = 0, b = 0, c = 0;
};

TEST_F(NotificationCenterTest, PostReachesObserversOfThatNameInOrder) {
    observe(a, "a", "foreground");
    observe(b, "b", "other");
    observe(c, "c", "foreground");
    // b registered for "other" before c came, yet must follow c here: the order is that of the
    // registrations for this name, not of the targets' first appearance.
    observe(b, "b", "foreground");
    center().postNotification("foreground");
    EXPECT_THAT(log, ElementsAre("a foreground", "c foreground", "b foreground"));
    center().postNotification("nobody");
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(NotificationCenterTest, ObjectIsPassedAndAddingAgainReplacesTheCallback) {
    Ref* received = nullptr;
    int calls = 0;
    // Adds 100 so that a callback left in place shows up: both running would give 101 instead of
    // 1.
    center().addObserver(&a, "n", [&](Ref*) { calls += 100; });
    center().addObserver(&a, "n", [&](Ref* object) {
        ++calls;
        received = object;
    });
    auto* marker = reinterpret_cast<Ref*>(&b);  // never dereferenced
    center().postNotification("n", marker);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(received, marker);
}

TEST_F(NotificationCenterTest, RemovalByNameAndByTarget) {
    observe(a, "a", "x");
    observe(a, "a", "y");
    observe(b, "b", "x");
    center().removeObserver(&a, "x");
    EXPECT_FALSE(center().hasObserver(&a, "x"));
    EXPECT_TRUE(center().hasObserver(&a, "y"));
    center().postNotification("x");
    EXPECT_THAT(log, ElementsAre("b x"));
    EXPECT_EQ(center().removeAllObservers(&b), 1u);
    // The count is of registrations really removed, so a second call finds nothing and returns 0.
    EXPECT_EQ(center().removeAllObservers(&b), 0u);
    center().postNotification("x");
    center().postNotification("y");
    EXPECT_THAT(log, ElementsAre("b x", "a y"));
}

TEST_F(NotificationCenterTest, ChangesDuringAPostAreSafe) {
    // a removes b (later in the list) and itself, and adds c: b is not called in this post, c
    // first hears the next one.
    center().addObserver(&a, "n", [this](Ref*) {
        log.push_back("a");
        center().removeAllObservers(&b);
        center().removeObserver(&a, "n");
        // Runs after the callback has removed its own registration and still reads the captured
        // this, so the center must keep a running callback alive until it returns.
        observe(c, "c", "n");
    });
    observe(b, "b", "n");
    center().postNotification("n");
    EXPECT_THAT(log, ElementsAre("a"));
    center().postNotification("n");
    EXPECT_THAT(log, ElementsAre("a", "c n"));
}

TEST_F(NotificationCenterTest, NestedPostsSeeTheSameObservers) {
    center().addObserver(&a, "outer", [this](Ref*) {
        log.push_back("outer");
        center().postNotification("inner");
    });
    observe(b, "b", "inner");
    center().postNotification("outer");
    EXPECT_THAT(log, ElementsAre("outer", "b inner"));
}

}  // namespace
}  // namespace engine
