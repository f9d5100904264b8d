/*
 * Tests baking a navigation mesh from triangles and finding paths across it. The build tests feed
 * small hand-made geometry to NavMesh::Build and check either the resulting surface or the reason
 * for refusal. The path tests mostly share the Doorways level and inspect the corners that
 * CalculatePath writes into the caller's vector, with CrossingZ and PathLength measuring that
 * polyline. One larger test bakes a pseudo-random level and compares the results with Detour's own
 * query on the same mesh.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/core/Log.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMesh.h"
#include "NavTestLevels.h"

namespace engine {
namespace {

using navtest::Doorways;

// Where the path crosses the plane x = wallX, or NaN when it does not.
float CrossingZ(const std::vector<glm::vec3>& corners, float wallX) {
    for (std::size_t i = 1; i < corners.size(); ++i) {
        const glm::vec3 p = corners[i - 1], q = corners[i];
        // The product is zero or negative when the ends lie on opposite sides of the plane or one
        // touches it. A segment running inside the plane is skipped, as it would divide by zero.
        // From (8, 4) to (12, 6) in x and z with wallX 9, the result is 4 + 2 * 1 / 4 = 4.5.
        if ((p.x - wallX) * (q.x - wallX) <= 0.0f && p.x != q.x) return p.z + (q.z - p.z) * (wallX - p.x) / (q.x - p.x);
    }
    // Comparisons with NaN are false, so a path that misses the wall fails the range checks made
    // on the result.
    return NAN;
}

float PathLength(const std::vector<glm::vec3>& corners) {
    float length = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
    return length;
}

TEST(NavMeshBuild, FloorWoundCounterClockwiseFromAboveIsWalkable) {
    NavGeometry g;
    g.AddFloor(0, 0, 10, 10, 0);
    auto mesh = NavMesh::Build(g.Verts(), g.Tris());
    ASSERT_NE(mesh, nullptr);
    glm::vec3 onMesh;
    EXPECT_TRUE(mesh->FindNearest({5, 0.5f, 5}, {0.1f, 1, 0.1f}, &onMesh));
    EXPECT_NEAR(onMesh.y, 0.0f, 0.01f) << "the surface lies on the floor, not a voxel above it";
    // The floor's edge is kept an agent radius away.
    ASSERT_TRUE(mesh->FindNearest({0.05f, 0, 5}, {1, 1, 1}, &onMesh));
    // The query point is only 0.05 from the edge, outside the walkable area, so the answer is the
    // mesh's own border: between 0.35 and 0.535 here.
    EXPECT_GE(onMesh.x, 0.35f);
    EXPECT_LE(onMesh.x, 0.35f + 0.175f + 0.01f) << "the radius, and at most one cell more";
    EXPECT_NEAR(mesh->AgentRadius(), 0.35f, 1e-6f);
}

TEST(NavMeshBuild, RefusesGeometryWithNothingWalkable) {
    NavGeometry clockwise;
    clockwise.AddFloor(0, 0, 10, 10, 0);
    // Swapping the last two corners of a triangle reverses its winding and leaves its shape alone.
    for (std::size_t i = 0; i < clockwise.tris.size(); i += 3) std::swap(clockwise.tris[i + 1], clockwise.tris[i + 2]);
    NavGeometry wallOnly;  // one upright quad
    wallOnly.verts = {{0, 0, 0}, {0, 3, 0}, {5, 3, 0}, {5, 0, 0}};
    wallOnly.tris = {0, 1, 2, 0, 2, 3};
    NavGeometry steep;  // a 60-degree ramp
    // Rising 8.66 over a run of 5 gives a slope of 60 degrees. The winding still faces up, so the
    // refusal must come from the slope limit and not from the winding.
    steep.verts = {{0, 0, 0}, {0, 0, 5}, {5, 8.66f, 5}, {5, 8.66f, 0}};
    steep.tris = {0, 1, 2, 0, 2, 3};
    NavGeometry pillarTop;  // a walkable top too small to stand on once walls are kept away
    // The top reaches 0.3 from its centre, less than the default agent radius of 0.35, so keeping
    // away from the edges leaves nothing.
    pillarTop.AddBox({0, 0.2f, 0}, {0.3f, 0.2f, 0.3f});
    NavGeometry badIndex;
    badIndex.AddFloor(0, 0, 10, 10, 0);
    // Index 4 is the second corner of triangle 1, which is the triangle the error has to name.
    badIndex.tris[4] = 7;
    NavGeometry ragged;
    ragged.AddFloor(0, 0, 10, 10, 0);
    ragged.tris.pop_back();
    NavGeometry notANumber;
    notANumber.AddFloor(0, 0, 10, 10, 0);
    notANumber.verts[2].x = NAN;

    const struct {
        const char* name;
        // The unnamed empty geometry in the first case lives as long as the array, because
        // aggregate initialization with braces extends a temporary bound to a reference member.
        const NavGeometry& geometry;
        const char* reason;
    } cases[] = {
        {"empty", NavGeometry{}, "no walkable geometry"},
        {"clockwise floor", clockwise, "counter-clockwise"},
        {"upright wall", wallOnly, "faces up"},
        {"steep ramp", steep, "45 degrees"},
        {"pillar top", pillarTop, "no walkable area is left"},
        {"index out of range", badIndex, "triangle 1 names vertex 7"},
        {"ragged index list", ragged, "multiple of 3"},
        {"vertex not a number", notANumber, "vertex 2"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        std::string error;
        EXPECT_EQ(NavMesh::Build(c.geometry.Verts(), c.geometry.Tris(), {}, &error), nullptr) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(log.Lines().size(), 1u) << c.name;
    }
}

TEST(NavMeshBuild, RefusesSettingsThatCannotBake) {
    NavGeometry g;
    g.AddFloor(0, 0, 10, 10, 0);
    NavMeshBuildSettings noRadius;
    noRadius.agentRadius = 0;
    NavMeshBuildSettings flatSlope;
    flatSlope.agentMaxSlope = 90;
    NavMeshBuildSettings tinyCells;  // 3 m agent in 1 cm voxels overflows Recast's byte counts
    // 3 / 0.01 is 300 voxels, more than the 255 a byte can hold.
    tinyCells.agentHeight = 3;
    tinyCells.cellSize = 0.01f;
    for (const auto& s : {noRadius, flatSlope, tinyCells}) {
        std::string error;
        EXPECT_EQ(NavMesh::Build(g.Verts(), g.Tris(), s, &error), nullptr);
        EXPECT_NE(error.find("NavMeshBuildSettings"), std::string::npos) << error;
    }
}

// A box low enough to step onto joins the floor; a tall one cuts it.
TEST(NavMeshBuild, BoxesCutTheFloorUnlessLowEnoughToClimb) {
    const struct {
        float height;
        bool straight;
    } cases[] = {{0.3f, true}, {2.0f, false}};
    for (const auto& c : cases) {
        NavGeometry g;
        g.AddFloor(0, 0, 20, 10, 0);
        // Centring the box at half its height stands it on the floor. It covers z 2 to 8 of a
        // floor 10 deep, leaving 2 m free on both sides, so a path exists even when the box blocks
        // the straight line.
        g.AddBox({10, c.height * 0.5f, 5}, {1, c.height * 0.5f, 3});
        auto mesh = NavMesh::Build(g.Verts(), g.Tris());
        ASSERT_NE(mesh, nullptr);
        std::vector<glm::vec3> corners;
        EXPECT_EQ(mesh->CalculatePath({2, 0, 5}, {18, 0, 5}, corners), PathStatus::Complete) << c.height;
        EXPECT_EQ(corners.size() == 2, c.straight) << "box height " << c.height << ", " << corners.size() << " corners";
    }
}

TEST(NavPath, BendsThroughTheDoorwaysNotTheWalls) {
    auto mesh = Doorways::Mesh();
    ASSERT_NE(mesh, nullptr);
    std::vector<glm::vec3> corners;
    ASSERT_EQ(mesh->CalculatePath({2, 0, 5}, {18, 0, 5}, corners), PathStatus::Complete);
    ASSERT_GT(corners.size(), 2u);
    EXPECT_NEAR(glm::distance(corners.front(), glm::vec3(2, 0, 5)), 0.0f, 0.05f);
    EXPECT_NEAR(glm::distance(corners.back(), glm::vec3(18, 0, 5)), 0.0f, 0.05f);

    // The guidance arrow's second corner is the near edge of doorway A, not the target behind it.
    const glm::vec3 second = corners[1];
    EXPECT_LT(second.x, Doorways::WallA);
    EXPECT_GT(second.x, Doorways::WallA - 1.0f);
    EXPECT_GT(second.z, Doorways::DoorAMinZ);
    EXPECT_LT(second.z, Doorways::DoorAMaxZ);

    const float zA = CrossingZ(corners, Doorways::WallA);
    const float zB = CrossingZ(corners, Doorways::WallB);
    EXPECT_GE(zA, Doorways::DoorAMinZ);
    EXPECT_LE(zA, Doorways::DoorAMaxZ);
    EXPECT_GE(zB, Doorways::DoorBMinZ);
    EXPECT_LE(zB, Doorways::DoorBMaxZ);
    // The straight line between the two points is only 16 long.
    EXPECT_GT(PathLength(corners), 19.0f) << "the detours to both doorways";
}

TEST(NavPath, UnreachableTargetsArePartialOrInvalid) {
    auto mesh = Doorways::Mesh(/*island=*/true);
    ASSERT_NE(mesh, nullptr);
    std::vector<glm::vec3> corners;

    // The island: walk as far as the main floor allows, to its east edge.
    EXPECT_EQ(mesh->CalculatePath({15, 0, 5}, {33, 0, 5}, corners), PathStatus::Partial);
    ASSERT_GE(corners.size(), 2u);
    // The main floor ends at x = 20 and the mesh stops an agent radius short of it; the tolerance
    // leaves room for rounding to cells.
    EXPECT_NEAR(corners.back().x, 20.0f - 0.35f, 0.3f);
    EXPECT_NEAR(corners.back().z, 5.0f, 0.3f);

    const struct {
        const char* name;
        glm::vec3 from, to;
    } invalid[] = {
        {"start off the mesh", {50, 0, 50}, {18, 0, 5}},
        {"target in the void", {2, 0, 5}, {50, 0, 50}},
        {"start high above the floor", {2, 5, 5}, {18, 0, 5}},
    };
    for (const auto& c : invalid) {
        // Stale corners are put in first, so the check below proves that an invalid query clears
        // the vector.
        corners.assign(3, glm::vec3(1));
        EXPECT_EQ(mesh->CalculatePath(c.from, c.to, corners), PathStatus::Invalid) << c.name;
        EXPECT_TRUE(corners.empty()) << c.name;
    }
}

