/*
 * Wraps a Detour navigation mesh so that callers can load it from bytes, write it back, and ask it
 * for nearest points and paths. Load adds logging to LoadQuiet, which unpacks and checks the
 * tiles, adds them to a new dtNavMesh and passes that to FromDetour for the query object, searcher
 * and buffers. CalculatePath snaps both ends to polygons, searches a polygon corridor between
 * them, then pulls it straight into corners. It writes into buffers kept in Impl, so two calls on
 * one mesh must not overlap.
 */
#include "engine/nav/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/common.hpp>
#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshBlob.h"
#include "engine/nav/NavPathSearch.h"
#include "engine/nav/NavQueryPoint.h"

namespace engine {

struct NavMesh::Impl {
    dtNavMesh* nav = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    std::unique_ptr<nav::PathSearcher> searcher;
    // Sized once in FromDetour and overwritten by each search; only the first search.count entries
    // are meaningful.
    std::vector<dtPolyRef> path;     // polygons of the last path
    std::vector<float> straight;     // its corners, x y z each
    int polyCount = 0;
    float agentRadius = 0.0f, agentHeight = 0.0f, agentClimb = 0.0f;

    ~Impl() {
        // The query holds a pointer to the mesh, so it goes first. Both calls accept null, which
        // covers an Impl that was only partly set up.
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(nav);
    }
};

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
NavMesh::~NavMesh() = default;

// Takes ownership of nav at once, through Impl: a failed return frees it too, so the caller must
// not. nav must be non-null and already hold its tiles, since the sizes below are counted here
// only.
std::unique_ptr<NavMesh> NavMesh::FromDetour(dtNavMesh* nav, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->nav = nav;
    const dtNavMesh& mesh = *nav;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        // Unused tile slots have no header.
        if (!tile || !tile->header) continue;
        impl->polyCount += tile->header->polyCount;
        impl->agentRadius = tile->header->walkableRadius;
        impl->agentHeight = tile->header->walkableHeight;
        impl->agentClimb = tile->header->walkableClimb;
    }
    // A search visits each polygon at most once and a path holds each at most once; Detour's
    // node indices are 16-bit.
    const int nodes = std::clamp(impl->polyCount + 1, 2048, 65534);
    // 300 polygons still get 2048 nodes, 10000 get 10001, and a mesh of 65533 or more gets 65534.
    impl->query = dtAllocNavMeshQuery();
    if (!impl->query || dtStatusFailed(impl->query->init(nav, nodes))) {
        if (error) *error = "NavMesh: Detour could not make a query object for the mesh.";
        return nullptr;
    }
    impl->searcher = std::make_unique<nav::PathSearcher>(*nav);
    impl->path.resize(static_cast<std::size_t>(nodes));
    // A path of n polygons crosses n - 1 shared edges, each giving at most one corner, plus the
    // start and the end: 3 polygons need up to 4 corners, or 12 floats.
    impl->straight.resize(3 * (static_cast<std::size_t>(nodes) + 1));
    return std::unique_ptr<NavMesh>(new NavMesh(std::move(impl)));
}

std::vector<std::uint8_t> NavMesh::Serialize() const {
    const dtNavMesh& mesh = *impl_->nav;
    std::vector<std::span<const std::uint8_t>> tiles;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        // These spans point into the mesh's own tile memory, so the mesh must stay unchanged until
        // Wrap returns.
        if (tile && tile->header && tile->data) tiles.emplace_back(tile->data, static_cast<std::size_t>(tile->dataSize));
    }
    return navblob::Wrap(*mesh.getParams(), tiles);
}

std::unique_ptr<NavMesh> NavMesh::Load(std::span<const std::uint8_t> bytes, std::string* error) {
    std::string why;
    auto mesh = LoadQuiet(bytes, &why);
    if (!mesh) {
        Log::Error(why);
        if (error) *error = why;
    }
    return mesh;
}

