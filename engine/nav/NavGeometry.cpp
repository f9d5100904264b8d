#include "engine/nav/NavGeometry.h"

#include <glm/glm.hpp>

namespace engine {

void NavGeometry::AddFloor(float minX, float minZ, float maxX, float maxZ, float y) {
    const int base = static_cast<int>(verts.size());
    verts.insert(verts.end(), {{minX, y, minZ}, {minX, y, maxZ}, {maxX, y, maxZ}, {maxX, y, minZ}});
    // (0,0,1) x (1,0,0) = (0,1,0): up.
    tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void NavGeometry::AddBox(glm::vec3 center, glm::vec3 halfSize) {
    glm::mat4 world(1.0f);
    world[3] = glm::vec4(center, 1.0f);
    AddBox(world, halfSize);
}

void NavGeometry::AddBox(const glm::mat4& world, glm::vec3 halfSize) {
    const int base = static_cast<int>(verts.size());
    // Corner i has x, y, z at +half where bit 0, 1, 2 of i is set.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 local((i & 1) ? halfSize.x : -halfSize.x, (i & 2) ? halfSize.y : -halfSize.y,
                              (i & 4) ? halfSize.z : -halfSize.z);
        verts.push_back(glm::vec3(world * glm::vec4(local, 1.0f)));
    }
    // Each face as a quad wound counter-clockwise seen from outside.
    static constexpr int Faces[6][4] = {
        {2, 6, 7, 3},  // +y top
        {0, 1, 5, 4},  // -y bottom
        {1, 3, 7, 5},  // +x
        {0, 4, 6, 2},  // -x
        {4, 5, 7, 6},  // +z
        {0, 2, 3, 1},  // -z
    };
    // A mirroring transform turns every face inside out; wind the other way to keep them outward.
    const bool mirrored = glm::determinant(glm::mat3(world)) < 0.0f;
    for (const auto& f : Faces) {
        if (mirrored)
            tris.insert(tris.end(), {base + f[0], base + f[2], base + f[1], base + f[0], base + f[3], base + f[2]});
        else
            tris.insert(tris.end(), {base + f[0], base + f[1], base + f[2], base + f[0], base + f[2], base + f[3]});
    }
}

void NavGeometry::AddTriangles(std::span<const glm::vec3> triangleVerts) {
    const std::size_t n = triangleVerts.size() - triangleVerts.size() % 3;
    for (std::size_t i = 0; i < n; ++i) {
        tris.push_back(static_cast<int>(verts.size()));
        verts.push_back(triangleVerts[i]);
    }
}

}  // namespace engine
