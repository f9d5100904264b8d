#pragma once
// Level geometry for NavMesh::Build, wound the way the bake needs: floors counter-clockwise seen
// from above, boxes with every face wound outward (so a box top is walkable when it is low
// enough to step onto, and its sides and bottom are solid).
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct NavGeometry {
    std::vector<glm::vec3> verts;
    std::vector<int> tris;

    // A level rectangle at height y covering [minX, maxX] x [minZ, maxZ], facing up.
    void AddFloor(float minX, float minZ, float maxX, float maxZ, float y);
    // An axis-aligned box.
    void AddBox(glm::vec3 center, glm::vec3 halfSize);
    // A box of the given half size in its own space, placed by world (rotation, translation,
    // scale as a scene's box collider has them).
    void AddBox(const glm::mat4& world, glm::vec3 halfSize);
    // Triangles as they are: (v1 - v0) x (v2 - v0) is the face's outward normal.
    void AddTriangles(std::span<const glm::vec3> triangleVerts);

    std::span<const glm::vec3> Verts() const { return verts; }
    std::span<const int> Tris() const { return tris; }
};

}  // namespace engine
