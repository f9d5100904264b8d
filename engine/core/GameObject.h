#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

struct Scene;
struct MethodInfo;
struct Value;

class GameObject : public Object {
public:
    // A new object, owned by the world, in the active scene (or in `scene`), active, at the
    // root. Objects created while the game runs take part at once (Awake, OnEnable).
    static GameObject* Create(std::string name = "GameObject", bool rectTransform = false, Scene* scene = nullptr);
    // Use Create; public for the world's container.
    GameObject(std::string name, bool rectTransform, Scene* scene);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool isStatic = false;  // static walkable geometry feeds the navigation mesh

    Transform* transform() const { return transform_; }
    RectTransform* rectTransform() const;
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);
    bool CompareTag(std::string_view t) const { return tag == t; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    Component* AddComponentOfType(const TypeInfo* type);  // scene loader and reflection

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    Component* GetComponentByTypeName(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the operation `method` on every component of this object that has one.
    // Returns false (and logs) when no component has it.
    bool SendMessage(std::string_view method);
    // requireReceiver false: no line when nobody answers.
    bool SendMessage(std::string_view method, const Value& arg, bool requireReceiver = true);

    static GameObject* Find(std::string_view name);        // active objects only
    static GameObject* FindWithTag(std::string_view tag);  // active objects only
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class World;
    friend class Transform;
    friend class SceneManager;
    friend void DontDestroyOnLoad(GameObject*);
    Component* Attach(std::unique_ptr<Component> c, const TypeInfo* type, uint32_t hooks);

    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set true when the object enters play
    bool inPlay_ = false;             // false while a scene is still being built
    bool dontDestroyOnLoad_ = false;
    uint64_t serial_ = 0;
    size_t worldIndex_ = 0;  // slot in the world's object list

public:
    bool DontDestroyOnLoadFlag() const { return dontDestroyOnLoad_; }
};

// Free functions with the game's names.
void Destroy(Object* o, float delay = 0);
void DontDestroyOnLoad(GameObject* go);
void DontDestroyOnLoad(Component* c);

// Every component of type T on active objects (or all, with includeInactive), in creation order.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);
template <class T>
T* FindObjectOfType(bool includeInactive = false);

}  // namespace engine

#include "engine/core/GameObject.inl"
