#pragma once
// The built-in meshes, generated in code with the sizes scenes expect of primitives: a unit cube,
// a sphere of diameter 1, a capsule and a cylinder 2 high and 1 wide (along y), and a 10 x 10
// plane facing up. Triangles are ordered so that cross(b - a, c - a) points out of the surface.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Scene values of MeshDraw.mesh. Figure is the jointed child figure (Figure.h), drawn from
// the other meshes.
enum class MeshKind : uint8_t { Box = 0, Plane = 1, Sphere = 2, Capsule = 3, Cylinder = 4, Figure = 5 };
inline constexpr int kMeshKindCount = 6;
// Meshes with geometry of their own (all but Figure), the internal ground quad for shadows, and
// coarser spheres and capsules for ones that cover only a few pixels.
inline constexpr int kGeometryCount = 8;
inline constexpr int kShadowQuad = 5;  // index of the ground quad among the geometries
inline constexpr int kSphereLow = 6;
inline constexpr int kCapsuleLow = 7;

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    Vec3 boundsMin{0};
    Vec3 boundsMax{0};
    size_t TriangleCount() const { return indices.size() / 3; }
};

// Geometry index 0..4 are Box..Cylinder; kShadowQuad is a unit quad in the xz plane facing up;
// kSphereLow and kCapsuleLow have the sizes of Sphere and Capsule with fewer triangles.
const MeshData& BuiltinMesh(int geometry);
inline const MeshData& BuiltinMesh(MeshKind k) { return BuiltinMesh(int(k)); }

// The bounding sphere of a mesh kind in its own space (the figure's is its standing height).
void MeshLocalBounds(MeshKind k, Vec3& center, float& radius);

}  // namespace engine
