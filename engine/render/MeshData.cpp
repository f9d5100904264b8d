/*
 * Generates the built-in meshes once and hands out references to them, together with bounding
 * spheres for culling-style tests. Each generator emits vertices with outward normals and
 * triangles in whatever order is convenient, then calls Finish, which fixes the winding and
 * measures the bounds. Flat pieces are built from AddQuad, while spheres and capsules share
 * MakeRounded. Indices are 16-bit, which limits a mesh to fewer than 65536 vertices.
 */
#include "engine/render/MeshData.h"

#include <array>
#include <cassert>
#include <cmath>

namespace engine {
namespace {
constexpr float kPi = 3.14159265358979f;

void Finish(MeshData& m) {
    // Orient every triangle by its vertex normals, so the winding rule holds by construction
    // whatever order a generator emits.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const MeshVertex& a = m.vertices[m.indices[i]];
        const MeshVertex& b = m.vertices[m.indices[i + 1]];
        const MeshVertex& c = m.vertices[m.indices[i + 2]];
        Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        // Only the sign matters, so the sum of the three normals does as well as their average.
        // Swapping two corners reverses the triangle; vertex normals must therefore be right
        // before Finish runs.
        if (glm::dot(n, a.normal + b.normal + c.normal) < 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
    // Starts inside out, so the first vertex sets both corners of the bounds.
    m.boundsMin = Vec3(1e9f);
    m.boundsMax = Vec3(-1e9f);
    for (auto& v : m.vertices) {
        m.boundsMin = glm::min(m.boundsMin, v.position);
        m.boundsMax = glm::max(m.boundsMax, v.position);
    }
    assert(m.vertices.size() < 65536);
}

// u and v are half edges: u = (5, 0, 0) gives a quad 10 wide. Every quad gets four vertices of its
// own, so neighbouring faces can meet at a hard edge with different normals.
void AddQuad(MeshData& m, Vec3 center, Vec3 u, Vec3 v, Vec3 n) {
    auto base = uint16_t(m.vertices.size());
    m.vertices.push_back({center - u - v, n, {0, 0}});
    m.vertices.push_back({center + u - v, n, {1, 0}});
    m.vertices.push_back({center + u + v, n, {1, 1}});
    m.vertices.push_back({center - u + v, n, {0, 1}});
    for (int i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(uint16_t(base + i));
}

MeshData MakeBox() {
    MeshData m;
    const std::array<Vec3, 6> normals{Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 1, 0), Vec3(0, -1, 0), Vec3(0, 0, 1), Vec3(0, 0, -1)};
    for (Vec3 n : normals) {
        // The up vector is parallel to the normals of the top and bottom faces and their cross
        // product would be zero, so those take the x axis. For n = (1, 0, 0), u is (0, 0, -1) and
        // v is (0, 1, 0), which keeps the picture upright on the sides.
        Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : glm::cross(Vec3(0, 1, 0), n);
        Vec3 v = glm::cross(n, u);
        AddQuad(m, n * 0.5f, u * 0.5f, v * 0.5f, n);
    }
    Finish(m);
    return m;
}

MeshData MakePlane() {
    MeshData m;
    AddQuad(m, Vec3(0), Vec3(5, 0, 0), Vec3(0, 0, 5), Vec3(0, 1, 0));
    Finish(m);
    return m;
}

MeshData MakeGroundQuad() {
    MeshData m;
    AddQuad(m, Vec3(0), Vec3(0.5f, 0, 0), Vec3(0, 0, 0.5f), Vec3(0, 1, 0));
    Finish(m);
    return m;
}

// Rings of a sphere of radius r from the north pole down; `split` > 0 makes a capsule: the
// northern half is raised and the southern half lowered by `split`, with the equator doubled.
MeshData MakeRounded(float r, float split, int slices, int stacks) {
    MeshData m;
    std::vector<std::pair<float, float>> rings;  // (polar angle, y offset)
    for (int i = 0; i <= stacks; ++i) {
        float theta = kPi * float(i) / float(stacks);
        // Needs an even number of stacks, so that the middle ring lies exactly on the equator.
        // With 14 stacks and a split of 0.5, ring 7 is emitted at y = 0.5 and again at y = -0.5,
        // and the band between them is the capsule's straight side.
        if (split > 0 && i == stacks / 2) {
            rings.push_back({theta, split});
            rings.push_back({theta, -split});
        } else {
            rings.push_back({theta, i < stacks / 2 ? split : -split});
        }
    }
    const float totalH = 2 * (r + split);
    for (auto [theta, off] : rings) {
        // One column more than there are slices: the last repeats the first position with u = 1,
        // so the texture does not run backwards across the seam.
        for (int j = 0; j <= slices; ++j) {
            float phi = 2 * kPi * float(j) / float(slices);
            Vec3 n(std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi));
            Vec3 p = n * r + Vec3(0, off, 0);
            m.vertices.push_back({p, n, {float(j) / float(slices), (p.y + totalH / 2) / totalH}});
        }
    }
    const int row = slices + 1;
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        for (int j = 0; j < slices; ++j) {
            // a and b are neighbours on the upper ring, c and d lie below them. With 24 slices and
            // 16 stacks this yields 768 triangles less 48 at the poles, 720 in all.
            auto a = uint16_t(i * row + j), b = uint16_t(i * row + j + 1);
            auto c = uint16_t((i + 1) * row + j), d = uint16_t((i + 1) * row + j + 1);
            // Skip the degenerate halves of the quads that touch a pole.
            if (i != 0) for (uint16_t x : {a, c, b}) m.indices.push_back(x);
            if (i + 2 != rings.size()) for (uint16_t x : {b, c, d}) m.indices.push_back(x);
        }
    }
    Finish(m);
    return m;
}

MeshData MakeCylinder(int slices) {
    MeshData m;
    // h is half the height: the rings sit at y = 1 and y = -1.
    const float r = 0.5f, h = 1.0f;
    for (int ring = 0; ring < 2; ++ring) {
        float y = ring == 0 ? h : -h;
        for (int j = 0; j <= slices; ++j) {
            float phi = 2 * kPi * float(j) / float(slices);
            Vec3 n(std::sin(phi), 0, std::cos(phi));
            m.vertices.push_back({n * r + Vec3(0, y, 0), n, {float(j) / float(slices), ring == 0 ? 1.0f : 0.0f}});
        }
    }
    const int row = slices + 1;
    for (int j = 0; j < slices; ++j) {
        auto a = uint16_t(j), b = uint16_t(j + 1), c = uint16_t(row + j), d = uint16_t(row + j + 1);
        for (uint16_t x : {a, c, b, b, c, d}) m.indices.push_back(x);
    }
    // The caps repeat the rim positions, because their normals point along y while those of the
    // side point outwards.
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap == 0 ? h : -h;
        Vec3 n(0, cap == 0 ? 1.0f : -1.0f, 0);
        auto center = uint16_t(m.vertices.size());
        m.vertices.push_back({Vec3(0, y, 0), n, {0.5f, 0.5f}});
        for (int j = 0; j <= slices; ++j) {
            float phi = 2 * kPi * float(j) / float(slices);
            Vec3 p(std::sin(phi) * r, y, std::cos(phi) * r);
            m.vertices.push_back({p, n, {0.5f + p.x, 0.5f + p.z}});
        }
        // A fan round the centre vertex: the last slice reaches center + slices + 1, the repeated
        // rim vertex. Both caps use the same order and Finish turns the one that faces the wrong
        // way.
        for (int j = 0; j < slices; ++j)
            for (int x : {0, j + 1, j + 2}) m.indices.push_back(uint16_t(center + x));
    }
    Finish(m);
    return m;
}

}  // namespace

