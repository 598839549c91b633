/*
 * Keeps a list of observers and calls those registered under a name when it is posted. `postDepth`
 * counts the posts in progress, nested ones included: while it is above zero, `observers` is
 * neither grown nor shrunk, so removals only set a flag and additions wait in `added`. `compact`
 * settles both once the outermost post has returned. Nothing here locks, so calls must not overlap
 * between threads.
 */
#include "engine/base/NotificationCenter.h"

#include <algorithm>

namespace engine {

namespace {
NotificationCenter* instance = nullptr;
}

NotificationCenter* NotificationCenter::getInstance() {
    if (!instance) {
        instance = new NotificationCenter();
    }
    return instance;
}

void NotificationCenter::purgeInstance() {
    delete instance;
    instance = nullptr;
}

void NotificationCenter::addObserver(void* target, const std::string& name, Callback callback) {
    if (!target || !callback) {
        return;
    }
    // Drops an earlier callback for the same target and name. The replacement does not inherit its
    // place: it is called after the observers registered in between.
    removeObserver(target, name);
    Observer observer{target, name, std::move(callback), false};
    if (postDepth > 0) {
        // The running post walks `observers`; growing it could move the callback being called.
        added.push_back(std::move(observer));
    } else {
        observers.push_back(std::move(observer));
    }
}

void NotificationCenter::removeObserver(void* target, const std::string& name) {
    markRemoved(target, &name);
    compact();
}

size_t NotificationCenter::removeAllObservers(void* target) {
    size_t count = 0;
    for (const Observer& observer : observers) {
        count += observer.target == target && !observer.removed ? 1 : 0;
    }
    for (const Observer& observer : added) {
        count += observer.target == target && !observer.removed ? 1 : 0;
    }
    markRemoved(target, nullptr);
    compact();
    return count;
}

bool NotificationCenter::hasObserver(void* target, const std::string& name) const {
    auto matches = [&](const Observer& observer) {
        return observer.target == target && observer.name == name && !observer.removed;
    };
    return std::any_of(observers.begin(), observers.end(), matches) ||
           std::any_of(added.begin(), added.end(), matches);
}

// A null `name` matches every observation of `target`. `added` is searched too, so an observer
// added and then removed within one post is never called.
void NotificationCenter::markRemoved(void* target, const std::string* name) {
    for (Observer& observer : observers) {
        if (observer.target == target && (!name || observer.name == *name)) {
            observer.removed = true;
        }
    }
    for (Observer& observer : added) {
        if (observer.target == target && (!name || observer.name == *name)) {
            observer.removed = true;
        }
    }
}

// Runs after each removal and each post. `added` goes behind the survivors, which keeps the order
// of registration.
void NotificationCenter::compact() {
    if (postDepth > 0) {
        return;
    }
    auto isRemoved = [](const Observer& observer) { return observer.removed; };
    observers.erase(std::remove_if(observers.begin(), observers.end(), isRemoved), observers.end());
    for (Observer& observer : added) {
        if (!observer.removed) {
            observers.push_back(std::move(observer));
        }
    }
    added.clear();
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    ++postDepth;
    // By index over the entries present at the start: nothing is erased or appended meanwhile.
    const size_t count = observers.size();
    for (size_t i = 0; i < count; ++i) {
        if (!observers[i].removed && observers[i].name == name) {
            observers[i].callback(object);
        }
    }
    --postDepth;
    compact();
}

}  // namespace engine
