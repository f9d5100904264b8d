// Bakes a tiled navigation mesh with Recast, each tile in the order of Recast's own tiled
// sample: height field, walkable filters, compact field, erosion, regions, contours, polygons,
// height detail, Detour tile.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBlob.h"

namespace engine {
namespace {

static_assert(sizeof(glm::vec3) == 3 * sizeof(float), "verts are handed to Recast as packed floats");

// Keeps Recast's last error so the caller learns which stage failed and why.
class BuildContext : public rcContext {
public:
    // true switches logging on; without it rcContext would drop messages before they reach doLog.
    BuildContext() : rcContext(true) {}
    std::string lastError;

protected:
    // A later error replaces an earlier one, and warnings and progress messages are dropped. The
    // string is unguarded, so threads must not share a context; BakeTile makes its own for each
    // tile.
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<std::size_t>(len));
    }
};

// Recast's objects have to go back through Recast's own free functions. unique_ptr does not call a
// deleter for null, so a failed allocation needs no special case.
struct RecastFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastFree>;

// A grid beyond this many columns is a mistake of scale (a stray vertex, a cell size in
// centimetres), not a school.
constexpr double MaxGridColumns = 16384.0 * 16384.0;
// Detour's 32-bit polygon references leave this many bits for tile and polygon numbers.
constexpr int MaxTileAndPolyBits = 22;

// Returns the first complaint, or an empty string when there is none. The float tests are written
// as !(x > 0) and not as x <= 0 because comparisons with NaN are false, so this form refuses NaN
// too.
std::string CheckSettings(const NavMeshBuildSettings& s) {
    auto bad = [](const char* field, double value, const char* want) {
        char line[160];
        std::snprintf(line, sizeof line, "NavMeshBuildSettings::%s is %g; it must be %s", field, value, want);
        return std::string(line);
    };
    if (!(s.agentRadius > 0.0f)) return bad("agentRadius", s.agentRadius, "> 0");
    if (!(s.agentHeight > 0.0f)) return bad("agentHeight", s.agentHeight, "> 0");
    if (!(s.agentMaxClimb >= 0.0f)) return bad("agentMaxClimb", s.agentMaxClimb, ">= 0");
    if (!(s.agentMaxSlope > 0.0f && s.agentMaxSlope < 90.0f)) return bad("agentMaxSlope", s.agentMaxSlope, "in (0, 90) degrees");
    if (!(s.cellSize >= 0.0f)) return bad("cellSize", s.cellSize, ">= 0 (0 derives it)");
    if (!(s.cellHeight >= 0.0f)) return bad("cellHeight", s.cellHeight, ">= 0 (0 derives it)");
    if (!(s.edgeMaxLength >= 0.0f)) return bad("edgeMaxLength", s.edgeMaxLength, ">= 0");
    if (!(s.edgeMaxError > 0.0f)) return bad("edgeMaxError", s.edgeMaxError, "> 0");
    if (s.regionMinSize < 0) return bad("regionMinSize", s.regionMinSize, ">= 0");
    if (s.regionMergeSize < 0) return bad("regionMergeSize", s.regionMergeSize, ">= 0");
    if (s.vertsPerPoly < 3 || s.vertsPerPoly > DT_VERTS_PER_POLYGON) return bad("vertsPerPoly", s.vertsPerPoly, "3 to 6");
    if (!(s.detailSampleDistance >= 0.0f)) return bad("detailSampleDistance", s.detailSampleDistance, ">= 0");
    if (!(s.detailSampleMaxError >= 0.0f)) return bad("detailSampleMaxError", s.detailSampleMaxError, ">= 0");
    if (s.tileSize < 16 || s.tileSize > 1024) return bad("tileSize", s.tileSize, "16 to 1024 cells");
    if (s.buildThreads < 0) return bad("buildThreads", s.buildThreads, ">= 0");
    // Recast keeps walkable height and climb in a byte of voxels and the radius below 128.
    const float ch = s.ResolvedCellHeight();
    // Rounded the same way as in BuildQuiet, so the limits apply to the very numbers Recast will
    // get. At a cell height of 0.25 an agent 70 high would need 280 voxels and is refused.
    if (std::ceil(s.agentHeight / ch) > 255.0f || std::floor(s.agentMaxClimb / ch) > 255.0f ||
        std::ceil(s.agentRadius / s.ResolvedCellSize()) > 127.0f)
        return "NavMeshBuildSettings: the agent is too large for the cell size; raise cellSize/cellHeight or leave them 0";
    return {};
}

