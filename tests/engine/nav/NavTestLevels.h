#pragma once
// Small levels shared by the navigation tests.
#include <memory>

#include <gtest/gtest.h>

#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMesh.h"

namespace engine::navtest {

// A 20 x 10 m floor crossed by two walls 2.5 m high: wall A at x = 7 with its doorway at
// z 0.5..2.5, wall B at x = 13 with its doorway at z 7.5..9.5. Walking from the west end to the
// east end zigzags through both. Optionally an unreachable island floor at x 30..36.
struct Doorways {
    static constexpr float WallA = 7.0f, DoorAMinZ = 0.5f, DoorAMaxZ = 2.5f;
    static constexpr float WallB = 13.0f, DoorBMinZ = 7.5f, DoorBMaxZ = 9.5f;
    static constexpr float WallHalfThickness = 0.2f;

    static NavGeometry Geometry(bool island) {
        NavGeometry g;
        g.AddFloor(0, 0, 20, 10, 0);
        auto wall = [&](float x, float z0, float z1) {
            g.AddBox({x, 1.25f, (z0 + z1) * 0.5f}, {WallHalfThickness, 1.25f, (z1 - z0) * 0.5f});
        };
        wall(WallA, 0.0f, DoorAMinZ);
        wall(WallA, DoorAMaxZ, 10.0f);
        wall(WallB, 0.0f, DoorBMinZ);
        wall(WallB, DoorBMaxZ, 10.0f);
        if (island) g.AddFloor(30, 2, 36, 8, 0);
        return g;
    }

    static std::unique_ptr<NavMesh> Mesh(bool island = true) {
        const NavGeometry g = Geometry(island);
        std::string error;
        auto mesh = NavMesh::Build(g.Verts(), g.Tris(), {}, &error);
        EXPECT_NE(mesh, nullptr) << error;
        return mesh;
    }
};

}  // namespace engine::navtest
