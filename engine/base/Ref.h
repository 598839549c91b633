#pragma once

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

}  // namespace engine
