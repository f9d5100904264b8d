// The scenery handed to the navigation mesh: which colliders count and how their triangles wind.
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsComponentsFixture.h"

namespace engine::test {
namespace {

// A collider counts when its object is static and active, has no PhysicsBody and is not a trigger.
// Zone, Door, Crate and Off each break one of these conditions, which leaves the floor, the desk
// and the pillar.
TEST_F(PhysicsComponentsTest, StaticSolidShapesBecomeOutwardWoundBoxes) {
    Load(SceneJson({FloorJson(),
                    R"({"name": "Desk", "static": true, "transform": {"position": [2, 0.4, 0], "rotation": [0, 90, 0]},
                        "components": [{"type": "BoxShape", "size": [1, 0.8, 0.5]}]})",
                    R"({"name": "Pillar", "static": true, "transform": {"position": [-3, 0, 0]},
                        "components": [{"type": "CapsuleShape", "center": [0, 1.5, 0], "radius": 0.2, "height": 3}]})",
                    R"({"name": "Zone", "static": true, "components": [{"type": "BoxShape", "isTrigger": true}]})",
                    R"({"name": "Door", "transform": {"position": [5, 1, 0]}, "components": [{"type": "BoxShape"}]})",
                    R"({"name": "Crate", "static": true, "components": [{"type": "PhysicsBody"}, {"type": "BoxShape"}]})",
                    R"({"name": "Off", "static": true, "active": false, "components": [{"type": "BoxShape"}]})"}));
    // With three vertices already present, the added indices must start at 3, not 0.
    std::vector<glm::vec3> verts(3, glm::vec3(99.0f));  // the caller's own geometry stays first
    std::vector<int> tris{0, 1, 2};
    CollectStaticGeometry(verts, tris);
    // Each shape, the capsule included, becomes a box of 8 corners and 12 triangles, or 36
    // indices.
    ASSERT_EQ(verts.size(), 3u + 3 * 8) << "floor, desk and pillar only";
    ASSERT_EQ(tris.size(), 3u + 3 * 36);

    for (int box = 0; box < 3; ++box) {
        SCOPED_TRACE(box);
        glm::vec3 center(0.0f);
        for (int i = 0; i < 8; ++i) center += verts[size_t(3 + 8 * box + i)] / 8.0f;
        int up = 0;
        // Boxes lie one after another: box 1 owns vertices 11 to 18 and indices 39 to 74.
        for (size_t t = 3 + 36 * size_t(box); t < 3 + 36 * size_t(box + 1); t += 3) {
            ASSERT_GE(tris[t], 3 + 8 * box);
            ASSERT_LT(tris[t], 3 + 8 * (box + 1));
            glm::vec3 a = verts[size_t(tris[t])], b = verts[size_t(tris[t + 1])], c = verts[size_t(tris[t + 2])];
            // The normal must point the same way as the line from the box's centre to the
            // triangle's. Swapping two corners would flip its sign.
            glm::vec3 n = glm::cross(b - a, c - a);
            EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f - center), 0.0f) << "outward";
            // Two upward triangles make up one top face. The cross product's length depends on the
            // triangle's area, so it is normalized first.
            if (glm::normalize(n).y > 0.99f) ++up;
        }
        EXPECT_EQ(up, 2) << "one walkable top";
    }
    // The floor's top is at 0, the turned desk's long side runs along z, the pillar stands 3 m tall.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 8; ++i) lo = glm::min(lo, verts[size_t(3 + i)]), hi = glm::max(hi, verts[size_t(3 + i)]);
    EXPECT_NEAR(hi.y, 0.0f, 1e-5f);
    EXPECT_NEAR(hi.x - lo.x, 40.0f, 1e-4f);
    lo = glm::vec3(1e9f), hi = glm::vec3(-1e9f);
    // The desk measures 1 along x and 0.5 along z, and the 90 degree turn about y swaps the two.
    for (int i = 8; i < 16; ++i) lo = glm::min(lo, verts[size_t(3 + i)]), hi = glm::max(hi, verts[size_t(3 + i)]);
    EXPECT_NEAR(hi.z - lo.z, 1.0f, 1e-4f);
    EXPECT_NEAR(hi.x - lo.x, 0.5f, 1e-4f);
    lo = glm::vec3(1e9f), hi = glm::vec3(-1e9f);
    // The pillar's box is two radii wide, 0.4, and its 3 m already include the round ends.
    for (int i = 16; i < 24; ++i) lo = glm::min(lo, verts[size_t(3 + i)]), hi = glm::max(hi, verts[size_t(3 + i)]);
    EXPECT_NEAR(hi.y - lo.y, 3.0f, 1e-4f);
    EXPECT_NEAR(hi.x - lo.x, 0.4f, 1e-4f);
}

}  // namespace
}  // namespace engine::test