// The rest of the bake indexes verts through tris and casts both sizes to int without looking
// again, so it depends on this having passed.
std::string CheckGeometry(std::span<const glm::vec3> verts, std::span<const int> tris) {
    if (tris.empty() || verts.empty())
        return "no walkable geometry (0 triangles); pass the floor tops and obstacle boxes as triangles";
    if (tris.size() % 3 != 0)
        return "the triangle index list has " + std::to_string(tris.size()) + " entries, not a multiple of 3";
    // Vertices are limited to a third of the int range because a vertex's floats are found at 3 *
    // index, computed as an int.
    if (verts.size() > static_cast<std::size_t>(INT32_MAX / 3) || tris.size() > static_cast<std::size_t>(INT32_MAX))
        return "the geometry is too large for one mesh";
    for (std::size_t i = 0; i < tris.size(); ++i)
        if (tris[i] < 0 || static_cast<std::size_t>(tris[i]) >= verts.size())
            return "triangle " + std::to_string(i / 3) + " names vertex " + std::to_string(tris[i]) + " of " +
                   std::to_string(verts.size());
    // Vertices that no triangle uses are checked as well, since the level's bounds are taken over
    // all of them: one stray point would stretch the grid.
    for (std::size_t i = 0; i < verts.size(); ++i)
        if (!(std::fabs(verts[i].x) <= 1e6f && std::fabs(verts[i].y) <= 1e6f && std::fabs(verts[i].z) <= 1e6f))
            return "vertex " + std::to_string(i) + " is not a number or lies beyond 1e6 m";
    return {};
}

// Recast puts a floor's surface at the top of its voxel, up to a cell height above the real
// floor (a whole cell when the floor lies on a voxel boundary). Lower the grid's origin so the
// largest walkable triangle, the main floor, lies just under a boundary: its surface then comes
// out at its true height.
float GridFloor(std::span<const glm::vec3> verts, std::span<const int> tris, const std::vector<unsigned char>& areas,
                float lowest, float ch) {
    float bestArea = -1.0f, floorY = lowest;
    for (std::size_t t = 0; t < areas.size(); ++t) {
        if (!areas[t]) continue;
        const glm::vec3 a = verts[tris[3 * t]], b = verts[tris[3 * t + 1]], c = verts[tris[3 * t + 2]];
        // Twice the area seen from above. The factor is the same for each triangle, so it does not
        // affect the comparison; of equal areas the first one wins.
        const float area = std::fabs((b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x));
        if (area > bestArea) {
            bestArea = area;
            // On a sloped triangle this is the mean height of its corners.
            floorY = (a.y + b.y + c.y) / 3.0f;
        }
    }
    // Puts the floor 0.99 of a cell above the origin. Rounding up to the voxel's top then adds
    // only a hundredth of a cell, and the small gap keeps float error from pushing the floor into
    // the next voxel.
    const float origin = floorY - 0.99f * ch;
    // Takes off whole cells until nothing lies below the origin, which leaves the floor's place
    // within its cell unchanged. With ch 0.1, the floor at 0 and the lowest vertex at -0.25, the
    // origin starts at -0.099; that is 1.51 cells too high, so two come off, giving -0.299. The
    // floor is then 2.99 cells up, rounds to 3 and comes out at 0.001.
    return origin - std::ceil(std::max(origin - lowest, 0.0f) / ch) * ch;
}

// Lets a failure be a single return statement. It does not log, because BuildQuiet may run off the
// main thread, and it frees nothing: tiles and mesh have to be released before the call.
std::unique_ptr<NavMesh> Refuse(const std::string& why, std::string* error) {
    if (error) *error = "NavMesh::Build: " + why + ".";
    return nullptr;
}

