#pragma once
// Every engine object (game objects and components) lives in one generational table, so a
// stored reference is an id that reads empty once its target is destroyed.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

struct ObjectId {
    uint32_t index = 0;  // 0 is null
    uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
};

class Object;

namespace object_table {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
// The table's slots as last grown, for Resolve inline: every Ref read goes through it, many
// thousands a frame. Plain pointers, so they are valid (empty) before any static constructor.
inline const Slot* slots = nullptr;
inline uint32_t count = 0;
}  // namespace object_table

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return id_; }
    // Unique for the life of the process, like an instance id.
    uint64_t InstanceId() const { return (uint64_t(id_.generation) << 32) | id_.index; }
    // True from the moment destruction was requested (the object still exists until end of frame).
    bool IsDestroying() const { return destroying_; }

    static Object* Resolve(ObjectId id) {
        if (id.index == 0 || id.index >= object_table::count) return nullptr;
        const object_table::Slot& s = object_table::slots[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }
    static size_t LiveCount();

private:
    friend class World;
    ObjectId id_;

protected:
    bool destroying_ = false;
};

// A weak handle: reads as empty (nullptr) once the target has been destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : id_(p ? static_cast<const Object*>(p)->Id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) : Ref(o.Get()) {}

    T* Get() const { return static_cast<T*>(Object::Resolve(id_)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }
    ObjectId Id() const { return id_; }
    void Reset() { id_ = {}; }

private:
    ObjectId id_;
};

}  // namespace engine
