// Weak handle to a scene object or component: reads null once the target is destroyed.
#pragma once

#include <cstddef>
#include <type_traits>

#include "platform/scene/Object.h"

namespace gpr {

template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: implicit like a pointer
    Ref(T* target) : handle_(target != nullptr ? target->handle() : Handle{}) {}  // NOLINT
    template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) : Ref(o.get()) {}  // NOLINT

    T* get() const {
        Object* o = Object::Resolve(handle_);
        return o != nullptr ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

  private:
    Handle handle_;
};

}  // namespace gpr