// Raise when a change to the bake changes the meshes it makes: caches keyed before are rebaked.
constexpr std::uint64_t BakeRevision = 1;

// Each call carries on from h, so the order and the width of the values are part of the key;
// reordering the calls makes existing caches miss.
struct KeyHash {
    std::uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a 64
    void Bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 0x100000001b3ull;
        }
    }
    // Hashes the raw bytes of v, so T must have no padding. It also means that 0.0 and -0.0 give
    // different keys although they compare equal.
    template <class T>
    void Value(T v) { Bytes(&v, sizeof v); }
};

// What every tile shares.
struct Bake {
    rcConfig cfg{};  // the whole level's bounds and the voxel and agent values
    // The pointers and the span borrow from BuildQuiet's arguments and locals. Once
    // SortTrianglesIntoTiles is done nothing writes to the bake any more, which is why the workers
    // can read it without a lock.
    const NavMeshBuildSettings* settings = nullptr;
    const float* verts = nullptr;
    int vertCount = 0;
    std::span<const int> tris;
    // One entry per triangle, 0 where it is not walkable.
    const std::vector<unsigned char>* areas = nullptr;
    int tilesX = 0, tilesZ = 0;
    std::vector<std::vector<int>> tileTris;  // triangles touching each tile, with its border
};

// There are three outcomes: data set, data null with no error (an empty tile), and data null with
// an error. The block comes from Detour's allocator and has no destructor here, so it must be
// given to a mesh or released with dtFree.
struct TileData {
    unsigned char* data = nullptr;  // null: nothing walkable in the tile
    int size = 0;
    int polys = 0;
    std::string error;
};

