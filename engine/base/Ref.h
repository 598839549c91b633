#pragma once

#include <type_traits>
#include <utility>

namespace engine {

// Base of every engine object that is shared by reference: intrusive counting.
// A new object starts with one reference owned by its creator; static `create` functions hand
// that reference to the current autorelease pool, so the object lives until the end of the frame
// unless somebody retains it.
class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Drops one reference; the object deletes itself when none is left.
    void release();
    // Hands one reference to the current autorelease pool, which releases it when drained.
    Ref* autorelease();

    unsigned getReferenceCount() const { return referenceCount; }

  protected:
    Ref() = default;

  private:
    unsigned referenceCount = 1;
};

// The second phase of every static creator: runs `init(object)` on a freshly allocated object
// and hands it out autoreleased. `init` returns false when the object cannot be used; the object
// is then deleted and null returned. An `init` without a result cannot fail.
//
//     Sprite* Sprite::create(const std::string& file) {
//         return createAutoreleased(new Sprite(), [&](Sprite* s) { return s->initWithFile(file);
//         });
//     }
template <typename T, typename Init>
T* createAutoreleased(T* object, Init&& init) {
    if constexpr (std::is_void_v<decltype(std::forward<Init>(init)(object))>) {
        std::forward<Init>(init)(object);
    } else if (!std::forward<Init>(init)(object)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

// For objects that need no initialisation beyond their constructor.
template <typename T>
T* createAutoreleased(T* object) {
    object->autorelease();
    return object;
}

}  // namespace engine
