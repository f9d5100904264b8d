#include "engine/ui/PointerHandlers.h"

#include <cstdint>
#include <cstring>

#include "engine/core/SceneObject.h"

namespace engine {
namespace {
using Hook = void (Component::*)(PointerEvent&);

Hook HookOf(PointerHook h) {
    switch (h) {
        case PointerHook::Down: return &Component::OnPointerDown;
        case PointerHook::Up: return &Component::OnPointerUp;
        case PointerHook::Drag: return &Component::OnPointerDrag;
        case PointerHook::Click: return &Component::OnTap;
    }
    return &Component::OnTap;
}

#if defined(__GXX_ABI_VERSION)
// The function a virtual hook resolves to for this object, read from its vtable the way the
// Itanium C++ ABI (GCC and Clang on Linux and Android) lays out a pointer to a virtual member:
// {1 + vtable offset, this adjustment}, or on ARM and WebAssembly {vtable offset, 2 x adjustment + 1}.
// Component types register no flags for these hooks, and game classes should not have to.
const void* Target(const Component* c, Hook hook) {
    struct Rep {
        std::uintptr_t ptr;
        std::ptrdiff_t adj;
    } r;
    static_assert(sizeof(Hook) == sizeof(Rep), "unexpected pointer-to-member layout");
    std::memcpy(&r, &hook, sizeof r);
#if defined(__arm__) || defined(__aarch64__) || defined(__wasm__)
    const bool isVirtual = (r.adj & 1) != 0;
    const std::ptrdiff_t adj = r.adj >> 1;
    const std::uintptr_t offset = r.ptr;
#else
    const bool isVirtual = (r.ptr & 1) != 0;
    const std::ptrdiff_t adj = r.adj;
    const std::uintptr_t offset = r.ptr - 1;
#endif
    if (!isVirtual) return reinterpret_cast<const void*>(r.ptr);
    const char* self = reinterpret_cast<const char*>(c) + adj;
    const char* vtable;
    std::memcpy(&vtable, self, sizeof vtable);
    const void* fn;
    std::memcpy(&fn, vtable + offset, sizeof fn);
    return fn;
}
#endif
}  // namespace

bool HandlesPointer(const Component* c, PointerHook hook) {
    const Component* plain = c->transform();  // a Transform never handles pointer events
    if (!plain || c == plain) return false;
#if defined(__GXX_ABI_VERSION)
    const Hook h = HookOf(hook);
    return Target(c, h) != Target(plain, h);
#else
    (void)HookOf(hook);
    return true;  // without the ABI every active component counts as a handler
#endif
}

namespace {
bool Live(const Component* c) { return c->IsRunning() && !c->IsDestroying(); }
}  // namespace

SceneObject* FindPointerHandler(SceneObject* go, PointerHook hook) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        SceneObject* g = t->object();
        if (!g->IsActiveInTree() || g->IsDestroying()) continue;
        for (auto& c : g->components())
            if (Live(c.get()) && HandlesPointer(c.get(), hook)) return g;
    }
    return nullptr;
}

bool ExecutePointer(SceneObject* go, PointerHook hook, PointerEvent& e) {
    if (!go || go->IsDestroying() || !go->IsActiveInTree()) return false;
    bool any = false;
    const Hook h = HookOf(hook);
    // Index loop: a handler may add components to its own object.
    for (size_t i = 0; i < go->components().size(); ++i) {
        Component* c = go->components()[i].get();
        if (!Live(c) || !HandlesPointer(c, hook)) continue;
        any = true;
        (c->*h)(e);
        if (!go->IsActiveInTree()) break;  // the handler switched its own object off
    }
    return any;
}

}  // namespace engine
