/*
 * Checks the built-in meshes as plain data, without drawing them. One table lists the meshes with
 * their expected bounds, and the parameterised tests run once per row to check size, winding,
 * normals and texture coordinates. Two further tests check the round shapes against their exact
 * surface and the bounding spheres against the vertices they must hold.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/MeshData.h"

namespace rendertest {
using namespace engine;

// The geometry is an int rather than a MeshKind because the shadow quad and the coarse meshes are
// identified by constants of their own. The name labels the test and its failure messages.
struct MeshCase {
    int geometry;
    const char* name;
    Vec3 min, max;
};

class BuiltinMeshes : public ::testing::TestWithParam<MeshCase> {};

TEST_P(BuiltinMeshes, HaveThePrimitiveSizes) {
    const MeshCase& c = GetParam();
    const MeshData& m = BuiltinMesh(c.geometry);
    EXPECT_NEAR(m.boundsMin.x, c.min.x, 1e-4f);
    EXPECT_NEAR(m.boundsMin.y, c.min.y, 1e-4f);
    EXPECT_NEAR(m.boundsMin.z, c.min.z, 1e-4f);
    EXPECT_NEAR(m.boundsMax.x, c.max.x, 1e-4f);
    EXPECT_NEAR(m.boundsMax.y, c.max.y, 1e-4f);
    EXPECT_NEAR(m.boundsMax.z, c.max.z, 1e-4f);
}

// Culling keeps front faces only, so a single inward triangle shows up as a hole.
TEST_P(BuiltinMeshes, HaveOnlyOutwardFacingTriangles) {
    const MeshCase& c = GetParam();
    const MeshData& m = BuiltinMesh(c.geometry);
    ASSERT_GT(m.TriangleCount(), 0u);
    // For a convex mesh, the direction from its centre to a triangle's centre points outward,
    // which gives the winding test its reference.
    const Vec3 center = (m.boundsMin + m.boundsMax) * 0.5f;
    const bool flat = c.max.y - c.min.y < 1e-6f;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        ASSERT_LT(m.indices[i + 2], m.vertices.size());
        Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position, d = m.vertices[m.indices[i + 2]].position;
        // The order of the corners sets the sign: a = (0,0,0), b = (0,0,1), d = (1,0,0) gives
        // (0,1,0), which faces up.
        Vec3 n = glm::cross(b - a, d - a);
        // The length is twice the triangle's area. With no area there is no direction, and the
        // facing test below would mean nothing.
        ASSERT_GT(glm::length(n), 1e-7f) << c.name << " triangle " << i / 3 << " is degenerate";
        // In a flat mesh the direction from the centre lies in the plane and its dot product with
        // the normal is 0, so up is used instead.
        Vec3 out = flat ? Vec3(0, 1, 0) : (a + b + d) / 3.0f - center;
        EXPECT_GT(glm::dot(n, out), 0) << c.name << " triangle " << i / 3 << " faces inward";
    }
}

TEST_P(BuiltinMeshes, HaveUnitLengthNormals) {
    const MeshData& m = BuiltinMesh(GetParam().geometry);
    // Without this check an empty mesh would pass, since the loop would have nothing to test.
    ASSERT_FALSE(m.vertices.empty());
    for (const MeshVertex& v : m.vertices) EXPECT_NEAR(glm::length(v.normal), 1, 1e-4f);
}

TEST_P(BuiltinMeshes, HaveTextureCoordinatesInsideTheTexture) {
    const MeshData& m = BuiltinMesh(GetParam().geometry);
    ASSERT_FALSE(m.vertices.empty());
    for (const MeshVertex& v : m.vertices) {
        EXPECT_GE(v.uv.x, 0);
        EXPECT_LE(v.uv.x, 1);
        EXPECT_GE(v.uv.y, 0);
        EXPECT_LE(v.uv.y, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(All, BuiltinMeshes,
                         ::testing::Values(MeshCase{int(MeshKind::Box), "box", Vec3(-0.5f), Vec3(0.5f)},
                                           MeshCase{int(MeshKind::Plane), "plane", Vec3(-5, 0, -5), Vec3(5, 0, 5)},
                                           MeshCase{int(MeshKind::Sphere), "sphere", Vec3(-0.5f), Vec3(0.5f)},
                                           MeshCase{int(MeshKind::Capsule), "capsule", Vec3(-0.5f, -1, -0.5f), Vec3(0.5f, 1, 0.5f)},
                                           MeshCase{int(MeshKind::Cylinder), "cylinder", Vec3(-0.5f, -1, -0.5f), Vec3(0.5f, 1, 0.5f)},
                                           MeshCase{kShadowQuad, "shadow quad", Vec3(-0.5f, 0, -0.5f), Vec3(0.5f, 0, 0.5f)},
                                           MeshCase{kSphereLow, "coarse sphere", Vec3(-0.5f), Vec3(0.5f)},
                                           MeshCase{kCapsuleLow, "coarse capsule", Vec3(-0.5f, -1, -0.5f), Vec3(0.5f, 1, 0.5f)}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // Test names may not contain spaces, so "shadow quad" becomes
                             // "shadow_quad".
                             for (char& ch : n) if (ch == ' ') ch = '_';
                             return n;
                         });

// This plain test can share the suite's name because the parameterised tests are registered as
// All/BuiltinMeshes.
TEST(BuiltinMeshes, RoundMeshesLieOnTheirSurface) {
    for (int sphere : {int(MeshKind::Sphere), kSphereLow})
        for (const MeshVertex& v : BuiltinMesh(sphere).vertices) EXPECT_NEAR(glm::length(v.position), 0.5f, 1e-4f);
    for (int capsule : {int(MeshKind::Capsule), kCapsuleLow})
    for (const MeshVertex& v : BuiltinMesh(capsule).vertices) {
        // Caps are half spheres around y = +-0.5, the middle a cylinder of radius 0.5.
        Vec3 p = v.position;
        // Clamping y gives the nearest point on the capsule's inner axis. The top (0, 1, 0) maps
        // to (0, 0.5, 0) and a side point (0.5, 0.2, 0) to (0, 0.2, 0); both are 0.5 away.
        Vec3 axis(0, std::clamp(p.y, -0.5f, 0.5f), 0);
        EXPECT_NEAR(glm::length(p - axis), 0.5f, 1e-4f);
    }
}

TEST(BuiltinMeshes, BoundingSpheresHoldTheirMesh) {
    for (MeshKind k : {MeshKind::Box, MeshKind::Plane, MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cylinder}) {
        Vec3 c;
        float r;
        MeshLocalBounds(k, c, r);
        // The tolerance admits vertices that lie exactly on the sphere but come out slightly
        // beyond it through rounding.
        for (const MeshVertex& v : BuiltinMesh(k).vertices) EXPECT_LE(glm::length(v.position - c), r + 1e-4f) << int(k);
    }
}

}  // namespace rendertest
