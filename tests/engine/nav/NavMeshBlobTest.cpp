/*
 * Tests that a baked mesh survives Serialize and Load unchanged, and that Load turns down bytes it
 * cannot use with a stated reason. The fixture bakes one level and serializes it before each test,
 * so the cases start from a valid blob and damage copies of it. Plain byte edits exercise the
 * header and checksum, while Forge unwraps the blob, edits a tile and wraps it again to reach the
 * checks behind them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <recastnavigation/DetourNavMesh.h>

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBlob.h"
#include "NavTestLevels.h"

namespace engine {
namespace {

using navtest::Doorways;

class NavMeshCache : public ::testing::Test {
protected:
    void SetUp() override {
        mesh = Doorways::Mesh();
        // A fatal failure here makes GoogleTest skip the test body, so the tests can use mesh
        // without checking it again.
        ASSERT_NE(mesh, nullptr);
        blob = mesh->Serialize();
    }

    // A blob whose tile was edited and whose checksum was then made to match, as a crafted file
    // would be: only the tile checks stand between it and Detour.
    template <class Edit>
    std::vector<std::uint8_t> Forge(Edit edit) const {
        navblob::Contents contents;
        std::string why;
        EXPECT_TRUE(navblob::Unwrap(blob, &contents, &why)) << why;
        std::vector<std::uint8_t> tile(contents.tiles[0].begin(), contents.tiles[0].end());
        dtMeshHeader header;
        std::memcpy(&header, tile.data(), sizeof header);
        // A Detour tile holds its header, then the vertices at 12 bytes each, then the polygons.
        // Section sizes are rounded up to 4 bytes, so 101 would become 104. The offset is taken
        // before edit runs, so an edit that changes the counts does not move it.
        std::uint8_t* polys = tile.data() + ((sizeof(dtMeshHeader) + 3) & ~3u) + ((12u * header.vertCount + 3) & ~3u);
        edit(header, reinterpret_cast<dtPoly*>(polys));
        std::memcpy(tile.data(), &header, sizeof header);
        contents.tiles[0] = tile;
        return navblob::Wrap(contents.params, contents.tiles);
    }

    std::unique_ptr<NavMesh> mesh;
    std::vector<std::uint8_t> blob;
};

TEST_F(NavMeshCache, RoundTripAnswersTheSamePaths) {
    std::string error;
    auto loaded = NavMesh::Load(blob, &error);
    ASSERT_NE(loaded, nullptr) << error;
    EXPECT_EQ(loaded->PolyCount(), mesh->PolyCount());
    EXPECT_EQ(loaded->Serialize(), blob);

    std::vector<glm::vec3> a, b;
    const glm::vec3 queries[][2] = {{{2, 0, 5}, {18, 0, 5}}, {{15, 0, 5}, {33, 0, 5}}, {{1, 0, 1}, {19, 0, 9}}};
    for (const auto& q : queries) {
        EXPECT_EQ(mesh->CalculatePath(q[0], q[1], a), loaded->CalculatePath(q[0], q[1], b));
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]);
    }
}

TEST_F(NavMeshCache, RefusesDamagedOrForeignBytes) {
    auto truncated = blob;
    truncated.resize(blob.size() - 7);
    auto flipped = blob;
    flipped[blob.size() / 2] ^= 0x40;
    auto foreign = blob;
    foreign[0] = 'X';
    // The checksum is not recomputed for these two version edits, yet the expected reason names
    // the version: a mismatch of versions must not be reported as damage.
    auto newerFormat = blob;
    newerFormat[4] = navblob::FormatVersion + 1;
    auto otherDetour = blob;
    otherDetour[8] = DT_NAVMESH_VERSION + 1;
    const std::vector<std::uint8_t> empty, headerOnly(blob.begin(), blob.begin() + navblob::HeaderSize);

    const auto missingVertex = Forge([](dtMeshHeader&, dtPoly* polys) { polys[0].verts[1] = 60000; });
    const auto hugePolygon = Forge([](dtMeshHeader&, dtPoly* polys) { polys[0].vertCount = 200; });
    // Detour stores a neighbour in the same tile as its index plus one, with 0 for none, so
    // polyCount itself is still valid and only larger values point past the end.
    const auto missingNeighbour = Forge([](dtMeshHeader& h, dtPoly* polys) { polys[0].neis[0] = h.polyCount + 5; });
    const auto noLinks = Forge([](dtMeshHeader& h, dtPoly*) { h.maxLinkCount = 0; });
    const auto countsLie = Forge([](dtMeshHeader& h, dtPoly*) { h.polyCount += 1; });

    const struct {
        const char* name;
        const std::vector<std::uint8_t>& bytes;
        const char* reason;
    } cases[] = {
        {"empty", empty, "shorter than its"},
        {"header only", headerOnly, "truncated"},
        {"truncated", truncated, "truncated"},
        {"flipped bit", flipped, "checksum"},
        {"foreign", foreign, "not a navigation mesh cache"},
        {"newer format", newerFormat, "format version"},
        {"other Detour", otherDetour, "Detour data version"},
        {"missing vertex", missingVertex, "missing vertex"},
        {"huge polygon", hugePolygon, "200 vertices"},
        {"missing neighbour", missingNeighbour, "missing neighbour"},
        {"no links", noLinks, "no room for links"},
        {"counts lie", countsLie, "add up to"},
    };
    for (const auto& c : cases) {
        // A fresh capture per case keeps the expected count at one line for each refusal.
        LogCapture log;
        std::string error;
        EXPECT_EQ(NavMesh::Load(c.bytes, &error), nullptr) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(log.Lines().size(), 1u) << c.name;
    }
}

TEST_F(NavMeshCache, SealsTheSpareSearchTreeNode) {
    // Left as written, the spare node is a leaf for polygon 0 at a tile's minimum corner: a
    // search box touching that corner, with no floor inside it, would still land on polygon 0.
    auto loaded = NavMesh::Load(blob);
    ASSERT_NE(loaded, nullptr);
    glm::vec3 out;
    // The box spans -1.1 to 0.1 on x and z. Both meshes are tried because the node must be sealed
    // after a bake and after a load.
    for (NavMesh* m : {mesh.get(), loaded.get()}) EXPECT_FALSE(m->FindNearest({-0.5f, 0, -0.5f}, {0.6f, 1, 0.6f}, &out));
}

}  // namespace
}  // namespace engine
