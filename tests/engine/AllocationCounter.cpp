/*
 * Replaces the global operator new and delete and counts requests while activeCounters is above
 * zero. AllocationCounter's constructor and destructor raise and lower that number, and getCount
 * reads the shared total. The array forms forward to the single-object ones, so a new[] adds one,
 * not two.
 */
#include "AllocationCounter.h"

// Every replaceable form but the aligned ones (left to the runtime, which pairs them itself)
// goes through malloc and free, so sanitizers see matching calls.

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<int> activeCounters{0};
// One total for all threads and all live counters, so constructing a counter restarts the count
// for any other still alive.
std::atomic<size_t> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (activeCounters.load(std::memory_order_relaxed) > 0) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
    // malloc(0) may return null without having failed, while this form must return a non-null
    // pointer or throw, so zero bytes are requested as one.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
    return ::operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (activeCounters.load(std::memory_order_relaxed) > 0) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
    return std::malloc(size == 0 ? 1 : size);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return ::operator new(size, tag);
}

void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete[](void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace engine::test {

AllocationCounter::AllocationCounter() {
    allocations.store(0);
    activeCounters.fetch_add(1);
}

AllocationCounter::~AllocationCounter() {
    activeCounters.fetch_sub(1);
}

size_t AllocationCounter::getCount() const {
    return allocations.load();
}

}  // namespace engine::test
