#pragma once
// The classroom both physics benchmarks build: 256 floor tiles, four walls, 40 desks, 6 fixed
// trigger zones, 2 moving ones and 60 walkers, as plain numbers.
#include <cmath>
#include <vector>

#include <glm/glm.hpp>

namespace bench_physics {

constexpr float kDt = 0.02f;
constexpr float kRadius = 0.3f;
constexpr float kHeight = 1.6f;
constexpr float kMass = 30.0f;
constexpr int kCharacters = 60;
constexpr int kWarmUpSteps = 100;

struct BoxLayout {
    glm::vec3 position;
    glm::vec3 half;
};

struct SceneLayout {
    std::vector<BoxLayout> statics;
    std::vector<BoxLayout> staticZones;
    std::vector<BoxLayout> movingZones;
    std::vector<glm::vec3> feet;
};

inline SceneLayout MakeScene() {
    SceneLayout s;
    for (int i = 0; i < 16; ++i)  // 256 floor tiles, 2 m each, top at y = 0
        for (int j = 0; j < 16; ++j)
            s.statics.push_back({{-15.0f + 2.0f * i, -0.5f, -15.0f + 2.0f * j}, {1.0f, 0.5f, 1.0f}});
    s.statics.push_back({{0.0f, 1.5f, -16.5f}, {16.0f, 1.5f, 0.5f}});  // 4 walls
    s.statics.push_back({{0.0f, 1.5f, 16.5f}, {16.0f, 1.5f, 0.5f}});
    s.statics.push_back({{-16.5f, 1.5f, 0.0f}, {0.5f, 1.5f, 16.0f}});
    s.statics.push_back({{16.5f, 1.5f, 0.0f}, {0.5f, 1.5f, 16.0f}});
    for (int i = 0; i < 40; ++i)  // 40 desks in rows between the walkers
        s.statics.push_back({{-13.5f + 3.0f * (i % 10), 0.4f, -10.5f + 6.0f * (i / 10)},
                             {0.6f, 0.4f, 0.4f}});
    for (int i = 0; i < 6; ++i)
        s.staticZones.push_back({{-12.0f + 4.8f * i, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f}});
    for (int i = 0; i < 2; ++i) s.movingZones.push_back({{0.0f, 0.5f, -4.0f + 8.0f * i}, {0.3f, 0.3f, 0.3f}});
    for (int i = 0; i < kCharacters; ++i)
        s.feet.push_back({-13.5f + 3.0f * (i % 10), 0.0f, -13.5f + 4.5f * (i / 10)});
    return s;
}

// Each walker circles at 1.5 m/s with its own phase; the moving zones sweep along x.
inline glm::vec3 WalkVelocity(int character, int step) {
    float a = 0.8f * kDt * static_cast<float>(step) + 0.37f * static_cast<float>(character);
    return {1.5f * std::cos(a), 0.0f, 1.5f * std::sin(a)};
}

}  // namespace bench_physics