std::unique_ptr<NavMesh> NavMesh::LoadQuiet(std::span<const std::uint8_t> bytes, std::string* error) {
    auto refuse = [&](const std::string& why) -> std::unique_ptr<NavMesh> {
        if (error) *error = "NavMesh::Load: " + why + "; bake the navigation mesh again and rewrite the cache.";
        return nullptr;
    };
    navblob::Contents contents;
    std::string why;
    if (!navblob::Unwrap(bytes, &contents, &why)) return refuse(why);
    if (contents.tiles.empty()) return refuse("the cache holds no tiles");

    dtNavMesh* nav = dtAllocNavMesh();
    if (!nav || dtStatusFailed(nav->init(&contents.params))) {
        dtFreeNavMesh(nav);
        return refuse("Detour refused the cache's tile grid");
    }
    for (std::size_t i = 0; i < contents.tiles.size(); ++i) {
        const auto tile = contents.tiles[i];
        // Detour wants its own aligned copy, which the mesh then owns.
        auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(std::max<std::size_t>(tile.size(), 4)), DT_ALLOC_PERM));
        // An empty tile still asks for 4 bytes, so null here means a failed allocation and not a
        // request for nothing.
        if (!data) {
            dtFreeNavMesh(nav);
            return refuse("out of memory for " + std::to_string(tile.size()) + " bytes");
        }
        if (!tile.empty()) std::memcpy(data, tile.data(), tile.size());
        // Must come before addTile, which takes the counts in the tile's header at their word when
        // it sets pointers into the buffer.
        if (!navblob::CheckTile(data, tile.size(), contents.params, &why)) {
            dtFree(data);
            dtFreeNavMesh(nav);
            return refuse("tile " + std::to_string(i) + ": " + why);
        }
        navblob::SealBvTree(data, tile.size());
        // DT_TILE_FREE_DATA hands data to the mesh only when addTile succeeds; on failure it is
        // still ours to free.
        if (dtStatusFailed(nav->addTile(data, static_cast<int>(tile.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            dtFreeNavMesh(nav);
            return refuse("Detour refused tile " + std::to_string(i) + " (a second tile in the same place?)");
        }
    }
    // From here FromDetour owns nav, even if it fails.
    return FromDetour(nav, error);
}

bool NavMesh::FindNearest(glm::vec3 p, glm::vec3 halfExtents, glm::vec3* out) {
    if (!nav::SaneQueryPoint(p, "NavMesh::FindNearest")) return false;
    const glm::vec3 ext = glm::abs(halfExtents);
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success with a zero ref when no polygon lies in the box, so both are tested.
    // out is left untouched on false.
    if (dtStatusFailed(impl_->query->findNearestPoly(&p.x, &ext.x, &impl_->filter, &ref, nearest)) || ref == 0)
        return false;
    if (out) *out = {nearest[0], nearest[1], nearest[2]};
    return true;
}

PathStatus NavMesh::CalculatePath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners) {
    // Cleared first, so every Invalid return leaves the list empty.
    corners.clear();
    if (!nav::SaneQueryPoint(from, "NavMesh::CalculatePath") || !nav::SaneQueryPoint(to, "NavMesh::CalculatePath"))
        return PathStatus::Invalid;
    Impl& m = *impl_;
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    // The statuses can be ignored: a failed lookup leaves the ref at 0, which is tested below.
    m.query->findNearestPoly(&from.x, &queryHalfExtents_.x, &m.filter, &startRef, start);
    m.query->findNearestPoly(&to.x, &queryHalfExtents_.x, &m.filter, &endRef, end);
    if (startRef == 0 || endRef == 0) return PathStatus::Invalid;

    nav::PathSearch search;
    if (!m.searcher->Search(*m.query, startRef, start, endRef, end, m.path, &search)) return PathStatus::Invalid;
    int ncorners = 0;
    // The corners run to search.end, the end point the search reports, which need not be the
    // snapped end when the path is partial.
    if (dtStatusFailed(m.query->findStraightPath(start, search.end, m.path.data(), search.count, m.straight.data(), nullptr, nullptr,
                                                 &ncorners, static_cast<int>(m.straight.size() / 3), 0)))
        return PathStatus::Invalid;
    corners.resize(static_cast<std::size_t>(ncorners));
    for (int i = 0; i < ncorners; ++i) corners[i] = {m.straight[3 * i], m.straight[3 * i + 1], m.straight[3 * i + 2]};
    return search.partial ? PathStatus::Partial : PathStatus::Complete;
}

// Sets the search box CalculatePath uses for both ends; FindNearest takes its own. Negative
// extents count as positive.
void NavMesh::SetQueryHalfExtents(glm::vec3 halfExtents) {
    const glm::vec3 ext = glm::abs(halfExtents);
    if (!std::isfinite(ext.x) || !std::isfinite(ext.y) || !std::isfinite(ext.z)) {
        Log::Error("NavMesh::SetQueryHalfExtents: the extents are not numbers; keeping the previous ones.");
        return;
    }
    queryHalfExtents_ = ext;
}

int NavMesh::PolyCount() const { return impl_->polyCount; }
float NavMesh::AgentRadius() const { return impl_->agentRadius; }
float NavMesh::AgentHeight() const { return impl_->agentHeight; }
float NavMesh::AgentMaxClimb() const { return impl_->agentClimb; }
dtNavMesh* NavMesh::Detour() const { return impl_->nav; }

}  // namespace engine
