#pragma once
// Components and the lifecycle hooks the frame loop calls (see World.h for the order).
#include <string>
#include <string_view>

#include "engine/core/Object.h"

namespace engine {

class SceneObject;
class Transform;
class Shape;
class RectShape;
struct TypeRecord;
struct PointerEvent;

// Which per-frame hooks a component type overrides; the loop only walks components that have one.
enum HookFlags : uint32_t {
    kHookFrame = 1u << 0,
    kHookPhysicsStep = 1u << 1,
    kHookAfterFrame = 1u << 2,
    kHookDebugGui = 1u << 3,
    kHookRootMotion = 1u << 4,
};

class Component : public Object {
public:
    ~Component() override;

    SceneObject* object() const { return object_; }
    Transform* transform() const { return transform_; }
    const std::string& name() const;
    const std::string& tag() const;
    bool HasTag(std::string_view t) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and its object active in hierarchy: the hooks only run then.
    bool IsRunning() const { return running_; }
    uint32_t Hooks() const { return hooks_; }

    const TypeRecord* Type() const { return type_; }
    std::string TypeName() const;

    template <class T>
    T* Get() const;

    // Lifecycle hooks. All are optional.
    virtual void OnCreate() {}
    virtual void OnActivate() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnAfterFrame() {}
    virtual void OnDeactivate() {}
    virtual void OnRemove() {}
    virtual void OnDebugGui() {}
    virtual void OnTriggerBegin(Shape* other) {}
    virtual void OnTriggerStay(Shape* other) {}
    virtual void OnTriggerEnd(Shape* other) {}
    virtual void OnRectTriggerBegin(RectShape* other) {}
    virtual void OnRectTriggerEnd(RectShape* other) {}
    virtual void OnRootMotion() {}
    virtual void OnPointerDown(PointerEvent& e) {}
    virtual void OnPointerUp(PointerEvent& e) {}
    virtual void OnPointerDrag(PointerEvent& e) {}
    virtual void OnTap(PointerEvent& e) {}
    // Engine components that react to enable state (colliders, audio) override this.
    virtual void OnEnabledStateChanged() {}

private:
    friend class SceneObject;
    friend class World;
    SceneObject* object_ = nullptr;
    // Its object's transform, which is fixed for the object's life: read without going through
    // the object, as every behaviour and system does many times a frame.
    Transform* transform_ = nullptr;
    const TypeRecord* type_ = nullptr;
    uint64_t serial_ = 0;  // creation order
    uint32_t hooks_ = 0;
    bool enabled_ = true;
    bool running_ = false;
    bool created_ = false;
    bool started_ = false;
    bool inFirstFrameQueue_ = false;
    uint32_t routineCount_ = 0;  // lets deactivation skip the routine scan
};

// Computes a type's hook flags from which hooks it overrides.
template <class T>
constexpr uint32_t HookFlagsOf() {
    uint32_t f = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) f |= kHookFrame;
    if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) f |= kHookPhysicsStep;
    if constexpr (!std::is_same_v<decltype(&T::OnAfterFrame), void (Component::*)()>) f |= kHookAfterFrame;
    if constexpr (!std::is_same_v<decltype(&T::OnDebugGui), void (Component::*)()>) f |= kHookDebugGui;
    if constexpr (!std::is_same_v<decltype(&T::OnRootMotion), void (Component::*)()>) f |= kHookRootMotion;
    return f;
}

}  // namespace engine
