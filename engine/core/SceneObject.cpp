/*
 * Builds scene objects, attaches components to them and looks them up by name, tag or type name.
 * Create hands the new object to the world, which owns it and brings it into play; components are
 * owned by their object and announced to the world as they are attached. Activation, delayed
 * destruction and iteration over all objects are passed on to the world, so this code keeps only
 * the per-object flags and the component list.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/TypeRecord.h"

namespace engine {

SceneObject::SceneObject(std::string n, bool rect, Scene* s) : name(std::move(n)), scene_(s) {
    std::unique_ptr<Transform> t;
    if (rect) t = std::make_unique<UiRect>();
    else t = std::make_unique<Transform>();
    // Taken before the move into components_. The transform is wired by hand and not through
    // Attach, so OnComponentAttached is not called for it, and it is the first entry in the list.
    transform_ = t.get();
    const TypeRecord* ti = TypeTable::Get().Find(rect ? std::type_index(typeid(UiRect)) : std::type_index(typeid(Transform)));
    t->object_ = this;
    t->transform_ = transform_;
    t->type_ = ti;
    components_.push_back(std::move(t));
}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name, bool rect, Scene* scene) {
    World& w = World::Get();
    if (!scene) scene = w.activeScene;
    auto go = std::make_unique<SceneObject>(std::move(name), rect, scene);
    // Ownership passes to the world here; only the raw pointer is used afterwards, and the object
    // must be adopted before it enters play.
    SceneObject* p = w.Adopt(std::move(go));
    // Created while playing: it takes part at once, like an object made by code in the game.
    w.EnterPlay(p);
    return p;
}

UiRect* SceneObject::uiRect() const { return dynamic_cast<UiRect*>(transform_); }

void SceneObject::SetActive(bool on) {
    if (activeFlag_ == on) return;
    activeFlag_ = on;
    // While a scene is still being built only the flag is stored; nothing is propagated until the
    // object is in play.
    if (inPlay_) World::Get().PropagateActive(this);
}

Component* SceneObject::Attach(std::unique_ptr<Component> c, const TypeRecord* type, uint32_t hooks) {
    c->object_ = this;
    c->transform_ = transform_;
    c->type_ = type;
    c->hooks_ = hooks;
    Component* p = c.get();
    components_.push_back(std::move(c));
    // Comes last, so that the world sees a component that is already in the list with its object,
    // transform, type and hooks set.
    World::Get().OnComponentAttached(p);
    return p;
}

Component* SceneObject::AddOfType(const TypeRecord* type) {
    if (!type || !type->factory) {
        Log::Error("Add: type '" + (type ? type->name : std::string("?")) + "' cannot be created");
        return nullptr;
    }
    return Attach(type->factory(), type, type->hooks);
}

Component* SceneObject::GetByTypeName(std::string_view typeName) const {
    const TypeRecord* t = TypeTable::Get().Find(typeName);
    if (!t) return nullptr;
    // The first match in list order wins; components already marked for destruction are passed
    // over.
    for (auto& c : components_)
        if (!c->IsDestroying() && c->Type() && c->Type()->IsA(t)) return c.get();
    return nullptr;
}

bool SceneObject::CallByName(std::string_view method) { return CallByName(method, Value{}); }

bool SceneObject::CallByName(std::string_view method, const Value& arg, bool requireReceiver) {
    bool any = false;
    // Index loop: the call may add components.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->IsDestroying() || !c->Type()) continue;
        // A method registered for the argument's kind is preferred; otherwise any method of that
        // name is called with the same argument. As the size is read again on each turn, a
        // component added by one call is also asked.
        const MethodRecord* m = c->Type()->FindMethod(method, arg.kind);
        if (!m) m = c->Type()->FindMethod(method);
        if (!m) continue;
        any = true;
        m->call(c, arg);
    }
    if (!any && requireReceiver) Log::Warning("CallByName " + std::string(method) + " has no receiver on '" + name + "'");
    return any;
}

SceneObject* SceneObject::Find(std::string_view n) {
    SceneObject* found = nullptr;
    World::Get().ForEachObject([&](SceneObject* go) {
        // The walk cannot be stopped early, so the `!found` test is what keeps the first match
        // from being replaced by later ones.
        if (!found && go->IsActiveInTree() && go->name == n) found = go;
    });
    return found;
}

SceneObject* SceneObject::FindAny(std::string_view n) {
    SceneObject* found = nullptr;
    World::Get().ForEachObject([&](SceneObject* go) {
        if (!found && go->name == n) found = go;
    });
    return found;
}

SceneObject* SceneObject::FindByTag(std::string_view t) {
    SceneObject* found = nullptr;
    World::Get().ForEachObject([&](SceneObject* go) {
        if (!found && go->IsActiveInTree() && go->tag == t) found = go;
    });
    return found;
}

std::vector<SceneObject*> SceneObject::FindAllByTag(std::string_view t) {
    std::vector<SceneObject*> out;
    World::Get().ForEachObject([&](SceneObject* go) {
        if (go->IsActiveInTree() && go->tag == t) out.push_back(go);
    });
    return out;
}

void Destroy(Object* o, float delay) {
    if (o) World::Get().RequestDestroy(o, delay);
}

void KeepAcrossScenes(SceneObject* go) {
    if (!go) return;
    // Only a root object survives; a child goes with its root, so mark the root.
    go->transform()->root()->object()->keepAcrossScenes_ = true;
}

void KeepAcrossScenes(Component* c) {
    if (c) KeepAcrossScenes(c->object());
}

std::string SceneObject::Path() const {
    std::string p = name;
    // Climbs from the parent to the root, putting each name in front: "Name", then "Child/Name",
    // then "Root/Child/Name". A root object's path is just its name.
    for (const Transform* t = transform_->parent(); t; t = t->parent()) p = t->object()->name + "/" + p;
    return p;
}

}  // namespace engine