// The array order is the geometry index, so new meshes must match the constants in the header.
// Index 5 is the ground quad, although MeshKind::Figure also has the value 5; a figure must not be
// looked up here. The meshes are built on the first call and shared afterwards.
const MeshData& BuiltinMesh(int geometry) {
    static const std::array<MeshData, kGeometryCount> meshes{
        MakeBox(), MakePlane(), MakeRounded(0.5f, 0, 24, 16), MakeRounded(0.5f, 0.5f, 20, 14), MakeCylinder(24), MakeGroundQuad(),
        MakeRounded(0.5f, 0, 12, 8), MakeRounded(0.5f, 0.5f, 12, 8)};
    assert(geometry >= 0 && geometry < kGeometryCount);
    return meshes[size_t(geometry)];
}

void MeshLocalBounds(MeshKind k, Vec3& center, float& radius) {
    switch (k) {
        // Radii are the distance to the farthest corner, rounded up so that it stays inside: half
        // the cube's diagonal is 0.86603, the plane gives sqrt(25 + 25) = 7.07107 and the cylinder
        // sqrt(0.25 + 1) = 1.11803.
        case MeshKind::Box: center = Vec3(0); radius = 0.8661f; return;
        case MeshKind::Plane: center = Vec3(0); radius = 7.0711f; return;
        case MeshKind::Sphere: center = Vec3(0); radius = 0.5f; return;
        case MeshKind::Capsule: center = Vec3(0); radius = 1.0f; return;
        case MeshKind::Cylinder: center = Vec3(0); radius = 1.1181f; return;
        case MeshKind::Figure: center = Vec3(0, 0.7f, 0); radius = 1.0f; return;
    }
    center = Vec3(0);
    radius = 1;
}

}  // namespace engine
