#pragma once
// Template bodies of SceneObject and Component.
#include "engine/core/World.h"

namespace engine {

const TypeRecord* TypeRecordFor(const std::type_info& t);  // registered type or nullptr

template <class T, class... Args>
T* SceneObject::Add(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    return static_cast<T*>(Attach(std::move(c), TypeRecordFor(typeid(T)), HookFlagsOf<T>()));
}

template <class T>
T* SceneObject::Get() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) return t;
    return nullptr;
}

template <class T>
T* SceneObject::GetInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInTree_ && inPlay_) return nullptr;
    if (T* t = Get<T>()) return t;
    for (Transform* ch : transform_->children())
        if (T* t = ch->object()->GetInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* SceneObject::GetInParent() const {
    for (Transform* t = transform_; t; t = t->parent())
        if (T* c = t->object()->Get<T>()) return c;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetAll() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) out.push_back(t);
    return out;
}

template <class T>
std::vector<T*> SceneObject::GetAllInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInTree_ && inPlay_) return out;
    for (T* t : GetAll<T>()) out.push_back(t);
    for (Transform* ch : transform_->children())
        for (T* t : ch->object()->GetAllInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
T* Component::Get() const {
    return object_ ? object_->Get<T>() : nullptr;
}

template <class T>
std::vector<T*> FindAll(bool includeInactive) {
    std::vector<T*> out;
    World::Get().ForEachObject([&](SceneObject* go) {
        if (!includeInactive && !go->IsActiveInTree()) return;
        for (auto& c : go->components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) out.push_back(t);
    });
    return out;
}

template <class T>
T* FindFirst(bool includeInactive) {
    auto v = FindAll<T>(includeInactive);
    return v.empty() ? nullptr : v.front();
}

}  // namespace engine