// Bakes one tile. Its height field reaches a border beyond the tile so that erosion and
// regions near the edge see the neighbouring geometry; the border is cut off again.
TileData BakeTile(const Bake& bake, int tx, int tz, std::vector<int>& indices, std::vector<unsigned char>& areas) {
    TileData out;
    BuildContext ctx;
    // Used only before the tile is packed, so the result it returns still has null data and leaves
    // nothing to free.
    auto failed = [&](const char* stage) {
        out.error = "Recast failed to " + std::string(stage) + " in tile (" + std::to_string(tx) + ", " +
                    std::to_string(tz) + ")";
        if (!ctx.lastError.empty()) out.error += " (" + ctx.lastError + ")";
        return out;
    };
    const NavMeshBuildSettings& s = *bake.settings;
    // The height bounds and voxel sizes stay those of the whole level. All tiles therefore share
    // the same height steps, and their edges can meet.
    rcConfig cfg = bake.cfg;
    cfg.tileSize = s.tileSize;
    // Erosion also eats into the rim of the field, by walkableRadius cells; the 3 extra keep that
    // damage clear of the tile itself. With a radius of 2 the border is 5, and a tile of 64 cells
    // gets a field 74 wide. SortTrianglesIntoTiles works with the same sum, so the two must change
    // together.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + 2 * cfg.borderSize;
    cfg.height = cfg.width;
    const float tileWorld = cfg.tileSize * cfg.cs, border = cfg.borderSize * cfg.cs;
    cfg.bmin[0] = bake.cfg.bmin[0] + tx * tileWorld - border;
    cfg.bmin[2] = bake.cfg.bmin[2] + tz * tileWorld - border;
    cfg.bmax[0] = bake.cfg.bmin[0] + (tx + 1) * tileWorld + border;
    cfg.bmax[2] = bake.cfg.bmin[2] + (tz + 1) * tileWorld + border;

    const std::vector<int>& mine = bake.tileTris[static_cast<std::size_t>(tz * bake.tilesX + tx)];
    bool anyWalkable = false;
    // The buffers belong to the worker and keep their capacity from one tile to the next.
    indices.clear();
    areas.clear();
    for (int t : mine) {
        // The indices still refer to the shared vertex array, so no vertices are copied. areas is
        // filled in step, one entry per triangle.
        indices.insert(indices.end(), bake.tris.begin() + 3 * t, bake.tris.begin() + 3 * t + 3);
        areas.push_back((*bake.areas)[static_cast<std::size_t>(t)]);
        anyWalkable |= areas.back() != 0;
    }
    // Solid triangles alone cannot yield a polygon, so the costly stages are skipped; null data
    // without an error counts as an empty tile.
    if (!anyWalkable) return out;

    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return failed("create the height field");
    // Triangles that are not walkable go in as well, with area 0: they are what blocks the floor.
    if (!rcRasterizeTriangles(&ctx, bake.verts, bake.vertCount, indices.data(), areas.data(),
                              static_cast<int>(areas.size()), *solid, cfg.walkableClimb))
        return failed("rasterise the triangles");
    // Steps the child can climb stay walkable; ledges, and spans under low ceilings, do not.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return failed("compact the height field");
    // The later stages read only the compact field. Letting the large height field go now matters
    // because several tiles bake at once.
    solid.reset();
    // From here on the agent can be treated as a point, since the walkable edge has moved in by
    // its radius.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return failed("erode the walkable area");
    // Stays false for a partition value outside the enum, which then ends as a failed build
    // instead of an empty tile.
    bool regions = false;
    switch (s.partition) {
        case NavPartition::Watershed:
            // Only the watershed method grows its regions from the distance field, so the other
            // two cases skip this step.
            if (!rcBuildDistanceField(&ctx, *chf)) return failed("build the distance field");
            regions = rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
            break;
        case NavPartition::Monotone:
            regions = rcBuildRegionsMonotone(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
            break;
        case NavPartition::Layers:
            // Takes no merge area, so regionMergeSize has no effect with this partition.
            regions = rcBuildLayerRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea);
            break;
    }
    if (!regions) return failed("build regions");

    RecastPtr<rcContourSet> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return failed("trace contours");
    // Erosion and the minimum region size can leave nothing of a tile that had walkable triangles.
    // That is an empty tile, not an error.
    if (contours->nconts == 0) return out;
    RecastPtr<rcPolyMesh> polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys)) return failed("build polygons");
    if (polys->npolys == 0) return out;
    RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    // Takes its heights from the compact field, so chf has to live until here.
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return failed("build the height detail");

    // Detour's default filter passes only polygons with a flag set.
    for (int i = 0; i < polys->npolys; ++i) {
        polys->flags[i] = 1;
        // A single area number for all polygons lets Detour charge the same cost per metre
        // everywhere.
        polys->areas[i] = 0;
    }
    // The pointers set below are only borrowed: dtCreateNavMeshData copies everything into one
    // block, so polys and detail may be freed on return.
    dtNavMeshCreateParams params{};
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // These three are in world units, unlike the voxel counts of the same names in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    // Detour finds a tile's neighbours by these numbers, so they must be its place in the grid
    // that starts at the mesh's origin. Detour's tile y runs along world z.
    params.tileX = tx;
    params.tileY = tz;
    params.tileLayer = 0;
    // Recast has already taken the border off these bounds. Those in cfg still include it and
    // would shift the tile's vertices by the border's width.
    rcVcopy(params.bmin, polys->bmin);
    rcVcopy(params.bmax, polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, &out.data, &out.size)) {
        out.error = "Detour could not pack tile (" + std::to_string(tx) + ", " + std::to_string(tz) + ") with " +
                    std::to_string(polys->npolys) + " polygons and " + std::to_string(polys->nverts) +
                    " vertices (at most 65535); lower tileSize";
        return out;
    }
    // Done while the block is still this thread's own, before a mesh takes it over.
    navblob::SealBvTree(out.data, static_cast<std::size_t>(out.size));
    out.polys = polys->npolys;
    return out;
}

