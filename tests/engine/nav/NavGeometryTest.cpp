/*
 * Checks the triangle winding that floors and boxes get when they are added to a NavGeometry.
 * Normal turns three indexed corners into a cross product whose direction depends on their order,
 * and Centroid gives a point on the face to compare it with. Both read index triples from tris, so
 * each test asserts the index count before it loops.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/nav/NavGeometry.h"

namespace engine {
namespace {

// Not normalized: the length is twice the triangle's area, and swapping two corners flips the
// sign.
glm::vec3 Normal(const NavGeometry& g, std::size_t tri) {
    const glm::vec3 a = g.verts[g.tris[tri * 3]], b = g.verts[g.tris[tri * 3 + 1]], c = g.verts[g.tris[tri * 3 + 2]];
    return glm::cross(b - a, c - a);
}
glm::vec3 Centroid(const NavGeometry& g, std::size_t tri) {
    return (g.verts[g.tris[tri * 3]] + g.verts[g.tris[tri * 3 + 1]] + g.verts[g.tris[tri * 3 + 2]]) / 3.0f;
}

TEST(NavGeometry, FloorFacesUp) {
    NavGeometry g;
    g.AddFloor(-2, 1, 3, 4, 0.5f);
    ASSERT_EQ(g.tris.size(), 6u);
    for (std::size_t t = 0; t < 2; ++t) {
        const glm::vec3 n = glm::normalize(Normal(g, t));
        EXPECT_NEAR(n.y, 1.0f, 1e-6f);
    }
}

// The bake reads walkability from winding, so every box face must point away from the box.
TEST(NavGeometry, BoxFacesPointOutwardUnderAnyPlacement) {
    const glm::vec3 center(4, 1, -3);
    const glm::mat4 place = glm::translate(glm::mat4(1.0f), center);
    const struct {
        const char* name;
        glm::mat4 world;
    } cases[] = {
        {"translated", place},
        {"rotated", glm::rotate(place, 0.7f, glm::normalize(glm::vec3(1, 2, 0.5f)))},
        {"mirrored", glm::scale(place, glm::vec3(-1, 1, 1))},
        {"scaled", glm::scale(place, glm::vec3(2, 0.5f, 3))},
    };
    for (const auto& c : cases) {
        NavGeometry g;
        g.AddBox(c.world, {0.5f, 1.0f, 1.5f});
        ASSERT_EQ(g.tris.size(), 36u) << c.name;
        int up = 0;
        for (std::size_t t = 0; t < 12; ++t) {
            const glm::vec3 n = Normal(g, t);
            // Rotation and scale apply before the translation, so the box stays centred on center
            // in each case and a positive dot product means the face looks away from it.
            EXPECT_GT(glm::dot(n, Centroid(g, t) - center), 0.0f) << c.name << " triangle " << t;
            up += glm::normalize(n).y > 0.99f;
        }
        if (c.world == place) {
            EXPECT_EQ(up, 2) << "only the top faces up";
        }
    }
}

}  // namespace
}  // namespace engine
