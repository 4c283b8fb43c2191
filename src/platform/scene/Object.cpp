/*
 * Gives each object a slot in a shared table at construction and bumps that slot's generation on
 * release, so old handles stop resolving even after the slot is reused.
 */
#include "platform/scene/Object.h"

#include <vector>

namespace gpr {

Object::Object() {
    SlotTable& t = Table();
    uint32_t index;
    if (!t.freeList.empty()) {
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
    }
    Slot& s = t.slots[index];
    s.object = this;
    handle_ = {index, s.generation};
}

Object::~Object() {
    ReleaseHandle();
}

void Object::ReleaseHandle() {
    // A repeated call, such as the destructor's after an early release, does nothing.
    if (handle_.generation == 0)
        return;
    SlotTable& t = Table();
    Slot& s = t.slots[handle_.index];
    s.object = nullptr;
    if (++s.generation == 0)
        s.generation = 1;  // zero is reserved for null
    t.freeList.push_back(handle_.index);
    handle_ = {};
}

}  // namespace gpr