// Each triangle goes to every tile its bounds (widened by a tile border) touch.
void SortTrianglesIntoTiles(Bake& bake) {
    const float tileWorld = bake.settings->tileSize * bake.cfg.cs;
    const float border = (bake.cfg.walkableRadius + 3) * bake.cfg.cs;
    bake.tileTris.assign(static_cast<std::size_t>(bake.tilesX * bake.tilesZ), {});
    const int nt = static_cast<int>(bake.tris.size() / 3);
    // Triangles are visited in order, so each tile's list is ascending and its input does not
    // depend on the thread count. The test uses bounding rectangles, so a long diagonal triangle
    // is also listed in tiles it never crosses, which costs time but does no harm.
    for (int t = 0; t < nt; ++t) {
        float minX = INFINITY, maxX = -INFINITY, minZ = INFINITY, maxZ = -INFINITY;
        for (int k = 0; k < 3; ++k) {
            const float* v = &bake.verts[3 * bake.tris[3 * t + k]];
            minX = std::min(minX, v[0]);
            maxX = std::max(maxX, v[0]);
            minZ = std::min(minZ, v[2]);
            maxZ = std::max(maxZ, v[2]);
        }
        // The widened bounds stick out of the grid at the level's rim: a position just below the
        // origin gives tile -1, which the clamp turns into 0.
        auto tile = [&](float world, float origin, int count) {
            return std::clamp(static_cast<int>(std::floor((world - origin) / tileWorld)), 0, count - 1);
        };
        // With tiles 16 wide, a border of 1 and the origin at 0, a triangle from x = 14 to 15.5
        // widens to 13 to 16.5 and goes to tiles 0 and 1, although it lies wholly in tile 0.
        const int x0 = tile(minX - border, bake.cfg.bmin[0], bake.tilesX), x1 = tile(maxX + border, bake.cfg.bmin[0], bake.tilesX);
        const int z0 = tile(minZ - border, bake.cfg.bmin[2], bake.tilesZ), z1 = tile(maxZ + border, bake.cfg.bmin[2], bake.tilesZ);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) bake.tileTris[static_cast<std::size_t>(z * bake.tilesX + x)].push_back(t);
    }
}

// The bits needed to number count things, after rounding up to a power of two: 100 becomes 128 and
// needs 7, while 1 needs none.
int BitsFor(int count) { return static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(std::max(count, 1))))); }

}  // namespace

// A new setting that shapes the mesh has to be added here too, or a cache baked with its old value
// passes for current. Both sizes are hashed ahead of the data, so moving bytes from one list to
// the other changes the key.
std::uint64_t NavMesh::BakeKey(std::span<const glm::vec3> verts, std::span<const int> tris,
                               const NavMeshBuildSettings& s) {
    KeyHash k;
    k.Value(BakeRevision);
    k.Value(std::uint32_t{DT_NAVMESH_VERSION});
    k.Value(static_cast<std::uint64_t>(verts.size()));
    k.Value(static_cast<std::uint64_t>(tris.size()));
    k.Bytes(verts.data(), verts.size_bytes());
    k.Bytes(tris.data(), tris.size_bytes());
    // Field by field: padding bytes would make equal settings hash apart.
    for (float f : {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight,
                    s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance, s.detailSampleMaxError})
        k.Value(f);
    for (int i : {s.regionMinSize, s.regionMergeSize, s.vertsPerPoly, static_cast<int>(s.partition), s.tileSize}) k.Value(i);
    return k.h;
}

// Collects the reason in a local string so that it reaches the log even when the caller passed no
// error.
std::unique_ptr<NavMesh> NavMesh::Build(std::span<const glm::vec3> verts, std::span<const int> tris,
                                        const NavMeshBuildSettings& settings, std::string* error) {
    std::string why;
    auto mesh = BuildQuiet(verts, tris, settings, &why);
    if (!mesh) {
        Log::Error(why);
        if (error) *error = why;
    }
    return mesh;
}