TEST(NavPath, NonFiniteInputIsRefusedWithOneLineEach) {
    auto mesh = Doorways::Mesh();
    ASSERT_NE(mesh, nullptr);
    // Capturing starts after the bake, so only the lines logged by the queries count.
    LogCapture log;
    std::vector<glm::vec3> corners;
    EXPECT_EQ(mesh->CalculatePath({NAN, 0, 5}, {18, 0, 5}, corners), PathStatus::Invalid);
    // 1e30 is finite, but its square overflows a float, so it has to be refused like NaN and
    // infinity.
    EXPECT_EQ(mesh->CalculatePath({2, 0, 5}, {1e30f, 0, 5}, corners), PathStatus::Invalid);
    glm::vec3 out(7);
    EXPECT_FALSE(mesh->FindNearest({2, INFINITY, 5}, {1, 1, 1}, &out));
    EXPECT_EQ(out, glm::vec3(7));
    EXPECT_EQ(log.Lines().size(), 3u);
}

TEST(NavPath, ReusesTheCallersBuffer) {
    auto mesh = Doorways::Mesh();
    ASSERT_NE(mesh, nullptr);
    std::vector<glm::vec3> corners;
    corners.reserve(64);
    const glm::vec3* storage = corners.data();
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(mesh->CalculatePath({2, 0, 5 + i}, {18, 0, 5 - i}, corners), PathStatus::Complete);
        // An unchanged pointer and capacity show that no query reallocated or swapped the vector's
        // storage.
        EXPECT_EQ(corners.data(), storage);
        EXPECT_EQ(corners.capacity(), 64u);
    }
}

