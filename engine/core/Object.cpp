/*
 * Gives each Object a slot in one shared table and recycles the slot after destruction. The
 * table's address and size are published for the inline Resolve in the header.
 */
#include "engine/core/Object.h"

#include <cassert>

namespace engine {
namespace {
using object_table::Slot;
struct ObjectTable {
    std::vector<Slot> slots{1};  // slot 0 stays null
    std::vector<uint32_t> freeList;
    size_t live = 0;
    // Once the table is gone, Resolve sees count 0 and returns null instead of reading freed
    // slots.
    ~ObjectTable() {
        object_table::slots = nullptr;
        object_table::count = 0;
    }
    void Publish() {
        object_table::slots = slots.data();
        object_table::count = uint32_t(slots.size());
    }
};
ObjectTable& Table() {
    static ObjectTable t;
    return t;
}
}  // namespace

Object::Object() {
    ObjectTable& t = Table();
    uint32_t index;
    if (!t.freeList.empty()) {
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index = uint32_t(t.slots.size());
        t.slots.push_back({});
        // push_back may have moved the slots, so the published pointer must be renewed.
        t.Publish();
    }
    t.slots[index].object = this;
    // The first object gets {1, 1}; after its destruction the slot can be reused as {1, 2}.
    id_ = {index, t.slots[index].generation};
    ++t.live;
}

Object::~Object() {
    ObjectTable& t = Table();
    Slot& s = t.slots[id_.index];
    assert(s.object == this);
    s.object = nullptr;
    ++s.generation;  // every old handle now reads empty
    t.freeList.push_back(id_.index);
    --t.live;
}

size_t Object::LiveCount() { return Table().live; }

}  // namespace engine
