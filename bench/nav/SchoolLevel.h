#pragma once
// A school-sized level for the navigation benchmarks: 120 x 80 m, three rows of ten classrooms
// along two corridors, a yard with benches, desks in every room; about 300 boxes.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/nav/NavGeometry.h"

namespace engine::navbench {

struct SchoolLevel {
    static constexpr float Width = 120.0f, Depth = 80.0f;
    static constexpr float RoomWidth = 12.0f, RoomDepth = 14.0f, CorridorDepth = 6.0f;
    static constexpr float WallHeight = 3.0f, WallHalf = 0.15f, DoorWidth = 1.6f;

    NavGeometry geometry;
    int boxes = 0;
    std::vector<glm::vec3> spots;  // one walkable point in every room and along the corridors

    SchoolLevel() {
        geometry.AddFloor(0, 0, Width, Depth, 0);
        // Outer walls.
        Wall({0, 0}, {Width, 0});
        Wall({0, Depth}, {Width, Depth});
        Wall({0, 0}, {0, Depth});
        Wall({Width, 0}, {Width, Depth});

        // Rows of rooms: A at the south wall, corridor 1, row B, corridor 2, row C, then the yard.
        const float rowA = 0.0f, corridor1 = rowA + RoomDepth, rowB = corridor1 + CorridorDepth;
        const float corridor2 = rowB + RoomDepth, rowC = corridor2 + CorridorDepth, yard = rowC + RoomDepth;
        Row(rowA, /*doorAtTop=*/true);
        Row(rowB, /*doorAtTop=*/false);
        Row(rowC, /*doorAtTop=*/false);
        // Row B's back wall along corridor 2, with a few gaps; row C's back wall onto the yard.
        for (int i = 0; i < 5; ++i) Wall({i * 24.0f + 2.0f, corridor2}, {i * 24.0f + 22.0f, corridor2});
        for (int i = 0; i < 4; ++i) Wall({i * 30.0f + 3.0f, yard}, {i * 30.0f + 27.0f, yard});
        for (int i = 0; i < 10; ++i) {
            spots.push_back({i * RoomWidth + 6.0f, 0, corridor1 + CorridorDepth * 0.5f});
            spots.push_back({i * RoomWidth + 6.0f, 0, corridor2 + CorridorDepth * 0.5f});
        }
        // The yard: benches and planters.
        for (int i = 0; i < 8; ++i) {
            Box({10.0f + i * 14.0f, 0.25f, yard + 6.0f}, {1.0f, 0.25f, 0.3f});
            Box({10.0f + i * 14.0f, 0.5f, yard + 14.0f}, {0.8f, 0.5f, 0.8f});
            spots.push_back({3.0f + i * 14.0f, 0, yard + 10.0f});
        }
    }

private:
    void Box(glm::vec3 center, glm::vec3 half) {
        geometry.AddBox(center, half);
        ++boxes;
    }
    // A wall along x or along z between two floor points.
    void Wall(glm::vec2 from, glm::vec2 to) {
        const glm::vec2 mid = (from + to) * 0.5f;
        const glm::vec2 half = glm::abs(to - from) * 0.5f + glm::vec2(WallHalf);
        Box({mid.x, WallHeight * 0.5f, mid.y}, {half.x, WallHeight * 0.5f, half.y});
    }
    void Row(float z0, bool doorAtTop) {
        const float z1 = z0 + RoomDepth;
        const float doorZ = doorAtTop ? z1 : z0;
        for (int i = 0; i < 10; ++i) {
            const float x0 = i * RoomWidth, x1 = x0 + RoomWidth;
            if (i > 0) Wall({x0, z0}, {x0, z1});
            // The corridor wall, split by the doorway.
            const float doorX = x0 + 2.5f;
            Wall({x0, doorZ}, {doorX, doorZ});
            Wall({doorX + DoorWidth, doorZ}, {x1, doorZ});
            // Desks in three rows of two, and the teacher's desk.
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 2; ++c)
                    Box({x0 + 4.0f + c * 4.0f, 0.375f, z0 + 3.5f + r * 3.0f}, {0.6f, 0.375f, 0.3f});
            Box({x0 + 6.0f, 0.4f, z0 + (doorAtTop ? 1.5f : RoomDepth - 1.5f)}, {0.9f, 0.4f, 0.4f});
            spots.push_back({x0 + 2.0f, 0, z0 + RoomDepth * 0.5f});
        }
    }
};

}  // namespace engine::navbench
