#pragma once

#include <cstddef>

namespace engine::test {

// Counts the calls of the global operator new made while an instance is alive, so a test can
// check that a steady per-frame path does not allocate. Replaces the global operator new and
// delete of the test program (AllocationCounter.cpp).
class AllocationCounter {
  public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    size_t getCount() const;
};

}  // namespace engine::test