// Works in stages: check the input, mark the walkable triangles, fix the grid, bake the tiles on
// several threads, then join them into one mesh on the calling thread. Once the tiles are baked,
// each way out has to free those that no mesh has taken.
std::unique_ptr<NavMesh> NavMesh::BuildQuiet(std::span<const glm::vec3> verts, std::span<const int> tris,
                                             const NavMeshBuildSettings& settings, std::string* error,
                                             NavBuildControl* control) {
    if (std::string why = CheckSettings(settings); !why.empty()) return Refuse(why, error);
    if (std::string why = CheckGeometry(verts, tris); !why.empty()) return Refuse(why, error);

    Bake bake;
    bake.settings = &settings;
    bake.verts = reinterpret_cast<const float*>(verts.data());
    bake.vertCount = static_cast<int>(verts.size());
    bake.tris = tris;
    const int nt = static_cast<int>(tris.size() / 3);

    rcConfig& cfg = bake.cfg;
    cfg.cs = settings.ResolvedCellSize();
    cfg.ch = settings.ResolvedCellHeight();
    cfg.walkableSlopeAngle = settings.agentMaxSlope;
    // Rounding goes against the agent: height and radius up, climb down, so that the mesh does not
    // promise a passage it cannot use. With a cell height of 0.2, a height of 1.5 becomes 8 voxels
    // and a climb of 0.5 becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(settings.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = settings.edgeMaxError;
    // The setting is the side of a square and Recast wants its area in cells: 8 gives 64.
    cfg.minRegionArea = settings.regionMinSize * settings.regionMinSize;
    cfg.mergeRegionArea = settings.regionMergeSize * settings.regionMergeSize;
    cfg.maxVertsPerPoly = settings.vertsPerPoly;
    // A distance below 0.9 cells becomes 0, which turns the extra height samples off.
    cfg.detailSampleDist = settings.detailSampleDistance < 0.9f ? 0.0f : cfg.cs * settings.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * settings.detailSampleMaxError;

    // Has to start zeroed, because rcMarkWalkableTriangles writes only the entries of triangles it
    // finds walkable.
    std::vector<unsigned char> areas(static_cast<std::size_t>(nt), 0);
    {
        BuildContext ctx;
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, bake.verts, bake.vertCount, tris.data(), nt, areas.data());
    }
    if (std::count(areas.begin(), areas.end(), 0) == nt)
        return Refuse("no walkable geometry: none of the " + std::to_string(nt) + " triangles faces up within " +
                          std::to_string(int(cfg.walkableSlopeAngle)) +
                          " degrees; floors must be wound counter-clockwise seen from above",
                      error);
    bake.areas = &areas;

    rcCalcBounds(bake.verts, bake.vertCount, cfg.bmin, cfg.bmax);
    // Needs the areas from above and the lowest height from rcCalcBounds. It must come before the
    // height check and the baking, as both use the lowered origin.
    cfg.bmin[1] = GridFloor(verts, tris, areas, cfg.bmin[1], cfg.ch);
    // Computed in double because the product can exceed an int before the limit gets to reject it:
    // 100000 by 100000 columns are 1e10.
    const double columns = std::ceil((double(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs) *
                           std::ceil((double(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs);
    if (columns > MaxGridColumns || (double(cfg.bmax[1]) - cfg.bmin[1]) / cfg.ch > RC_SPAN_MAX_HEIGHT)
        return Refuse("the geometry spans " + std::to_string(cfg.bmax[0] - cfg.bmin[0]) + " x " +
                          std::to_string(cfg.bmax[1] - cfg.bmin[1]) + " x " + std::to_string(cfg.bmax[2] - cfg.bmin[2]) +
                          " m, too large for cells of " + std::to_string(cfg.cs) + " x " + std::to_string(cfg.ch) +
                          " m; check for stray vertices or raise cellSize",
                      error);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Rounds up so that a last, partly filled tile is counted: 130 columns in tiles of 64 give 193
    // / 64 = 3.
    bake.tilesX = (cfg.width + settings.tileSize - 1) / settings.tileSize;
    bake.tilesZ = (cfg.height + settings.tileSize - 1) / settings.tileSize;
    const int tileCount = bake.tilesX * bake.tilesZ;
    SortTrianglesIntoTiles(bake);

    // Tiles are independent: bake them on several threads, each with its own scratch.
    std::vector<TileData> tiles(static_cast<std::size_t>(tileCount));
    // Hands out each index once, so each slot of tiles is written by a single thread and needs no
    // lock. The count runs past tileCount as the workers finish, which the loop condition absorbs.
    std::atomic<int> next{0};
    if (control) control->tilesTotal = tileCount;
    auto worker = [&] {
        std::vector<int> indices;
        std::vector<unsigned char> tileAreas;
        for (int i = next++; i < tileCount; i = next++) {
            // Seen only between tiles: a tile already being baked is finished first, so stopping
            // can take as long as one tile.
            if (control && control->cancel) break;
            // Tiles are numbered row by row, as in tileTris: with 5 tiles along x, index 7 is tile
            // (2, 1).
            tiles[static_cast<std::size_t>(i)] = BakeTile(bake, i % bake.tilesX, i / bake.tilesX, indices, tileAreas);
            if (control) ++control->tilesDone;
        }
    };
    // hardware_concurrency may return 0 when the number is unknown, hence the floor of 1.
    const int hardware = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int threads = std::clamp(settings.buildThreads > 0 ? settings.buildThreads : std::min(hardware, 8), 1, tileCount);
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A page has no threads (nor its library std::jthread): the tiles bake here, one by one.
    (void)threads;
    worker();
#else
    {
        std::vector<std::jthread> pool;
        // Starts at 1 because the calling thread works too. The jthreads join when pool goes out
        // of scope, so all the workers have finished before tiles is read below.
        for (int i = 1; i < threads; ++i) pool.emplace_back(worker);
        worker();
    }
#endif

    // Frees only what is still held here: a tile taken over by the mesh has had its data set to
    // null, and dtFree ignores null.
    auto freeTiles = [&] {
        for (TileData& t : tiles) dtFree(t.data);
    };
    // Once cancel is raised the result is dropped, even if the last tile had just been finished.
    // The text skips Refuse and its prefix, so callers can compare it with the bare word.
    if (control && control->cancel) {
        freeTiles();
        if (error) *error = "cancelled";
        return nullptr;
    }
    int baked = 0, maxPolys = 0;
    for (const TileData& t : tiles) {
        // Errors are looked up in grid order, so with several failed tiles the one reported does
        // not depend on which thread was first.
        if (!t.error.empty()) {
            const std::string why = t.error;
            freeTiles();
            return Refuse(why, error);
        }
        if (t.data) {
            ++baked;
            // Detour uses one polygon limit for all tiles, so the fullest tile sets it.
            maxPolys = std::max(maxPolys, t.polys);
        }
    }
    if (baked == 0) {
        freeTiles();
        return Refuse("no walkable area is left once walls are kept " + std::to_string(settings.agentRadius) +
                          " m away and islands under " + std::to_string(settings.regionMinSize) +
                          " cells across are dropped; check the floor's size and winding",
                      error);
    }
    // 1000 tiles need 10 bits and 5000 polygons need 13; together that is 23, one too many.
    if (BitsFor(tileCount) + BitsFor(maxPolys) > MaxTileAndPolyBits) {
        freeTiles();
        return Refuse(std::to_string(tileCount) + " tiles of up to " + std::to_string(maxPolys) +
                          " polygons do not fit Detour's 32-bit polygon references; raise tileSize or cellSize",
                      error);
    }

    dtNavMeshParams params{};
    rcVcopy(params.orig, cfg.bmin);
    params.tileWidth = params.tileHeight = settings.tileSize * cfg.cs;
    // Counts the whole grid, including empty tiles that are never added.
    params.maxTiles = tileCount;
    params.maxPolys = maxPolys;
    dtNavMesh* nav = dtAllocNavMesh();
    if (!nav || dtStatusFailed(nav->init(&params))) {
        freeTiles();
        // Accepts null, so a failed allocation and a failed init share this way out.
        dtFreeNavMesh(nav);
        return Refuse("Detour could not set up a mesh of " + std::to_string(tileCount) + " tiles", error);
    }
    for (TileData& t : tiles) {
        if (!t.data) continue;
        // With DT_TILE_FREE_DATA the mesh owns the block, but only once addTile has succeeded.
        // That is why the pointer is cleared after the call and not before.
        if (dtStatusFailed(nav->addTile(t.data, t.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            freeTiles();  // tiles already added are the mesh's; the rest are still ours
            dtFreeNavMesh(nav);
            return Refuse("Detour refused a baked tile", error);
        }
        t.data = nullptr;
    }
    // All tile data now belongs to nav, so there is nothing left to free here.
    return FromDetour(nav, error);
}

}  // namespace engine
