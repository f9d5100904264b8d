#include "engine/core/Object.h"

#include <cassert>

namespace engine {
namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
struct ObjectTable {
    std::vector<Slot> slots{1};  // slot 0 stays null
    std::vector<uint32_t> freeList;
    size_t live = 0;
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
    }
    t.slots[index].object = this;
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

Object* Object::Resolve(ObjectId id) {
    const ObjectTable& t = Table();
    if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

size_t Object::LiveCount() { return Table().live; }

}  // namespace engine