// The mesh runs its own copy of Detour's search (numbered polygons, portals computed once): it
// must find the very paths findPath finds, and end unreachable ones at least as near the target.
TEST(NavPath, SearchMatchesDetoursFindPath) {
    NavGeometry g;
    g.AddFloor(0, 0, 60, 40, 0);
    g.AddFloor(70, 0, 80, 10, 0);  // an island
    unsigned seed = 7;
    // A linear congruential generator with a fixed seed repeats the same number sequence on every
    // run. Unsigned overflow wraps by definition, and the shift binds before the mask, giving 0 to
    // 65535.
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8 & 0xffff; };
    for (int i = 0; i < 60; ++i)
        g.AddBox({2 + next() % 56, 1, 2 + next() % 36}, {0.3f + (next() % 30) * 0.1f, 1, 0.3f + (next() % 30) * 0.1f});
    auto mesh = NavMesh::Build(g.Verts(), g.Tris());
    ASSERT_NE(mesh, nullptr);

    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    // The query keeps a pointer to the mesh's Detour data, so mesh must outlive it.
    ASSERT_TRUE(dtStatusSucceed(query->init(mesh->Detour(), 4096)));
    const dtQueryFilter filter;
    std::vector<dtPolyRef> polys(4096);
    std::vector<float> straight(3 * 4096);
    std::vector<glm::vec3> corners;
    int compared = 0, partial = 0;
    for (int i = 0; i < 300; ++i) {
        // Points fall on x 0 to 79 and z 0 to 39, which covers the main floor, the gap from 60 to
        // 70 and the island, so reachable, unreachable and invalid pairs can all turn up.
        const glm::vec3 a(next() % 80, 0, next() % 40), b(next() % 80, 0, next() % 40);
        const PathStatus status = mesh->CalculatePath(a, b, corners);
        // Searching with the mesh's own extents snaps both ends as CalculatePath does; other
        // extents could pick different polygons and make the comparison meaningless.
        const glm::vec3 ext = mesh->QueryHalfExtents();
        dtPolyRef ra = 0, rb = 0;
        float pa[3], pb[3];
        query->findNearestPoly(&a.x, &ext.x, &filter, &ra, pa);
        query->findNearestPoly(&b.x, &ext.x, &filter, &rb, pb);
        if (!ra || !rb) {
            EXPECT_EQ(status, PathStatus::Invalid);
            continue;
        }
        int n = 0, ns = 0;
        ASSERT_TRUE(dtStatusSucceed(query->findPath(ra, rb, pa, pb, &filter, polys.data(), &n, 4096)));
        // When findPath cannot reach the goal it still succeeds and returns the path to the
        // polygon nearest to it, so a last polygon other than rb marks a partial path.
        const bool detourPartial = polys[n - 1] != rb;
        ASSERT_EQ(status, detourPartial ? PathStatus::Partial : PathStatus::Complete) << i;
        if (detourPartial) {
            float detourEnd[3];
            query->closestPointOnPoly(polys[n - 1], pb, detourEnd, nullptr);
            // Only an upper bound is checked, since the mesh may end closer to the target than
            // Detour does.
            EXPECT_LE(glm::distance(corners.back(), glm::vec3(pb[0], pb[1], pb[2])),
                      dtVdist(detourEnd, pb) + 1e-3f) << "path " << i;
            ++partial;
            continue;
        }
        query->findStraightPath(pa, pb, polys.data(), n, straight.data(), nullptr, nullptr, &ns, 4096);
        float detourLength = 0.0f;
        for (int k = 1; k < ns; ++k) detourLength += dtVdist(&straight[3 * (k - 1)], &straight[3 * k]);
        // The tolerance scales with length: a 50 m path may differ by 5 mm.
        EXPECT_NEAR(PathLength(corners), detourLength, 1e-4f * detourLength) << "path " << i;
        EXPECT_EQ(static_cast<int>(corners.size()), ns) << "path " << i;
        ++compared;
    }
    dtFreeNavMeshQuery(query);
    // These minimums keep the test from passing when nearly all pairs were invalid and little was
    // compared.
    EXPECT_GT(compared, 60);
    EXPECT_GT(partial, 10);
}

TEST(NavPath, AlreadyThereGivesFewerThanTwoCorners) {
    auto mesh = Doorways::Mesh();
    ASSERT_NE(mesh, nullptr);
    std::vector<glm::vec3> corners;
    EXPECT_EQ(mesh->CalculatePath({3, 0, 4}, {3, 0, 4}, corners), PathStatus::Complete);
    // Complete therefore does not promise a segment to follow: callers must check the corner count
    // before they read a second corner.
    EXPECT_LT(corners.size(), 2u);
}

}  // namespace
}  // namespace engine
