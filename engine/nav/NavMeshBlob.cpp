/*
 * Packs the tiles of a Detour mesh into one byte blob and takes such a blob apart again, refusing
 * malformed input with a worded reason. Wrap and Unwrap mirror each other field by field, so a
 * change to one needs the same change in the other. Unwrap vouches only for the envelope and hands
 * out views of the tiles; CheckTile then has to pass a tile before Detour may have it. CheckTile
 * and SealBvTree both start from Layout, which turns the counts in a tile's header into section
 * pointers. No state is kept between calls.
 */
#include "engine/nav/NavMeshBlob.h"

#include <climits>
#include <cmath>
#include <cstring>

#include <recastnavigation/DetourNavMesh.h>

namespace engine::navblob {
namespace {

// Shifting the bytes out, instead of copying the integer, makes the file independent of the host's
// byte order: 0x564E4453 is written as 53 44 4E 56.
void PutU32(std::uint8_t* out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutU64(std::uint8_t* out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// The cast comes before the shift: a bare byte would be promoted to int, and a value of 128 or
// more shifted by 24 would run into the sign bit. Reading byte by byte also means in needs no
// alignment.
std::uint32_t GetU32(const std::uint8_t* in) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    return v;
}
std::uint64_t GetU64(const std::uint8_t* in) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    return v;
}

// Rounds up to a multiple of 4: 5, 6 and 7 give 8, and 8 stays 8.
constexpr std::size_t Align4(std::size_t x) { return (x + 3) & ~std::size_t{3}; }
constexpr std::size_t ParamsSize = 32;  // 5 floats, 3 counts
constexpr int MaxTileCoordinate = 32767;

bool Finite(const float* v, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// The result is false every time, so a check can refuse in a single return statement. With a null
// why the text is dropped, which SealBvTree relies on.
bool Fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

// Where each section of a tile starts, in the order Detour's addTile lays them out.
struct TileLayout {
    // A copy, while the pointers below lead into the tile's own bytes and are good only as long as
    // those stay in place.
    dtMeshHeader header;
    const float* verts;
    const dtPoly* polys;
    const dtPolyDetail* detailMeshes;
    const float* detailVerts;
    const unsigned char* detailTris;
    const dtBVNode* bvTree;
    const dtOffMeshConnection* offMeshCons;
};

// False when the counts are out of range or do not add up to exactly size bytes.
bool Layout(const unsigned char* data, std::size_t size, TileLayout* out, std::string* why) {
    if (size < sizeof(dtMeshHeader)) return Fail(why, "the tile is shorter than its header");
    dtMeshHeader& h = out->header;
    std::memcpy(&h, data, sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC) return Fail(why, "the tile does not start with Detour's magic");
    if (h.version != DT_NAVMESH_VERSION)
        return Fail(why, "the tile is Detour data version " + std::to_string(h.version) + ", this build reads " +
                             std::to_string(DT_NAVMESH_VERSION));
    if (h.x < 0 || h.x > MaxTileCoordinate || h.y < 0 || h.y > MaxTileCoordinate || h.layer != 0)
        return Fail(why, "the tile's grid place is out of range");
    // The cap keeps the byte sums below from wrapping: 1 << 24 vertices of 12 bytes come to about
    // 201 MB. Negative counts have to go as well, since n() would turn them into huge sizes.
    const int counts[] = {h.polyCount,       h.vertCount,      h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                          h.detailTriCount, h.bvNodeCount, h.offMeshConCount, h.offMeshBase};
    for (int c : counts)
        if (c < 0 || c > (1 << 24)) return Fail(why, "a count in the tile header is out of range");
    if (h.polyCount < 1) return Fail(why, "the tile has no polygons");
    if (h.maxLinkCount < 1) return Fail(why, "the tile has no room for links");  // addTile writes links[max - 1]

    std::size_t offset = Align4(sizeof(dtMeshHeader));
    // Gives the place of the next section and moves past it, padding included. The calls below
    // must therefore keep Detour's order, and a section nobody reads still has to be stepped over.
    auto section = [&](std::size_t bytes) {
        const unsigned char* p = data + offset;
        offset += Align4(bytes);
        return p;
    };
    const auto n = [](int c) { return static_cast<std::size_t>(c); };
    // Sections are only dereferenced after the total has been checked against size.
    out->verts = reinterpret_cast<const float*>(section(sizeof(float) * 3 * n(h.vertCount)));
    out->polys = reinterpret_cast<const dtPoly*>(section(sizeof(dtPoly) * n(h.polyCount)));
    // No pointer is kept because Detour fills in the links itself when it adds the tile; the call
    // only moves the offset past their room.
    section(sizeof(dtLink) * n(h.maxLinkCount));
    out->detailMeshes = reinterpret_cast<const dtPolyDetail*>(section(sizeof(dtPolyDetail) * n(h.detailMeshCount)));
    out->detailVerts = reinterpret_cast<const float*>(section(sizeof(float) * 3 * n(h.detailVertCount)));
    out->detailTris = section(4 * n(h.detailTriCount));
    out->bvTree = reinterpret_cast<const dtBVNode*>(section(sizeof(dtBVNode) * n(h.bvNodeCount)));
    out->offMeshCons = reinterpret_cast<const dtOffMeshConnection*>(section(sizeof(dtOffMeshConnection) * n(h.offMeshConCount)));
    // The sum has to match exactly, so a header that claims less than the tile holds is refused
    // too. INT_MAX is the limit because addTile takes the size as an int.
    if (offset != size || size > static_cast<std::size_t>(INT_MAX))
        return Fail(why, "the tile's sections add up to " + std::to_string(offset) + " bytes but it holds " +
                             std::to_string(size));
    return true;
}

}  // namespace

// Empty input gives the starting constant. Changing the arithmetic calls for a new FormatVersion,
// otherwise older caches are reported as corrupt instead of outdated.
std::uint64_t Checksum(std::span<const std::uint8_t> data) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (std::uint8_t b : data) {
        hash ^= b;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// The header stays blank until the end, because it records the size and checksum of a payload that
// grows with each tile. The tiles are stored as given, without a check.
std::vector<std::uint8_t> Wrap(const dtNavMeshParams& params, const std::vector<std::span<const std::uint8_t>>& tiles) {
    std::vector<std::uint8_t> out(HeaderSize + ParamsSize);
    std::uint8_t* p = out.data() + HeaderSize;
    const float floats[] = {params.orig[0], params.orig[1], params.orig[2], params.tileWidth, params.tileHeight};
    for (float f : floats) {
        // The float's bits travel as an integer, so the value comes back exactly and follows the
        // file's byte order.
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        PutU32(p, bits);
        p += 4;
    }
    // These are the last uses of p: it points into out, and the resize calls in the loop may move
    // that buffer.
    PutU32(p, static_cast<std::uint32_t>(params.maxTiles));
    PutU32(p + 4, static_cast<std::uint32_t>(params.maxPolys));
    PutU32(p + 8, static_cast<std::uint32_t>(tiles.size()));
    for (const auto& tile : tiles) {
        const std::size_t at = out.size();
        // The stored length is the unpadded one, and the padding is zeroed so that equal meshes
        // give equal bytes. A tile of 10 bytes takes 4 + 12 = 16.
        out.resize(at + 4 + Align4(tile.size()), 0);
        PutU32(out.data() + at, static_cast<std::uint32_t>(tile.size()));
        if (!tile.empty()) std::memcpy(out.data() + at + 4, tile.data(), tile.size());
    }
    // Taken after the last resize, since an earlier span could be left pointing at freed memory.
    const std::span<const std::uint8_t> payload(out.data() + HeaderSize, out.size() - HeaderSize);
    PutU32(out.data(), Magic);
    PutU32(out.data() + 4, FormatVersion);
    PutU32(out.data() + 8, static_cast<std::uint32_t>(DT_NAVMESH_VERSION));
    PutU32(out.data() + 12, static_cast<std::uint32_t>(payload.size()));
    PutU64(out.data() + 16, Checksum(payload));
    return out;
}

// The versions are tested before the size and the checksum, so an outdated cache is reported as
// outdated and not as damaged. On false, out may be partly filled. On success its tiles point into
// blob, which has to outlive them.
bool Unwrap(std::span<const std::uint8_t> blob, Contents* out, std::string* why) {
    if (blob.size() < HeaderSize)
        return Fail(why, "the cache is " + std::to_string(blob.size()) + " bytes, shorter than its " +
                             std::to_string(HeaderSize) + "-byte header");
    const std::uint8_t* p = blob.data();
    if (GetU32(p) != Magic) return Fail(why, "the bytes are not a navigation mesh cache");
    const std::uint32_t format = GetU32(p + 4);
    if (format != FormatVersion)
        return Fail(why, "the cache has format version " + std::to_string(format) + ", this build reads version " +
                             std::to_string(FormatVersion));
    const std::uint32_t detourVersion = GetU32(p + 8);
    if (detourVersion != static_cast<std::uint32_t>(DT_NAVMESH_VERSION))
        return Fail(why, "the cache holds Detour data version " + std::to_string(detourVersion) +
                             ", this build reads " + std::to_string(DT_NAVMESH_VERSION));
    const std::uint32_t size = GetU32(p + 12);
    if (size != blob.size() - HeaderSize)
        return Fail(why, "the cache says it holds " + std::to_string(size) + " bytes of mesh but has " +
                             std::to_string(blob.size() - HeaderSize) + " (truncated or padded)");
    const auto payload = blob.subspan(HeaderSize);
    if (Checksum(payload) != GetU64(p + 16)) return Fail(why, "the cache is corrupt (checksum mismatch)");
    // A matching checksum does not make this redundant: a payload of 8 bytes can carry a correct
    // one, and the reads below go up to byte 32.
    if (payload.size() < ParamsSize) return Fail(why, "the cache has no tile grid");

    dtNavMeshParams& params = out->params;
    float floats[5];
    for (int i = 0; i < 5; ++i) {
        const std::uint32_t bits = GetU32(payload.data() + 4 * i);
        std::memcpy(&floats[i], &bits, 4);
    }
    std::memcpy(params.orig, floats, sizeof params.orig);
    params.tileWidth = floats[3];
    params.tileHeight = floats[4];
    // A stored value above INT_MAX turns negative in this cast and is caught by the < 1 test
    // below.
    params.maxTiles = static_cast<int>(GetU32(payload.data() + 20));
    params.maxPolys = static_cast<int>(GetU32(payload.data() + 24));
    const std::uint32_t count = GetU32(payload.data() + 28);
    // The negated comparisons make NaN fail. The origin's height only has to be finite, while x
    // and z are also held within 1e6.
    if (!Finite(params.orig, 3) || !(std::fabs(params.orig[0]) <= 1e6f && std::fabs(params.orig[2]) <= 1e6f) ||
        !(params.tileWidth > 0.01f && params.tileWidth < 1e5f) || !(params.tileHeight > 0.01f && params.tileHeight < 1e5f))
        return Fail(why, "the cache's tile grid is not a grid");
    if (params.maxTiles < 1 || params.maxTiles > (1 << 16) || params.maxPolys < 1 || params.maxPolys > (1 << 16) ||
        count > static_cast<std::uint32_t>(params.maxTiles))
        return Fail(why, "the cache's tile counts are out of range");

    out->tiles.clear();
    std::size_t at = ParamsSize;
    for (std::uint32_t i = 0; i < count; ++i) {
        // at never passes payload.size(), so the subtraction cannot wrap; comparing at + 4 with
        // the size would lose that guarantee.
        if (payload.size() - at < 4) return Fail(why, "the cache ends inside tile " + std::to_string(i));
        const std::size_t tileSize = GetU32(payload.data() + at);
        at += 4;
        if (payload.size() - at < Align4(tileSize)) return Fail(why, "the cache ends inside tile " + std::to_string(i));
        out->tiles.push_back(payload.subspan(at, tileSize));
        at += Align4(tileSize);
    }
    if (at != payload.size()) return Fail(why, "the cache has bytes after its last tile");
    return true;
}

// Layout has to come first: it proves that the sections lie inside data, and the loops below read
// them on that strength. The order of the loops matters as well, since the height detail check
// uses polygon vertex counts that the polygon loop has already bounded.
bool CheckTile(const unsigned char* data, std::size_t size, const dtNavMeshParams& params, std::string* why) {
    TileLayout t;
    if (!Layout(data, size, &t, why)) return false;
    const dtMeshHeader& h = t.header;
    if (h.polyCount > params.maxPolys)
        return Fail(why, "the tile has " + std::to_string(h.polyCount) + " polygons, more than the mesh's " +
                             std::to_string(params.maxPolys));

    // A flat tile may have equal lowest and highest y, but it needs a real extent in x and z.
    if (!Finite(h.bmin, 3) || !Finite(h.bmax, 3) || !(h.bmin[0] < h.bmax[0]) || !(h.bmin[1] <= h.bmax[1]) ||
        !(h.bmin[2] < h.bmax[2]))
        return Fail(why, "the tile's bounds are not a box");
    // Detour scales query boxes by bvQuantFactor to compare them with the tree's nodes, so it must
    // be positive when there is a tree; without one any finite value will do.
    if (!std::isfinite(h.walkableHeight) || !std::isfinite(h.walkableRadius) || !std::isfinite(h.walkableClimb) ||
        !std::isfinite(h.bvQuantFactor) || (h.bvNodeCount > 0 && !(h.bvQuantFactor > 0.0f)))
        return Fail(why, "the tile's agent or tree values are not numbers");
    if (!Finite(t.verts, 3 * static_cast<std::size_t>(h.vertCount)) ||
        !Finite(t.detailVerts, 3 * static_cast<std::size_t>(h.detailVertCount)))
        return Fail(why, "the tile has vertices that are not numbers");

    // Ground polygons come first, off-mesh links after, as dtCreateNavMeshData writes them.
    if (static_cast<long long>(h.offMeshBase) + h.offMeshConCount != h.polyCount || h.detailMeshCount < h.offMeshBase)
        return Fail(why, "the tile's polygon sections disagree");
    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly& p = t.polys[i];
        const bool ground = i < h.offMeshBase;
        const unsigned type = p.getType();
        if (type != (ground ? DT_POLYTYPE_GROUND : DT_POLYTYPE_OFFMESH_CONNECTION))
            return Fail(why, "polygon " + std::to_string(i) + " has the wrong type");
        // Also keeps j below inside the fixed arrays verts and neis. An off-mesh link is stored as
        // a polygon with just its two ends.
        if (ground ? (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON) : p.vertCount != 2)
            return Fail(why, "polygon " + std::to_string(i) + " has " + std::to_string(p.vertCount) + " vertices");
        for (int j = 0; j < p.vertCount; ++j) {
            if (p.verts[j] >= h.vertCount) return Fail(why, "polygon " + std::to_string(i) + " names a missing vertex");
            // 0 marks an edge without a neighbour. In a tile of 8 polygons the value 8 names
            // polygon 7 and passes, while 9 is refused.
            const unsigned short nei = p.neis[j];
            // Inside the tile: an index plus one. Across a tile border: the side, one of 0, 2, 4, 6.
            if ((nei & DT_EXT_LINK) ? ((nei & ~DT_EXT_LINK) > 6 || (nei & 1)) : (nei != 0 && nei - 1 >= h.polyCount))
                return Fail(why, "polygon " + std::to_string(i) + " names a missing neighbour");
        }
    }
    for (int i = 0; i < h.offMeshBase; ++i) {
        const dtPolyDetail& d = t.detailMeshes[i];
        const int polyVerts = t.polys[i].vertCount;
        // The bases are unsigned values read from the tile; adding in long long keeps one near the
        // top of its range from wrapping round to a small sum that would pass.
        if (static_cast<long long>(d.vertBase) + d.vertCount > h.detailVertCount ||
            static_cast<long long>(d.triBase) + d.triCount > h.detailTriCount || d.triCount == 0)
            return Fail(why, "the height detail of polygon " + std::to_string(i) + " is out of range");
        bool boundary = false;
        for (unsigned k = 0; k < d.triCount; ++k) {
            const unsigned char* tri = t.detailTris + 4 * (static_cast<std::size_t>(d.triBase) + k);
            // Indices below polyVerts mean the polygon's own corners, the ones after them its
            // extra detail vertices. A quad with 2 extra vertices may use 0 to 5.
            for (int e = 0; e < 3; ++e)
                if (tri[e] >= polyVerts + d.vertCount)
                    return Fail(why, "the height detail of polygon " + std::to_string(i) + " names a missing vertex");
            // The fourth byte holds two bits per edge: edge 0 in bits 0 and 1, edge 1 in bits 2
            // and 3, edge 2 in bits 4 and 5. A value of 4 thus marks edge 1 as border.
            for (int e = 0; e < 3; ++e)
                if ((tri[3] >> (e * 2)) & DT_DETAIL_EDGE_BOUNDARY) boundary = true;
        }
        // For a point outside the polygon Detour looks for the closest place on the detail's
        // border edges, and it counts on finding at least one.
        if (!boundary) return Fail(why, "the height detail of polygon " + std::to_string(i) + " has no border");
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        // A leaf holds a ground polygon's index; a branch holds, negated, how many nodes to skip
        // when its box is missed. Of 10 nodes, number 7 may hold -3, which lands exactly on the
        // end, but not -4.
        const int idx = t.bvTree[i].i;
        if (idx >= 0 ? idx >= h.offMeshBase : -static_cast<long long>(idx) > h.bvNodeCount - i)
            return Fail(why, "the tile's search tree is out of range");
    }
    for (int i = 0; i < h.offMeshConCount; ++i) {
        const dtOffMeshConnection& c = t.offMeshCons[i];
        // The links must be in the same order as their polygons: link i belongs to polygon
        // offMeshBase + i. The six floats of pos are the two end points.
        if (c.poly != h.offMeshBase + i || !Finite(c.pos, 6) || !std::isfinite(c.rad) || c.rad < 0.0f)
            return Fail(why, "off-mesh link " + std::to_string(i) + " is malformed");
    }
    return true;
}

void SealBvTree(unsigned char* data, std::size_t size) {
    TileLayout t;
    if (!Layout(data, size, &t, nullptr)) return;
    const dtMeshHeader& h = t.header;
    // A tree over n polygons has n leaves and n - 1 branches, yet 2n nodes are reserved: 3
    // polygons fill 5 of 6. Any other count means there is no spare node to mark.
    if (h.bvNodeCount < 2 || h.bvNodeCount != 2 * h.offMeshBase) return;
    auto* last = const_cast<dtBVNode*>(&t.bvTree[h.bvNodeCount - 1]);
    // All fields are compared, not just i, because a real leaf for polygon 0 also has i == 0.
    const bool zero = last->i == 0 && last->bmin[0] == 0 && last->bmin[1] == 0 && last->bmin[2] == 0 &&
                      last->bmax[0] == 0 && last->bmax[1] == 0 && last->bmax[2] == 0;
    // Whether or not a query box overlaps this node, the walk moves on by one and ends. CheckTile
    // accepts it, as 1 does not exceed the one node left.
    if (zero) last->i = -1;  // a branch that skips one node: the end of the tree
}

}  // namespace engine::navblob
