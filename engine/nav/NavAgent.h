#pragma once
// Navigation on game objects: the level's mesh is built from the scene's static walkable
// geometry when a scene starts, agents walk it through one crowd, and paths can be asked for.
// A scene file's mesh is kept in a cache and reused while its geometry stays the same; an
// asynchronous scene load bakes it on a worker thread before the scene starts.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/Reflection.h"

namespace engine {

struct NavPath {
    std::vector<Vec3> corners;
    PathStatus status = PathStatus::Invalid;
};

class NavAgent : public Component {
public:
    float speed = 3.5f;
    float angularSpeed = 120;
    float acceleration = 8;
    float stoppingDistance = 0;
    float radius = 0.35f;
    float height = 1.6f;
    bool autoBraking = true;
    bool obstacleAvoidance = true;
    bool updatePosition = true;
    bool updateRotation = true;

    bool SetDestination(Vec3 target);
    Vec3 destination() const;
    void ResetPath();
    bool Warp(Vec3 position);
    void SetSpeed(float s);
    void SetStoppingDistance(float d);
    void SetStopped(bool s);
    bool isStopped() const;
    float remainingDistance() const;
    bool remainingDistanceBelow(float d) const;  // remainingDistance() < d, cheaply when plainly not
    Vec3 desiredVelocity() const;
    Vec3 velocity() const;
    Vec3 nextPosition() const;
    bool hasPath() const;
    bool pathPending() const;
    bool isOnNavMesh() const;
    AgentId agentId() const { return id_; }  // its agent in NavSystem's crowd; null before it has one

    void OnActivate() override;
    void OnDeactivate() override;
    static void Reflect(TypeBuilder<NavAgent>& t);

private:
    friend class NavSystem;
    AgentId id_;
    bool warnedNoMesh_ = false;
    Vec3 syncedPosition_{0};  // where the agent last put its object
    // Turned fully toward this velocity, and the transform untouched since (its version): a
    // frame with the same velocity has nothing to turn (far agents between their turns).
    Vec3 facedVelocity_{0};
    uint32_t syncedVersion_ = 0;
    bool faced_ = false;
};

class NavSystem : public System {
public:
    SystemPlace Place() const override { return SystemPlace::Navigation; }
    static NavSystem& Get();
    static void Install();
    // Where the static walkable geometry comes from (the physics layer's static colliders).
    std::function<void(std::vector<Vec3>&, std::vector<int>&)> geometryProvider;
    // The same for a scene that is built but not yet playing (an asynchronous load), as it will
    // be once the scene starts. Without it, asynchronous loads leave the bake to the scene start.
    std::function<void(const Scene&, std::vector<Vec3>&, std::vector<int>&)> loadingGeometryProvider;
    // Where crowd detail matters (the camera), asked each frame while the crowd is bigger than
    // its full-detail budget (NavCrowdDetail); false or unset: every agent at full detail.
    std::function<bool(Vec3&)> detailFocus;
    NavCrowdDetail crowdDetail;
    NavMeshBuildSettings buildSettings;
    // Folder of the mesh cache (NavMeshCache), one file per scene file; empty: no cache. Scenes
    // made from text (tests) are never cached.
    std::string cacheFolder;
    // Threads of a bake during an asynchronous load; 0: one fewer than the hardware has (at
    // least 1, at most 8), so that the loading frames keep a core.
    int loadThreads = 0;

    // Builds the mesh for the active scene now (normally done on its first navigation phase).
    bool BuildForActiveScene();
    enum class MeshSource {
        None,      // no mesh (no walkable geometry, or the bake failed)
        Baked,     // baked when the scene started
        Cached,    // read from the cache
        Prepared,  // made during the scene's asynchronous load
    };
    MeshSource meshSource() const { return meshSource_; }
    NavMesh* Mesh() { return mesh_.get(); }
    NavCrowd* Crowd() { return crowd_.get(); }
    bool CalculatePath(Vec3 from, Vec3 to, NavPath& path);

    void Navigation(float dt) override;
    void Reset() override;

private:
    friend class NavAgent;
    friend class NavLoadTask;
    void Register(NavAgent* a);
    void Unregister(NavAgent* a);
    // A mesh an asynchronous load made, for the scene start whose geometry has this key. The
    // mesh is null when that bake failed (its error is already in the log).
    struct Prepared {
        std::uint64_t key = 0;
        std::unique_ptr<NavMesh> mesh;
        MeshSource source = MeshSource::None;
    };
    std::unique_ptr<Prepared> prepared_;
    MeshSource meshSource_ = MeshSource::None;
    std::unique_ptr<NavMesh> mesh_;
    std::unique_ptr<NavCrowd> crowd_;
    const void* builtFor_ = nullptr;
    std::vector<Ref<NavAgent>> agents_;
    std::vector<Vec3> scratchVerts_;
    std::vector<int> scratchTris_;
};

// Static path query, as game code asks it: corners into `path`, false when there is none.
struct NavQuery {
    static bool CalculatePath(Vec3 from, Vec3 to, NavPath& path) { return NavSystem::Get().CalculatePath(from, to, path); }
};

void RegisterNavTypes();

}  // namespace engine
