#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Hands work from other threads (Java callbacks, platform services) to the engine's main
// thread, where the game runs without locks. Any thread may post; the director drains the
// queue at the start of every frame, also while animation is stopped, so work that restarts
// the animation (the end of a video) still arrives.
class MainThreadQueue {
  public:
    using Task = std::function<void()>;

    static MainThreadQueue* getInstance();

    // Thread-safe. The task runs on the main thread during the next drain.
    void post(Task task);
    // Main thread only. Runs, in posting order, the tasks posted before the call; tasks they
    // post run at the next drain, so a task that re-posts itself cannot stall a frame.
    void drain();
    std::size_t getPendingCount() const;
    // Drops every pending task without running it (tests, engine end).
    void clear();

  private:
    MainThreadQueue() = default;

    mutable std::mutex mutex;
    std::vector<Task> pending;
    // The batch being run; kept between frames so an empty or small drain allocates nothing.
    std::vector<Task> running;
    bool draining = false;
};

}  // namespace engine
