#pragma once
// A baked navigation mesh and the path queries the game asks of it.
//
// Geometry comes in as a triangle soup in world space (y up). A triangle is walkable when its
// normal (v1 - v0) x (v2 - v0) points up within the slope limit: seen from above, floor
// triangles are wound counter-clockwise (the OpenGL front-face order). Everything else that is
// passed (box sides, box bottoms, tops too high to climb onto) is solid and cuts the floor, so
// walls are plain boxes and doorways are gaps between them. NavGeometry builds correctly wound
// floors and boxes.
//
// Heights: the mesh lies on the largest floor at its true height; other floor levels come out
// up to one cell height (NavMeshBuildSettings) above theirs. The edge of the walkable area keeps
// the agent radius (and at most one cell more) from walls.
//
// Queries use scratch buffers of the mesh: one thread at a time.
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/nav/NavMeshBuildSettings.h"

class dtNavMesh;

namespace engine {

enum class PathStatus {
    Complete,  // the path reaches the target
    Partial,   // the target is unreachable; the path ends at the reachable point nearest to it
    Invalid,   // no path: the start or the target is not on the mesh
};

// Lets another thread follow a bake and stop it.
struct NavBuildControl {
    std::atomic<bool> cancel{false};  // raised: tiles not yet begun are skipped and the bake gives null
    std::atomic<int> tilesDone{0};
    std::atomic<int> tilesTotal{0};   // 0 until the tile grid is known
};

class NavMesh {
public:
    // Bakes a mesh. Returns null, with the reason in *error (when given) and in the log, when
    // the input is malformed or leaves nothing walkable.
    static std::unique_ptr<NavMesh> Build(std::span<const glm::vec3> verts, std::span<const int> tris,
                                          const NavMeshBuildSettings& settings = {},
                                          std::string* error = nullptr);
    // Build for other threads: nothing goes to the log (it belongs to the main thread); the
    // reason comes back in *error. A cancelled bake returns null with "cancelled".
    static std::unique_ptr<NavMesh> BuildQuiet(std::span<const glm::vec3> verts, std::span<const int> tris,
                                               const NavMeshBuildSettings& settings, std::string* error,
                                               NavBuildControl* control = nullptr);
    // A hash of everything a bake reads: the triangles, the settings that shape the mesh (not
    // the thread count) and the revision of the bake code. Equal keys bake equal meshes.
    static std::uint64_t BakeKey(std::span<const glm::vec3> verts, std::span<const int> tris,
                                 const NavMeshBuildSettings& settings);

    // A cache of a baked mesh, so a scene load need not bake again. Load refuses (null and the
    // reason) anything Serialize of this build did not write: other formats, truncated or
    // corrupted bytes, a different Detour data version.
    std::vector<std::uint8_t> Serialize() const;
    static std::unique_ptr<NavMesh> Load(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
    // Load without writing to the log, for other threads.
    static std::unique_ptr<NavMesh> LoadQuiet(std::span<const std::uint8_t> bytes, std::string* error);

    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // The point on the mesh nearest to p, among the polygons that reach into the box
    // p +- halfExtents (so it may lie a little outside the box). False when there is none; *out is
    // then left alone.
    bool FindNearest(glm::vec3 p, glm::vec3 halfExtents, glm::vec3* out);

    // Corners of the shortest walkable path: corners[0] is the start put on the mesh, the last is
    // the end. Start and target are put on the mesh within QueryHalfExtents(). The vector is
    // cleared and refilled; once it has the capacity nothing is allocated. Invalid leaves it empty.
    PathStatus CalculatePath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners);

    // How far from the mesh a query point may be and still count as on it (half sizes of a box).
    glm::vec3 QueryHalfExtents() const { return queryHalfExtents_; }
    void SetQueryHalfExtents(glm::vec3 halfExtents);

    int PolyCount() const;
    // The agent the mesh was baked for.
    float AgentRadius() const;
    float AgentHeight() const;
    float AgentMaxClimb() const;

    // For code that drives Detour directly (the crowd, benchmarks, debug drawing).
    dtNavMesh* Detour() const;

private:
    struct Impl;
    explicit NavMesh(std::unique_ptr<Impl> impl);
    static std::unique_ptr<NavMesh> FromDetour(dtNavMesh* nav, std::string* error);

    std::unique_ptr<Impl> impl_;
    glm::vec3 queryHalfExtents_{1.0f, 2.0f, 1.0f};
};

}  // namespace engine
