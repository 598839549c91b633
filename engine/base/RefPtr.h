/*
 * Keeps a reference-counted object alive by pairing each retain with one release. Copies add a
 * reference, moves hand over the one held, and the destructor gives it back; a null pointer skips
 * the counting. The pointee must supply retain() and release().
 */
#pragma once

#include <cstddef>
#include <utility>

namespace engine {

// Owning handle on a reference-counted object: retains on acquire, releases on drop.
template <typename T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Adds a reference of its own; one the caller already holds stays the caller's to release.
    RefPtr(T* object) : ptr(object) { retainIfSet(); }
    RefPtr(const RefPtr& other) : ptr(other.ptr) { retainIfSet(); }
    RefPtr(RefPtr&& other) noexcept : ptr(other.ptr) { other.ptr = nullptr; }
    template <typename U>
    RefPtr(const RefPtr<U>& other) : ptr(other.get()) {
        retainIfSet();
    }
    ~RefPtr() { releaseIfSet(); }

    RefPtr& operator=(const RefPtr& other) {
        reset(other.ptr);
        return *this;
    }
    // Takes over the other handle's reference without touching its count. The self check matters:
    // releasing first could destroy the object this handle is about to keep.
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            releaseIfSet();
            ptr = other.ptr;
            other.ptr = nullptr;
        }
        return *this;
    }
    RefPtr& operator=(T* object) {
        reset(object);
        return *this;
    }

    // Retains the new object before releasing the old one, so resetting to the same object is safe.
    void reset(T* object = nullptr) {
        if (object) {
            object->retain();
        }
        releaseIfSet();
        ptr = object;
    }

    T* get() const { return ptr; }
    T* operator->() const { return ptr; }
    T& operator*() const { return *ptr; }
    explicit operator bool() const { return ptr != nullptr; }

    friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.ptr == b.ptr; }
    friend bool operator!=(const RefPtr& a, const RefPtr& b) { return a.ptr != b.ptr; }
    friend bool operator==(const RefPtr& a, const T* b) { return a.ptr == b; }
    friend bool operator!=(const RefPtr& a, const T* b) { return a.ptr != b; }

  private:
    void retainIfSet() {
        if (ptr) {
            ptr->retain();
        }
    }
    void releaseIfSet() {
        if (ptr) {
            ptr->release();
        }
    }

    T* ptr = nullptr;
};

}  // namespace engine
