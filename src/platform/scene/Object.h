// Base of everything a Ref<T> can point at: a generational handle that dies with the object.
#pragma once

#include <cstdint>
#include <vector>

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

    // Looks an object up by handle; null once it has been destroyed. Inline: every Ref read
    // comes here.
    static Object* Resolve(Handle h) {
        if (h.generation == 0)
            return nullptr;
        const std::vector<Slot>& slots = Table().slots;
        if (h.index >= slots.size())
            return nullptr;
        const Slot& s = slots[h.index];
        return s.generation == h.generation ? s.object : nullptr;
    }

  protected:
    // Releases the handle: every Ref to this object reads null from now on.
    void ReleaseHandle();

  private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    struct SlotTable {
        std::vector<Slot> slots{Slot{}};  // slot 0 is never used, so {0, 0} stays null
        std::vector<uint32_t> freeList;
    };
    static SlotTable& Table() {
        static SlotTable table;
        return table;
    }

    Handle handle_;
};

}  // namespace gpr
