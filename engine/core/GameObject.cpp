/*
 * Creates game objects, attaches components to them, and finds or messages them. An object owns
 * its components, and its transform is made by the constructor as the first of them. Create gives
 * the object to the World and then enters it into play; searches walk the World's objects, and
 * Destroy only files a request there.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Reflection.h"

namespace engine {

GameObject::GameObject(std::string n, bool rect, Scene* s) : name(std::move(n)), scene_(s) {
    std::unique_ptr<Transform> t;
    if (rect) t = std::make_unique<RectTransform>();
    else t = std::make_unique<Transform>();
    // The plain pointer stays valid after the move below, since only ownership changes hands.
    transform_ = t.get();
    const TypeInfo* ti = Registry::Get().Find(rect ? std::type_index(typeid(RectTransform)) : std::type_index(typeid(Transform)));
    t->gameObject_ = this;
    t->type_ = ti;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, bool rect, Scene* scene) {
    World& w = World::Get();
    if (!scene) scene = w.activeScene;
    auto go = std::make_unique<GameObject>(std::move(name), rect, scene);
    // Ownership has moved to the World, so only the returned pointer may be used from here on.
    GameObject* p = w.Adopt(std::move(go));
    // Created while playing: it takes part at once, like an object made by code in the game.
    w.EnterPlay(p);
    return p;
}

// Null for an object created without rect.
RectTransform* GameObject::rectTransform() const { return dynamic_cast<RectTransform*>(transform_); }

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    // Outside play only the flag changes.
    if (inPlay_) World::Get().PropagateActive(this);
}

Component* GameObject::Attach(std::unique_ptr<Component> c, const TypeInfo* type, uint32_t hooks) {
    c->gameObject_ = this;
    c->type_ = type;
    c->hooks_ = hooks;
    Component* p = c.get();
    components_.push_back(std::move(c));
    // Comes last, so the World sees a component that already has its object, type and hooks and is
    // in the list.
    World::Get().OnComponentAttached(p);
    return p;
}

Component* GameObject::AddComponentOfType(const TypeInfo* type) {
    if (!type || !type->factory) {
        Log::Error("AddComponent: type '" + (type ? type->name : std::string("?")) + "' cannot be created");
        return nullptr;
    }
    return Attach(type->factory(), type, type->hooks);
}

Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
    const TypeInfo* t = Registry::Get().Find(typeName);
    if (!t) return nullptr;
    // The first match in order of attachment wins, and a type derived from the requested one
    // counts too.
    for (auto& c : components_)
        if (!c->IsDestroying() && c->Type() && c->Type()->IsA(t)) return c.get();
    return nullptr;
}

bool GameObject::SendMessage(std::string_view method) { return SendMessage(method, Value{}); }

bool GameObject::SendMessage(std::string_view method, const Value& arg, bool requireReceiver) {
    bool any = false;
    // Index loop: the call may add components.
    for (size_t i = 0; i < components_.size(); ++i) {
        // Taken out of the list before the call: growth of the vector moves the owning pointers,
        // not the component. Ones added meanwhile are reached too, because the size is read again
        // on each pass.
        Component* c = components_[i].get();
        if (c->IsDestroying() || !c->Type()) continue;
        // A method taking this kind of argument is preferred; otherwise the lookup goes by name
        // alone.
        const MethodInfo* m = c->Type()->FindMethod(method, arg.kind);
        if (!m) m = c->Type()->FindMethod(method);
        if (!m) continue;
        any = true;
        m->call(c, arg);
    }
    if (!any && requireReceiver) Log::Warning("SendMessage " + std::string(method) + " has no receiver on '" + name + "'");
    return any;
}

GameObject* GameObject::Find(std::string_view n) {
    GameObject* found = nullptr;
    World::Get().ForEachObject([&](GameObject* go) {
        // The walk is not cut short, so the test on found is what keeps the first match. Inactive
        // objects are skipped.
        if (!found && go->activeInHierarchy() && go->name == n) found = go;
    });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view t) {
    GameObject* found = nullptr;
    World::Get().ForEachObject([&](GameObject* go) {
        if (!found && go->activeInHierarchy() && go->tag == t) found = go;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
    std::vector<GameObject*> out;
    World::Get().ForEachObject([&](GameObject* go) {
        if (go->activeInHierarchy() && go->tag == t) out.push_back(go);
    });
    return out;
}

void Destroy(Object* o, float delay) {
    if (o) World::Get().RequestDestroy(o, delay);
}

void DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    // Only a root object survives; a child goes with its root, so mark the root.
    go->transform()->root()->gameObject()->dontDestroyOnLoad_ = true;
}

void DontDestroyOnLoad(Component* c) {
    if (c) DontDestroyOnLoad(c->gameObject());
}

}  // namespace engine
