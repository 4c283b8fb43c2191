#include "platform/scene/Object.h"

#include <vector>

namespace gpr {

namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct SlotTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never used, so {0, 0} stays null
    std::vector<uint32_t> freeList;
};

SlotTable& Table() {
    static SlotTable table;
    return table;
}

}  // namespace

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

Object* Object::Resolve(Handle h) {
    if (h.generation == 0)
        return nullptr;
    SlotTable& t = Table();
    if (h.index >= t.slots.size())
        return nullptr;
    const Slot& s = t.slots[h.index];
    return s.generation == h.generation ? s.object : nullptr;
}

}  // namespace gpr
