#pragma once
// Small scenes for the physics tests: a floor whose top is at y = 0 and child-sized capsules
// whose origin is at the feet, as the game's characters are built.
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace engine::test {

constexpr float kStep = 0.02f;
constexpr float kRadius = 0.3f;
constexpr float kHeight = 1.6f;

inline BodyId AddFloor(PhysicsWorld& w, uint64_t user = 1) {
    BodyDesc d;
    d.type = BodyType::Static;
    d.position = {0.0f, -0.5f, 0.0f};
    d.shapes = {ShapeDesc::Box({50.0f, 0.5f, 50.0f})};
    d.userValue = user;
    return w.CreateBody(d);
}

inline BodyId AddBox(PhysicsWorld& w, glm::vec3 position, glm::vec3 half, BodyType type,
                     bool trigger, uint64_t user = 0, int tag = 0) {
    BodyDesc d;
    d.type = type;
    d.position = position;
    d.shapes = {ShapeDesc::Box(half)};
    d.isTrigger = trigger;
    d.userValue = user;
    d.tag = tag;
    return w.CreateBody(d);
}

// A character capsule standing with its feet at `feet`, rotation frozen, kept awake.
inline BodyId AddCharacter(PhysicsWorld& w, glm::vec3 feet, uint64_t user = 0,
                           BodyType type = BodyType::Dynamic) {
    BodyDesc d;
    d.type = type;
    d.mass = 30.0f;
    d.position = feet;
    d.shapes = {ShapeDesc::Capsule(kRadius, kHeight, {0.0f, kHeight * 0.5f, 0.0f})};
    d.userValue = user;
    BodyId id = w.CreateBody(d);
    if (type == BodyType::Dynamic) {
        w.SetAngularFactor(id, glm::vec3(0.0f));
        w.SetAlwaysAwake(id, true);
    }
    return id;
}

inline void StepN(PhysicsWorld& w, int n) {
    for (int i = 0; i < n; ++i) w.Step(kStep);
}

// Keeps a horizontal velocity for n steps, as the player motor does, gravity left alone.
inline void Walk(PhysicsWorld& w, BodyId id, glm::vec3 horizontal, int n) {
    for (int i = 0; i < n; ++i) {
        glm::vec3 v = w.LinearVelocity(id);
        w.SetLinearVelocity(id, {horizontal.x, v.y, horizontal.z});
        w.Step(kStep);
    }
}

}  // namespace engine::test
