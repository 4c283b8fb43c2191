// Base of everything a Ref<T> can point at: a generational handle that dies with the object.
#pragma once

#include <cstdint>

namespace gpr {

// Index + generation; a zero generation is the null handle.
struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
};

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle handle() const { return handle_; }
    // True once the object has been destroyed (its handle released), even if not yet freed.
    bool destroyed() const { return handle_.generation == 0; }

    // Looks an object up by handle; null once it has been destroyed.
    static Object* Resolve(Handle h);

  protected:
    // Releases the handle: every Ref to this object reads null from now on.
    void ReleaseHandle();

  private:
    Handle handle_;
};

}  // namespace gpr
