#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Ref;

// Named broadcasts between parts that do not know each other (the platform tells whoever cares
// that the application came back to the foreground). Observers are a target (an opaque pointer,
// usually the observing object) with a callback per name; they are not owned.
//
// Adding or removing observers from inside a callback is safe: a removed observer is not called
// again, not even for the rest of the current post; an added one first hears the next post.
class NotificationCenter {
  public:
    using Callback = std::function<void(Ref* object)>;

    // Posted by the platform when the application returns from the background with its graphics
    // context re-created.
    static constexpr const char* kCameToForeground = "engine.came_to_foreground";

    static NotificationCenter* getInstance();
    // Ends the instance with its observers; not from inside a post.
    static void purgeInstance();

    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // One callback per target and name: adding again replaces the callback.
    void addObserver(void* target, const std::string& name, Callback callback);
    void removeObserver(void* target, const std::string& name);
    // Removes every observation of `target`; returns how many there were.
    size_t removeAllObservers(void* target);
    bool hasObserver(void* target, const std::string& name) const;

    // Calls every observer of `name`, in order of registration, with `object` (may be null).
    void postNotification(const std::string& name, Ref* object = nullptr);

  private:
    NotificationCenter() = default;
    ~NotificationCenter() = default;

    struct Observer {
        void* target = nullptr;
        std::string name;
        Callback callback;
        bool removed = false;
    };
    void markRemoved(void* target, const std::string* name);
    void compact();

    std::vector<Observer> observers;
    // Observers added during a post, joined when the outermost post returns.
    std::vector<Observer> added;
    int postDepth = 0;
};

}  // namespace engine
