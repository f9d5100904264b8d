#pragma once
// Components and the lifecycle hooks the frame loop calls (see World.h for the order).
#include <string>
#include <string_view>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Collider2D;
struct TypeInfo;
struct PointerEventData;

// Which per-frame hooks a component type overrides; the loop only walks components that have one.
enum HookFlags : uint32_t {
    kHookUpdate = 1u << 0,
    kHookFixedUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookOnGUI = 1u << 3,
    kHookAnimatorMove = 1u << 4,
};

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and its object active in hierarchy: the hooks only run then.
    bool isActiveAndEnabled() const { return activeAndEnabled_; }
    uint32_t Hooks() const { return hooks_; }

    const TypeInfo* Type() const { return type_; }
    std::string TypeName() const;

    template <class T>
    T* GetComponent() const;

    // Lifecycle hooks. All are optional.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnGUI() {}
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerStay(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}
    virtual void OnTriggerEnter2D(Collider2D* other) {}
    virtual void OnTriggerExit2D(Collider2D* other) {}
    virtual void OnAnimatorMove() {}
    virtual void OnPointerDown(PointerEventData& e) {}
    virtual void OnPointerUp(PointerEventData& e) {}
    virtual void OnDrag(PointerEventData& e) {}
    virtual void OnPointerClick(PointerEventData& e) {}
    // Engine components that react to enable state (colliders, audio) override this.
    virtual void OnEnabledStateChanged() {}

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    const TypeInfo* type_ = nullptr;
    uint64_t serial_ = 0;  // creation order
    uint32_t hooks_ = 0;
    bool enabled_ = true;
    bool activeAndEnabled_ = false;
    bool awoken_ = false;
    bool started_ = false;
    bool inStartQueue_ = false;
    uint32_t routineCount_ = 0;  // lets deactivation skip the routine scan
};

// Computes a type's hook flags from which hooks it overrides.
template <class T>
constexpr uint32_t HookFlagsOf() {
    uint32_t f = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) f |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) f |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) f |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) f |= kHookOnGUI;
    if constexpr (!std::is_same_v<decltype(&T::OnAnimatorMove), void (Component::*)()>) f |= kHookAnimatorMove;
    return f;
}

}  // namespace engine
