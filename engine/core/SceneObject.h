#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

struct Scene;
struct MethodRecord;
struct Value;

class SceneObject : public Object {
public:
    // A new object, owned by the world, in the active scene (or in `scene`), active, at the
    // root. Objects created while the game runs take part at once (OnCreate, OnActivate).
    static SceneObject* Create(std::string name = "SceneObject", bool uiRect = false, Scene* scene = nullptr);
    // Use Create; public for the world's container.
    SceneObject(std::string name, bool uiRect, Scene* scene);
    ~SceneObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool isStatic = false;  // static walkable geometry feeds the navigation mesh

    Transform* transform() const { return transform_; }
    // "Root/Child/Name", as log lines and the checker name an object; "?" for none.
    std::string Path() const;
    static std::string PathOf(const SceneObject* go) { return go ? go->Path() : std::string("?"); }
    UiRect* uiRect() const;
    Scene* scene() const { return scene_; }

    bool IsActive() const { return activeFlag_; }
    bool IsActiveInTree() const { return activeInTree_; }
    void SetActive(bool on);
    bool HasTag(std::string_view t) const { return tag == t; }

    template <class T, class... Args>
    T* Add(Args&&... args);
    Component* AddOfType(const TypeRecord* type);  // scene loader and reflection

    template <class T>
    T* Get() const;
    template <class T>
    T* GetInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetInParent() const;
    template <class T>
    std::vector<T*> GetAll() const;
    template <class T>
    std::vector<T*> GetAllInChildren(bool includeInactive = false) const;
    Component* GetByTypeName(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the operation `method` on every component of this object that has one.
    // Returns false (and logs) when no component has it.
    bool CallByName(std::string_view method);
    // requireReceiver false: no line when nobody answers.
    bool CallByName(std::string_view method, const Value& arg, bool requireReceiver = true);

    static SceneObject* Find(std::string_view name);        // active objects only
    static SceneObject* FindAny(std::string_view name);     // inactive ones too; the first created
    static SceneObject* FindByTag(std::string_view tag);  // active objects only
    static std::vector<SceneObject*> FindAllByTag(std::string_view tag);

private:
    friend class World;
    friend class Transform;
    friend class Scenes;
    friend void KeepAcrossScenes(SceneObject*);
    Component* Attach(std::unique_ptr<Component> c, const TypeRecord* type, uint32_t hooks);

    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
    bool activeFlag_ = true;
    bool activeInTree_ = false;  // set true when the object enters play
    bool inPlay_ = false;             // false while a scene is still being built
    bool keepAcrossScenes_ = false;
    uint64_t serial_ = 0;
    size_t worldIndex_ = 0;  // slot in the world's object list

public:
    bool KeptAcrossScenes() const { return keepAcrossScenes_; }
};

// Free functions with the game's names.
void Destroy(Object* o, float delay = 0);
void KeepAcrossScenes(SceneObject* go);
void KeepAcrossScenes(Component* c);

// Every component of type T on active objects (or all, with includeInactive), in creation order.
template <class T>
std::vector<T*> FindAll(bool includeInactive = false);
template <class T>
T* FindFirst(bool includeInactive = false);

}  // namespace engine

#include "engine/core/SceneObject.inl"
