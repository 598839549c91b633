#include "engine/base/MainThreadQueue.h"

#include <utility>

namespace engine {

MainThreadQueue* MainThreadQueue::getInstance() {
    // Never destroyed: a callback may still post while static objects are being torn down.
    static MainThreadQueue* instance = new MainThreadQueue();
    return instance;
}

void MainThreadQueue::post(Task task) {
    if (!task) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex);
    pending.push_back(std::move(task));
}

void MainThreadQueue::drain() {
    // A task that drains again (it should not) leaves the new work for the next frame.
    if (draining) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (pending.empty()) {
            return;
        }
        // The two buffers swap roles every drain and keep their capacity.
        running.swap(pending);
    }
    draining = true;
    for (Task& task : running) {
        task();
    }
    running.clear();
    draining = false;
}

std::size_t MainThreadQueue::getPendingCount() const {
    std::lock_guard<std::mutex> lock(mutex);
    return pending.size();
}

void MainThreadQueue::clear() {
    std::lock_guard<std::mutex> lock(mutex);
    pending.clear();
}

}  // namespace engine
