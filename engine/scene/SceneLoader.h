#pragma once
// Builds game objects from a scene or prefab file. The build runs in slices so that an
// asynchronous load can spread it over frames; a synchronous load runs it to the end.
//
// Scene file: { "objects": [ object, ... ] }. Object:
//   { "id": "boy", "name": "Boy", "tag": "Player", "active": false, "static": true, "layer": 0,
//     "transform": { "position": [x,y,z], "rotation": [ex,ey,ez], "scale": [x,y,z] },
//     "rect": { "anchor": "bottom", "pivot": [..], "pos": [x,y], "size": [w,h],
//               "anchorMin": [..], "anchorMax": [..] },
//     "components": [ { "type": "Manager", "enabled": true, "<field>": value, ... } ],
//     "children": [ object, ... ],
//     "prefab": "prefabs/day_root.json" }
// References are "@id" (or "@prefabInstanceId/innerId" into a prefab); ids inside a prefab
// are local to each instance. An instance's components override the fields of the prefab's
// component of the same type, or are added.
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Scene.h"
#include "engine/scene/Asset.h"

namespace engine {

struct FieldInfo;

class SceneBuild {
public:
    // A build that would make more objects than this is refused once it gets there.
    static constexpr size_t kMaxObjects = 100000;
    // `displayName` is the file name used in error lines.
    SceneBuild(std::string displayName, Scene* scene, Transform* parent = nullptr);
    ~SceneBuild();

    bool StartFile(const std::string& path);        // reads and parses; false with Error()
    bool StartText(const std::string& jsonText);    // same, from a string (tests)
    // A scene file read and parsed, or why not. Touches nothing of the engine, so a worker
    // thread may make it; StartParsed takes it as StartFile would.
    struct SceneText {
        nlohmann::json doc;
        std::string error;
    };
    static SceneText ReadFile(const std::string& path);
    static SceneText ParseText(const std::string& jsonText);
    bool StartParsed(SceneText text);
    bool StartPrefab(const std::string& assetName);  // a prefab file as one object tree

    // Works until done or `budgetSeconds` have passed. Returns false on an error.
    bool Step(double budgetSeconds);
    // Above 0, the scene's assets are decoded on this many workers (Assets::StartPrefetch) once
    // its objects are made, before the fields are set; Step goes on with other frames meanwhile.
    int prefetchThreads = 0;
    bool RunToEnd();  // waits for the asset workers too
    bool Done() const { return stage_ == Stage::Done; }
    bool Failed() const { return !error_.empty(); }
    float Progress() const;
    const std::string& Error() const { return error_; }

    // The built root objects, not yet playing (World::EnterPlay starts them).
    const std::vector<SceneObject*>& Roots() const { return roots_; }
    // Destroys what was built (after an error, or a cancelled load).
    void DiscardBuilt();

private:
    struct Scope;
    struct Item;
    struct Assignment;
    bool BuildItem(const Item& it);
    bool CreateObject(const Item& it, const nlohmann::json& node, SceneObject*& out);
    bool ApplyObjectFields(const nlohmann::json& node, SceneObject* go, const Item& it, bool isInstanceOverride);
    bool AddComponents(const nlohmann::json& list, SceneObject* go, Scope* scope, const std::string& path,
                       const std::string& file, bool mergeByType, std::vector<bool>* matched);
    bool Assign(const Assignment& a);
    bool MayLoadAsset(const Assignment& a) const;
    std::vector<std::pair<std::type_index, std::string>> AssetNames() const;
    bool CheckRequirements();
    const nlohmann::json* LoadPrefabJson(const std::string& asset, std::string& file);
    bool Fail(const std::string& file, const std::string& path, const std::string& msg);

    enum class Stage { Idle, Create, Prefetch, Fields, Check, Done };
    Stage stage_ = Stage::Idle;
    std::string name_;
    Scene* scene_;
    Transform* parent_;
    std::string error_;
    std::deque<nlohmann::json> docs_;  // the scene and every prefab, kept while building
    std::unordered_map<std::string, const nlohmann::json*> prefabCache_;
    std::deque<std::unique_ptr<Scope>> scopes_;
    std::vector<Item> stack_;
    std::vector<Assignment> assignments_;
    size_t assignIndex_ = 0;
    std::unique_ptr<Assets::Prefetch> prefetch_;
    bool waitForWorkers_ = false;
    std::vector<SceneObject*> roots_;
    std::vector<SceneObject*> built_;
    size_t totalNodes_ = 0;
    size_t createdNodes_ = 0;
    mutable float lastProgress_ = 0;
};

// Loads a prefab asset under `parent` and starts it playing. Null (with a log line) on error.
SceneObject* CreateFromPrefab(const std::string& assetName, Transform* parent = nullptr);

}  // namespace engine
