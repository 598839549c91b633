/*
 * Checks the queue that carries work from any thread to the main thread. Tasks are posted from
 * worker threads or from the test itself, wait in the queue, and run on the thread that calls
 * drain(). The tests cover order, posting during a drain, clearing and null tasks. The last one
 * goes through the director, whose main loop drains the queue as part of a frame.
 */
#include "engine/base/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/director/Director.h"
#include "tests/support/SingleInstances.h"

namespace engine {
namespace {

class MainThreadQueueTest : public tlmtest::SingleInstancesTest {
  protected:
    // Static, so the lambdas on other threads and inside tasks can call it without capturing the
    // fixture.
    static MainThreadQueue* queue() { return MainThreadQueue::getInstance(); }
};

TEST_F(MainThreadQueueTest, RunsTasksOfEveryThreadOnceInPostingOrderPerThread) {
    constexpr int kThreads = 4;
    constexpr int kTasksPerThread = 250;
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop goes on changing it while the
        // threads run. The outer vector has its full size beforehand, so the reference to it stays
        // good.
        threads.emplace_back([t, &seen] {
            for (int i = 0; i < kTasksPerThread; ++i) {
                // `seen` is only written by the tasks, which all run on this test's thread.
                queue()->post([t, i, &seen] { seen[t].push_back(i); });
            }
        });
    }
    for (std::thread& thread : threads) {
        // Joined before the count is read: all 4 * 250 = 1000 posts are then done, and nothing
        // touches the queue at the same time as the drain.
        thread.join();
    }
    EXPECT_EQ(queue()->getPendingCount(), static_cast<size_t>(kThreads * kTasksPerThread));
    for (const auto& list : seen) {
        EXPECT_TRUE(list.empty()) << "nothing runs before the drain";
    }
    queue()->drain();
    EXPECT_EQ(queue()->getPendingCount(), 0u);
    // Order is checked within a thread's own list only. How the posts of different threads
    // interleave is left open.
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kTasksPerThread));
        for (int i = 0; i < kTasksPerThread; ++i) {
            EXPECT_EQ(seen[t][i], i);
        }
    }
    queue()->drain();
    EXPECT_EQ(seen[0].size(), static_cast<size_t>(kTasksPerThread)) << "a task runs only once";
}

TEST_F(MainThreadQueueTest, TaskPostedWhileDrainingWaitsForTheNextDrain) {
    std::vector<int> order;
    queue()->post([&order] {
        order.push_back(1);
        queue()->post([&order] { order.push_back(3); });
        // Draining from inside a task must neither recurse nor lose the new task.
        queue()->drain();
    });
    // Posted before the drain starts, so it belongs to the first batch even though task 1 posts
    // another one ahead of it in time.
    queue()->post([&order] { order.push_back(2); });
    queue()->drain();
    // A nested drain that did run would have put 3 into the list already. Instead 3 is still
    // pending, and the second drain picks it up.
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(queue()->getPendingCount(), 1u);
    queue()->drain();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(MainThreadQueueTest, ClearDropsPendingTasksAndNullTasksAreIgnored) {
    int runs = 0;
    queue()->post([&runs] { ++runs; });
    queue()->post(nullptr);
    // Two posts but a count of 1: the null task is dropped on posting, not skipped later while
    // draining.
    EXPECT_EQ(queue()->getPendingCount(), 1u);
    queue()->clear();
    queue()->drain();
    EXPECT_EQ(runs, 0);
}

TEST_F(MainThreadQueueTest, DirectorDrainsEveryFrameEvenWhileAnimationIsStopped) {
    Director* director = Director::getInstance();
    director->stopAnimation();
    const unsigned framesBefore = director->getTotalFrames();
    // The end of a video arrives as handed-over work and restarts the animation.
    queue()->post([director] { director->startAnimation(); });
    // The queue has to be drained before the loop looks at whether it is animating. The task then
    // restarts the animation in time for this same call to count a frame; drained the other way
    // round, the count would lag by one.
    director->mainLoop(1.0f / 60.0f);
    EXPECT_TRUE(director->isAnimating());
    EXPECT_EQ(queue()->getPendingCount(), 0u);
    EXPECT_EQ(director->getTotalFrames(), framesBefore + 1) << "the restarted frame runs at once";

    // The same holds in the ordinary case, with the animation running: one loop is enough to run
    // the task.
    int runs = 0;
    queue()->post([&runs] { ++runs; });
    director->mainLoop(1.0f / 60.0f);
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace engine
