#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {

namespace {
AutoreleasePool* innermost = nullptr;
}

AutoreleasePool::AutoreleasePool() : outer(innermost) {
    innermost = this;
}

AutoreleasePool::~AutoreleasePool() {
    drain();
    if (innermost == this) {
        innermost = outer;
    }
}

AutoreleasePool& AutoreleasePool::current() {
    if (!innermost) {
        // The process-wide pool; never destroyed so that late autoreleases stay valid.
        static AutoreleasePool* base = new AutoreleasePool();
        (void)base;
    }
    return *innermost;
}

void AutoreleasePool::addObject(Ref* object) {
    objects.push_back(object);
}

void AutoreleasePool::drain() {
    // Swap first: a release may destroy an object whose destructor autoreleases another.
    draining.swap(objects);
    for (Ref* object : draining) {
        object->release();
    }
    draining.clear();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects.begin(), objects.end(), object) != objects.end();
}

}  // namespace engine
