#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

// Holds references handed over by `Ref::autorelease` and releases them all when drained.
// The director drains the current pool once per frame; tests drain on demand. Pools nest: a new
// pool becomes current until it is destroyed, which drains it.
class AutoreleasePool {
  public:
    AutoreleasePool();
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    // The innermost live pool; a process-wide pool exists from first use.
    static AutoreleasePool& current();

    void addObject(Ref* object);
    // Releases every held reference. Objects autoreleased while draining go to the next drain.
    void drain();
    bool contains(const Ref* object) const;
    size_t size() const { return objects.size(); }

  private:
    std::vector<Ref*> objects;
    std::vector<Ref*> draining;
    AutoreleasePool* outer = nullptr;
};

}  // namespace engine
