#pragma once
// The path search shared by NavMesh queries and crowd agents.
//
// Detour's own findPath looks every polygon up in a hash and recomputes each portal as it
// expands; here the polygons are numbered densely and every portal's midpoint is computed once.
// The search is Detour's, step for step: A* over polygons (a polygon entered across a tile
// border is a node of its own per border side, as in Detour), a node's position is the midpoint
// of the portal it was first reached through, costs are distances between those points, the
// heuristic is the straight distance to the target scaled by 0.999. Only polygons with a flag set
// are walked (Detour's default filter).
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

namespace engine::nav {

struct PathSearch {
    int count = 0;         // polygons in the path
    bool partial = false;  // the target is unreachable
    float end[3] = {};     // where the path ends: the target, or the reachable point nearest to it
};

class PathSearcher {
public:
    // The mesh must not change while the searcher lives.
    explicit PathSearcher(const dtNavMesh& nav);

    // Shortest path over the polygons from start to target. When the target cannot be reached
    // the path leads to the reachable point nearest to it. False when no path starts at all.
    bool Search(const dtNavMeshQuery& query, dtPolyRef startRef, const float* startPos, dtPolyRef endRef,
                const float* endPos, std::span<dtPolyRef> path, PathSearch* out);

    int PolyCount() const { return static_cast<int>(refs_.size()); }

private:
    struct Edge {
        int node;  // neighbour polygon * StatesPerPoly + the tile side crossed (0 inside a tile)
        float mid[3];
    };
    static constexpr int StatesPerPoly = 4;
    enum : std::uint8_t { Unseen = 0, Open = 1, Closed = 2 };

    int IndexOf(dtPolyRef ref) const;
    void Touch(int n);
    int PathTo(int n, std::span<dtPolyRef> path) const;

    const dtNavMesh& nav_;
    std::vector<int> tileBase_;  // first polygon number of each tile slot, -1 when empty
    std::vector<dtPolyRef> refs_;
    std::vector<std::uint32_t> edgeStart_;
    std::vector<Edge> edges_;

    // Search state, stamped so that a search need not clear it; one node fits a cache line.
    struct Node {
        std::uint32_t seen = 0;  // the stamp of the search that last reached it
        std::uint8_t state = Unseen;
        int parent = -1;
        float cost = 0.0f, total = 0.0f;
        float pos[3] = {};
    };
    std::uint32_t stamp_ = 0;
    std::vector<Node> nodes_;   // polygon * StatesPerPoly + state
    std::vector<int> touched_;
    std::vector<std::pair<float, int>> heap_;
};

}  // namespace engine::nav
